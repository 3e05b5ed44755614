// The preset bank page: buttons, list reports, rename, SET CURRENT, and the preset file menus.
#include "library/Plugin_Bank.h"

#include "core/access/PresetBank.h"
#include "core/access/ProgramsAndBanks.h"
#include "core/adapter/PluginState.h"
#include "model/Bank_Program.h"
#include "model/DSI_Program.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"

#include <array>
#include <utility>

namespace
{
    // One button of the page: the caption it shows, the id buttonClicked switches on, and the text
    // the status line shows while the pointer is over it.
    struct ButtonSpec
    {
        const char* caption;
        int id;
        const char* helpText;
    };

    // The order is the buttons' index: resized places button i at buttonTops[i] and updateButtons
    // shows it by rules[i], so all three lists must keep this order. DONE's empty text leaves the
    // status line blank while the pointer is over it.
    const ButtonSpec buttonSpecs[Plugin_Bank::numButtons] =
    {
        { "LOAD",        Plugin_Bank::loadButtonId,       "Load preset or preset bank from files." },
        { "SAVE",        Plugin_Bank::saveButtonId,       "Save th current preset or preset bank." },
        { "RENAME",      Plugin_Bank::renameButtonId,     "Rename the current preset." },
        { "SET CURRENT", Plugin_Bank::setCurrentButtonId, "Import current preset to the preset bank." },
        { "DONE",        Plugin_Bank::doneButtonId,       "" },
    };

    constexpr int visibleListRows = 15;
    constexpr int listWidthOnPage = 302;

    /** The first `size` bytes of a block, or an empty block when it holds fewer. */
    juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, int size)
    {
        // A block shorter than size gives nothing rather than a short copy, so saveFile's
        // emptiness test drops it; a longer block is cut to exactly size bytes, the length
        // checkFixedSizeFile demands when the file is read back.
        if (block.getSize() < (size_t) size)
            return {};

        return juce::MemoryBlock (block.getData(), (size_t) size);
    }
}

//==============================================================================
Plugin_Bank::Plugin_Bank (PresetBank& presetsToUse, const ProgramsAndBanks& programsToRead, const juce::File& filesFolder,
                          std::shared_ptr<FileDialogs> dialogs)
    : presets (presetsToUse),
      programs (programsToRead),
      fileMan (filesFolder, std::move (dialogs)),
      list (presetsToUse)
{
    addAndMakeVisible (list);
    // The page hears list presses through listChanged and listDoubleClicked; the destructor
    // removes it again.
    list.addListener (this);

    for (const auto& spec : buttonSpecs)
    {
        auto* button = buttons.add (std::make_unique<LibBut> (spec.caption, spec.id));
        button->helpText = spec.helpText;
        addAndMakeVisible (button);
    }

    for (auto* button : buttons)
        button->addListener (this);

    setSize (500, 600);
    updateButtons();

    statusLine.setFont (Fonts::sans (15.0f));
    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setEditable (false, false, false);
    statusLine.setColour (juce::Label::textColourId, Palette::libraryStatusText);
    statusLine.setSize (400, 24);
    addAndMakeVisible (statusLine);
    resized();
}

Plugin_Bank::~Plugin_Bank()
{
    list.removeListener (this);
}

//==============================================================================
void Plugin_Bank::paint (juce::Graphics& g)
{
    g.fillAll (Palette::libraryBackground);
    g.setColour (Palette::libraryTitleBar);
    g.fillRect (0, 4, getWidth(), 2);
}

void Plugin_Bank::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    list.setListWidth (listWidthOnPage);
    list.setBounds (20, 10, 334, visibleListRows * list.getRowHeight());

    // LOAD and SAVE hang from the top and the rest from the bottom, with SET CURRENT above RENAME.
    // With a height of 600 the tops are 10, 50, 470, 430 and 560.
    const int buttonTops[numButtons] = { 10, 50, h - 130, h - 170, h - 40 };

    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setBounds (w - 120, buttonTops[i], 100, 34);
        buttons[i]->repaint();
    }

    updateButtons();
    statusLine.setBounds (400, h - 30, 400, 24);

    // An open overlay keeps covering the whole page.
    for (auto* overlay : { static_cast<juce::Component*> (renameDialog.get()),
                           static_cast<juce::Component*> (destinationChooser.get()) })
        if (overlay != nullptr && overlay->isVisible())
            overlay->setBounds (getLocalBounds());
}

