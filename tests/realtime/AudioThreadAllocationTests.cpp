// Block processing runs on the host's audio thread: after the first block it must neither
// allocate nor free nor take a lock of any kind (mutex or spin lock) nor wait or sleep,
// whatever the host's transport, MIDI or block size, whatever the synth plays meanwhile and
// whether the editor is open; and it wakes the MIDI send thread at most once a block. The same
// holds for the host's parameter changes, which the VST3 wrapper makes on that thread right
// before the block, and for a program chosen in a block, whose sound the host hears later
// from the message thread.
#include "AllocationCounter.h"
#include "HostSession.h"
#include "MutexCounter.h"

#include "core/engine/MidiDelay.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include <semaphore.h>
#include <time.h>

namespace
{
// Read once while the test program starts up, so all case tables below are built for the same
// build.
const bool instrumentBuild = VelkorAudioProcessor::isInstrumentBuild();

/** Statuses that the instrument build sends; the controller build sends nothing from its blocks. */
std::set<int> fromInstrument (std::set<int> statuses)
{
    // Lets a case list the statuses it expects from the instrument build. In the controller build
    // the set comes back empty, so the case then asks nothing of the synth's input.
    return instrumentBuild ? statuses : std::set<int>();
}

void switchClockOn (HostSession& s)
{
    s.state().settingsStore().setClockOn (true);   // the controller build never reads it
}

// Only sets the transport that the session's play head reports. No block runs until the caller
// asks for one.
void startPlaying (HostSession& s, double fromPosition = 0.0)
{
    s.playHead.transport.playing = true;
    s.playHead.transport.ppqPosition = fromPosition;
}

juce::MidiMessage controller (int number, int value)
{
    // Always channel 1, like every other message this file builds for the host.
    return juce::MidiMessage::controllerEvent (1, number, value);
}

/** What a host plays into the instrument: notes, controllers, wheel and pressure. */
std::vector<juce::MidiMessage> playedByHost()
{
    // One message of each channel kind. The noteOn and noteOff use the same key, so the note is
    // always closed within the block. The controllers are 64 and 7, both outside the NRPN set that
    // hostSelectsProgramsEachBlock sends.
    return { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
             controller (1, 64),
             controller (7, 100),
             juce::MidiMessage::pitchWheel (1, 9000),
             juce::MidiMessage::channelPressureChange (1, 50),
             juce::MidiMessage::aftertouchChange (1, 60, 30),
             juce::MidiMessage::noteOff (1, 60) };
}

/** A short SysEx and one of a program dump's length. */
std::vector<juce::MidiMessage> sysExFromHost()
{
    const juce::uint8 request[] = { 0x01, 0x27, 0x06 };
    // Every byte is masked with 0x7f, so each one stays below 0x80 as SysEx data bytes must. The
    // first three bytes are then overwritten with a fixed header. JUCE's createSysExMessage adds
    // the surrounding F0 and F7 bytes itself.
    std::vector<juce::uint8> dump (298);

    for (size_t i = 0; i < dump.size(); ++i)
        dump[i] = (juce::uint8) (i & 0x7f);

    dump[0] = 0x01;
    dump[1] = 0x27;
    dump[2] = 0x02;
    return { juce::MidiMessage::createSysExMessage (request, (int) sizeof (request)),
             juce::MidiMessage::createSysExMessage (dump.data(), (int) dump.size()) };
}

/** Bank select (controller 32) and program change, different in every block, between the
    NRPN controllers that the plug-in keeps for itself.
*/
void hostSelectsProgramsEachBlock (HostSession& s, int numBlocks)
{
    for (int k = 0; k < numBlocks; ++k)
    {
        // Bank k % 3 cycles 0, 1, 2, and program (k * 7) % 128 gives 0, 7, 14 and so on. Since 7
        // and 128 share no factor, no program repeats within 128 blocks.
        s.hostMidi = { controller (99, 3), controller (98, 10), controller (6, 0), controller (38, 64),
                       controller (32, k % 3), juce::MidiMessage::programChange (1, (k * 7) % 128) };
        s.block();
    }
}

/** Plays everything at once: host MIDI, SysEx, program changes and the synth's notes. */
void everythingAtOnce (HostSession& s, int numBlocks, const std::vector<int>& blockSizes = {})
{
    // Clock on, transport rolling from 1.25 quarter notes, and six synth notes a block for the
    // host, all in every block.
    switchClockOn (s);
    startPlaying (s, 1.25);
    s.synthNotesPerBlock = 6;

    for (int k = 0; k < numBlocks; ++k)
    {
        s.hostMidi = playedByHost();

        // Only the short SysEx is added, in blocks 1, 5, 9 and so on. A program change comes in
        // blocks 2, 7, 12 and so on, with program number k % 128.
        if (k % 4 == 1)
            s.hostMidi.push_back (sysExFromHost().front());

        if (k % 5 == 2)
            s.hostMidi.push_back (juce::MidiMessage::programChange (1, k % 128));

        // The block sizes are cycled by index. For example, 14 sizes and k = 15 give blockSizes[1]
        // = 2. Without a list, 0 is passed and HostSession decides what it means.
        s.block (blockSizes.empty() ? 0 : blockSizes[(size_t) k % blockSizes.size()]);
    }
}

// One parameterised run of ProcessBlockAllocation: how the session is prepared, what it plays, and
// what must then have reached the synth.
struct AllocationCase
{
    const char* name;
    double sampleRate;
    int maximumBlockSize;
    std::function<void (HostSession&)> play;
    std::set<int> reachesSynth;         // status bytes that must reach the synth
    // Only OutputClosed sets this. It then requires that not a single message was sent to the
    // synth.
    bool synthHearsNothing = false;
};

// gtest prints a failing parameter through this, so the report shows the case name rather than raw
// bytes.
void PrintTo (const AllocationCase& c, std::ostream* os)    { *os << c.name; }

// Used below as hostile tempos and sample rates that the blocks must survive without allocating.
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<double>::infinity();

// Covers 1 sample, odd sizes, sizes on either side of powers of two, and the 4096 maximum. It ends
// on 13, so the cycle wraps from the largest size back to a small odd one.
const std::vector<int> blockSizesUpTo4096 { 1, 2, 3, 7, 64, 100, 128, 511, 512, 1000, 2048, 4095, 4096, 13 };

std::vector<AllocationCase> allocationCases()
{
    // These cases run in both builds. Any case without a trailing true leaves synthHearsNothing
    // false, and an empty set means no status is required.
    std::vector<AllocationCase> cases {
        { "Idle", 44100.0, 512, [] (HostSession& s) { s.blocks (20); }, {} },

        { "SynthNotesSpreadForHost", 44100.0, 512,
          [] (HostSession& s) { s.synthNotesPerBlock = 6; s.blocks (20); }, {} },

        { "ManySynthNotesInOneBlock", 44100.0, 64,
          [] (HostSession& s) { s.synthNotesPerBlock = 100; s.blocks (10); }, {} },

        { "NoPlayHead", 44100.0, 512,
          [] (HostSession& s)
          {
              // With no play head at all the processor has no transport. Host MIDI must still get
              // through: note-on and controller status in the instrument build.
              s.processor().setPlayHead (nullptr);
              switchClockOn (s);
              s.hostMidi = playedByHost();
              s.synthNotesPerBlock = 4;
              s.blocks (20);
          },
          fromInstrument ({ 0x90, 0xb0 }) },

        { "PlayHeadWithoutPosition", 44100.0, 512,
          [] (HostSession& s)
          {
              // A play head exists but reports no position. Only note-on is required here, not the
              // controllers that NoPlayHead requires.
              s.playHead.reportsPosition = false;
              switchClockOn (s);
              s.hostMidi = playedByHost();
              s.synthNotesPerBlock = 4;
              s.blocks (20);
          },
          fromInstrument ({ 0x90 }) },

        { "OutputClosed", 44100.0, 512,
          [] (HostSession& s)
          {
              // Closing the output first makes every send fail or drop. The case then proves that
              // no message left at all, not just that nothing allocated.
              s.closeOutput();
              everythingAtOnce (s, 40);
              hostSelectsProgramsEachBlock (s, 10);
          },
          {}, true },

        { "BlockSizesFrom1To4096", 44100.0, 4096,
          [] (HostSession& s) { everythingAtOnce (s, 3 * (int) blockSizesUpTo4096.size(), blockSizesUpTo4096); },
          fromInstrument ({ 0xf8, 0x90, 0xf0, 0xc0 }) },

        { "OneSampleBlocks", 44100.0, 1,
          [] (HostSession& s) { everythingAtOnce (s, 2000); },
          fromInstrument ({ 0xf8, 0x90 }) },

        { "EditorOpen", 44100.0, 512,
          [] (HostSession& s)
          {
              // The blocks are the first to tell the editor: the synth plays nothing.
              s.openEditor();
              // The clock, host notes and program changes all run while the editor is open, so
              // block processing also posts events for it.
              switchClockOn (s);
              startPlaying (s);
              s.hostMidi = playedByHost();
              s.blocks (20);
              hostSelectsProgramsEachBlock (s, 10);
          },
          fromInstrument ({ 0xf8, 0x90, 0xc0 }) },

        { "PreparedAgainMidSession", 44100.0, 512,
          [] (HostSession& s)
          {
              everythingAtOnce (s, 10);
              // The second run prepares at 48 kHz with 256-sample blocks after releaseResources.
              // Blocks played after a fresh prepare must also stay free of allocation.
              s.processor().releaseResources();
              s.prepare (48000.0, 256);
              everythingAtOnce (s, 10);
          },
          fromInstrument ({ 0xf8, 0x90 }) },
    };

   #if ! VELKOR_CONTROLLER_BUILD
    // Returns a lambda that captures bpm and numBlocks by value, because it is stored in the case
    // and called long after this call has returned.
    const auto playingWithClock = [] (double bpm, int numBlocks = 40)
    {
        return [bpm, numBlocks] (HostSession& s)
        {
            switchClockOn (s);
            s.playHead.transport.bpm = bpm;
            startPlaying (s);
            s.blocks (numBlocks);
        };
    };

    const std::vector<AllocationCase> instrumentCases {
        // The clock.
        { "ClockAt120BpmAt48kHz", 48000.0, 512, playingWithClock (120.0), { 0xf8 } },
        { "ClockAt120BpmAt44k1Hz", 44100.0, 512, playingWithClock (120.0), { 0xf8 } },   // 918.75 samples a clock
        { "ClockAtAnOddTempoAndBlockSize", 44100.0, 333, playingWithClock (133.7), { 0xf8 } },
        { "ClockWithTicksOff", 44100.0, 512,
          [] (HostSession& s) { s.state().settingsStore().setClockOn (false); startPlaying (s); s.blocks (40); }, {} },

        { "PlayStart", 44100.0, 512,
          [] (HostSession& s)
          {
              // One stopped block at 2.3 quarter notes, then play. Starting away from zero is
              // expected to send Continue (0xfb) and clock ticks.
              switchClockOn (s);
              s.playHead.transport.ppqPosition = 2.3;
              s.block();
              s.playHead.transport.playing = true;
              s.blocks (20);
          },
          { 0xfb, 0xf8 } },

        { "Stop", 44100.0, 512,
          [] (HostSession& s)
          {
              // Six playing blocks, then four stopped ones. The stop must send Stop (0xfc) and a
              // Song Position Pointer (0xf2).
              switchClockOn (s);
              startPlaying (s);
              s.blocks (6);
              s.playHead.transport.playing = false;
              s.blocks (4);
          },
          { 0xfc, 0xf2 } },

        { "Relocation", 44100.0, 512,
          [] (HostSession& s)
          {
              switchClockOn (s);
              startPlaying (s);
              s.block();

              // Each jump, backward and forward, including to 0.0 and to a fractional position,
              // must produce Stop, a Song Position Pointer, Continue and clock again.
              for (const auto position : { 16.0, 3.7, 100.125, 0.0, 64.01 })
              {
                  s.playHead.transport.ppqPosition = position;
                  s.blocks (12);
              }
          },
          { 0xfc, 0xf2, 0xfb, 0xf8 } },

        { "LoopEnd", 44100.0, 512,
          [] (HostSession& s)
          {
              switchClockOn (s);
              auto& t = s.playHead.transport;
              t.looping = true;
              t.loopStart = 0.0;
              t.loopEnd = 1.0;
              startPlaying (s);
              // Each wrap of the one-quarter-note loop counts as a relocation, so the same four
              // statuses are expected as in Relocation.
              s.blocks (120);     // about three times round the loop
          },
          { 0xfc, 0xf2, 0xfb, 0xf8 } },

        { "RecordingWithoutPlaying", 44100.0, 512,
          [] (HostSession& s)
          {
              switchClockOn (s);
              // Recording while stopped must still tick the clock, but nothing else is required.
              s.playHead.transport.recording = true;
              s.blocks (40);
          },
          { 0xf8 } },

        { "NegativePosition", 44100.0, 512,
          [] (HostSession& s) { switchClockOn (s); startPlaying (s, -3.5); s.blocks (40); }, {} },

        { "PositionBeyondTheSongPointer", 44100.0, 512,
          [] (HostSession& s) { switchClockOn (s); startPlaying (s, 1.0e7); s.blocks (20); }, { 0xf8 } },

        { "PositionNotReported", 44100.0, 512,
          [] (HostSession& s)
          {
              switchClockOn (s);
              startPlaying (s);
              s.playHead.transport.ppqPosition = {};
              s.blocks (20);
          },
          {} },

        // Tempos.
        { "TempoNotReported", 44100.0, 512,
          [] (HostSession& s)
          {
              switchClockOn (s);
              startPlaying (s);
              // Without a tempo the clock must still tick.
              s.playHead.transport.bpm = {};
              s.blocks (20);
          },
          { 0xf8 } },
        { "TempoZero", 44100.0, 512, playingWithClock (0.0), {} },
        { "TempoNegative", 44100.0, 512, playingWithClock (-120.0), {} },
        { "TempoNotANumber", 44100.0, 512, playingWithClock (nan), {} },
        { "TempoInfinite", 44100.0, 512, playingWithClock (infinity), {} },
        { "TempoBeyondOneSamplePerClock", 44100.0, 512, playingWithClock (1.0e6), {} },
        { "TempoOneBpm", 44100.0, 512, playingWithClock (1.0), {} },
        { "TempoChangingEveryBlock", 44100.0, 256,
          [] (HostSession& s)
          {
              switchClockOn (s);
              startPlaying (s);

              for (int k = 0; k < 60; ++k)
              {
                  // The tempo runs from 60 bpm at k = 0 up to 60 + 7.3 × 59 = 490.7 bpm, with a
                  // new tempo in every block.
                  s.playHead.transport.bpm = 60.0 + 7.3 * k;
                  s.block();
              }
          },
          { 0xf8 } },
        { "ClockOnEverySample", 8000.0, 4096, playingWithClock (20000.0, 10), { 0xf8 } },

        // Sample rates.
        { "SampleRateZero", 0.0, 512, playingWithClock (120.0), {} },
        { "SampleRateNegative", -44100.0, 512, playingWithClock (120.0), {} },
        { "SampleRateNotANumber", nan, 512, playingWithClock (120.0), {} },
        { "SampleRateOneHertz", 1.0, 512, playingWithClock (120.0), {} },
        { "SampleRateFractional", 22050.5, 512, playingWithClock (120.0), { 0xf8 } },
        { "SampleRate768kHz", 768000.0, 512, playingWithClock (120.0, 200), { 0xf8 } },
        { "SampleRateChangingWithoutPrepare", 44100.0, 512,
          [] (HostSession& s)
          {
              // The sample rate is changed behind prepare's back, including to 0 and NaN. Each
              // rate then runs for eight blocks, and the clock must still reach the synth.
              switchClockOn (s);
              startPlaying (s);
              s.block();

              for (const auto rate : { 96000.0, 44100.0, 0.0, 48000.0, nan, 192000.0, 44100.0 })
              {
                  s.changeSampleRateWithoutPreparing (rate);
                  s.blocks (8);
              }
          },
          { 0xf8 } },

        // The host's MIDI.
        { "HostMidiForwarded", 44100.0, 512,
          [] (HostSession& s) { s.hostMidi = playedByHost(); s.blocks (20); },
          { 0x90, 0x80, 0xb0, 0xe0, 0xd0, 0xa0 } },
        { "HostSysExForwarded", 44100.0, 512,
          [] (HostSession& s) { s.hostMidi = sysExFromHost(); s.blocks (20); }, { 0xf0 } },
        { "HostSelectsBankAndProgram", 44100.0, 512,
          [] (HostSession& s) { hostSelectsProgramsEachBlock (s, 30); }, { 0xb0, 0xc0 } },
        { "HostMidiNotForwarded", 44100.0, 512,
          [] (HostSession& s)
          {
              // With forwarding off, the host's MIDI may be dropped. The case only checks
              // allocation and locking.
              s.state().settingsStore().setThruHostToSynth (false);
              s.hostMidi = playedByHost();
              s.blocks (20);
          },
          {} },
        { "HostMidiWithClockAndLargeDelay", 44100.0, 512,
          [] (HostSession& s)
          {
              // largeMidiDelay comes from MidiDelay.h. Delayed sends still have to leave within
              // the counted blocks for 0xf8, 0x90, 0xb0 and 0xf0 to be seen.
              s.state().settingsStore().setMidiDelayMode (largeMidiDelay);
              everythingAtOnce (s, 40);
          },
          { 0xf8, 0x90, 0xb0, 0xf0 } },
        { "EverythingAtOnce", 44100.0, 512,
          [] (HostSession& s) { everythingAtOnce (s, 60); hostSelectsProgramsEachBlock (s, 10); },
          { 0xf8, 0x90, 0xb0, 0xc0, 0xf0 } },
    };

    // The instrument-only cases are appended after the cases both builds share.
    cases.insert (cases.end(), instrumentCases.begin(), instrumentCases.end());
   #endif

    return cases;
}

// Where the allocation tests leave their pointers, so that the compiler keeps the allocations.
void* volatile escaped = nullptr;

std::string describe (const AllocationCounts& counts)
{
    // One line for a failure message, with every field of the counts.
    return std::to_string (counts.operatorNews) + " operator new, " + std::to_string (counts.mallocs)
         + " malloc/calloc/realloc, " + std::to_string (counts.operatorDeletes) + " operator delete, "
         + std::to_string (counts.frees) + " free";
}

std::string describe (const MutexCounts& counts)
{
    // Posts are shown in brackets because total() leaves them out. The sem_post step in
    // CountsEveryLockAndWaitOnThisThread proves this: there, total() plus posts must be 1.
    return std::to_string (counts.locks) + " pthread_mutex_lock, " + std::to_string (counts.tryLocks)
         + " pthread_mutex_trylock, " + std::to_string (counts.spinLocks) + " juce::SpinLock::enter, "
         + std::to_string (counts.waits) + " semaphore waits, " + std::to_string (counts.sleeps)
         + " sleeps or yields (" + std::to_string (counts.posts) + " sem_post)";
}

/** What the session's counted blocks allocated and locked, for a failure message. */
std::string describeBlocks (const HostSession& s)
{
    // Block numbers start at 0 with the first block after prepare. SeesABlockThatLocks expects
    // index 3 for its fourth block.
    return describe (s.counted) + " (first in block " + std::to_string (s.firstAllocatingBlock) + "); "
         + describe (s.countedLocks) + " (first in block " + std::to_string (s.firstLockingBlock) + ")";
}

void expectNoAllocationAndNoWait (const HostSession& s)
{
    // Posts are not part of countedLocks.total(), so waking the send thread passes these checks.
    // It is bounded separately by the caller.
    EXPECT_EQ (s.counted.allocations(), 0u) << describeBlocks (s);
    EXPECT_EQ (s.counted.deallocations(), 0u) << describeBlocks (s);
    EXPECT_EQ (s.countedLocks.total(), 0u) << describeBlocks (s);
}
} // namespace

