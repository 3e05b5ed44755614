// Block processing as the host runs it, the same in both builds: notes from the synth handed
// to the host, channels, rate and block size.
#include "adapter/ProcessorBlockTestSupport.h"

using namespace ProcessorBlockTest;

TEST_F (ProcessorBlock, NotesFromTheSynthAreSpreadOverTheBlockByTheirTimes)
{
    struct Case { std::vector<int> stamps; int numSamples; std::vector<int> positions; };
    // The expected positions are the offset from the first stamp, times the block's length, over
    // the span plus one, rounded half to even and kept below the block's end: 5 × 512 / 11 ≈ 232.7
    // gives 233, and 10 × 512 / 11 ≈ 465.45 gives 465.
    const Case cases[] = {
        { { 1000, 1005, 1010 }, 512, { 0, 233, 465 } },     // scale 512 / 11
        { { 40 }, 512, { 0 } },
        { { 0, 3 }, 2, { 0, 1 } },                          // 1.5 rounds to 2, the block's end is 1
        { { 0, 1 }, 1, { 0, 0 } },                          // 0.5 rounds to the even 0
        { { 7, 9 }, 0, { 0, 0 } },                          // an empty block still hands them over
    };

    // One processor serves every case, so each block must take all its notes off the queue, as the
    // loop's last check demands. Otherwise one case's notes would spill into the next.
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    prepare (*p, 44100.0, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.stamps));
        addNotesForHost (state, c.stamps);

        // The host's own MIDI never comes back out.
        juce::MidiBuffer midi;
        // The host's own note, on channel 2, is left at sample 0. The loop below accepts only
        // channel 1 note-ons numbered from 60, so a host message left in the buffer fails the byte
        // check.
        midi.addEvent (juce::MidiMessage::noteOn (2, 30, (juce::uint8) 1), 0);
        process (*p, midi, c.numSamples);

        std::vector<int> positions;
        int note = 60;

        for (const auto& placed : placedMessages (midi))
        {
            EXPECT_EQ (placed.bytes, (Bytes { 0x90, note++, 100 }));
            positions.push_back (placed.position);
        }

        EXPECT_EQ (positions, c.positions);
        EXPECT_EQ (state.eventHub().getHostNotes().getNumWaiting(), 0);
    }
}

TEST_F (ProcessorBlock, OutputChannelsBeyondTheInputsAreClearedAndInputsPassThrough)
{
    auto p = makeProcessor();
    // With stereo in and four channels out, channels hold 0.25, 0.5, 0.75 and 1.0. The first two
    // must keep their input, and a zero magnitude on the last two means every sample was cleared.
    ASSERT_TRUE (p->setBusesLayout ({ { juce::AudioChannelSet::stereo() },
                                      { juce::AudioChannelSet::discreteChannels (4) } }));
    prepare (*p, 44100.0, 64);

    juce::AudioBuffer<float> audio (4, 64);

    for (int channel = 0; channel < 4; ++channel)
        juce::FloatVectorOperations::fill (audio.getWritePointer (channel), 0.25f * (float) (channel + 1), 64);

    juce::MidiBuffer midi;
    p->processBlock (audio, midi);

    EXPECT_EQ (audio.getSample (0, 17), 0.25f);
    EXPECT_EQ (audio.getSample (1, 63), 0.5f);
    EXPECT_EQ (audio.getMagnitude (2, 0, 64), 0.0f);
    EXPECT_EQ (audio.getMagnitude (3, 0, 64), 0.0f);
}

TEST_F (ProcessorBlock, PreparingSetsRateCodeBlockSizeAndLatencyAndDropsWaitingNotes)
{
    struct Case { double rate; int code; };
    // Hertz is expected as the rate floored, so 48000.9 reads as 48000 and takes code 1. Rates not
    // listed, such as 48100, 22050 and 0, take code 0.
    const Case cases[] = { { 44100.0, 0 }, { 48000.0, 1 }, { 48000.9, 1 }, { 48100.0, 0 }, { 88200.0, 2 },
                           { 96000.0, 3 }, { 176400.0, 4 }, { 192000.0, 5 }, { 22050.0, 0 }, { 0.0, 0 } };

    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();

    for (const auto& c : cases)
    {
        addNotesForHost (state, { 5 });
        // prepareToPlay is called alone here, and the block size of 333 must come from this call.
        // A note queued just before must be gone after it.
        p->prepareToPlay (c.rate, 333);

        EXPECT_EQ ((double) state.hostTiming().getSampleRate().hertz, std::floor (c.rate)) << c.rate;
        EXPECT_EQ (state.hostTiming().getSampleRate().code, c.code) << c.rate;
        EXPECT_EQ (state.hostTiming().getBlockSize(), 333);
        EXPECT_EQ (p->getLatencySamples(), 0);
        EXPECT_EQ (state.eventHub().getHostNotes().getNumWaiting(), 0);
    }

    addNotesForHost (state, { 5 });
    p->releaseResources();
    EXPECT_EQ (state.eventHub().getHostNotes().getNumWaiting(), 0);
}

TEST_F (ProcessorBlock, AfterAPauseOrARestartTheHostFirstGetsTheEndsOfTheNotesItHolds)
{
    // The host heard a note from the synth go on; its release came while no block ran: for
    // longer than the notes' lifetime, or with the host preparing again in between.
    struct Case { const char* what; std::function<void (VelkorAudioProcessor&)> restart; };
    // The second note-on comes one past the lifetime after the release. So in the pause case the
    // release has outlived the queue, and in the restart cases preparing drops it. Either way note
    // 60 must still end first, at sample 0.
    const Case cases[] = {
        { "a pause", [] (VelkorAudioProcessor&) {} },
        { "prepareToPlay", [] (VelkorAudioProcessor& p) { prepare (p, 48000.0, 256); } },
        { "releaseResources", [] (VelkorAudioProcessor& p) { p.releaseResources(); prepare (p, 44100.0, 512); } },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        auto& notes = p->getMidiCntrState().eventHub().getHostNotes();
        prepare (*p, 44100.0, 512);

        notes.add (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 1000);
        juce::MidiBuffer first;
        process (*p, first, 512);
        // ASSERT ends the test if note 60 never reached the host, since the rest assumes the host
        // heard it start.
        ASSERT_EQ (placedMessages (first), (std::vector<Placed> { { { 0x90, 60, 100 }, 0 } })) << c.what;

        notes.add (juce::MidiMessage::noteOff (1, 60), 1100);
        c.restart (*p);
        notes.add (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 1100 + HostNoteQueue::lifetimeMs + 1);

        juce::MidiBuffer next;
        process (*p, next, 256);
        EXPECT_EQ (placedMessages (next), (std::vector<Placed> { { { 0x80, 60, 0 }, 0 }, { { 0x90, 62, 90 }, 0 } })) << c.what;
    }
}
