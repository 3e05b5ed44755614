// ProgramCommands: the application bar's single-program commands and the program clipboard.
#include "mainwindow/ProgramCommands.h"

#include "core/access/PresetBank.h"
#include "core/access/ProgramsAndBanks.h"
#include "core/access/SynthTransfers.h"
#include "model/DsiPacking.h"
#include "widgets/PopupHelpers.h"

#include <algorithm>

namespace
{
    // At most the image's size is copied. A shorter array leaves the remaining bytes zero and a
    // longer one is cut off; for example, 10 bytes fill only the first 10.
    ProgramCommands::Image toImage (const juce::Array<juce::uint8>& bytes)
    {
        ProgramCommands::Image image {};
        std::copy_n (bytes.begin(), juce::jmin (bytes.size(), (int) image.size()), image.begin());
        return image;
    }
}

ProgramCommands::ProgramCommands (ProgramsAndBanks& programsToUse, PresetBank& presetsToUse,
                                  SynthTransfers& transfersToUse, FileMan& files)
    : programs (programsToUse), presets (presetsToUse), transfers (transfersToUse), fileMan (files)
{
}

ProgramCommands::~ProgramCommands() = default;

// Returns true for the four ids it handles, so MainComp::qevbutClicked stops there.
bool ProgramCommands::buttonClicked (int id, juce::Component* button)
{
    switch (id)
    {
        case fileButtonId:      showMenuBelow (buildFileMenu(), button, &ProgramCommands::applyFileMenu); return true;
        case editButtonId:      showMenuBelow (buildEditMenu(), button, &ProgramCommands::applyEditMenu); return true;
        case sendButtonId:      showMenuBelow (buildSendMenu(), button, &ProgramCommands::applySendMenu); return true;
        case receiveButtonId:   requestEditBuffer(); return true;
        default:                return false;
    }
}

void ProgramCommands::showMenuBelow (juce::PopupMenu menu, juce::Component* button,
                                     void (ProgramCommands::*apply) (int))
{
    // The menu answers asynchronously; the weak reference drops the answer if this object has been
    // deleted before the menu closes.
    juce::WeakReference<ProgramCommands> self (this);

    PopupHelpers::showMenuBelow (std::move (menu), button, [self, apply] (int result)
    {
        if (auto* commands = self.get())
            (commands->*apply) (result);
    });
}

//==============================================================================
juce::PopupMenu ProgramCommands::buildFileMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (loadProgramItem, "Load Single Program");
    menu.addItem (saveProgramItem, "Save " + programs.getEditBufferName());
    menu.addSeparator();
    menu.addItem (aboutItem, "About");
    return menu;
}

void ProgramCommands::applyFileMenu (int result)
{
    // This runs for every result, including 0 from a dismissed menu.
    repairedPresetSlot();

    switch (result)
    {
        case loadProgramItem:   loadProgramIntoEditBuffer(); break;
        case saveProgramItem:   saveEditBuffer(); break;
        case aboutItem:         if (onAbout != nullptr) onAbout(); break;
        default:                break;
    }
}

juce::PopupMenu ProgramCommands::buildEditMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (copyProgramItem, "Copy Program: " + programs.getEditBufferName());
    // The paste item's text is fixed when the menu is built, so it names the clipboard program as
    // it was at that moment.
    menu.addItem (pasteProgramItem, getPasteItemText());
    return menu;
}

void ProgramCommands::applyEditMenu (int result)
{
    if (result == copyProgramItem)
        copyProgram();
    else if (result == pasteProgramItem)
        pasteProgram (false, 0, 0);
}

juce::PopupMenu ProgramCommands::buildSendMenu()
{
    // The slot is read first, because the item that follows names that slot's program.
    const int slot = repairedPresetSlot();

    juce::PopupMenu menu;
    menu.addItem (sendEditBufferItem, "Current Preset: " + programs.getEditBufferName());
    menu.addItem (sendPresetSlotItem, "FX Bank Preset: " + presets.getPresets().getProgramName (slot));
    return menu;
}

void ProgramCommands::applySendMenu (int result)
{
    if (result == sendEditBufferItem)
        sendEditBuffer();
    else if (result == sendPresetSlotItem)
        sendPresetSlot();
}

int ProgramCommands::repairedPresetSlot()
{
    // A slot the host never chose becomes slot 0 here.
    return presets.getCurrentSlot();
}

//==============================================================================
void ProgramCommands::requestEditBuffer()
{
    // The synth's answer arrives later through transfers; nothing here waits for it.
    transfers.requestEditBuffer();
}