//==============================================================================
TEST (AllocationCounter, CountsOperatorNewAndDeleteOnThisThread)
{
    // Copied out before the counter closes, while getCounts is still callable.
    AllocationCounts counts;

    {
        ScopedAllocationCounter counter (ScopedAllocationCounter::Report::quiet);

        {
            std::vector<int> values;
            values.push_back (1);
            // Storing the data pointer in the volatile keeps the compiler from removing the
            // vector's allocation.
            escaped = values.data();
        }

        counts = counter.getCounts();
    }

    // At least one new and one delete, not exactly one, since the vector may allocate more than
    // once.
    EXPECT_GE (counts.operatorNews, 1u);
    EXPECT_GE (counts.operatorDeletes, 1u);
}

TEST (AllocationCounter, CountsJuceStorageTakenFromMalloc)
{
    // JUCE's containers take their storage from malloc, not from operator new.
    AllocationCounts counts;

    {
        ScopedAllocationCounter counter (ScopedAllocationCounter::Report::quiet);

        {
            // JUCE's MidiBuffer takes its storage from malloc, so this counts in mallocs and frees
            // rather than in the operator counts.
            juce::MidiBuffer buffer;
            buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
            escaped = buffer.data.data();
        }

        counts = counter.getCounts();
    }

    EXPECT_GE (counts.mallocs, 1u);
    EXPECT_GE (counts.frees, 1u);
}

