// ProgramCommands: the application bar's single-program commands and the program clipboard.
#include "mainwindow/ProgramCommands.h"

#include "core/engine/MidiCntrState.h"
#include "core/adapter/EditorController.h"
#include "model/DsiPacking.h"
#include "widgets/PopupHelpers.h"

#include <algorithm>

namespace
{
    ProgramCommands::Image toImage (const juce::Array<juce::uint8>& bytes)
    {
        ProgramCommands::Image image {};
        std::copy_n (bytes.begin(), juce::jmin (bytes.size(), (int) image.size()), image.begin());
        return image;
    }
}

ProgramCommands::ProgramCommands (EditorController& p, FileMan& files)
    : state (p.getMidiCntrState()), fileMan (files)
{
}

ProgramCommands::~ProgramCommands() = default;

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
    menu.addItem (saveProgramItem, "Save " + state.bankStore().pluginBank().getEditBufferName());
    menu.addSeparator();
    menu.addItem (aboutItem, "About");
    return menu;
}

void ProgramCommands::applyFileMenu (int result)
{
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
    menu.addItem (copyProgramItem, "Copy Program: " + state.bankStore().pluginBank().getEditBufferName());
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
    const int slot = repairedPresetSlot();

    juce::PopupMenu menu;
    menu.addItem (sendEditBufferItem, "Current Preset: " + state.bankStore().pluginBank().getEditBufferName());
    menu.addItem (sendPresetSlotItem, "FX Bank Preset: " + state.bankStore().pluginBank().getProgramName (slot));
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
    int slot = state.bankStore().getCurrentPluginProgram();

    if (slot < 0)
    {
        slot = 0;
        state.bankStore().setCurrentPluginProgram (slot);
    }

    return slot;
}

//==============================================================================
void ProgramCommands::requestEditBuffer()
{
    state.synthLink().requestEditBuffer();
}

void ProgramCommands::sendEditBuffer()
{
    const auto program = readEditBuffer();
    state.bankStore().pluginBank().setEditBuffer (program.data(), program.size());
    state.eventHub().postEvent (StateEventKind::editBufferLoaded);
    sendProgram (program);
}

void ProgramCommands::sendPresetSlot()
{
    state.bankStore().recallCurrentProgram();
    sendProgram (readEditBuffer());
}

void ProgramCommands::sendProgram (const Image& program)
{
    // The synth takes an edit buffer dump as its current sound; no stored program changes.
    const auto dump = makeEditBufferDump (program.data(), program.size());
    state.synthLink().sendSysEx (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
}

//==============================================================================
void ProgramCommands::loadProgram (std::function<void (const Image&)> onLoaded)
{
    juce::WeakReference<ProgramCommands> self (this);

    fileMan.loadSingleProgram ([self, onLoaded = std::move (onLoaded)] (bool loaded)
    {
        auto* commands = self.get();

        if (commands == nullptr || ! loaded || commands->fileMan.program == nullptr)
            return;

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
            commands->state.bankStore().storeProgramData (false, 0, 0, program.data(), (int) program.size());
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
    saveProgram (readEditBuffer(), state.bankStore().pluginBank().getEditBufferName(), std::move (onDone));
}

//==============================================================================
void ProgramCommands::copyProgram()
{
    // One local copy serves the clipboard and the edit buffer alike.
    const auto program = readEditBuffer();
    clipboard = std::make_unique<Image> (program);

    state.bankStore().pluginBank().setEditBuffer (program.data(), program.size());
    state.eventHub().postEvent (StateEventKind::editBufferLoaded);
}

void ProgramCommands::copyProgramFromBank (int bank, int slot)
{
    if (! state.bankStore().isSynthBank (bank) || ! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    auto program = std::make_unique<Image>();
    program->fill (0);
    state.bankStore().synthBank (bank).copyProgram (slot, program->data(), program->size());
    clipboard = std::move (program);

    state.eventHub().postEvent (StateEventKind::editBufferLoaded);
}

void ProgramCommands::pasteProgram (bool toBank, int bank, int slot)
{
    if (clipboard == nullptr)
        return;

    const auto program = *clipboard;
    state.bankStore().storeProgramData (toBank, bank, slot, program.data(), (int) program.size());
}

juce::String ProgramCommands::getClipboardName() const
{
    return clipboard != nullptr ? ProgramImage::readName (clipboard->data(), clipboard->size()) : juce::String();
}

juce::String ProgramCommands::getPasteItemText() const
{
    return "Paste " + getClipboardName();
}

ProgramCommands::Image ProgramCommands::getClipboardProgram() const
{
    return clipboard != nullptr ? *clipboard : Image {};
}

ProgramCommands::Image ProgramCommands::readEditBuffer() const
{
    Image program {};
    state.bankStore().pluginBank().copyEditBuffer (program.data(), program.size());
    return program;
}
