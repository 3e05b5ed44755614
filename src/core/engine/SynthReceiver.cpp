// The synth receiver: everything that arrives from the synth on the open MIDI input.
#include "core/engine/SynthReceiver.h"

#include "core/engine/BankStore.h"
#include "core/engine/EventHub.h"
#include "core/engine/HostParameterIndex.h"
#include "core/engine/MidiControllers.h"
#include "core/engine/SettingsStore.h"
#include "core/engine/SynthLink.h"
#include "model/DsiPacking.h"
#include "model/ParameterTables.h"

namespace
{
// Received NRPNs 384..406 are the synth's global settings: entry i, for NRPN 384 + i, is the
// row of the global parameters; -1 marks the ones that are ignored on receipt.
constexpr int firstGlobalNrpn = 384;
constexpr int kNrpnToGlobalIndex[] = { 0, 1, 2, 9, 3, 10, 4, 5, -1, -1, 6, 7,
                                       14, 13, 17, 16, 11, -1, -1, -1, 12, -1, 8 };
constexpr int numGlobalNrpns = (int) (sizeof (kNrpnToGlobalIndex) / sizeof (kNrpnToGlobalIndex[0]));

// From this number on, a received NRPN addresses no parameter of a program.
constexpr int firstNonProgramNrpn = 380;

bool isRealtimeByte (juce::uint8 byte) noexcept    { return byte >= 0xF8; }

// Whether a SysEx message carries the header this synth sends with every dump: F0, the
// maker (01), the synth (27) and the given command, and ends with F7.
bool isOurSysex (const juce::uint8* data, int size, juce::uint8 command) noexcept
{
    return data != nullptr && size >= 5
        && data[0] == DsiPacking::sysexStart
        && data[1] == DsiPacking::dsiManufacturerId
        && data[2] == DsiPacking::mophoKeyboardDeviceId
        && data[3] == command
        && data[size - 1] == DsiPacking::sysexEnd;
}

// Whether the bytes after the status byte of a channel message are all there and are data.
bool isWholeChannelMessage (const juce::uint8* bytes, int size) noexcept
{
    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (bytes[0]);

    if (size < length)
        return false;

    for (int i = 1; i < length; ++i)
        if (bytes[i] >= 0x80)
            return false;

    return true;
}
} // namespace

//==============================================================================
SynthReceiver::SynthReceiver (SynthLink& l, SettingsStore& s, BankStore& b, EventHub& e,
                              const ParameterTables& t)
    : link (l), settings (s), banks (b), events (e), tables (t)
{
}

void SynthReceiver::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    takeNrpnReceiveReset();

    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (bytes == nullptr || size <= 0)
        return;

    const auto status = bytes[0];

    if (status >= 0x80 && status < 0xF0)
    {
        // A channel status byte ends any SysEx that was still waiting for its F7.
        sysexBuffer.clearQuick();

        if (isWholeChannelMessage (bytes, size))
            handleChannelMessage (bytes);

        return;
    }

    // SysEx, a piece of one, or a system message.
    assembleSysex (bytes, size);
}

void SynthReceiver::takeNrpnReceiveReset() noexcept
{
    // Only this thread writes the registers: another one asks, and it is done here.
    static_assert (noReceivedNrpn * 128 + noReceivedNrpn >= firstGlobalNrpn + numGlobalNrpns,
                   "the number after a reset addresses nothing");

    if (nrpnReceiveResetPending.exchange (false))
    {
        rxNrpnMsb = noReceivedNrpn;
        rxNrpnLsb = noReceivedNrpn;
    }
}

void SynthReceiver::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double)
{
    // The input delivers the whole message once its F7 has arrived.
}

