// The synth's NRPN registers as the send thread sees the blocks go out: what a parameter change may leave out.
#include "core/engine/NrpnRegisters.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Builds one NRPN as four controller messages at sample 0, in the order 99, 98, 6, 38: parameter
// MSB and LSB, then data MSB and LSB. For example, nrpn 150 and value 130 give 99=1, 98=22, 6=1,
// 38=2.
juce::MidiBuffer parameterChange (int nrpn, int value, int channel = 1)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (channel, 99, nrpn / 128), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (channel, 98, nrpn % 128), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (channel, 6, value / 128), 0);
    buffer.addEvent (juce::MidiMessage::controllerEvent (channel, 38, value % 128), 0);
    return buffer;
}

// Every message lands at the same sample position. The delayed NRPN uses 8820, which is 200 ms at
// the 44.1 kHz the loop passes.
juce::MidiBuffer blockOf (std::vector<juce::MidiMessage> messages, int samplePosition = 0)
{
    juce::MidiBuffer buffer;

    for (const auto& message : messages)
        buffer.addEvent (message, samplePosition);

    return buffer;
}

/** One block handed to the output: a parameter change (nrpn, value) or a plain block, at a time. */
struct Step
{
    const char* what;
    double timeMs;
    // A negative nrpn makes the step a plain block, handed to takePlainBlock.
    int nrpn = -1, value = 0;           // a parameter change when nrpn >= 0
    juce::MidiBuffer plain {};
    const char* output = "out-1";
    // The count numAlreadyHeld must return. The default 0 means all four messages have to go out.
    int expectedHeld = 0;               // for a parameter change
};
} // namespace

TEST (NrpnRegisters, AParameterChangeLeavesOutWhatTheSynthHoldsUntilSomethingMovesTheRegisters)
{
    const auto controller = [] (int number, int value) { return juce::MidiMessage::controllerEvent (1, number, value); };

    // Tracing the data bytes: 64 gives 6=0, 38=64, and 129 gives 6=1, 38=1, so both data bytes
    // change (2 held). Then 130 gives 6=1, 38=2, so only the LSB changes (3 held).
    const Step steps[] = {
        { "first change: all four",                    100.0, 20, 64 },
        { "the same again: nothing",                   101.0, 20, 64, {}, "out-1", 4 },
        { "new data MSB: MSB and LSB",                 102.0, 20, 129, {}, "out-1", 2 },
        { "same MSB: LSB only",                        103.0, 20, 130, {}, "out-1", 3 },
        { "another parameter: all four",               104.0, 150, 130 },
        { "a note and a volume change move nothing",   105.0, -1, 0, blockOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), controller (7, 90) }) },
        { "so the next change leaves all out",         106.0, 150, 130, {}, "out-1", 4 },
        { "a data entry on another channel",           107.0, -1, 0, blockOf ({ juce::MidiMessage::controllerEvent (5, 38, 1) }) },
        { "makes the registers unknown",               108.0, 150, 130 },
        { "another output is another synth",           109.0, 150, 130, {}, "out-2" },
        { "which now holds it",                        110.0, 150, 130, {}, "out-2", 4 },
        { "and the first synth's state is gone",       111.0, 150, 130, {}, "out-1" },

        // A whole NRPN in a block from 300 ms, at sample 8820 (200 ms at 44.1 kHz): until
        // 500 ms it may land after any change handed over meanwhile.
        { "a delayed NRPN",                            300.0, -1, 0, blockOf ({ controller (99, 0), controller (98, 3), controller (6, 0), controller (38, 1) }, 8820) },
        { "a change before it goes whole",             301.0, 150, 130 },
        { "and teaches nothing",                       302.0, 150, 130 },
        { "once its time has come",                    500.0, 150, 130 },
        { "the registers are known again",             501.0, 150, 130, {}, "out-1", 4 },
    };

    NrpnRegisters registers;

    for (const auto& step : steps)
    {
        // Every step names its output first, so the "out-2" steps switch to another synth and the
        // return to "out-1" finds its registers unknown.
        registers.takeOutput (step.output);

        // Plain blocks carry the sample rate so a sample position becomes a time. A block with
        // 8820 at 300 ms counts from 500 ms.
        if (step.nrpn < 0)
            registers.takePlainBlock (step.plain, step.timeMs, 44100.0);
        else
            EXPECT_EQ (registers.numAlreadyHeld (parameterChange (step.nrpn, step.value), step.timeMs), step.expectedHeld) << step.what;
    }
}

TEST (NrpnRegisters, ForgettingFromAnyThreadMakesTheNextChangeWhole)
{
    NrpnRegisters registers;
    registers.takeOutput ("out-1");
    // This first call only teaches the registers. Its result is not checked.
    registers.numAlreadyHeld (parameterChange (20, 64), 0.0);
    ASSERT_EQ (registers.numAlreadyHeld (parameterChange (20, 64), 1.0), 4);

    // The join orders forget before the next call. The first change after it returns 0, and a
    // repeat returns 4 again.
    std::thread other ([&registers] { registers.forget(); });
    other.join();

    EXPECT_EQ (registers.numAlreadyHeld (parameterChange (20, 64), 2.0), 0);
    EXPECT_EQ (registers.numAlreadyHeld (parameterChange (20, 64), 3.0), 4);
}

TEST (NrpnRegisters, ABlockOfAnotherShapeIsTakenAsAPlainBlock)
{
    NrpnRegisters registers;
    registers.takeOutput ("out-1");
    registers.numAlreadyHeld (parameterChange (20, 64), 0.0);

    auto mixedChannels = parameterChange (20, 64);
    // A whole NRPN on channel 1 plus a data LSB on channel 2 no longer has the shape of a
    // parameter change.
    mixedChannels.addEvent (juce::MidiMessage::controllerEvent (2, 38, 64), 0);

    // Three odd shapes: only the two parameter-number messages, mixed channels, and 98 sent before
    // 99.
    const juce::MidiBuffer shapes[] = {
        blockOf ({ juce::MidiMessage::controllerEvent (1, 99, 0), juce::MidiMessage::controllerEvent (1, 98, 20) }),
        mixedChannels,
        blockOf ({ juce::MidiMessage::controllerEvent (1, 98, 20), juce::MidiMessage::controllerEvent (1, 99, 0),
                   juce::MidiMessage::controllerEvent (1, 6, 0), juce::MidiMessage::controllerEvent (1, 38, 64) }),
    };

    for (const auto& shape : shapes)
    {
        // An odd block reports nothing held and is taken as a plain block.
        EXPECT_EQ (registers.numAlreadyHeld (shape, 1.0), 0);
        EXPECT_EQ (registers.numAlreadyHeld (parameterChange (20, 64), 2.0), 0) << "the odd block made the registers unknown";
        // A whole change teaches the registers again, so every shape starts from the same known
        // state.
        EXPECT_EQ (registers.numAlreadyHeld (parameterChange (20, 64), 3.0), 4);
    }
}
