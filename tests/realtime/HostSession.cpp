// A host that drives one processor block by block and counts what each block allocates and locks.
#include "HostSession.h"

#include "support/MessagePump.h"

#include <cmath>

// Answers from the session's scripted transport. The processor asks for it inside processBlock on
// the audio thread, so anything done here is counted with that block.
juce::Optional<juce::AudioPlayHead::PositionInfo> ScriptedPlayHead::getPosition() const
{
    // With locksAMutex set, the empty scope takes the mutex and releases it at once. That is a
    // real pthread_mutex_lock on the calling thread, so an open ScopedMutexCounter counts it even
    // though nothing is guarded.
    if (locksAMutex)
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }

    // An empty Optional is the answer of a host that reports no position at all.
    if (! reportsPosition)
        return {};

    PositionInfo info;
    // bpm and ppqPosition are Optionals handed on as they are, so a field the script left empty
    // stays unreported.
    info.setBpm (transport.bpm);
    info.setPpqPosition (transport.ppqPosition);
    info.setIsPlaying (transport.playing);
    info.setIsRecording (transport.recording);
    info.setIsLooping (transport.looping);

    // Loop points are set only while looping; otherwise the info carries none.
    if (transport.looping)
        info.setLoopPoints (LoopPoints { transport.loopStart, transport.loopEnd });

    return info;
}

//==============================================================================
HostSession::HostSession()
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("velkor-realtime-test-" + juce::Uuid().toString()))
{
    // The root carries a fresh Uuid, so each session starts from its own settings files, and the
    // destructor can remove everything at once.
    const auto settingsFolder = root.getChildFile ("VelkorSettings");
    settingsFolder.createDirectory();

    // No input; the output "Synth Out".
    const char ports[] = "NONE\x0fSynth Out\x10NONE\x11" "0\x12";
    // sizeof (ports) - 1 drops the array's terminating null, so only the literal's bytes reach the
    // file.
    settingsFolder.getChildFile (SettingsStore::portsFileName).replaceWithData (ports, sizeof (ports) - 1);

    // The device is registered on the shared backend before the processor is built with that same
    // backend and settings folder.
    backend->setOutputDevices ({ InProcessMidiBackend::makeDevice ("Synth Out", "out-1") });
    plugin = std::make_unique<VelkorAudioProcessor> (MidiCntrStateOptions { settingsFolder, backend });
    // The processor keeps this pointer, and the destructor resets the processor explicitly, before
    // the play head member is destroyed.
    plugin->setPlayHead (&playHead);

   #if ! VELKOR_CONTROLLER_BUILD
    state().settingsStore().setThruSynthToHost (true);
   #endif
}

HostSession::~HostSession()
{
    if (editor != nullptr)
    {
        // The processor is told before the editor is destroyed, while both still exist.
        plugin->editorBeingDeleted (editor.get());
        editor.reset();
    }

    plugin->releaseResources();
    plugin.reset();
    // The root goes last, after the processor that uses the settings folder inside it is gone.
    root.deleteRecursively();
}

void HostSession::prepare (double newSampleRate, int newMaximumBlockSize)
{
    sampleRate = newSampleRate;
    maximumBlockSize = newMaximumBlockSize;

    // The same two calls, in the same order, that prepare does; changeSampleRateWithoutPreparing
    // makes only the first.
    plugin->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    plugin->prepareToPlay (sampleRate, maximumBlockSize);

    // Sized once to the largest block; block() wraps only the first numSamples of these channels.
    audio.setSize (2, maximumBlockSize);
    // The MIDI room is given here, outside any counted block.
    hostBuffer.ensureSize (hostBufferRoom);
    hostBuffer.clear();
}

void HostSession::changeSampleRateWithoutPreparing (double newSampleRate)
{
    sampleRate = newSampleRate;
    // prepareToPlay is not called again, so the processor runs at a rate it was not prepared with.
    plugin->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
}

void HostSession::closeOutput()
{
    auto& ports = state().synthLink().ports();
    ports.closeDevice (false, ports.getSelectedOutput());
}

void HostSession::openEditor()
{
    // The session owns the returned editor, and from now on block() pumps the message loop first.
    editor.reset (plugin->createEditorIfNeeded());
}

void HostSession::runMessageLoop()
{
    MessagePump::dispatchPending();
}