void SynthReceiver::handleChannelMessage (const juce::uint8* bytes)
{
    const juce::uint8 status = bytes[0];
    const int channel = (status & 0x0F) + 1;
    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
    const int d1 = length > 1 ? bytes[1] : 0;
    const int d2 = length > 2 ? bytes[2] : 0;
    const juce::MidiMessage message (bytes, length);

    switch (status & 0xF0)
    {
        case 0x90:
            if (d2 > 0)
            {
                mirrorIncomingMidi (message);
                events.postEvent (StateEvent::noteOn (channel, d1, d2));
                break;
            }

            [[fallthrough]];    // velocity 0 is a note off

        case 0x80:
            mirrorIncomingMidi (message);
            events.postEvent (StateEvent::noteOff (channel, d1));
            break;

        case 0xE0:
            mirrorIncomingMidi (message);
            events.postEvent (StateEvent::pitchWheel (channel, d2));
            break;

        case 0xA0:
        case 0xD0:
            mirrorIncomingMidi (message);
            break;

        case 0xC0:
            // Loads the editor's copy of that program; the synth is not asked for it.
            mirrorIncomingMidi (message);
            link.selectProgram (banks.getCurrentLocation().bank, d1, false, false);
            break;

        case 0xB0:
            switch (d1)
            {
                case MidiControllers::modWheel:
                    mirrorIncomingMidi (message);
                    events.postEvent (StateEvent::controller (channel, MidiControllers::modWheel, d2));
                    break;

                case MidiControllers::dataEntryMsb:  rxDataMsb = (juce::uint8) d2; break;
                case MidiControllers::nrpnLsb:       rxNrpnLsb = (juce::uint8) d2; break;
                case MidiControllers::nrpnMsb:       rxNrpnMsb = (juce::uint8) d2; break;

                case MidiControllers::bankSelect:
                    banks.setCurrentBank (d2);
                    mirrorIncomingMidi (message);
                    break;

                case MidiControllers::dataEntryLsb:
                    rxDataLsb = (juce::uint8) d2;
                    applyReceivedNrpn();
                    break;

                default:    // bank select MSB and the other controllers do not reach the host
                    break;
            }
            break;

        default:
            break;
    }
}

void SynthReceiver::applyReceivedNrpn()
{
    const int number = rxNrpnMsb * 128 + rxNrpnLsb;
    const int value = rxDataMsb * 128 + rxDataLsb;

    if (number >= firstNonProgramNrpn)
    {
        const int g = number - firstGlobalNrpn;

        if (juce::isPositiveAndBelow (g, numGlobalNrpns))
        {
            const int index = kNrpnToGlobalIndex[g];

            if (juce::isPositiveAndBelow (index, SettingsStore::numGlobalParams))
            {
                settings.setGlobalParam (index, value);
                events.postEvent (StateEvent::globalParameterChanged (index));
            }
        }

        return;
    }

    // The result may lie beyond the tables and the program image (up to 379): it is only
    // passed on as a host index, which the processor checks.
    events.queueHostChange (tables.parameterForReceivedNrpn (number), value);
}

//==============================================================================
void SynthReceiver::assembleSysex (const juce::uint8* bytes, int size)
{
    for (int i = 0; i < size; ++i)
    {
        const auto byte = bytes[i];

        if (isRealtimeByte (byte))      // clock and the like may sit anywhere in a SysEx
            continue;

        if (byte == DsiPacking::sysexStart)
        {
            sysexBuffer.ensureStorageAllocated (maxSysexSize);
            sysexBuffer.clearQuick();
            sysexBuffer.add (byte);
            continue;
        }

        if (sysexBuffer.isEmpty())      // no SysEx under way: stray bytes
            continue;

        if ((byte >= 0x80 && byte != DsiPacking::sysexEnd) || sysexBuffer.size() >= maxSysexSize)
        {
            // Another status byte ends the message unfinished; one that grows too long is
            // dropped. Either way, nothing more is collected until the next F0.
            sysexBuffer.clearQuick();
            continue;
        }

        sysexBuffer.add (byte);

        if (byte == DsiPacking::sysexEnd)
        {
            // Moved out of the buffer first, so that the buffer is free for whatever arrives
            // while it is handled.
            juce::Array<juce::uint8> complete;
            complete.swapWith (sysexBuffer);
            handleSysex (complete.getRawDataPointer(), complete.size());

            if (sysexBuffer.isEmpty())
            {
                complete.clearQuick();
                sysexBuffer.swapWith (complete);    // keeps the storage for the next one
            }
        }
    }
}

void SynthReceiver::handleSysex (const juce::uint8* data, int size)
{
    if (data == nullptr || size < 4)
        return;

    // Another device's SysEx on the same input (an identity reply too): only the synth's own
    // header counts.
    if (data[0] != DsiPacking::sysexStart || data[1] != DsiPacking::dsiManufacturerId
         || data[2] != DsiPacking::mophoKeyboardDeviceId)
        return;

    switch (data[3])
    {
        case DsiPacking::globalParametersDataMessage:
            if (isOurSysex (data, size, DsiPacking::globalParametersDataMessage))
                handleGlobalDump (data, size);
            break;

        case DsiPacking::programDataMessage:
        case DsiPacking::editBufferDataMessage:
            handleProgramDump (data, size);
            break;

        default:
            break;
    }
}

