// The editor's dispatch: application-bar commands, buttons of child panels, change messages and the display's menus.
#include "mainwindow/MainComp.h"

#include "library/BankComp.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "model/ProgramImage.h"
#include "panels/AboutPanel.h"
#include "panels/EditorControlTable.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqPanel.h"
#include "widgets/LCD_Comp.h"
#include "widgets/PopupHelpers.h"
#include "widgets/QevBut.h"
#include "widgets/QevLabel.h"

namespace
{
// Bank items start at 100000 and program items at 1000, which keeps the two id ranges apart, so
// applyProgramMenu can tell them apart by subtracting each base.
constexpr int firstBankItem = 100000;
constexpr int firstProgramItem = 1000;
// The channel menu offers channels 1 to 16, each item's id being its channel number.
constexpr int numChannels = 16;
} // namespace

//==============================================================================
void MainComp::qevbutClicked (int id)
{
    // The program commands (FILE, EDIT, Send, Recv) get the first chance at a press; only ids they
    // decline reach the switch.
    if (programCommands.buttonClicked (id, appBar->getCommandButton (id)))
        return;

    switch (id)
    {
        case midiButtonId:
            // The MIDI setup toggles on each press, except while the write dialog is open.
            if (! writeCommands.isOpen())
                showMidiSetup (midiSetupPanel == nullptr);
            break;

        case bankButtonId:
            // Each press flips the browser's current state; the write button does the same for the
            // write dialog.
            showPanel (Panel::bankBrowser, ! bankBrowserShown);
            break;

        case writeButtonId:
            showPanel (Panel::writeDialog, ! writeCommands.isOpen());
            break;

        case SeqPanel::programButtonId:
            switchView (View::editor);
            break;

        case EditorPanel::sequencerButtonId:
            switchView (View::sequencer);
            break;

        default:
            break;
    }
}

void MainComp::qevbutChanged (QevBut* button)
{
    // Buttons with the same id (BANK and the browser's OK) are told apart by pointer. The
    // transfer overlay's CANCEL and the write dialog's buttons are heard by their own owners.
    if (bankBrowserShown && button == &bankBrowser->getOkButton())
        qevbutClicked (bankButtonId);
    else if (button == &editorPanel->getSequencerButton() || button == &seqPanel->getProgramButton())
        qevbutClicked (button->getId());
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The sources are checked one after another, and each one handled returns at once, so one
    // message triggers at most one action.
    if (source == &appBar->getLibraryButton())
    {
        showLibraryWindow();
        return;
    }

    if (source == &appBar->getChannelLabel())
    {
        // The menu answers later. The SafePointer drops the answer when this component has been
        // deleted in the meantime.
        juce::Component::SafePointer<MainComp> self (this);
        PopupHelpers::showMenuBelow (buildChannelMenu(), &appBar->getChannelLabel(),
                                     [self] (int result) { if (self != nullptr) self->applyChannelMenu (result); });
        return;
    }

    if (source == &editorPanel->getDisplay())
    {
        juce::Component::SafePointer<MainComp> self (this);

        // The menu depends on the display zone that was clicked: location opens the bank and
        // program menu, category opens the category list, and name or none open nothing.
        switch (editorPanel->getDisplay().getZone())
        {
            case LCD_Comp::Zone::location:
                PopupHelpers::showMenuAtMouse (buildProgramMenu(), this,
                                               [self] (int result) { if (self != nullptr) self->applyProgramMenu (result); });
                break;

            case LCD_Comp::Zone::category:
                PopupHelpers::showCategoryMenu (this, [self] (int category) { if (self != nullptr) self->applyCategoryChoice (category); });
                break;

            case LCD_Comp::Zone::name:
            case LCD_Comp::Zone::none:
                break;
        }

        return;
    }

    if (source == seqPanel.get())
    {
        // expandTrack carries its track number in getChangeValue. backToNormalView redoes the
        // layout and shows the editor panel again.
        if (seqPanel->getChangeCode() == SeqPanelCode::expandTrack)
        {
            seqPanel->showExpandedView (seqPanel->getChangeValue());
        }
        else if (seqPanel->getChangeCode() == SeqPanelCode::backToNormalView)
        {
            layoutComponents();
            editorPanel->setVisible (true);
        }

        return;
    }

    if (source == editorPanel.get())
    {
        const int section = editorPanel->getRequestedSection();

        // Only sections from 0 to EditorSection::count − 1 open a page; any other request is
        // ignored.
        if (juce::isPositiveAndBelow (section, (int) EditorSection::count))
            openSectionPage (section);

        return;
    }

    if (aboutPanel != nullptr && source == aboutPanel.get())
    {
        showPanel (Panel::about, false);
        return;
    }

    if (midiSetupPanel != nullptr && source == midiSetupPanel.get())
    {
        // Every other command the panel has carried out itself; OK always closes it.
        if (midiSetupPanel->getCommand() == MidiSetupCommand::ok)
            showMidiSetup (false);

        return;
    }

    if (bankBrowserShown && source == bankBrowser.get())
    {
        // The browser's command goes to bankCommands, but only while the browser is shown.
        bankCommands->bankCommand (bankBrowser->getCommandCode());
        return;
    }

    if (midiScanPanel != nullptr && source == midiScanPanel.get())
    {
        // Any change message from the scan panel closes it, and closing also marks the check as
        // stopped.
        showMidiScan (false);
        return;
    }

    if (source == keyboardDrawer.get())
    {
        keyboardDrawer->bringToFront();
        return;
    }

    if (source == flashPanel.get())
    {
        // The page closed itself: the editor panel draws again what changed meanwhile.
        if (! flashPanel->isOpen())
            editorPanel->setRepaintEnabled (true);

        return;
    }
}