void HostSession::block (int numSamples)
{
    // For example, block() with the default 0 on a session prepared with 512 processes 512
    // samples.
    if (numSamples <= 0)
        numSamples = maximumBlockSize;

    // A larger block would run past the audio buffer prepare() sized.
    jassert (numSamples <= maximumBlockSize);

    // This runs before the counters open, so the editor's message-thread work is not charged to
    // the block.
    if (editor != nullptr)
        runMessageLoop();

    // Host MIDI and synth notes are fed before counting starts; only automation and processBlock
    // sit inside the counters.
    fillHostBuffer (numSamples);
    playSynthNotes();

    juce::AudioBuffer<float> buffer (audio.getArrayOfWritePointers(), audio.getNumChannels(), numSamples);

    // Block 0 is processed uncounted, so one-time setup in the first processBlock stays out of the
    // figures.
    if (blockNumber == 0)
    {
        automate();
        plugin->processBlock (buffer, hostBuffer);

        // What the warm-up sent is not the counted blocks' doing.
        state().synthLink().ports().waitForQueuedBlocks();
        // Waiting first lets the warm-up's queued MIDI arrive before the record is cleared, so the
        // sent-message queries see only counted blocks.
        backend->clearSentBlocks();
    }
    else
    {
        // An allocation stack is asked for only while no counted block has allocated yet, so it
        // prints at most once per session.
        const bool firstReport = counted.allocations() + counted.deallocations() == 0;
        const bool firstLockReport = countedLocks.total() == 0;
        AllocationCounts counts;
        MutexCounts locks;

        {
            ScopedAllocationCounter counter (firstReport ? report : ScopedAllocationCounter::Report::quiet);
            // A lock stack is printed only before the first counted lock, and only when report is
            // stackOfFirst.
            ScopedMutexCounter lockCounter (firstLockReport && report == ScopedAllocationCounter::Report::stackOfFirst
                                                ? ScopedMutexCounter::Report::stackOfFirst
                                                : ScopedMutexCounter::Report::quiet);
            automate();
            plugin->processBlock (buffer, hostBuffer);
            // Both counts are read while their counters are still in scope.
            locks = lockCounter.getCounts();
            counts = counter.getCounts();
        }

        // The totals are added after the scope closes, so this bookkeeping is not counted.
        counted += counts;
        countedLocks += locks;
        ++numCountedBlocks;

        // Numbers count the warm-up as 0, so the first counted block is 1.
        if (firstAllocatingBlock < 0 && counts.allocations() + counts.deallocations() > 0)
            firstAllocatingBlock = blockNumber;

        if (firstLockingBlock < 0 && locks.total() > 0)
            firstLockingBlock = blockNumber;

        synthNotesPlayed += synthNotesPerBlock;

        // After processBlock, hostBuffer holds what the processor left for the host; each note on
        // or off there is counted.
        for (const auto metadata : hostBuffer)
            if (metadata.getMessage().isNoteOnOrOff())
                ++notesForHost;

        // A host plays its blocks in real time, this one as fast as it can: now and then it
        // lets the MIDI send thread catch up, so that the send queue does not overflow.
        if (blockNumber % blocksBetweenCatchUps == 0)
            state().synthLink().ports().waitForQueuedBlocks();
    }

    ++blockNumber;
    // The transport moves after processing: this block saw its start position, and the next block
    // sees the moved one.
    advanceTransport (numSamples);
}

void HostSession::blocks (int count, int numSamples)
{
    for (int i = 0; i < count; ++i)
        block (numSamples);
}

void HostSession::automate()
{
    const auto& parameters = plugin->getParameters();

    for (const auto& [index, value] : automation)
    {
        // juce::Array's operator[] yields nullptr for an out-of-range index, so a bad index is
        // skipped. A value already equal to the target is skipped too, so a constant entry touches
        // its parameter only once.
        if (auto* parameter = parameters[index]; parameter != nullptr && parameter->getValue() != value)
        {
            // setValueNotifyingHost, as the wrapper calls it: the value, then the parameter's
            // listeners, which the framework calls under a lock of its own (a mutex that the
            // plug-in cannot do without). The plug-in's part is the value.
            parameter->setValue (value);
            // The pause covers only the listener call, and it affects only the mutex counter;
            // allocations there are still counted.
            const ScopedMutexCounter::Pause frameworksOwnLock;
            parameter->sendValueChangedMessageToListeners (value);
        }
    }
}

void HostSession::fillHostBuffer (int numSamples)
{
    // MidiBuffer::clear empties the buffer but keeps the room prepare() gave it.
    hostBuffer.clear();
    const auto numMessages = (int) hostMidi.size();

    // Messages are spread evenly; for example, 4 messages in 512 samples land at 0, 128, 256 and
    // 384.
    for (int i = 0; i < numMessages; ++i)
        hostBuffer.addEvent (hostMidi[(size_t) i], i * numSamples / numMessages);
}

void HostSession::playSynthNotes()
{
    // synthNoteNumber carries over between blocks. Number 0 is note on 36, 1 is note off 36, 2 is
    // note on 37, and 96 starts again at 36.
    for (int i = 0; i < synthNotesPerBlock; ++i, ++synthNoteNumber)
    {
        // Note on, then the same note off: 36..83 over and over.
        const int note = 36 + (synthNoteNumber / 2) % 48;
        const auto message = synthNoteNumber % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 100)
                                                      : juce::MidiMessage::noteOff (1, note);
        // Delivered as if from an input with no device, on the calling thread and before
        // processBlock.
        state().synthLink().receiver().handleIncomingMidiMessage (nullptr, message);
    }
}

void HostSession::advanceTransport (int numSamples)
{
    auto& t = playHead.transport;

    // A stopped transport, or a missing tempo or position, leaves the position as it is.
    if (! (t.playing || t.recording) || ! t.bpm.hasValue() || ! t.ppqPosition.hasValue())
        return;

    // For example, 512 samples at 120 bpm and 48000 Hz give 512 × 120 / 60 / 48000 ≈ 0.0213
    // quarters.
    const auto quarters = numSamples * *t.bpm / 60.0 / sampleRate;

    // A zero sample rate gives inf or NaN here, and a tempo of zero or less gives no advance; both
    // leave the position unchanged.
    if (! std::isfinite (quarters) || quarters <= 0.0)
        return;

    auto position = *t.ppqPosition + quarters;

    // For example, with a loop from 4 to 8, a position of 8.5 becomes 4 + fmod (0.5, 4) = 4.5.
    if (t.looping && t.loopEnd > t.loopStart && position >= t.loopEnd)
        position = t.loopStart + std::fmod (position - t.loopEnd, t.loopEnd - t.loopStart);

    t.ppqPosition = position;
}

std::set<int> HostSession::statusesSentToSynth()
{
    state().synthLink().ports().waitForQueuedBlocks();
    std::set<int> statuses;

    for (const auto& message : backend->getSentMessages())
        statuses.insert (message.getRawData()[0]);

    return statuses;
}

size_t HostSession::numMessagesSentToSynth()
{
    state().synthLink().ports().waitForQueuedBlocks();
    // This counts every message recorded since block() cleared the warm-up's.
    return backend->getSentMessages().size();
}
