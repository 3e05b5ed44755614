// The bank receive benchmark: the stand-in synth at the far end of MIDI-speed cables.
#include "BankReceiveBenchmark.h"

#include "MidiWire.h"

#include "core/engine/MidiCntrState.h"
#include "model/DsiPacking.h"
#include "support/TestSynthesizer.h"

#include <chrono>
#include <thread>

namespace
{
    constexpr int requestSize = 7;      // F0 01 27 05 bank program F7

    /** A settings folder of its own, gone with this object. */
    struct TempSettings
    {
        // A fresh Uuid in the name gives each object its own folder under the temp directory, so
        // runs side by side never share settings.
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("velkor-bank-benchmark-" + juce::Uuid().toString());
        const juce::File folder = root.getChildFile ("VelkorSettings");

        TempSettings()
        {
            // The ports file is written here, before any controller state is built on this folder,
            // so that the state finds it when it starts.
            folder.createDirectory();
            const char ports[] = "Synth In\x0fSynth Out\x10NONE\x11" "0\x12";
            folder.getChildFile (SettingsStore::portsFileName).replaceWithData (ports, sizeof (ports) - 1);
        }

        ~TempSettings()     { root.deleteRecursively(); }
    };
}

BankReceiveFigures runBankReceive (int bank, double timeoutSeconds)
{
    using Clock = std::chrono::steady_clock;

    BankReceiveFigures figures;
    // numSlots times (request + dump) bytes over the cable rate, in double since bytesPerSecond
    // is; with 128 slots and 300-byte dumps, 128 × 307 / 3125 ≈ 12.57 s.
    figures.wireLimitSeconds = Bank_Program::numSlots * (requestSize + DsiPacking::programDumpSize)
                             / MidiCable::bytesPerSecond;

    // Destroyed in reverse: the state closes its ports, then the cables stop, then the synth goes.
    TestSynthesizer synth;
    TempSettings settings;
    // The cable to the synth calls into synth by reference, so synth is declared first and
    // outlives wire.
    auto wire = std::make_shared<MidiWireBackend> ([&synth] (const juce::MidiMessage& m) { synth.receive (m); });
    synth.setOutput ([cable = wire.get()] (const juce::MidiMessage& m) { cable->sendToPlugin (m); });

    {
        // Scoped so that the state, and with it the open ports, goes before wire, whose ports must
        // be closed first.
        MidiCntrState state ({ settings.folder, wire });
        auto pluginBank = std::make_unique<Bank_Program> ("Program Bank");
        pluginBank->initialiseToDefault();
        state.initialise (std::move (pluginBank));

        // Without both ports the transfer cannot run; the figures come back with completed false
        // and zero seconds.
        if (! state.synthLink().ports().isInputOpen() || ! state.synthLink().ports().isOutputOpen())
            return figures;

        // Drains what initialise posted, so that only events of this transfer are looked at below.
        state.eventHub().takeEvents();
        const auto bytesToSynthBefore = wire->getBytesToSynth();
        const auto bytesToPluginBefore = wire->getBytesToPlugin();

        BankTransferState transfer;
        transfer.running = true;
        transfer.receiveMode = true;
        transfer.kind = BankTransferKind::receiveOneBank;

        const auto start = Clock::now();
        const auto deadline = start + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (timeoutSeconds));
        // The transfer is set running before program 0 is requested, so the first dump already
        // finds a receive in progress.
        state.bankStore().setTransfer (transfer);
        state.synthLink().requestProgram (bank, 0);

        while (! figures.completed && Clock::now() < deadline)
        {
            for (auto e : state.eventHub().takeEvents())
            {
                if (e.kind() == StateEventKind::bankTransferEnded)
                {
                    // Read at the poll, so the figure can be late by up to one 200 µs sleep plus
                    // the polling itself.
                    figures.seconds = std::chrono::duration<double> (Clock::now() - start).count();
                    figures.completed = true;
                }
            }

            if (! figures.completed)
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        state.bankStore().setTransfer (BankTransferState());

        for (int p = 0; p < Bank_Program::numSlots; ++p)
        {
            const auto received = state.bankStore().synthBank (bank).getProgram (p);
            const auto sent = synth.getProgram (bank, p);

            // A program counts only when its size and every byte equal what the synth holds for
            // that slot.
            if (received.size() == (int) sent.size() && std::equal (sent.begin(), sent.end(), received.begin()))
                ++figures.programsMatching;
        }

        // The differences from the baselines leave out bytes sent while the state started.
        figures.bytesToSynth = wire->getBytesToSynth() - bytesToSynthBefore;
        figures.bytesToPlugin = wire->getBytesToPlugin() - bytesToPluginBefore;
    }

    synth.setOutput ({});
    return figures;
}