// While a section page is open the editor panel stops drawing. changeListenerCallback turns
// drawing back on once flashPanel reports that it has closed.
void MainComp::openSectionPage (int section)
{
    // A section that has no page leaves the editor panel drawing.
    if (flashPanel->openSection (section, *editorPanel))
        editorPanel->setRepaintEnabled (false);
}

//==============================================================================
juce::PopupMenu MainComp::buildChannelMenu() const
{
    juce::PopupMenu menu;

    // A dismissed menu returns 0, so no item may use id 0.
    for (int channel = 1; channel <= numChannels; ++channel)
        menu.addItem (channel, "Channel " + juce::String (channel));

    return menu;
}

void MainComp::applyChannelMenu (int result)
{
    // Only results from 1 to 16 pass; 0, from a dismissed menu, is dropped.
    if (! juce::isPositiveAndNotGreaterThan (result, numChannels) || result == 0)
        return;

    controller.settings().setMidiChannel (result);
    // The bar shows the channel read back from the settings, not the chosen id.
    appBar->showChannel (controller.settings().getMidiChannel());
}

juce::PopupMenu MainComp::buildProgramMenu() const
{
    juce::PopupMenu menu;
    const auto& programs = controller.programs();
    // The current bank's item is ticked.
    const auto location = programs.getCurrentLocation();

    for (int bank = 0; bank < ProgramLocation::numSynthBanks; ++bank)
        menu.addItem (firstBankItem + bank, programs.getSynthBank (bank).getName(), true, bank == location.bank);

    menu.addSeparator();

    // A bank outside A..C (a bank select from the synth can name any) lists no programs.
    if (juce::isPositiveAndBelow (location.bank, ProgramLocation::numSynthBanks))
        for (int program = 0; program < Bank_Program::numSlots; ++program)
            menu.addItem (firstProgramItem + program, programs.getSynthBank (location.bank).getProgramName (program));

    return menu;
}

// Each base is subtracted and the result range-checked. Result 100001 gives bank 1 (program 99001
// is out of range), so the bank changes. Result 1005 gives program 5 (bank −98995 is out of
// range). Result 0, from a dismissed menu, matches neither and returns.
void MainComp::applyProgramMenu (int result)
{
    auto location = controller.programs().getCurrentLocation();
    const int bank = result - firstBankItem;
    const int program = result - firstProgramItem;

    if (juce::isPositiveAndBelow (bank, ProgramLocation::numSynthBanks))
        location.bank = bank;
    else if (juce::isPositiveAndBelow (program, Bank_Program::numSlots))
        location.program = program;
    else
        return;

    // A current bank outside the synth banks, as a bank select can leave, drops a program choice
    // here.
    if (! juce::isPositiveAndBelow (location.bank, ProgramLocation::numSynthBanks))
        return;

    controller.programs().selectProgram (location);
}

void MainComp::applyCategoryChoice (int category)
{
    if (! juce::isPositiveAndBelow (category, ProgramImage::numSoundCategories))
        return;

    // The category goes into the edit buffer as a single parameter edit.
    controller.parameters().setParameterAsOneEdit (ProgramImage::categoryIndex, category);

    // The display shows the category read back from the edit buffer, together with that category's
    // name, not the value that was chosen.
    const auto stored = controller.programs().getEditBufferCategory();
    editorPanel->getDisplay().setCategory (stored, ProgramImage::getCategoryName (stored));
}
