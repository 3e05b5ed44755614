// The synth link: everything sent to the synth.
#include "core/engine/SynthLink.h"

#include "core/engine/BankStore.h"
#include "core/engine/EventHub.h"
#include "core/engine/HostParameterIndex.h"
#include "core/engine/MidiControllers.h"
#include "core/engine/SettingsStore.h"
#include "core/engine/StateEvent.h"
#include "model/DsiPacking.h"

namespace
{
// Channel 0 or less goes out on channel 1, 16 or more on channel 16.
int channelNibble (int channel) noexcept
{
    return juce::jlimit (1, 16, channel) - 1;
}

// Channels the note and controller senders refuse outright.
bool isSendableChannel (int channel) noexcept
{
    return channel >= 0 && channel <= 16;
}

using namespace MidiControllers;

// Up to four short messages, built on the stack, all at sample position 0.
class ShortMessages
{
public:
    ShortMessages() = default;

    void addController (int channel, int controller, int value) noexcept
    {
        add ({ (juce::uint8) (0xb0 | channelNibble (channel)), (juce::uint8) (controller & 0x7f),
               (juce::uint8) (value & 0x7f) }, 3);
    }

    void addProgramChange (int channel, int program) noexcept
    {
        add ({ (juce::uint8) (0xc0 | channelNibble (channel)), (juce::uint8) (program & 0x7f), 0 }, 2);
    }

    void add (std::array<juce::uint8, 3> message, int size) noexcept
    {
        jassert (numEvents < maxEvents && size > 0 && size <= 3);
        auto& slot = bytes[(size_t) numEvents];
        slot = message;
        events[(size_t) numEvents] = { slot.data(), size, 0 };
        ++numEvents;
    }

    /** Into the ports' send queue: nothing here allocates, locks a mutex or waits for the
        device, so every thread (the host's audio thread too) may send this way.
    */
    bool queue (MIDI_PORTS_Control& ports, double startTimeMs, double samplesPerSecond,
                MidiSendQueue::BlockKind kind = MidiSendQueue::BlockKind::plain) const noexcept
    {
        return numEvents > 0 && ports.queueBlock (events.data(), numEvents, startTimeMs, samplesPerSecond, kind);
    }

    bool queueNow (MIDI_PORTS_Control& ports, MidiSendQueue::BlockKind kind = MidiSendQueue::BlockKind::plain) const noexcept
    {
        return queue (ports, MIDI_PORTS_Control::now(), 1000.0, kind);
    }

private:
    static constexpr int maxEvents = 4;

    std::array<std::array<juce::uint8, 3>, maxEvents> bytes {};
    std::array<MidiSendQueue::Event, maxEvents> events {};
    int numEvents = 0;

    JUCE_DECLARE_NON_COPYABLE (ShortMessages)
};
// The ring holds a whole bank of program dumps (a bank transmit), with room to spare.
static_assert (MidiSendQueue::capacityBytes > Bank_Program::numSlots * MidiSendQueue::recordBytes (DsiPacking::programDumpSize));
} // namespace

void SynthLink::requestGlobalParameters()
{
    synthOnline = false;
    events.postEvent (StateEvent::SynthOffline {});

    const auto request = makeGlobalParametersRequest();
    sendSysEx (request.data(), (int) request.size());
}

void SynthLink::requestProgram (int bank, int program)
{
    if (! portsPtr->isOutputOpen())
        return;

    const auto request = makeProgramRequest (bank, program);
    sendSysEx (request.data(), (int) request.size());
}

void SynthLink::requestEditBuffer()
{
    if (! portsPtr->isOutputOpen())
        return;

    const auto request = makeEditBufferRequest();
    sendSysEx (request.data(), (int) request.size());
}

void SynthLink::sendParameterNrpn (int nrpn, int value, int delayMs, double hostSampleRate)
{
    if (! portsPtr->isOutputOpen())
        return;

    const int channel = settings.getMidiChannel();

    ShortMessages messages;
    messages.addController (channel, nrpnMsb, nrpn / 128);
    messages.addController (channel, nrpnLsb, nrpn);
    messages.addController (channel, dataEntryMsb, value / 128);
    messages.addController (channel, dataEntryLsb, value % 128);

    // The send thread leaves out what the synth already holds (NrpnRegisters). A delayed send
    // may reach the synth after later ones: it goes whole, as a plain block.
    if (delayMs > 0)
        messages.queue (*portsPtr, juce::Time::getMillisecondCounterHiRes() + delayMs,
                        hostSampleRate > 0.0 ? hostSampleRate : 1000.0);
    else
        messages.queueNow (*portsPtr, MidiSendQueue::BlockKind::parameterNrpn);
}

