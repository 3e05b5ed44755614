// The synth's NRPN registers as the send thread hands blocks to the output: shortening parameter changes.
#include "core/engine/NrpnRegisters.h"

#include "core/engine/MidiControllers.h"

#include <array>

namespace
{
// The controller number and value of a three-byte controller message, or false.
bool readController (const juce::MidiMessageMetadata& metadata, int& controller, int& value) noexcept
{
    // Anything shorter than three bytes, or whose status is not a controller's, is refused; the
    // channel nibble is masked off, so any channel counts.
    if (metadata.numBytes < 3 || (metadata.data[0] & 0xf0) != 0xb0)
        return false;

    controller = metadata.data[1];
    value = metadata.data[2];
    return true;
}
} // namespace

void NrpnRegisters::takeForgetRequest() noexcept
{
    // The exchange clears the request, so one forget() makes the registers unknown once; it pairs
    // with forget()'s release store.
    if (forgetRequested.exchange (false, std::memory_order_acquire))
        number = unknown;
}

void NrpnRegisters::takeOutput (const juce::String& deviceIdentifier)
{
    if (! hadOutput || deviceIdentifier != outputIdentifier)
        number = unknown;

    outputIdentifier = deviceIdentifier;
    hadOutput = true;
}

int NrpnRegisters::numAlreadyHeld (const juce::MidiBuffer& parameterChange, double startTimeMs)
{
    using namespace MidiControllers;
    constexpr std::array<int, 4> order { nrpnMsb, nrpnLsb, dataEntryMsb, dataEntryLsb };

    takeForgetRequest();

    std::array<int, 4> values {};
    int numControllers = 0;
    int channelByte = -1;

    for (const auto metadata : parameterChange)
    {
        int controller = 0, value = 0;

        // A fifth message, a non-controller, a controller out of order or a change of channel
        // makes the whole block count as plain.
        if (numControllers == (int) order.size() || ! readController (metadata, controller, value)
            || controller != order[(size_t) numControllers]
            || (channelByte >= 0 && channelByte != metadata.data[0]))
        {
            // A sample rate of 0 stamps every NRPN controller of the block at its start time.
            takePlainBlock (parameterChange, startTimeMs, 0.0);
            return 0;
        }

        channelByte = metadata.data[0];
        values[(size_t) numControllers++] = value;
    }

    if (numControllers != (int) order.size())
    {
        takePlainBlock (parameterChange, startTimeMs, 0.0);
        return 0;
    }

    // The 14-bit NRPN number: MSB 3 and LSB 5 give 3 * 128 + 5 = 389.
    const int newNumber = values[0] * 128 + values[1];

    // Something stamped for later may still land after this change: it goes whole and
    // leaves the registers unknown.
    if (startTimeMs < unsettledUntilMs)
    {
        number = unknown;
        return 0;
    }

    int held = 0;

    // An unknown number (-1) never matches. With the same number and held data 10/20, a change to
    // 10/21 returns 3 (only data LSB is sent), a change to 11/20 returns 2.
    if (number == newNumber)
        held = values[2] != dataMsb ? 2 : (values[3] != dataLsb ? 3 : 4);

    number = newNumber;
    dataMsb = values[2];
    dataLsb = values[3];
    return held;
}

void NrpnRegisters::takePlainBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond)
{
    takeForgetRequest();

    int lastPosition = -1;

    for (const auto metadata : messages)
    {
        int controller = 0, value = 0;

        if (readController (metadata, controller, value) && MidiControllers::movesNrpnRegisters (controller))
            lastPosition = metadata.samplePosition;
    }

    if (lastPosition < 0)
        return;

    number = unknown;

    // Only the last NRPN-moving controller matters: position 441 at 44100 Hz lies 10 ms after the
    // start; jmax keeps the latest such moment.
    const auto lastTimeMs = startTimeMs + (samplesPerSecond > 0.0 ? 1000.0 * lastPosition / samplesPerSecond : 0.0);
    unsettledUntilMs = juce::jmax (unsettledUntilMs, lastTimeMs);
}