TEST (AllocationCounter, LeavesOtherThreadsUncounted)
{
    // The other thread allocates while this one counts, and this one waits for it to end.
    juce::WaitableEvent counting;

    // The thread blocks until the counter is open. A negative timeout makes WaitableEvent wait
    // without limit.
    std::thread other ([&counting]
    {
        counting.wait (-1.0);

        for (int i = 0; i < 100; ++i)
        {
            std::vector<int> values (100, i);
            juce::MidiBuffer buffer;
            buffer.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), values.back());
            escaped = buffer.data.data();
        }
    });

    AllocationCounts counts;

    {
        ScopedAllocationCounter counter (ScopedAllocationCounter::Report::quiet);
        // Signalled only after the counter is open, so all the other thread's allocations fall
        // inside the counted span.
        counting.signal();
        other.join();
        counts = counter.getCounts();
    }

    EXPECT_EQ (counts.allocations(), 0u) << describe (counts);
    EXPECT_EQ (counts.deallocations(), 0u) << describe (counts);
}

TEST (AllocationCounter, SeesABlockThatAllocates)
{
    // A host buffer without room: the block after the warm-up has to grow it for the
    // synth's notes.
    HostSession s;
    // With no spare room in the host buffer, the second block's 64 notes force it to grow, which
    // is an allocation the session must report.
    s.hostBufferRoom = 0;
    s.report = ScopedAllocationCounter::Report::quiet;
    s.prepare (44100.0, 512);
    s.synthNotesPerBlock = 2;
    s.block();
    s.synthNotesPerBlock = 64;
    s.block();

    EXPECT_GE (s.counted.mallocs, 1u);
    // Block index 1 is the second block. The first block with 2 notes did not allocate, or it
    // would be reported first.
    EXPECT_EQ (s.firstAllocatingBlock, 1);
    EXPECT_EQ (s.notesForHost, 64);
}