// LOAD, SET CURRENT and DONE always show; SAVE needs at least one row, and RENAME needs a selected
// record of at least zero as well. Only buttons whose visibility differs are touched.
void Plugin_Bank::updateButtons()
{
    const bool hasRows = list.getRowCount() >= 1;
    const bool rules[numButtons] = { true, hasRows, hasRows && list.getSelectedRecord() >= 0, true, true };

    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isVisible() != rules[i])
            buttons[i]->setVisible (rules[i]);
}

// Shows the current slot's row as selected without making anything current, unlike a press on the
// list, which goes through listChanged.
void Plugin_Bank::followCurrentProgram()
{
    list.selectRow (presets.getCurrentSlot());
    list.repaint();
    updateButtons();
}

// focusBeforeOverlay is replaced only when the overlay was hidden, so calling this for an overlay
// already shown keeps the earlier record instead of recording the overlay's own editor.
void Plugin_Bank::unpark (juce::Component& overlay)
{
    // Keys typed after the overlay closes go where they went before it opened.
    if (! overlay.isVisible())
        focusBeforeOverlay = FocusReturn();

    overlay.setBounds (getLocalBounds());
    overlay.setVisible (true);
    overlay.toFront (false);
}

// Focus goes back only when the overlay was shown, so parking an overlay twice restores it once; a
// parked overlay stays a hidden child at parkedBounds for the next unpark.
void Plugin_Bank::park (juce::Component& overlay)
{
    const bool wasShown = overlay.isVisible();
    overlay.setVisible (false);
    overlay.setBounds (parkedBounds());

    if (wasShown)
        focusBeforeOverlay.restore();
}

void Plugin_Bank::tellHost()
{
    presets.tellHostProgramChanged();
}

void Plugin_Bank::makeSlotCurrent (int slot)
{
    presets.selectSlot (slot);
}

//==============================================================================
bool Plugin_Bank::ownsButton (const LibBut* button) const
{
    for (auto* b : buttons)
        if (b == button)
            return true;

    return false;
}

void Plugin_Bank::buttonClicked (LibBut* button, int id)
{
    // The click counts only when the button is one of ours and the id it reports matches its own.
    if (! ownsButton (button) || button->getId() != id)
        return;

    switch (id)
    {
        case renameButtonId:        openRenameDialog(); break;
        case setCurrentButtonId:    openDestinationChooser(); break;
        case loadButtonId:          showMenu (buildLoadMenu(), *button, &Plugin_Bank::applyLoadMenu); break;
        case saveButtonId:          showMenu (buildSaveMenu(), *button, &Plugin_Bank::applySaveMenu); break;

        case doneButtonId:
            // The callback may delete this page, and with it onDone: call a copy.
            if (auto done = onDone)
                done();
            break;

        default:
            break;
    }
}

void Plugin_Bank::buttonEnter (LibBut* button, int)
{
    if (ownsButton (button))
        statusLine.setText (button->helpText, juce::dontSendNotification);
}

void Plugin_Bank::buttonExit (LibBut*, int)
{
    statusLine.setText ({}, juce::dontSendNotification);
}

// Every press kind, the menu reports included, follows a row selection, so each makes the selected
// slot current. With no rows or no selection nothing becomes current, but button visibility is
// still refreshed first.
void Plugin_Bank::listChanged (PresetListPress)
{
    updateButtons();

    if (list.getRowCount() >= 1 && list.getSelectedRecord() >= 0)
        makeSlotCurrent (list.getSelectedRecord());
}

void Plugin_Bank::listDoubleClicked()
{
    pressDone();
}

void Plugin_Bank::pressDone()
{
    // The same as a click on DONE: every listener of the button hears it (the window as well
    // as this page), the last registered first.
    getDoneButton().click();
}

