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

namespace
{
// Parameters the editor panel shows, and the sequencer's steps.
constexpr int numEditorParameters = 115;
constexpr int firstSequencerParameter = 95;
constexpr int firstStep = ProgramImage::sequencerIndex;
constexpr int lastStep = ProgramImage::sequencerStepIndex (ProgramImage::numSequencerTracks - 1,
                                                          ProgramImage::numSequencerSteps - 1);
} // namespace

void MainComp::midiCntrStateChanged (const std::vector<StateEvent>& events)
{
    // Oldest first: an edit that changed one parameter twice ends on its later value.
    for (const auto& event : events)
        handleStateEvent (event);

    showFileNotices();
}

void MainComp::showFileNotices()
{
    const auto paragraphs = controller.settings().takeFileNotices();

    if (paragraphs.isEmpty())
        return;

    fileMan.getDialogs().showFailure ("Settings Files", paragraphs.joinIntoString ("\n\n"));
}

void MainComp::handleStateEvent (const StateEvent& event)
{
    ++numEventsHandled;

    std::visit ([this] (const auto& payload)
    {
        using P = std::decay_t<decltype (payload)>;

        if constexpr (std::is_same_v<P, StateEvent::Controller>)
        {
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
            if (midiSetupPanel != nullptr)
                midiSetupPanel->showGlobalValue (payload.row);
        }
        else if constexpr (std::is_same_v<P, StateEvent::BankTransferEnded>)
        {
            bankCommands->getTransfers().endTransfer();
        }
        else if constexpr (std::is_same_v<P, StateEvent::EditBufferLoaded>)
        {
            refreshAllControls();
        }
        else if constexpr (std::is_same_v<P, StateEvent::HostProgramChanged>)
        {
            followHostProgram();
        }
        else if constexpr (std::is_same_v<P, StateEvent::SynthOnline> || std::is_same_v<P, StateEvent::SynthOffline>)
        {
            showSynthStatus (std::is_same_v<P, StateEvent::SynthOnline>);
        }
        else if constexpr (std::is_same_v<P, StateEvent::BankTransferProgress>)
        {
            showTransferProgress (payload.bank, payload.program);
        }
        else if constexpr (std::is_same_v<P, StateEvent::ProgramStored>)
        {
            bankBrowser->refreshList();
        }
        else if constexpr (std::is_same_v<P, StateEvent::RefreshAll>)
        {
            // Events were merged while nobody drained: show everything as it stands now.
            keyboardDrawer->clearShownNotes();
            showSynthStatus (controller.connectionCheck().isSynthOnline());

            if (bankCommands->getTransfers().isRunning())
            {
                const auto last = controller.transfers().getLastTransferred();
                showTransferProgress (last.bank, last.program);
            }
            else
            {
                bankCommands->getTransfers().endTransfer();
            }

            bankBrowser->refreshList();
            followHostProgram();
            refreshAllControls();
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
    const char* const text = online ? onlineText : offlineText;
    appBar->setStatusText (text);

    if (midiSetupPanel != nullptr)
        midiSetupPanel->showSynthStatus (text, online);
}

void MainComp::refreshAllControls()
{
    auto& programs = controller.programs();
    const auto image = programs.getEditBuffer();
    const juce::Array<juce::uint8> editBuffer (image.data(), (int) image.size());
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
    if (libraryWindow == nullptr)
        return;

    if (auto* presets = dynamic_cast<Plugin_Bank*> (libraryWindow->getContent()->getPresetPage()))
        presets->followCurrentProgram();
}

void MainComp::showTransferProgress (int bank, int program)
{
    bankCommands->getTransfers().showProgress (bank, program);
}