//==============================================================================
TEST (MutexCounter, CountsEveryLockAndWaitOnThisThread)
{
    std::mutex standardMutex;
    juce::CriticalSection criticalSection;
    juce::WaitableEvent event;
    juce::SpinLock spinLock;
    sem_t semaphore;
    ASSERT_EQ (sem_init (&semaphore, 0, 4), 0);       // counts enough that no wait below waits at all
    const timespec noTime {};                           // a sleep of none, a deadline long past

    // Pairs each call with the MutexCounts field that exactly it must raise, selected through a
    // pointer to member.
    struct Step
    {
        const char* what;
        std::function<void()> call;
        std::size_t MutexCounts::* counted;
    };

    const Step steps[] = {
        { "std::mutex",            [&] { const std::lock_guard<std::mutex> lock (standardMutex); },        &MutexCounts::locks },
        { "juce::CriticalSection", [&] { const juce::ScopedLock lock (criticalSection); },                 &MutexCounts::locks },
        { "WaitableEvent::signal", [&] { event.signal(); },                                                &MutexCounts::locks },
        { "std::mutex::try_lock",  [&] { if (standardMutex.try_lock()) standardMutex.unlock(); },          &MutexCounts::tryLocks },
        { "juce::SpinLock",        [&] { const juce::SpinLock::ScopedLockType lock (spinLock); },          &MutexCounts::spinLocks },
        { "sem_wait",              [&] { sem_wait (&semaphore); },                                         &MutexCounts::waits },
        { "sem_timedwait",         [&] { sem_timedwait (&semaphore, &noTime); },                           &MutexCounts::waits },
        { "sem_clockwait",         [&] { sem_clockwait (&semaphore, CLOCK_MONOTONIC, &noTime); },          &MutexCounts::waits },
        { "nanosleep",             [&] { nanosleep (&noTime, nullptr); },                                  &MutexCounts::sleeps },
        { "juce::Thread::yield",   [] { juce::Thread::yield(); },                                          &MutexCounts::sleeps },
        { "sem_post",              [&] { sem_post (&semaphore); },                                         &MutexCounts::posts },
    };

    // Each step gets its own counter, so one step's counts never leak into the next step's
    // expectations.
    for (const auto& step : steps)
    {
        MutexCounts counts;

        {
            ScopedMutexCounter counter (ScopedMutexCounter::Report::quiet);
            step.call();
            counts = counter.getCounts();
        }

        EXPECT_EQ (counts.*step.counted, 1u) << step.what << ": " << describe (counts);
        // This requires exactly one counted call in all fields, posts included, so a step that
        // also locks internally fails here.
        EXPECT_EQ (counts.total() + counts.posts, 1u) << step.what << ": " << describe (counts);
    }

    // By now the semaphore stands at 2: it started at 4, three waits took it to 1, and one post
    // raised it to 2.
    sem_destroy (&semaphore);
}

