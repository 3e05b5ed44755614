// Everything the controller state sends to the synth.
#include "core/MidiCntrState.h"

#include "core/MIDI_PORTS_Control.h"
#include "core/StateEvent.h"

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

void addController (juce::MidiBuffer& buffer, int channel, int controller, int value)
{
    const juce::uint8 bytes[] = { (juce::uint8) (0xb0 | channelNibble (channel)),
                                  (juce::uint8) (controller & 0x7f),
                                  (juce::uint8) (value & 0x7f) };
    buffer.addEvent (bytes, 3, 0);
}

// The controllers that move the synth's NRPN selection or its data entry registers.
bool changesNrpnRegisters (int controller) noexcept
{
    switch (controller & 0x7f)
    {
        case 6: case 38: case 98: case 99: return true;
        default: return false;
    }
}

constexpr int nrpnMsbController = 99, nrpnLsbController = 98,
              dataEntryMsbController = 6, dataEntryLsbController = 38;
} // namespace

void MidiCntrState::setEditBufferByte (int position, int value)
{
    if (juce::isPositiveAndBelow (position, 256) && pluginBank != nullptr)
        pluginBank->setEditBufferByte (position, (juce::uint8) (value & 0xff));
}

void MidiCntrState::requestGlobalParameters()
{
    synthOnline = false;
    postEvent (SynthOffline, 0, 0, 0);

    const juce::uint8 request[] = { 0xf0, 0x01, 0x27, 0x0e, 0xf7 };
    sendSysEx (request, (int) sizeof (request));
}

void MidiCntrState::requestProgram (int kind, int bank, int program)
{
    if (! ports->isOutputOpen())
        return;

    if (kind == 5)
    {
        // Data bytes of a SysEx message are seven bits wide.
        const juce::uint8 request[] = { 0xf0, 0x01, 0x27, 0x05,
                                        (juce::uint8) (bank & 0x7f), (juce::uint8) (program & 0x7f), 0xf7 };
        sendSysEx (request, (int) sizeof (request));
    }
    else if (kind == 6)
    {
        const juce::uint8 request[] = { 0xf0, 0x01, 0x27, 0x06, 0xf7 };
        sendSysEx (request, (int) sizeof (request));
    }
}

