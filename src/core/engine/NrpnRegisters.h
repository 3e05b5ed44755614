// What the synth's NRPN registers hold, as the blocks handed to its output left them.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The synth's NRPN number and data entry registers as the blocks handed to the output left
    them, so that a parameter change repeats none of the controllers the synth already has.

    The send queue's thread hands every block to the output in its final order and shows each
    to this first: a parameter change (its four NRPN controllers) is shortened to those the
    synth lacks, any other block that holds an NRPN or data entry controller makes the
    registers unknown. A block stamped for later (the instrument's MIDI delay) may reach the
    synth after blocks handed over after it, so until its last message's time has come no
    parameter change is shortened and none makes the registers known. Another output (by its
    device identifier) is another synth, whose registers are unknown too.

    Everything here is the send queue thread's (under the ports' lock), but forget(), which
    any thread may call.
*/
class NrpnRegisters
{
public:
    /** The output the next block goes to; another device than the last makes the registers
        unknown.
    */
    void takeOutput (const juce::String& deviceIdentifier);

    /** For a parameter change, its NRPN number MSB and LSB and data entry MSB and LSB
        controllers in that order: how many of them, from the first, the synth already has
        (0, 2, 3 or 4). The registers then hold the change. A block of any other shape counts
        as a plain block and 0 is returned.
    */
    int numAlreadyHeld (const juce::MidiBuffer& parameterChange, double startTimeMs);

    /** Any other block: one that holds an NRPN or data entry controller (on any channel)
        makes the registers unknown until its last message has gone out.
    */
    void takePlainBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond);

    /** The registers become unknown: the next parameter change goes whole. Any thread. */
    void forget() noexcept      { forgetRequested.store (true, std::memory_order_release); }

private:
    void takeForgetRequest() noexcept;

    static constexpr int unknown = -1;

    int number = unknown;
    int dataMsb = 0, dataLsb = 0;

    // Until then a block stamped for later may still change the registers.
    double unsettledUntilMs = 0.0;

    juce::String outputIdentifier;
    bool hadOutput = false;

    std::atomic<bool> forgetRequested { false };
};