TEST (MutexCounter, PausesAndOtherThreadsAreNotCounted)
{
    std::mutex shared;
    juce::SpinLock spinLock;
    juce::WaitableEvent counting;

    // Takes the mutex and spin lock 100 times while this thread counts. None of that may appear in
    // this thread's counts.
    std::thread other ([&]
    {
        counting.wait (-1.0);

        for (int i = 0; i < 100; ++i)
        {
            const std::lock_guard<std::mutex> lock (shared);
            const juce::SpinLock::ScopedLockType spin (spinLock);
        }
    });

    MutexCounts counts;

    {
        ScopedMutexCounter counter (ScopedMutexCounter::Report::quiet);

        {
            // While the Pause lives, this thread's own lock and spin lock go uncounted.
            const ScopedMutexCounter::Pause pause;
            const std::lock_guard<std::mutex> lock (shared);
            const juce::SpinLock::ScopedLockType spin (spinLock);
        }

        // The other thread locks while this one counts, and this one waits for it to end.
        {
            // The join is paused as well, since waiting for a thread may itself lock or wait on
            // this thread.
            const ScopedMutexCounter::Pause pause;
            counting.signal();
            other.join();
        }

        counts = counter.getCounts();
    }
    // All of this thread's locking happened under Pause, so nothing may be counted at all.
    EXPECT_EQ (counts.total(), 0u) << describe (counts);
}