//==============================================================================
void Plugin_Bank::openRenameDialog()
{
    // Renaming needs a row and a selection within the bank's slots; otherwise the press does
    // nothing.
    const int slot = list.getSelectedRecord();

    if (list.getRowCount() < 1 || ! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    const auto& bank = presets.getPresets();
    const auto name = bank.getProgramName (slot);

    if (renameDialog == nullptr)
    {
        renameDialog = std::make_unique<TextInputCont>();
        addChildComponent (*renameDialog);
        renameDialog->addListener (this);
    }

    renameDialog->textEditor.setVisible (true);
    unpark (*renameDialog);

    // The name without its padding, selected, so that a name typed at once replaces it.
    // The answer renames this slot, whatever is current by then.
    renamingSlot = slot;
    // The title and the field both use the name with its trailing padding trimmed; the category
    // shown is the slot's own, kept in the dialog for renameProgram.
    renameDialog->showDialog ("Rename " + name.trimEnd() + ":", name.trimEnd(), "CANCEL", "OK", {},
                              bank.getProgramCategory (slot));
    renameDialog->textEditor.selectAll();

    FocusReturn::giveTo (renameDialog->textEditor);
}

// std::exchange hands the slot over and leaves -1 behind, so any later answer finds no slot.
// Parking only hides the dialog, so renameProgram can still read its text and category.
void Plugin_Bank::firstAnswer()
{
    const int slot = std::exchange (renamingSlot, -1);

    if (renameDialog != nullptr)
        park (*renameDialog);

    renameProgram (slot);
}

void Plugin_Bank::middleAnswer()
{
    renamingSlot = -1;

    if (renameDialog != nullptr)
        park (*renameDialog);
}

void Plugin_Bank::lastAnswer()
{
    middleAnswer();
}

void Plugin_Bank::renameProgram (int slot)
{
    // A slot of -1, as after a cancel, or a dialog never created renames nothing.
    if (! juce::isPositiveAndBelow (slot, Bank_Program::numSlots) || renameDialog == nullptr)
        return;

    // The host hears of the new name too.
    presets.renameSlot (slot, renameDialog->textEditor.getText(), renameDialog->category);
    list.repaint();
    updateButtons();
}

//==============================================================================
void Plugin_Bank::openDestinationChooser()
{
    if (destinationChooser == nullptr)
    {
        destinationChooser = std::make_unique<TextSetCurCont> (presets.getPresets());
        addChildComponent (*destinationChooser);
        destinationChooser->addListener (this);
    }

    auto& chooser = *destinationChooser;
    chooser.textEditor.setVisible (true);
    unpark (chooser);

    auto name = programs.getEditBufferName();

    // A blank name, or one beginning with three dashes such as "---", is proposed as Untitled.
    if (name.trim().isEmpty() || name.startsWith ("---"))
        name = "Untitled";

    chooser.textEditor.setText (name.trimEnd(), true);
    // The chooser starts on the current slot; resized then lays it out with the text and slot in
    // place.
    chooser.setChosenSlot (presets.getCurrentSlot());
    chooser.resized();

    // The proposed name is selected, so that a name typed at once replaces it.
    chooser.textEditor.selectAll();
    FocusReturn::giveTo (chooser.textEditor);
}

// The typed name is taken first; the chooser is parked even for a slot outside the bank, so a bad
// answer still closes it without storing.
void Plugin_Bank::slotChosen (int slot)
{
    if (destinationChooser == nullptr)
        return;

    const auto name = destinationChooser->textEditor.getText();
    park (*destinationChooser);

    if (! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    // A copy of the edit buffer, renamed, goes into the slot.
    auto image = programs.getEditBuffer();
    ProgramImage::writeName (image.data(), image.size(), name);
    // storeAndSelect makes the slot current; selectRow then shows that same slot selected in the
    // list.
    presets.storeAndSelect (slot, image);
    list.selectRow (slot);
    list.repaint();
    updateButtons();
}

void Plugin_Bank::slotCancelled()
{
    if (destinationChooser != nullptr)
        park (*destinationChooser);
}

//==============================================================================
void Plugin_Bank::showMenu (juce::PopupMenu menu, LibBut& button, void (Plugin_Bank::*apply) (int))
{
    // The menu answers later; the SafePointer turns an answer that arrives after the page is
    // deleted into nothing, otherwise apply (applyLoadMenu or applySaveMenu) runs on the page with
    // the chosen item id.
    PopupHelpers::showMenuBelow (std::move (menu), &button,
                                 [safeThis = juce::Component::SafePointer<Plugin_Bank> (this), apply] (int result)
                                 {
                                     if (safeThis != nullptr)
                                         (safeThis.getComponent()->*apply) (result);
                                 });
}

juce::PopupMenu Plugin_Bank::buildLoadMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (loadPresetItem, "Load Single Preset File");
    menu.addItem (loadPresetBankItem, "Load Preset Bank File");
    menu.addSeparator();
    menu.addItem (loadProgramBankItem, "Load Program Bank From File");
    menu.addSeparator();

    // Only banks that isSynthBank admits get an item, with id loadSynthBankItem plus the bank's
    // index; applyLoadMenu subtracts it again and handles offsets 0 to 2.
    for (int bank = 0; bank < numSynthBanks; ++bank)
        if (programs.isSynthBank (bank))
            menu.addItem (loadSynthBankItem + bank, "Load From " + programs.getSynthBank (bank).getName());

    return menu;
}

void Plugin_Bank::applyLoadMenu (int result)
{
    switch (result)
    {
        case loadPresetItem:        browseAndLoad (FileKind::preset, &Plugin_Bank::loadPresetFile); break;
        case loadPresetBankItem:    browseAndLoad (FileKind::presetBank, &Plugin_Bank::loadPresetBankFile); break;
        case loadProgramBankItem:   loadProgramBankFile(); break;
        case loadSynthBankItem:
        case loadSynthBankItem + 1:
        case loadSynthBankItem + 2: loadSynthBank (result - loadSynthBankItem); break;
        default:                    break;
    }

    // Runs for every result, including one that matches no item; browsing and the program bank
    // load finish later in their callbacks, which refresh the list themselves.
    list.repaint();
    updateButtons();
}

// The choice arrives later: the callback does nothing if the page is gone or the dialog was
// cancelled, and otherwise loads the path FileMan recorded in chosenPath.
void Plugin_Bank::browseAndLoad (FileKind kind, bool (Plugin_Bank::*load) (const juce::File&))
{
    juce::Component::SafePointer<Plugin_Bank> safeThis (this);

    fileMan.browse (FileDialogMode::open, kind, {}, [safeThis, load] (bool confirmed)
    {
        auto* page = safeThis.getComponent();

        if (page == nullptr || ! confirmed)
            return;

        (page->*load) (juce::File (page->fileMan.chosenPath));
    });
}

// A preset file must begin with SinglePresetState's header and be exactly SinglePresetState::size
// bytes; the bank check below asks the same of PluginBankState.
std::optional<LoadProblem> Plugin_Bank::checkPresetFileData (const juce::MemoryBlock& data)
{
    return checkFixedSizeFile (data, SinglePresetState::header, SinglePresetState::headerSize, SinglePresetState::size);
}

std::optional<LoadProblem> Plugin_Bank::checkPresetBankFileData (const juce::MemoryBlock& data)
{
    return checkFixedSizeFile (data, PluginBankState::header, PluginBankState::headerSize, PluginBankState::size);
}

bool Plugin_Bank::isPresetFileData (const juce::MemoryBlock& data) noexcept
{
    return ! checkPresetFileData (data).has_value();
}

bool Plugin_Bank::isPresetBankFileData (const juce::MemoryBlock& data) noexcept
{
    return ! checkPresetBankFileData (data).has_value();
}

bool Plugin_Bank::readPresetFile (const juce::File& file, juce::int64 maxSize,
                                  std::optional<LoadProblem> (*check) (const juce::MemoryBlock&))
{
    // A failed read keeps FileMan's own reason, and a successful one is judged by check. Any
    // reason is stored in fileMan.loadProblem and shown; a good file leaves loadProblem as it was.
    auto problem = fileMan.readFile (file.getFullPathName(), maxSize) ? check (fileMan.fileData)
                                                                      : fileMan.loadProblem;

    if (! problem.has_value())
        return true;

    fileMan.loadProblem = problem;
    fileMan.reportLoadFailure (file, *problem);
    return false;
}

bool Plugin_Bank::loadPresetFile (const juce::File& file)
{
    if (! readPresetFile (file, FileMan::maxProgramFileSize, &Plugin_Bank::checkPresetFileData))
        return false;

    const auto data = fileMan.fileData;
    presets.loadPresetState (data);
    tellHost();
    list.repaint();
    return true;
}

bool Plugin_Bank::loadPresetBankFile (const juce::File& file)
{
    if (! readPresetFile (file, FileMan::maxBankFileSize, &Plugin_Bank::checkPresetBankFileData))
        return false;

    const auto data = fileMan.fileData;
    presets.loadPresetBankState (data);
    // The whole bank was replaced, so afterBankChange always recalls the current slot.
    afterBankChange (0, Bank_Program::numSlots);
    return true;
}

void Plugin_Bank::loadProgramBankFile()
{
    juce::Component::SafePointer<Plugin_Bank> safeThis (this);

    // Runs once FileMan finishes; the dumps are taken only if the page still exists, the load
    // succeeded and a program was read.
    fileMan.loadProgramBank ([safeThis] (bool loaded)
    {
        auto* page = safeThis.getComponent();

        if (page != nullptr && loaded && page->fileMan.program != nullptr)
            page->loadProgramBankDumps (*page->fileMan.program);
    });
}

bool Plugin_Bank::loadProgramBankDumps (const DSI_Program& dumps)
{
    // The least of the count the dumps claim, the cap and the whole dumps the data holds. With a
    // claim of 128, a large enough cap and data for 100.5 dumps, n is 100.
    const int n = juce::jmin (dumps.dumpCount, FileMan::maxBankDumps,
                              dumps.data.size() / DsiPacking::programDumpSize);

    if (n < 1)
        return false;

    // Into a bank of its own first: the dumps' headers name no slot of ours.
    Bank_Program loaded { juce::String() };
    loaded.loadSysexBank (dumps.data.getRawDataPointer(), (size_t) n * DsiPacking::programDumpSize);
    // Only the first n slots are replaced, so afterBankChange recalls the current slot only when
    // it is below n.
    list.copyProgramsFrom (loaded, n);
    afterBankChange (0, n);
    return true;
}

bool Plugin_Bank::loadSynthBank (int bank)
{
    if (! programs.isSynthBank (bank))
        return false;

    list.copyProgramsFrom (programs.getSynthBank (bank), Bank_Program::numSlots);
    afterBankChange (0, Bank_Program::numSlots);
    return true;
}

void Plugin_Bank::afterBankChange (int firstSlot, int numSlots)
{
    // When the current slot was replaced, the edit buffer holds what was there before:
    // recall it, so the editor shows (and the next store keeps) what was loaded.
    const int current = presets.getCurrentSlot();

    // With firstSlot 0 and numSlots 10, a current slot of 9 is recalled and one of 10 is left
    // alone.
    if (current >= firstSlot && current < firstSlot + numSlots)
        presets.recallCurrentSlot();

    tellHost();
    list.repaint();
    updateButtons();
}

//==============================================================================
juce::PopupMenu Plugin_Bank::buildSaveMenu()
{
    const int slot = presets.getCurrentSlot();
    const auto name = presets.getPresets().getProgramName (slot).trimEnd();

    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save " + name + " Preset as");
    menu.addItem (savePresetBankItem, "Save Preset Bank as");
    return menu;
}

juce::MemoryBlock Plugin_Bank::makePresetFileData()
{
    // An empty block comes back when the state is shorter than a preset file, and saveFile then
    // saves nothing.
    return firstBytes (presets.getPresetState(), SinglePresetState::size);
}

juce::MemoryBlock Plugin_Bank::makePresetBankFileData()
{
    return firstBytes (presets.getPresetBankState(), PluginBankState::size);
}

void Plugin_Bank::applySaveMenu (int result)
{
    // What is saved is taken now, when the user chose it, not when the dialog closes.
    if (result == savePresetItem)
    {
        const auto name = presets.getPresets().getProgramName (presets.getCurrentSlot()).trimEnd();
        saveFile (FileKind::preset, name, makePresetFileData());
    }
    else if (result == savePresetBankItem)
    {
        saveFile (FileKind::presetBank, defaultBankFileName, makePresetBankFileData());
    }

    // An answer that matches neither item saves nothing; visibility is refreshed either way.
    updateButtons();
}

void Plugin_Bank::saveFile (FileKind kind, const juce::String& defaultName, juce::MemoryBlock content)
{
    if (content.isEmpty())
        return;

    fileMan.saveToFile (kind, defaultName, std::move (content));
}
