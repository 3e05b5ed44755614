// What the host's parameters and the host's MIDI mean for the synth.
#include "core/engine/MidiCntrState.h"

#include "core/engine/MidiControllers.h"

#include <array>

namespace
{
/** The host's messages bound for the synth in one block, queued together: one push carries
    many messages, all stamped from the block's start. A message too large to share a push
    goes in one of its own.
*/
class ForwardedMessages
{
public:
    // Keeps a reference to the ports, so the object must not outlive them; every push it makes
    // carries the same start time and rate.
    ForwardedMessages (MIDI_PORTS_Control& portsToUse, double blockStartMs, double samplesPerSecond) noexcept
        : ports (portsToUse), startTimeMs (blockStartMs), rate (samplesPerSecond)
    {
    }

    // Queues whatever is still held when the object goes out of scope, so the last messages of a
    // block are sent without an explicit flush.
    ~ForwardedMessages()    { flush(); }

    void add (const juce::uint8* data, int size, int samplePosition) noexcept
    {
        // Flushes only when something is already held and one more event would pass 64 events or
        // 4096 bytes. With nothing held, a message larger than 4096 bytes still goes in and is
        // pushed alone.
        if (numEvents > 0 && (numEvents == maxEvents || numBytes + size > maxBytes))
            flush();

        // Only the pointer is stored, so the message bytes must stay valid until the next flush.
        events[(size_t) numEvents++] = { data, size, samplePosition };
        numBytes += size;
    }

    /** Queues what was added so far, so that what is sent next follows it. */
    void flush() noexcept
    {
        if (numEvents > 0)
            ports.queueBlock (events.data(), numEvents, startTimeMs, rate);

        // Starts a fresh batch after each flush, so the limits apply to each push on its own.
        numEvents = 0;
        numBytes = 0;
    }

private:
    static constexpr int maxEvents = 64;
    static constexpr int maxBytes = 4096;

    MIDI_PORTS_Control& ports;
    const double startTimeMs, rate;
    std::array<MidiSendQueue::Event, maxEvents> events {};
    int numEvents = 0;
    int numBytes = 0;

    JUCE_DECLARE_NON_COPYABLE (ForwardedMessages)
};
} // namespace

void MidiCntrState::sendHostParameter (int index, int value)
{
    const int channel = ownSettings.getMidiChannel();

    // A program change keeps the current bank, and a bank change sets only the bank.
    if (index == HostParameterIndex::program)
    {
        link.selectProgram (ownBanks.getCurrentLocation().bank, value, true, false);
    }
    else if (index == HostParameterIndex::bank)
    {
        ownBanks.setCurrentBank (value);
    }
    else if (index >= HostParameterIndex::firstController && index < HostParameterIndex::firstAftertouch)
    {
        // The controller number is the offset from firstController; for example, firstController +
        // 7 sends controller 7.
        link.sendController (channel, index - HostParameterIndex::firstController, value);

        // Of the controllers, only the modulation wheel is posted to the hub.
        if (index == HostParameterIndex::modWheel)
            hub.postEvent (StateEvent::controller (channel, MidiControllers::modWheel, value));
    }
    else if (index == HostParameterIndex::pitchBend)
    {
        link.sendPitchWheel (channel, value);
        // The hub gets the value divided by 128; for example, 8192 gives 64.
        hub.postEvent (StateEvent::pitchWheel (channel, value / 128));
    }
    else if (index == HostParameterIndex::channelPressure)
    {
        link.sendChannelPressure (channel, value);
    }
    else if (index >= HostParameterIndex::firstAftertouch && index < HostParameterIndex::pitchBend)
    {
        // The note number is the offset from firstAftertouch.
        link.sendAftertouch (channel, index - HostParameterIndex::firstAftertouch, value);
    }
}

void MidiCntrState::handleHostMidi (const juce::MidiBuffer& midiMessages, double blockStartMs)
{
    const bool forward = ownSettings.isThruHostToSynth();
    // One batch for the whole block; its destructor queues what remains once the loop ends.
    ForwardedMessages forwarded (link.ports(), blockStartMs, (double) timing.getSampleRate().hertz);

    for (const auto metadata : midiMessages)
    {
        const auto* data = metadata.data;
        const int size = metadata.numBytes;

        if (size <= 0)
            continue;

        const int status = data[0];
        const int type = status & 0xf0;
        // For example, 0x93 gives type 0x90 and channel 4; status bytes from 0xf0 up get channel
        // 0.
        const int channel = status < 0xf0 ? (status & 0x0f) + 1 : 0;
        const int data1 = size > 1 ? data[1] : 0;
        const int data2 = size > 2 ? data[2] : 0;
        const bool isController = type == 0xb0 && size >= 3;
        const bool isProgramChange = type == 0xc0 && size >= 2;

        // The synth's bank, program and NRPN registers are the plug-in's to set.
        const bool keptBack = isProgramChange
                              || (isController && (data1 == MidiControllers::bankSelect
                                                   || MidiControllers::movesNrpnRegisters (data1)));

        // A message is added before it is handled below, so a flush there also sends this message
        // first.
        if (forward && ! keptBack)
            forwarded.add (data, size, metadata.samplePosition);

        const auto location = ownBanks.getCurrentLocation();

        // A bank select keeps the current program, and a message that names the current bank
        // selects nothing.
        if (isController && data1 == MidiControllers::bankSelect)
        {
            if (data2 != location.bank)
            {
                // Queues what was forwarded so far ahead of anything that selecting the program
                // sends.
                forwarded.flush();
                link.selectProgram (data2, location.program, true, false);
            }
        }
        else if (isController)
        {
            // Controller 0 is not posted.
            if (data1 != 0)
                hub.postEvent (StateEvent::controller (channel, data1, data2));
        }
        else if (isProgramChange)
        {
            if (data1 != location.program)
            {
                forwarded.flush();
                link.selectProgram (location.bank, data1, true, false);
            }
        }
        else if (type == 0x90 && size >= 3 && data2 > 0)
        {
            hub.postEvent (StateEvent::noteOn (channel, data1, data2));
        }
        else if ((type == 0x80 || type == 0x90) && size >= 3)
        {
            hub.postEvent (StateEvent::noteOff (channel, data1));
        }
        else if (type == 0xe0 && size >= 3)
        {
            // Posts only the second data byte, the same scale as value / 128 above.
            hub.postEvent (StateEvent::pitchWheel (channel, data2));
        }
    }
}