#if ! VELKOR_CONTROLLER_BUILD
// Only the instrument asks the host's play head for the transport (its MIDI clock follows it).
TEST (MutexCounter, SeesABlockThatLocks)
{
    HostSession s;
    s.report = ScopedAllocationCounter::Report::quiet;
    s.prepare (44100.0, 512);
    s.blocks (3);
    EXPECT_EQ (s.countedLocks.total(), 0u) << describe (s.countedLocks);

    // Makes the test play head lock a mutex whenever it is asked. The next block must show exactly
    // that one lock, in block 3.
    s.playHead.locksAMutex = true;
    s.block();
    EXPECT_EQ (s.countedLocks.locks, 1u) << describe (s.countedLocks);
    EXPECT_EQ (s.firstLockingBlock, 3);
}
#endif

//==============================================================================
TEST (EventFlood, FarMoreEventsThanTheQueueHoldsAllocateNothingAndTheDrainShowsTheNewestState)
{
    // The editor is open but its message thread is stalled: nothing drains while the audio
    // thread posts. Parameter changes of one index keep the newest value, anything else that
    // does not fit becomes one refresh of everything; the same holds for the notes that wait
    // for the host while it takes no block.
    HostSession s;
    s.openEditor();
    auto& state = s.state();
    // Drops whatever is already queued, so the drain below sees only what the flood posts.
    state.eventHub().takeEvents();
    state.eventHub().getHostNotes().clear();

    // Twenty times the capacity of each queue, so both queues overflow many times over while
    // nothing drains.
    constexpr int numEvents = 20 * StateEventQueue::capacity;
    constexpr int numNotes = 20 * HostNoteQueue::capacity;
    std::array<int, HostParameterIndex::numSynthParameters> newest;
    // -1 marks a parameter that was never posted. It must stay -1 in shown too, since EXPECT_EQ
    // compares the whole arrays.
    newest.fill (-1);
    AllocationCounts counts;

    MutexCounts locks;

    std::thread audioThread ([&]
    {
        // Both counters are opened on this new thread, so they count only its posts. The default
        // Report prints the stack of the first allocation or lock.
        ScopedAllocationCounter counter;
        ScopedMutexCounter lockCounter;

        for (int i = 0; i < numEvents; ++i)
        {
            const int index = (i * 7) % HostParameterIndex::numSynthParameters;
            // The index steps by 7 through the parameters. The value rises by one every three
            // events and wraps at 128: i = 384 gives 128 & 0x7f = 0.
            const int value = (i / 3) & 0x7f;
            state.eventHub().postEvent (StateEvent::parameterChanged (index, value));
            newest[(size_t) index] = value;

            // A note-on every fifth event (i = 0, 5, 10 and so on) adds events that are not
            // parameter changes and so cannot be merged.
            if (i % 5 == 0)
                state.eventHub().postEvent (StateEvent::noteOn (1, i % 128, 100));
        }

        for (int i = 0; i < numNotes; ++i)
            state.eventHub().getHostNotes().add (juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) (1 + i % 127)), i);

        // The counts are read while the counters are still open. The join below makes them visible
        // to this thread before the checks.
        locks = lockCounter.getCounts();
        counts = counter.getCounts();
    });

    audioThread.join();
    EXPECT_EQ (counts.allocations(), 0u) << describe (counts);
    EXPECT_EQ (counts.deallocations(), 0u) << describe (counts);
    EXPECT_EQ (locks.total(), 0u) << describe (locks);

    // The drain, oldest first: what it leaves is the newest value of every parameter.
    std::array<int, HostParameterIndex::numSynthParameters> shown;
    shown.fill (-1);
    int refreshes = 0;

    for (const auto event : state.eventHub().takeEvents())
    {
        // Events are taken oldest first, so a later change to an index overwrites an earlier one
        // and shown ends with the last value posted.
        if (const auto* changed = event.get<StateEvent::ParameterChanged>())
            shown[(size_t) changed->index] = changed->value;
        else if (event.kind() == StateEventKind::refreshAll)
            ++refreshes;
    }

    EXPECT_EQ (shown, newest);
    // All the overflow must collapse into a single refresh, not one refresh per dropped event.
    EXPECT_EQ (refreshes, 1);
    EXPECT_TRUE (state.eventHub().takeEvents().empty());

    // Every key ends in its newest state: on with the velocity of its last note on.
    juce::MidiBuffer forHost;
    // MidiBuffer iterates in sample order, so each key's last message in the buffer overwrites its
    // earlier ones below.
    state.eventHub().getHostNotes().spreadInto (forHost, 512);
    std::array<int, 128> velocityOfKey;
    velocityOfKey.fill (-1);

    for (const auto metadata : forHost)
        velocityOfKey[(size_t) metadata.getMessage().getNoteNumber()] = metadata.getMessage().getVelocity();

    for (int key = 0; key < 128; ++key)
    {
        // Key k's last note-on is taken as number numNotes − 128 + k. For key 5 that is numNotes −
        // 123, with velocity 1 + (numNotes − 123) % 127.
        const int last = numNotes - 128 + key;
        EXPECT_EQ (velocityOfKey[(size_t) key], 1 + last % 127) << "key " << key;
    }
}

