// The editor's event consumer: the controller state's events shown on every panel that shows them.
#include "mainwindow/MainComp.h"

#include "library/BankComp.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/BankTransfers.h"
#include "mainwindow/MIDI_Setup.h"
#include "model/ProgramImage.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqPanel.h"
#include "widgets/LCD_Comp.h"

#include <limits>

namespace
{
// Parameters the editor panel shows, and the sequencer's steps.
constexpr int numEditorParameters = 115;
// Parameters from this index up to the last editor parameter are shown by the sequencer editor as
// well as by the editor and flash panels.
constexpr int firstSequencerParameter = 95;
constexpr int firstStep = ProgramImage::sequencerIndex;
// Index of the last track's last step, used as an inclusive upper bound; step indices between
// firstStep and this bound go to the sequencer editor alone.
constexpr int lastStep = ProgramImage::sequencerStepIndex (ProgramImage::numSequencerTracks - 1,
                                                          ProgramImage::numSequencerSteps - 1);
} // namespace

// RefreshAll asks for all four refreshes; every other kind asks for at most one, for example
// ProgramStored asks only for the bank list.
MainComp::Refreshes MainComp::refreshesAskedBy (const StateEvent& event) noexcept
{
    const auto kind = event.kind();
    const bool everything = kind == StateEventKind::refreshAll;

    return { everything || kind == StateEventKind::editBufferLoaded,
             everything || kind == StateEventKind::hostProgramChanged,
             everything || kind == StateEventKind::programStored,
             everything || kind == StateEventKind::settingsChanged };
}

// Two passes: the first finds, for each refresh, the index of the last event asking for it; the
// second handles every event in order and lets only that event run the refresh. For
// [EditBufferLoaded, ParameterChanged, EditBufferLoaded], lastControls ends at 2, so the first
// load refreshes nothing, the parameter shows, and index 2 refills every control from the buffer
// as it stands.
void MainComp::midiCntrStateChanged (const std::vector<StateEvent>& events)
{
    // A refresh shows the state as it stands now, whichever event asked for it: each is
    // done once, where the last event that asks for it stands. Every other event is shown
    // in its place, oldest first: an edit that changed one parameter twice ends on its
    // later value, and one that follows a new program shows over it.
    constexpr auto none = std::numeric_limits<size_t>::max();
    // `none` stays when no event asks for that refresh; no loop index can equal it, so that
    // refresh then never runs.
    size_t lastControls = none, lastHostProgram = none, lastBankList = none, lastSettings = none;

    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto asked = refreshesAskedBy (events[i]);
        // A later asking event overwrites an earlier index, so each value ends at the last event
        // that asks.
        lastControls = asked.controls ? i : lastControls;
        lastHostProgram = asked.hostProgram ? i : lastHostProgram;
        lastBankList = asked.bankList ? i : lastBankList;
        lastSettings = asked.settings ? i : lastSettings;
    }

    // Each flag is true only for the event at its own index.
    for (size_t i = 0; i < events.size(); ++i)
        handleStateEvent (events[i], { i == lastControls, i == lastHostProgram, i == lastBankList, i == lastSettings });

    // File notices are shown after every batch, even an empty one.
    showFileNotices();
}

void MainComp::showFileNotices()
{
    const auto news = controller.settings().takeFileNews();
    auto& dialogs = fileMan.getDialogs();

    // That kept changes wait has a box of its own, which goes once they are merged: never
    // left on screen beside what the merge did.
    if (news.waitingOver)
        dialogs.closeFailure (keptChangesWaitingTitle);

    if (! news.waiting.isEmpty())
        dialogs.showFailure (keptChangesWaitingTitle, news.waiting.joinIntoString ("\n\n"));

    if (! news.notices.isEmpty())
        dialogs.showFailure (fileNoticesTitle, news.notices.joinIntoString ("\n\n"));
}