void ProgramCommands::sendEditBuffer()
{
    // The edit buffer is loaded again from a copy of itself, so that the panels are told, and then
    // those same bytes are sent.
    const auto program = readEditBuffer();
    programs.loadIntoEditBuffer (program);
    sendProgram (program);
}

void ProgramCommands::sendPresetSlot()
{
    // The recall must fill the edit buffer before readEditBuffer reads it, so these two steps
    // cannot be swapped.
    presets.recallCurrentSlot();
    sendProgram (readEditBuffer());
}

void ProgramCommands::sendProgram (const Image& program)
{
    // The synth takes an edit buffer dump as its current sound; no stored program changes.
    transfers.sendEditBufferDump (program);
}

//==============================================================================
void ProgramCommands::loadProgram (std::function<void (const Image&)> onLoaded)
{
    juce::WeakReference<ProgramCommands> self (this);

    // The file callback may run after this object is gone, so the weak reference is checked first.
    // A failed or cancelled load, or no program in fileMan, ends quietly without calling onLoaded.
    fileMan.loadSingleProgram ([self, onLoaded = std::move (onLoaded)] (bool loaded)
    {
        auto* commands = self.get();

        if (commands == nullptr || ! loaded || commands->fileMan.program == nullptr)
            return;

        // The bytes are copied out of fileMan into a local image before onLoaded runs.
        const auto program = toImage (commands->fileMan.program->data);

        if (onLoaded != nullptr)
            onLoaded (program);
    });
}

void ProgramCommands::loadProgramIntoEditBuffer()
{
    juce::WeakReference<ProgramCommands> self (this);

    loadProgram ([self] (const Image& program)
    {
        if (auto* commands = self.get())
            commands->programs.loadIntoEditBuffer (program);
    });
}

juce::MemoryBlock ProgramCommands::makeSingleProgramFile (const Image& program)
{
    return makeEditBufferDump (program.data(), program.size());
}

void ProgramCommands::saveProgram (const Image& program, const juce::String& programName,
                                   std::function<void (bool)> onDone)
{
    juce::WeakReference<ProgramCommands> self (this);

    fileMan.saveToFile (FileKind::program, programName, makeSingleProgramFile (program),
                        [self, onDone = std::move (onDone)] (bool saved)
                        {
                            if (self != nullptr && onDone != nullptr)
                                onDone (saved);
                        });
}

void ProgramCommands::saveEditBuffer (std::function<void (bool)> onDone)
{
    saveProgram (readEditBuffer(), programs.getEditBufferName(), std::move (onDone));
}

//==============================================================================
void ProgramCommands::copyProgram()
{
    // One local copy serves the clipboard and the edit buffer alike.
    const auto program = readEditBuffer();
    // Any earlier clipboard program is replaced.
    clipboard = std::make_unique<Image> (program);
    programs.loadIntoEditBuffer (program);
}

void ProgramCommands::copyProgramFromBank (int bank, int slot)
{
    // The bank must be a synth bank and the slot must lie in 0..numSlots−1; otherwise the
    // clipboard is left as it is.
    if (! programs.isSynthBank (bank) || ! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    auto program = std::make_unique<Image>();
    // Any byte the bank's copy does not write stays zero.
    program->fill (0);
    programs.getSynthBank (bank).copyProgram (slot, program->data(), program->size());
    clipboard = std::move (program);
}

void ProgramCommands::pasteProgram (bool toBank, int bank, int slot)
{
    if (clipboard == nullptr)
        return;

    // The paste works from a local copy, so the clipboard keeps its program and can be pasted
    // again.
    const auto program = *clipboard;

    if (toBank)
        programs.storeProgram (bank, slot, program);
    else
        programs.loadIntoEditBuffer (program);
}

juce::String ProgramCommands::getClipboardName() const
{
    // With an empty clipboard the name is an empty string, so the paste item reads "Paste " alone.
    return clipboard != nullptr ? ProgramImage::readName (clipboard->data(), clipboard->size()) : juce::String();
}

juce::String ProgramCommands::getPasteItemText() const
{
    return "Paste " + getClipboardName();
}

ProgramCommands::Image ProgramCommands::getClipboardProgram() const
{
    // With an empty clipboard the result is an all-zero image.
    return clipboard != nullptr ? *clipboard : Image {};
}

ProgramCommands::Image ProgramCommands::readEditBuffer() const
{
    return programs.getEditBuffer();
}