#if VELKOR_CONTROLLER_BUILD
void MidiCntrState::sendParameterNrpn (int nrpn, int value)
{
    const int delayMs = 0;
    const double hostSampleRate = 0.0;
#else
void MidiCntrState::sendParameterNrpn (int nrpn, int value, int delayMs, double hostSampleRate)
{
#endif
    if (! ports->isOutputOpen())
        return;

    const int msb = value / 128;
    const int lsb = value % 128;
    const int channel = midiChannel.load();

    const juce::ScopedLock sl (nrpnLock);

    juce::MidiBuffer buffer;

    if (nrpn != lastSentNrpn)
    {
        addController (buffer, channel, nrpnMsbController, nrpn / 128);
        addController (buffer, channel, nrpnLsbController, nrpn);
        addController (buffer, channel, dataEntryMsbController, msb);
        addController (buffer, channel, dataEntryLsbController, lsb);
    }
    else if (msb != lastSentMsb)
    {
        addController (buffer, channel, dataEntryMsbController, msb);
        addController (buffer, channel, dataEntryLsbController, lsb);
    }
    else if (lsb != lastSentLsb)
    {
        addController (buffer, channel, dataEntryLsbController, lsb);
    }
    else
    {
        return;
    }

    const bool delayed = delayMs > 0;
    const bool sent = delayed ? ports->sendBlock (buffer,
                                                  juce::Time::getMillisecondCounterHiRes() + delayMs,
                                                  hostSampleRate > 0.0 ? hostSampleRate : 1000.0)
                              : ports->sendNow (buffer);

    if (! sent)
        return;     // the output closed meanwhile: the synth got nothing, so nothing changed

    // A delayed send may reach the synth after later ones; the next send starts afresh.
    lastSentNrpn = delayed ? -1 : nrpn;
    lastSentMsb = msb;
    lastSentLsb = lsb;
}

void MidiCntrState::selectProgram (int bank, int program, bool sendMidi, bool notifyHost)
{
    currentBank = bank;
    currentProgram = program;

    // A bank or program the synth does not have (a controller 32 from the synth can name any
    // bank) leaves the edit buffer as it is.
    if (juce::isPositiveAndBelow (bank, (int) synthBanks.size())
        && juce::isPositiveAndBelow (program, Bank_Program::numSlots)
        && synthBanks[(size_t) bank] != nullptr && pluginBank != nullptr)
    {
        pluginBank->setEditBuffer (synthBanks[(size_t) bank]->getProgram (program));
        postEvent (EditBufferLoaded, 0, 0, 0);
    }

    if (notifyHost)
    {
        queueHostChange (217, bank);
        queueHostChange (184, program);
    }

    if (sendMidi)
    {
        const int channel = midiChannel.load();
        sendController (channel, 32, bank);

        if (juce::isPositiveAndBelow (program, 128))
            sendMessageNow (juce::MidiMessage::programChange (channelNibble (channel) + 1, program));
    }
}

void MidiCntrState::sendNoteOn (int channel, int note, int velocity)
{
    if (! juce::isPositiveAndBelow (note, 128) || ! isSendableChannel (channel))
        return;

    const juce::uint8 bytes[] = { (juce::uint8) (0x90 | channelNibble (channel)),
                                  (juce::uint8) note,
                                  (juce::uint8) juce::jmin (velocity & 0xff, 0x7f) };
    juce::MidiBuffer buffer;
    buffer.addEvent (bytes, 3, 0);
    ports->sendNow (buffer);
}

void MidiCntrState::sendNoteOff (int channel, int note)
{
    if (! juce::isPositiveAndBelow (note, 128) || ! isSendableChannel (channel))
        return;

    const juce::uint8 bytes[] = { (juce::uint8) (0x80 | channelNibble (channel)), (juce::uint8) note, 0 };
    juce::MidiBuffer buffer;
    buffer.addEvent (bytes, 3, 0);
    ports->sendNow (buffer);
}

void MidiCntrState::sendNrpn (int nrpn, int value)
{
    const int channel = midiChannel.load();

    juce::MidiBuffer buffer;
    addController (buffer, channel, nrpnMsbController, nrpn / 128);
    addController (buffer, channel, nrpnLsbController, nrpn);
    addController (buffer, channel, dataEntryMsbController, value / 128);
    addController (buffer, channel, dataEntryLsbController, value % 128);

    const juce::ScopedLock sl (nrpnLock);

    if (ports->sendNow (buffer))
        lastSentNrpn = -1;
}

void MidiCntrState::sendController (int channel, int controller, int value)
{
    if (! isSendableChannel (channel))
        return;

    juce::MidiBuffer buffer;
    addController (buffer, channel, controller, value);

    if (changesNrpnRegisters (controller))
    {
        const juce::ScopedLock sl (nrpnLock);

        if (ports->sendNow (buffer))
            lastSentNrpn = -1;

        return;
    }

    ports->sendNow (buffer);
}

void MidiCntrState::sendPitchWheel (int channel, int value)
{
    if (! isSendableChannel (channel))
        return;

    const juce::uint8 bytes[] = { (juce::uint8) (0xe0 | channelNibble (channel)),
                                  (juce::uint8) (value & 0x7f),
                                  (juce::uint8) ((value / 128) & 0x7f) };
    juce::MidiBuffer buffer;
    buffer.addEvent (bytes, 3, 0);
    ports->sendNow (buffer);
}

void MidiCntrState::sendSysEx (const juce::uint8* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return;

    juce::MidiBuffer buffer;
    buffer.addEvent (bytes, size, 0);
    ports->sendNow (buffer);
}

void MidiCntrState::sendMessageNow (const juce::MidiMessage& message)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (message, 0);
    ports->sendNow (buffer);
}