//==============================================================================
class ProcessBlockAllocation : public testing::TestWithParam<AllocationCase> {};

TEST_P (ProcessBlockAllocation, NothingAllocatedFreedOrLockedAfterTheWarmUp)
{
    const auto& c = GetParam();

    HostSession s;
    // Asserted first, so a case that closes the output does so deliberately, and OutputClosed's
    // zero-message check means something.
    ASSERT_TRUE (s.state().synthLink().ports().isOutputOpen());
    s.prepare (c.sampleRate, c.maximumBlockSize);
    c.play (s);

    // Guards against a case that counted no block at all, which would pass every check below
    // without proving anything.
    ASSERT_GT (s.numCountedBlocks, 0);
    expectNoAllocationAndNoWait (s);
    // At most one sem_post per counted block: for example, 20 blocks allow up to 20 wake-ups of
    // the send thread.
    EXPECT_LE (s.countedLocks.posts, (size_t) s.numCountedBlocks) << "more than one wake-up of the send thread a block";

    // The blocks did what the case is about.
    EXPECT_EQ (s.notesForHost, s.synthNotesPlayed);

    const auto sent = s.statusesSentToSynth();

    for (const auto status : c.reachesSynth)
        EXPECT_EQ (sent.count (status), 1u) << "status 0x" << std::hex << status << " never reached the synth";

    if (c.synthHearsNothing)
    {
        EXPECT_EQ (s.numMessagesSentToSynth(), 0u);
    }
}

//==============================================================================
// The VST3 wrapper applies the host's parameter changes on the audio thread, right before
// the block: what they send to the synth must not allocate or lock either.
struct AutomationCase
{
    const char* name;
    int parameterIndex;
    float low, high;            // normalised values, alternately
    bool withMidiDelay = false; // the instrument holds its sends back by the large delay
};

void PrintTo (const AutomationCase& c, std::ostream* os)    { *os << c.name; }

class HostAutomationAllocation : public testing::TestWithParam<AutomationCase> {};

TEST_P (HostAutomationAllocation, NothingAllocatedFreedOrLockedAfterTheWarmUp)
{
    const auto& c = GetParam();

    HostSession s;
    ASSERT_TRUE (s.state().synthLink().ports().isOutputOpen());
    s.prepare (44100.0, 512);

   #if ! VELKOR_CONTROLLER_BUILD
    // Only the instrument build has the MIDI delay setting, so the flag does nothing in the
    // controller build.
    if (c.withMidiDelay)
        s.state().settingsStore().setMidiDelayMode (largeMidiDelay);
   #endif

    auto& parameter = *s.processor().getParameters()[c.parameterIndex];

    for (int k = 0; k < 20; ++k)
    {
        // Even blocks use low and odd blocks use high, so each block carries a real change of
        // value.
        const auto value = k % 2 == 0 ? c.low : c.high;
        s.automation = { { c.parameterIndex, value } };
        s.block();

        // The host reads back what it set, as the value the parameter can hold.
        const auto scale = (float) s.processor().getParameterScale (c.parameterIndex);
        // The read-back value must equal the value the parameter stores for what was set, divided
        // by its scale, in every block and not just at the end.
        EXPECT_EQ (parameter.getValue(), (float) s.processor().toStoredValue (c.parameterIndex, value) / scale) << "block " << k;
    }

    expectNoAllocationAndNoWait (s);
    // Proves that the automation actually sent something, so zero allocation cannot come from an
    // idle path.
    EXPECT_GT (s.numMessagesSentToSynth(), 0u);
}

const AutomationCase automationCases[] = {
    { "SynthParameter", 0, 0.25f, 0.75f },
   #if ! VELKOR_CONTROLLER_BUILD
    { "SynthParameterWithMidiDelay", 0, 0.25f, 0.75f, true },
   #endif
    { "Program", HostParameterIndex::program, 3.0f / 127.0f, 40.0f / 127.0f },
    { "ModWheel", HostParameterIndex::modWheel, 0.1f, 0.9f },
    { "Volume", HostParameterIndex::volume, 0.2f, 0.8f },
    { "PitchBend", HostParameterIndex::pitchBend, 0.3f, 0.7f },
    { "ChannelPressure", HostParameterIndex::channelPressure, 0.3f, 0.7f },
    { "Aftertouch", HostParameterIndex::firstAftertouch + 60, 0.3f, 0.7f },
};