void SynthReceiver::handleGlobalDump (const juce::uint8* data, int size)
{
    // F0 01 27 0F, then each value as a low and a high nibble, then F7. Only whole pairs
    // before the F7 are values.
    const int numValues = juce::jmin (juce::jmax (0, (size - 5) / 2), SettingsStore::numGlobalParams);

    for (int i = 0; i < numValues; ++i)
        settings.setGlobalParam (i, data[4 + 2 * i] + 16 * data[5 + 2 * i]);

    link.setSynthOnline (true);

    if (link.isScanActive())
    {
        // The connection check found the synth: remember the step that reached it. The
        // message thread writes the file.
        const auto step = link.getScanStep();
        auto& list = settings.settings();
        const juce::ScopedLock sl (list.getLock());
        list.setItem (SettingsList::scanRoundItem, juce::String (step.round));
        list.setItem (SettingsList::scanAttemptItem, juce::String (step.attempt));
        settings.requestSave();
    }

    events.postEvent (StateEvent::SynthOnline {});
}

void SynthReceiver::handleProgramDump (const juce::uint8* data, int size)
{
    if (data == nullptr)
        return;

    // Told apart by size, and each must carry its own header: a message of the right length
    // from another device, or with the other dump's command, loads nothing.
    const bool isProgramDump = size == DsiPacking::programDumpSize;

    if (! isProgramDump && size != DsiPacking::editBufferDumpSize)
        return;

    if (! isOurSysex (data, size, isProgramDump ? DsiPacking::programDataMessage
                                                : DsiPacking::editBufferDataMessage))
        return;

    const int bank = isProgramDump ? data[4] : 0;
    const int program = isProgramDump ? data[5] : 0;

    if (isProgramDump && (bank >= BankStore::numSynthBanks || program >= Bank_Program::numSlots))
        return;

    const auto offset = isProgramDump ? DsiPacking::programDumpDataOffset : DsiPacking::editBufferDumpDataOffset;
    const auto image = unpackDsiData (data + offset, (size_t) DsiPacking::packedSize);

    const auto where = banks.getTransfer();

    if (isProgramDump && where.receiveMode)
    {
        banks.synthBank (bank).setProgram (program, image);
        banks.noteTransferred (bank, program);

        if (! where.running)
            return;

        events.postEvent (StateEvent::bankTransferProgress (bank, program));

        if (program < Bank_Program::numSlots - 1)
        {
            link.requestProgram (bank, program + 1);
        }
        else if (where.kind == BankTransferKind::receiveAllBanks && bank < BankStore::numSynthBanks - 1)
        {
            link.requestProgram (bank + 1, 0);
        }
        else
        {
            events.postEvent (StateEvent::ProgramStored {});
            events.postEvent (StateEvent::BankTransferEnded {});
        }

        return;
    }

    if (isProgramDump)
    {
        banks.setCurrentLocation (bank, program);
        banks.synthBank (bank).setProgram (program, image);
        events.postEvent (StateEvent::ProgramStored {});
    }

    banks.pluginBank().setEditBuffer (image);
    events.postEvent (StateEvent::EditBufferLoaded {});
}

//==============================================================================
void SynthReceiver::mirrorIncomingMidi (const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();

    if (bytes == nullptr || size <= 0 || bytes[0] < 0x80 || bytes[0] >= 0xF0
         || ! isWholeChannelMessage (bytes, size))
        return;

    const int d1 = bytes[1];
    const int d2 = size > 2 ? bytes[2] : 0;

    switch (bytes[0] & 0xF0)
    {
        case 0x80:
        case 0x90:  events.getHostNotes().add (message, (juce::int64) juce::Time::getMillisecondCounterHiRes()); break;
        case 0xB0:  events.queueHostChange (HostParameterIndex::firstController + d1, d2); break;
        case 0xA0:  events.queueHostChange (HostParameterIndex::firstAftertouch + d1, d2); break;
        case 0xD0:  events.queueHostChange (HostParameterIndex::channelPressure, d1); break;
        case 0xE0:  events.queueHostChange (HostParameterIndex::pitchBend, d2 * 128 + d1); break;
        case 0xC0:  events.queueHostChange (HostParameterIndex::program, d1); break;
        default:    break;
    }
}