void MainComp::handleStateEvent (const StateEvent& event, Refreshes refreshes)
{
    // Counts every event handed over, including those whose refresh is left to a later event.
    ++numEventsHandled;

    // The payload's type picks the branch at compile time; the static_assert in the last branch
    // stops the build when a payload type gets no branch of its own.
    std::visit ([this, refreshes] (const auto& payload)
    {
        using P = std::decay_t<decltype (payload)>;

        if constexpr (std::is_same_v<P, StateEvent::Controller>)
        {
            // Only mod-wheel controller messages are shown; other controllers change nothing here.
            if (payload.isModWheel())
                keyboardDrawer->showModWheel (payload.value);
        }
        else if constexpr (std::is_same_v<P, StateEvent::PitchWheel>)
        {
            keyboardDrawer->showPitchWheel (payload.msb);
        }
        else if constexpr (std::is_same_v<P, StateEvent::NoteOn>)
        {
            keyboardDrawer->showNoteOn (payload.note);
        }
        else if constexpr (std::is_same_v<P, StateEvent::NoteOff>)
        {
            keyboardDrawer->showNoteOff (payload.note);
        }
        else if constexpr (std::is_same_v<P, StateEvent::ParameterChanged>)
        {
            showParameterValue (payload.index, payload.value);
        }
        else if constexpr (std::is_same_v<P, StateEvent::GlobalParameterChanged>)
        {
            // A changed global setting is shown only while the MIDI setup panel is open.
            if (midiSetupPanel != nullptr)
                midiSetupPanel->showGlobalValue (payload.row);
        }
        else if constexpr (std::is_same_v<P, StateEvent::BankTransferEnded>)
        {
            bankCommands->getTransfers().endTransfer();
        }
        else if constexpr (std::is_same_v<P, StateEvent::EditBufferLoaded>)
        {
            if (refreshes.controls)
                refreshAllControls();
        }
        else if constexpr (std::is_same_v<P, StateEvent::HostProgramChanged>)
        {
            if (refreshes.hostProgram)
                followHostProgram();
        }
        else if constexpr (std::is_same_v<P, StateEvent::SynthOnline> || std::is_same_v<P, StateEvent::SynthOffline>)
        {
            // Both status kinds share this branch; the payload's type alone picks online or
            // offline.
            showSynthStatus (std::is_same_v<P, StateEvent::SynthOnline>);
        }
        else if constexpr (std::is_same_v<P, StateEvent::BankTransferProgress>)
        {
            showTransferProgress (payload.bank, payload.program);
        }
        else if constexpr (std::is_same_v<P, StateEvent::ProgramStored>)
        {
            if (refreshes.bankList)
                bankBrowser->refreshList();
        }
        else if constexpr (std::is_same_v<P, StateEvent::SettingsChanged>)
        {
            if (refreshes.settings)
                showSettings();
        }
        else if constexpr (std::is_same_v<P, StateEvent::RefreshAll>)
        {
            // Events were merged while nobody drained: show everything as it stands now.
            keyboardDrawer->clearShownNotes();
            showSynthStatus (controller.connectionCheck().isSynthOnline());

            // A running transfer shows the last program the plug-in transferred; otherwise the
            // transfer display is ended.
            if (bankCommands->getTransfers().isRunning())
            {
                const auto last = controller.transfers().getLastTransferred();
                showTransferProgress (last.bank, last.program);
            }
            else
            {
                bankCommands->getTransfers().endTransfer();
            }

            // The refreshes run in this order: bank list, host program, controls, then settings.
            if (refreshes.bankList)
                bankBrowser->refreshList();

            if (refreshes.hostProgram)
                followHostProgram();

            if (refreshes.controls)
                refreshAllControls();

            if (refreshes.settings)
                showSettings();
        }
        else
        {
            // The computer keyboard's F7, F8, F9 and digit keys have no command of their own yet.
            static_assert (std::is_same_v<P, StateEvent::KeyPressed>, "every kind of event is handled");
        }
    }, event.payload);
}

void MainComp::showParameterValue (int index, int value)
{
    // Indices 0..114 go to the editor and flash panels; from 95 on also to the sequencer editor.
    // For example 100 reaches all three, 50 only the first two. Indices in neither range are
    // ignored.
    if (juce::isPositiveAndBelow (index, numEditorParameters))
    {
        editorPanel->showParameterValue (index, value);
        flashPanel->showParameterValue (index, value);

        if (index >= firstSequencerParameter)
            seqPanel->showParameterValue (index, value);
    }
    else if (index >= firstStep && index <= lastStep)
    {
        seqPanel->showStepValue (index, value);
    }
}

void MainComp::showSynthStatus (bool online)
{
    // The same text goes to the application bar and to an open MIDI setup panel.
    const char* const text = online ? onlineText : offlineText;
    appBar->setStatusText (text);

    if (midiSetupPanel != nullptr)
        midiSetupPanel->showSynthStatus (text, online);
}

void MainComp::showSettings()
{
    appBar->showChannel (controller.settings().getMidiChannel());

    if (midiSetupPanel != nullptr)
        midiSetupPanel->showSettings();
}

void MainComp::refreshAllControls()
{
    ++numControlRefreshes;
    auto& programs = controller.programs();
    const auto image = programs.getEditBuffer();
    // The panels take a juce::Array, so the edit buffer's bytes are copied into one.
    const juce::Array<juce::uint8> editBuffer (image.data(), (int) image.size());
    // The category is read from its own byte of the edit buffer and gives the display both its
    // number and its name.
    const int category = image[(size_t) ProgramImage::categoryIndex];
    const auto location = programs.getCurrentLocation();

    editorPanel->getDisplay().setProgram (location.bank, location.program, category,
                                          programs.getEditBufferName(),
                                          ProgramImage::getCategoryName (category));
    editorPanel->refreshAllControls (editBuffer);
    flashPanel->refreshShownControls (editBuffer);
    seqPanel->refreshFromEditBuffer (editBuffer);
}

void MainComp::followHostProgram()
{
    // Without a library window there is no preset page to follow the host's program.
    if (libraryWindow == nullptr)
        return;

    // Only a preset page that is a Plugin_Bank follows the current program; any other page is left
    // alone.
    if (auto* presets = dynamic_cast<Plugin_Bank*> (libraryWindow->getContent()->getPresetPage()))
        presets->followCurrentProgram();
}

void MainComp::showTransferProgress (int bank, int program)
{
    // The bank transfers object shows the progress.
    bankCommands->getTransfers().showProgress (bank, program);
}
