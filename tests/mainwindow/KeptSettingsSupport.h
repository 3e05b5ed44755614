// Settings that an instance kept as it ended while another held the settings folder, for the
// tests of an editor that is open when they merge.
#pragma once

#include "engine/StateTestSupport.h"

#include "core/adapter/StateAccess.h"
#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/FolderLock.h"
#include "core/engine/PendingChanges.h"

#include <array>
#include <optional>

namespace KeptSettings
{
    /** What the musician chose in the instance that ended: none of it is what a first start
        sets.
    */
    struct Chosen
    {
        int channel = 9;
        bool clockOn = true;
        bool thruSynthToHost = true;
        std::array<int, 7> userDelays { 120, 0, 0, 250, 0, 0, 0 };    // ms, by sample-rate code, then USER
        int sysexSizeChoice = 1;                                       // 256 bytes
    };

    /** An instance on the folder (whose lock another holds) takes the choices through the
        editor's interfaces and ends: its last save cannot wait, so it keeps them in a file of
        pending changes. Its ports file's save waits ScopedFolderLock::routineWaitMs for the
        held folder first, as the MIDI setup's would, and is postponed.
    */
    inline void endKeepingChoices (MidiCntrStateOptions options, std::unique_ptr<Bank_Program> pluginBank,
                                   const Chosen& chosen = {})
    {
        options.lastSaveWaitMs = 0;
        MidiCntrState ended (std::move (options));
        ended.initialise (std::move (pluginBank));

        StatePluginSettings (ended).setMidiChannel (chosen.channel);

        StateMidiSettings midi (ended);
        midi.setClockOn (chosen.clockOn);
        midi.setThruSynthToHost (chosen.thruSynthToHost);
        midi.setLatency (midi.getMidiDelayMode(), juce::Array<int> (chosen.userDelays.data(), (int) chosen.userDelays.size()));
        midi.setSysexSizeChoice (chosen.sysexSizeChoice);
        midi.savePortSettings();
    }

    /** Another holds the folder while an instance ends keeping the choices, and a processor
        starts meanwhile: its kept changes wait until the test lets go of the folder (held), so
        that no tick of the state's retry timer merges them before the test is ready.
    */
    struct WaitingProcessor
    {
        WaitingProcessor (const MidiCntrStateOptions& options, std::unique_ptr<Bank_Program> pluginBank)
        {
            held.emplace (options.settingsFolder);
            endKeepingChoices (options, std::move (pluginBank));
            processor = std::make_unique<VelkorAudioProcessor> (options);
            processor->setAboutShown (true);
        }

        std::optional<ScopedFolderLock> held;       // taken before the end
        std::unique_ptr<VelkorAudioProcessor> processor;
    };

    /** The files of pending changes that ended instances left in the folder. */
    inline std::vector<juce::File> pendingFiles (const juce::File& folder)
    {
        return PendingChangesFiles::find (folder, PendingChangesFiles::Owner::state);
    }
}