//==============================================================================
// A program the host chooses inside a block replaces the sound on the audio thread without
// allocating or locking; the host hears the new sound when the watch next looks, on the
// message thread.
namespace
{
/** What the host last heard of each sound parameter, recorded without allocating. */
class HostView : public juce::AudioProcessorListener
{
public:
    explicit HostView (juce::AudioProcessor& p) : processor (p)
    {
        // Snapshot of the current values, so a parameter that never changes counts as heard.
        for (int i = 0; i < HostParameterIndex::numSynthParameters; ++i)
            heard[(size_t) i] = processor.getParameters()[i]->getValue();

        // Removed in the destructor, so the processor never calls a listener that has been
        // destroyed.
        processor.addListener (this);
    }

    ~HostView() override    { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Parameters beyond the sound parameters, such as program or wheels, are ignored, and so
        // is any out-of-range index.
        if (juce::isPositiveAndBelow (index, HostParameterIndex::numSynthParameters))
            heard[(size_t) index] = value;
    }

    // Required by JUCE's listener interface. Only parameter values matter here.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    /** The first sound parameter whose value the host did not hear, or -1. */
    int firstUnheard() const
    {
        // Exact float comparison: the host must have been told precisely the value each parameter
        // now holds.
        for (int i = 0; i < HostParameterIndex::numSynthParameters; ++i)
            if (heard[(size_t) i] != processor.getParameters()[i]->getValue())
                return i;

        return -1;
    }

private:
    juce::AudioProcessor& processor;
    std::array<float, HostParameterIndex::numSynthParameters> heard {};
};

struct ProgramChangeCase
{
    const char* name;
    // Receives the block index, so every block can choose something different.
    std::function<void (HostSession&, int block)> choose;
};

void PrintTo (const ProgramChangeCase& c, std::ostream* os)    { *os << c.name; }

const ProgramChangeCase programChangeCases[] = {
    { "ProgramAutomated", [] (HostSession& s, int k)
        { s.automation = { { HostParameterIndex::program, (float) ((k * 7 + 3) % 128) / 127.0f } }; } },
   #if ! VELKOR_CONTROLLER_BUILD
    { "ProgramChangeInHostMidi", [] (HostSession& s, int k)
        { s.hostMidi = { juce::MidiMessage::programChange (1, (k * 7 + 3) % 128) }; } },
    { "BankSelectInHostMidi", [] (HostSession& s, int k)
        { s.hostMidi = { controller (32, (k + 1) % 3) }; } },
   #endif
};
} // namespace

class ProgramChangeInsideABlock : public testing::TestWithParam<ProgramChangeCase> {};

TEST_P (ProgramChangeInsideABlock, ReplacesTheSoundWithoutAllocatingOrLockingAndTheWatchTellsTheHost)
{
    HostSession s;
    s.prepare (44100.0, 512);
    // Built on this thread after prepare. It hears changes from here on, starting from the values
    // it snapshots now.
    HostView host (s.processor());
    int replaced = 0;

    // The host's audio thread, which is not the message thread.
    std::thread audioThread ([&]
    {
        for (int k = 0; k < 20; ++k)
        {
            // Read before the choice, so a changed revision after the block shows that this very
            // block replaced the edit buffer.
            const auto revision = s.state().bankStore().pluginBank().getEditBufferRevision();
            GetParam().choose (s, k);
            s.block();

            replaced += s.state().bankStore().pluginBank().getEditBufferRevision() != revision ? 1 : 0;
        }
    });
    audioThread.join();

    // At least 15 of the 20 blocks must replace the edit buffer. `replaced` is only read after the
    // join.
    EXPECT_GE (replaced, 15);
    expectNoAllocationAndNoWait (s);

    // The watch, on the message thread, tells the host the last sound.
    s.processor().updateHostAfterEditBufferChange();
    EXPECT_EQ (host.firstUnheard(), -1);
}

namespace
{
template <typename Case>
std::string caseName (const testing::TestParamInfo<Case>& info)
{
    // Gives each instantiated test the case's name. gtest requires such names to be unique and
    // made of letters, digits and underscores.
    return info.param.name;
}
} // namespace

#if VELKOR_CONTROLLER_BUILD
// The prefix names the build, so test reports show which build ran. allocationCases() is evaluated
// when the test program starts.
INSTANTIATE_TEST_SUITE_P (ControllerBuild, ProcessBlockAllocation, testing::ValuesIn (allocationCases()),
                          caseName<AllocationCase>);
INSTANTIATE_TEST_SUITE_P (ControllerBuild, HostAutomationAllocation, testing::ValuesIn (automationCases),
                          caseName<AutomationCase>);
INSTANTIATE_TEST_SUITE_P (ControllerBuild, ProgramChangeInsideABlock, testing::ValuesIn (programChangeCases),
                          caseName<ProgramChangeCase>);
#else
INSTANTIATE_TEST_SUITE_P (InstrumentBuild, ProcessBlockAllocation, testing::ValuesIn (allocationCases()),
                          caseName<AllocationCase>);
INSTANTIATE_TEST_SUITE_P (InstrumentBuild, HostAutomationAllocation, testing::ValuesIn (automationCases),
                          caseName<AutomationCase>);
INSTANTIATE_TEST_SUITE_P (InstrumentBuild, ProgramChangeInsideABlock, testing::ValuesIn (programChangeCases),
                          caseName<ProgramChangeCase>);
#endif