void SynthLink::forgetSentNrpn() noexcept
{
    if (portsPtr != nullptr)
        portsPtr->forgetSentNrpn();
}

void SynthLink::selectProgram (int bank, int program, bool sendMidi, bool notifyHost)
{
    banks.setCurrentLocation (bank, program);

    // A bank or program the synth does not have (a controller 32 from the synth can name any
    // bank) leaves the edit buffer as it is.
    if (banks.isSynthBank (bank) && juce::isPositiveAndBelow (program, Bank_Program::numSlots)
        && banks.hasBanks())
    {
        std::array<juce::uint8, ProgramImage::size> image;
        banks.synthBank (bank).copyProgram (program, image.data(), image.size());
        banks.pluginBank().setEditBuffer (image.data(), image.size());
        events.postEvent (StateEvent::EditBufferLoaded {});
    }

    if (notifyHost)
    {
        events.queueHostChange (HostParameterIndex::bank, bank);
        events.queueHostChange (HostParameterIndex::program, program);
    }

    if (sendMidi)
    {
        const int channel = settings.getMidiChannel();
        ShortMessages messages;

        if (isSendableChannel (channel))
            messages.addController (channel, bankSelect, bank);

        if (juce::isPositiveAndBelow (program, 128))
            messages.addProgramChange (channel, program);

        messages.queueNow (*portsPtr);
    }
}

void SynthLink::sendNoteOn (int channel, int note, int velocity)
{
    if (! juce::isPositiveAndBelow (note, 128) || ! isSendableChannel (channel))
        return;

    ShortMessages messages;
    messages.add ({ (juce::uint8) (0x90 | channelNibble (channel)), (juce::uint8) note,
                    (juce::uint8) juce::jmin (velocity & 0xff, 0x7f) }, 3);
    messages.queueNow (*portsPtr);
}

void SynthLink::sendNoteOff (int channel, int note)
{
    if (! juce::isPositiveAndBelow (note, 128) || ! isSendableChannel (channel))
        return;

    ShortMessages messages;
    messages.add ({ (juce::uint8) (0x80 | channelNibble (channel)), (juce::uint8) note, 0 }, 3);
    messages.queueNow (*portsPtr);
}

void SynthLink::sendNrpn (int nrpn, int value)
{
    const int channel = settings.getMidiChannel();

    ShortMessages messages;
    messages.addController (channel, nrpnMsb, nrpn / 128);
    messages.addController (channel, nrpnLsb, nrpn);
    messages.addController (channel, dataEntryMsb, value / 128);
    messages.addController (channel, dataEntryLsb, value % 128);

    messages.queueNow (*portsPtr);
}

void SynthLink::sendController (int channel, int controller, int value)
{
    if (! isSendableChannel (channel))
        return;

    ShortMessages messages;
    messages.addController (channel, controller, value);
    messages.queueNow (*portsPtr);
}

void SynthLink::sendPitchWheel (int channel, int value)
{
    if (! isSendableChannel (channel))
        return;

    ShortMessages messages;
    messages.add ({ (juce::uint8) (0xe0 | channelNibble (channel)), (juce::uint8) (value & 0x7f),
                    (juce::uint8) ((value / 128) & 0x7f) }, 3);
    messages.queueNow (*portsPtr);
}

void SynthLink::sendSysEx (const juce::uint8* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return;

    // The same queue as every other message, so it keeps its place among them.
    const MidiSendQueue::Event event { bytes, size, 0 };
    portsPtr->sendBlock (&event, 1, MIDI_PORTS_Control::now(), 1000.0);
}

void SynthLink::sendChannelPressure (int channel, int value)
{
    if (! isSendableChannel (channel))
        return;

    ShortMessages messages;
    messages.add ({ (juce::uint8) (0xd0 | channelNibble (channel)), (juce::uint8) (value & 0x7f), 0 }, 2);
    messages.queueNow (*portsPtr);
}

void SynthLink::sendAftertouch (int channel, int note, int value)
{
    if (! isSendableChannel (channel))
        return;

    ShortMessages messages;
    messages.add ({ (juce::uint8) (0xa0 | channelNibble (channel)), (juce::uint8) (note & 0x7f),
                    (juce::uint8) (value & 0x7f) }, 3);
    messages.queueNow (*portsPtr);
}
