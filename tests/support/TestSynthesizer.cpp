// The test synthesizer: its programs, globals and answers on the wire.
#include "TestSynthesizer.h"

#include "model/DSI_Program.h"
#include "model/DsiPacking.h"
#include "model/ParameterTables.h"

#include <algorithm>

namespace
{
    constexpr int firstGlobalNrpn = 384;
    // The cap applies only while a SysEx is being collected. Once reached, the next data byte
    // drops the whole SysEx.
    constexpr int maxSysexSize = 1024;      // longer than any message the synth knows

    struct GlobalRow
    {
        int nrpn;
        int largest;
    };

    // Index = position in the global dump.
    constexpr GlobalRow globalRows[TestSynthesizer::numGlobals] = {
        { 384, 24 }, { 385, 100 }, { 386, 16 }, { 388, 3 }, { 390, 2 }, { 391, 3 },
        { 394, 1 }, { 395, 1 }, { 406, 1 }, { 387, 6 }, { 389, 1 }, { 400, 1 },
        { 404, 2 }, { 397, 3 }, { 396, 3 }, { 393, 1 }, { 399, 3 }, { 398, 3 }
    };

    const ParameterTables& tables()
    {
        // Built once on first use and shared. In C++11 and later, initialising a function-local
        // static is thread-safe.
        static const ParameterTables t = []
        {
            ParameterTables built;
            built.build();
            return built;
        }();
        return t;
    }

    /** The synth's own NRPN numbering: each sound parameter claims its number (later ones
        winning where two share one), and 117..199 address their bytes directly.
    */
    const std::array<int, ParameterTables::numParameters>& nrpnMap()
    {
        static const auto map = []
        {
            std::array<int, ParameterTables::numParameters> m;
            m.fill (-1);

            // Entries are written in parameter order, so where two parameters name the same NRPN,
            // the one with the higher index overwrites the other.
            for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
                m[(size_t) kParameterRows[i].nrpn] = i;

            // Numbers from categoryIndex onward that no parameter claimed map to the byte of the
            // same index. Numbers below it stay -1 unless claimed.
            for (int n = ProgramImage::categoryIndex; n < ParameterTables::numParameters; ++n)
                if (m[(size_t) n] < 0)
                    m[(size_t) n] = n;

            return m;
        }();
        return map;
    }

    int nrpnForParameter (int index)
    {
        const auto& map = nrpnMap();
        // Returns the lowest NRPN number that maps to this index. A parameter that lost a shared
        // number to a later one is not found, so it returns -1 and turnParameter() ignores it.
        const auto it = std::find (map.begin(), map.end(), index);
        return it == map.end() ? -1 : (int) (it - map.begin());
    }

    bool inRange (int index, int value)
    {
        return value >= tables().paramMin[index] && value <= tables().paramMax[index];
    }

    int dataBytesFor (juce::uint8 channelStatus)
    {
        const auto type = channelStatus & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte. Every other
        // channel message carries two.
        return type == 0xC0 || type == 0xD0 ? 1 : 2;
    }
}

//==============================================================================
TestSynthesizer::TestSynthesizer()
{
    for (int b = 0; b < numBanks; ++b)
        for (int p = 0; p < numPrograms; ++p)
            banks[(size_t) b][(size_t) p] = makeTestProgram (b, p);

    editBuffer = banks[0][0];
    // Position 2 is channelGlobal; value 1 makes the synth listen and send on channel 1 only.
    globals = { 12, 50, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0 };
}

TestSynthesizer::Image TestSynthesizer::makeTestProgram (int bank, int program)
{
    DSI_Program base;
    Image image {};
    std::copy_n (base.data.begin(), std::min (base.data.size(), (int) image.size()), image.begin());

    // Example: bank 1, program 5 gives n = 133. Oscillator 1 becomes 12 and filter frequency 69.
    // Envelope amount becomes 931 % 255 = 166, tempo 30 + 133 = 163, and the name "B006 Test".
    const int n = bank * numPrograms + program;
    image[0] = (juce::uint8) (n % 121);                 // oscillator 1 frequency
    image[20] = (juce::uint8) ((n * 3) % 165);          // filter frequency, up to 164
    image[25] = (juce::uint8) ((n * 7) % 255);          // filter envelope amount, up to 254
    image[101] = (juce::uint8) (30 + n % 221);          // tempo 30..250
    image[ProgramImage::categoryIndex] = (juce::uint8) (n % ProgramImage::numSoundCategories);

    // Each program gets a different sequence on track 0, with step s holding (n + s) mod 128.
    for (int step = 0; step < ProgramImage::numSequencerSteps; ++step)
        image[(size_t) ProgramImage::sequencerStepIndex (0, step)] = (juce::uint8) ((n + step) % 128);

    const auto name = juce::String::charToString ((juce::juce_wchar) ('A' + bank))
                        + juce::String (program + 1).paddedLeft ('0', 3) + " Test";
    ProgramImage::writeName (image.data(), image.size(), name);
    return image;
}

int TestSynthesizer::parameterForNrpn (int nrpn)
{
    return nrpn >= 0 && nrpn < ParameterTables::numParameters ? nrpnMap()[(size_t) nrpn] : -1;
}

int TestSynthesizer::globalForNrpn (int nrpn)
{
    for (int i = 0; i < numGlobals; ++i)
        if (globalRows[i].nrpn == nrpn)
            return i;

    return -1;
}

void TestSynthesizer::setOutput (Output newOutput)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    output = std::move (newOutput);
}

//==============================================================================
void TestSynthesizer::receive (const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        // Bytes are parsed under the lock, and any answers land in the outbox. flush() runs after
        // the lock's scope so the output callback is never called with this method's lock held.
        received.push_back (message);

        const auto* bytes = message.getRawData();
        for (int i = 0; i < message.getRawDataSize(); ++i)
            handleByte (bytes[i]);
    }
    flush();
}

void TestSynthesizer::receiveBytes (const juce::uint8* bytes, int size)
{
    if (bytes != nullptr && size > 0)
        receive (juce::MidiMessage (bytes, size));
}

void TestSynthesizer::handleByte (juce::uint8 byte)
{
    if (byte >= 0xF8)       // realtime: may sit anywhere, changes nothing here
        return;

    if (byte == DsiPacking::sysexStart)
    {
        // A new F0 restarts collection even if an earlier SysEx was unfinished. It also clears
        // running status, so data bytes after the SysEx are ignored until a new status byte
        // arrives.
        sysex.assign (1, byte);
        inSysex = true;
        runningStatus = 0;
        return;
    }

    if (byte == DsiPacking::sysexEnd)
    {
        // A stray F7 with no SysEx open is dropped without effect.
        if (inSysex)
        {
            sysex.push_back (byte);
            handleSysex();
        }
        inSysex = false;
        sysex.clear();
        return;
    }

    if (byte >= 0x80)       // any other status abandons an unfinished SysEx
    {
        inSysex = false;
        sysex.clear();
        // Channel status becomes running status, so later data bytes without a status byte still
        // form messages. System common status sets it to 0, and its data bytes are dropped at the
        // runningStatus check.
        runningStatus = byte < 0xF0 ? byte : 0;     // system common (and its data) is skipped
        dataCount = 0;
        return;
    }

    if (inSysex)
    {
        if ((int) sysex.size() < maxSysexSize)
        {
            sysex.push_back (byte);
        }
        else
        {
            inSysex = false;
            sysex.clear();
        }
        return;
    }

    if (runningStatus == 0)
        return;

    // dataCount is reset whenever a message completes or a status byte arrives, so it never
    // exceeds 2 here.
    data[dataCount++] = byte;

    if (dataCount == dataBytesFor (runningStatus))
    {
        handleChannelMessage (runningStatus, data[0], dataCount > 1 ? data[1] : 0);
        dataCount = 0;
    }
}

void TestSynthesizer::handleChannelMessage (juce::uint8 status, juce::uint8 d1, juce::uint8 d2)
{
    // Status low nibble 0..15 becomes channel 1..16. Messages on other channels are ignored unless
    // the channel global is 0.
    if (! listensOn ((status & 0x0F) + 1))
        return;

    switch (status & 0xF0)
    {
        case 0xB0:
            handleController (d1, d2);
            break;

        case 0xC0:
            // Program change loads from the bank last chosen by controller 32, so the bank must be
            // selected first.
            currentProgram = d1;
            editBuffer = banks[(size_t) currentBank][(size_t) currentProgram];
            break;

        default:        // notes, wheels and pressure make sound, nothing else
            break;
    }
}

void TestSynthesizer::handleController (int controller, int value)
{
    switch (controller)
    {
        // Only controller 38 applies an edit, combining the latest 99, 98 and 6 values. Example:
        // 99=3, 98=1, 6=0, 38=60 applies value 60 to NRPN 3 × 128 + 1 = 385.
        case 99: nrpnMsb = value; break;
        case 98: nrpnLsb = value; break;
        case 6:  dataMsb = value; break;
        case 38: applyNrpn (nrpnMsb * 128 + nrpnLsb, dataMsb * 128 + value); break;

        case 32:
            // Bank values 3 and above are ignored, leaving the previous bank selected.
            if (value < numBanks)
                currentBank = value;
            break;

        default:
            break;
    }
}

void TestSynthesizer::applyNrpn (int number, int value)
{
    // A number with a parameter entry is treated as a parameter edit even if the value is out of
    // range. Only numbers without one are looked up among the globals.
    if (const int index = parameterForNrpn (number); index >= 0)
    {
        if (inRange (index, value))
            editBuffer[(size_t) index] = (juce::uint8) value;
    }
    else if (const int g = globalForNrpn (number); g >= 0)
    {
        if (value <= globalRows[g].largest)
            globals[(size_t) g] = value;
    }
}

void TestSynthesizer::handleSysex()
{
    using namespace DsiPacking;
    const auto size = (int) sysex.size();

    // Shorter messages are ignored before any index is read, because every accepted kind is at
    // least shortRequestSize bytes long.
    if (size < shortRequestSize || sysex[1] != dsiManufacturerId || sysex[2] != mophoKeyboardDeviceId)
        return;

    switch (sysex[3])
    {
        case programRequestMessage:
            // The program byte needs no range check: every byte after F0 is below 0x80, since a
            // status byte abandons the SysEx, so it is always 0..127.
            if (size == programRequestSize && sysex[4] < numBanks)
            {
                const auto& image = banks[sysex[4]][sysex[5]];
                answer (makeProgramDump (sysex[4], sysex[5], image.data(), image.size()));
            }
            break;

        case editBufferRequestMessage:
            if (size == shortRequestSize)
                answer (makeEditBufferDump (editBuffer.data(), editBuffer.size()));
            break;

        case globalParametersRequestMessage:
            if (size == shortRequestSize)
            {
                const juce::uint8 header[] = { sysexStart, dsiManufacturerId, mophoKeyboardDeviceId,
                                               globalParametersDataMessage };
                // 4 header bytes, 18 values × 2 nibbles and F7 make 41 bytes. Example: 24 is sent
                // as 08 01.
                juce::MemoryBlock dump (header, sizeof (header));

                for (auto v : globals)
                {
                    const juce::uint8 nibbles[] = { (juce::uint8) (v & 0x0F), (juce::uint8) ((v >> 4) & 0x0F) };
                    dump.append (nibbles, 2);
                }

                dump.append (&sysexEnd, 1);
                answer (dump);
            }
            break;

        case programDataMessage:
            if (size == programDumpSize && sysex[4] < numBanks)
            {
                // The slot is overwritten with the unpacked image. It is not copied into the edit
                // buffer.
                const auto image = unpackDsiData (sysex.data() + programDumpDataOffset, packedSize);
                std::copy (image.begin(), image.end(), banks[sysex[4]][sysex[5]].begin());
            }
            break;

        case editBufferDataMessage:
            if (size == editBufferDumpSize)
            {
                const auto image = unpackDsiData (sysex.data() + editBufferDumpDataOffset, packedSize);
                std::copy (image.begin(), image.end(), editBuffer.begin());
            }
            break;

        default:
            break;
    }
}

//==============================================================================
void TestSynthesizer::turnParameter (int index, int value)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        const int nrpn = nrpnForParameter (index);

        // The value is checked against the parameter's table range before anything changes. A
        // parameter without its own NRPN number is never set.
        if (nrpn < 0 || ! inRange (index, value))
            return;

        editBuffer[(size_t) index] = (juce::uint8) value;
        queueNrpn (nrpn, value);
    }
    flush();
}

void TestSynthesizer::changeGlobal (int index, int value)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);

        if (index < 0 || index >= numGlobals || value < 0 || value > globalRows[index].largest)
            return;

        globals[(size_t) index] = value;
        queueNrpn (globalRows[index].nrpn, value);
    }
    flush();
}

void TestSynthesizer::selectProgram (int bank, int program)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);

        if (bank < 0 || bank >= numBanks || program < 0 || program >= numPrograms)
            return;

        currentBank = bank;
        currentProgram = program;
        editBuffer = banks[(size_t) bank][(size_t) program];
        // Bank select goes out before program change because a receiver loads the program from the
        // bank it last saw.
        queue (juce::MidiMessage::controllerEvent (outputChannel(), 32, bank));
        queue (juce::MidiMessage::programChange (outputChannel(), program));
    }
    flush();
}

void TestSynthesizer::sendNoteOn (int note, int velocity)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        queue (juce::MidiMessage::noteOn (outputChannel(), note & 0x7F, (juce::uint8) (velocity & 0x7F)));
    }
    flush();
}

void TestSynthesizer::sendNoteOff (int note)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        queue (juce::MidiMessage::noteOff (outputChannel(), note & 0x7F));
    }
    flush();
}

void TestSynthesizer::sendController (int controller, int value)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        queue (juce::MidiMessage::controllerEvent (outputChannel(), controller & 0x7F, value & 0x7F));
    }
    flush();
}

void TestSynthesizer::sendPitchWheel (int value)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        // Clamped rather than masked, so 20000 is sent as 16383.
        queue (juce::MidiMessage::pitchWheel (outputChannel(), juce::jlimit (0, 16383, value)));
    }
    flush();
}

void TestSynthesizer::sendNrpn (int number, int value)
{
    {
        const std::lock_guard<std::recursive_mutex> sl (lock);
        queueNrpn (number, value);
    }
    flush();
}

void TestSynthesizer::queueNrpn (int number, int value)
{
    const int ch = outputChannel();
    // The number and value are split into 7-bit halves. Example: NRPN 385, value 200 sends 99=3,
    // 98=1, 6=1, 38=72.
    queue (juce::MidiMessage::controllerEvent (ch, 99, (number >> 7) & 0x7F));
    queue (juce::MidiMessage::controllerEvent (ch, 98, number & 0x7F));
    queue (juce::MidiMessage::controllerEvent (ch, 6, (value >> 7) & 0x7F));
    queue (juce::MidiMessage::controllerEvent (ch, 38, value & 0x7F));
}

int TestSynthesizer::outputChannel() const noexcept
{
    // Global 0 means listen on all channels, which has no single sending channel, so sending falls
    // back to channel 1. Out-of-range values are clamped into 1..16.
    return juce::jlimit (1, 16, globals[channelGlobal]);
}

bool TestSynthesizer::listensOn (int channel) const noexcept
{
    return globals[channelGlobal] == 0 || globals[channelGlobal] == channel;
}

//==============================================================================
void TestSynthesizer::dropAnswers (int count)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    // Only drop counts down over several answers. The other faults are cleared together by the
    // first answer that is not dropped.
    faults.drop = std::max (0, count);
}

void TestSynthesizer::splitNextAnswer (int chunkSize)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    faults.chunkSize = std::max (0, chunkSize);
}

void TestSynthesizer::corruptNextAnswer (int byteIndex, juce::uint8 value)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    faults.corruptIndex = byteIndex;
    faults.corruptValue = value;
}

void TestSynthesizer::truncateNextAnswer (int length)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    faults.truncateLength = std::max (0, length);
}

void TestSynthesizer::interleaveInNextAnswer (int position, const juce::MidiMessage& intruder)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    faults.interleavePosition = std::max (0, position);
    faults.intruder = intruder;
}

void TestSynthesizer::answer (const juce::MemoryBlock& block)
{
    // A dropped answer consumes one count and returns early, so faults armed at the same time stay
    // armed for the next answer that is sent.
    if (faults.drop > 0)
    {
        --faults.drop;
        return;
    }

    const auto* start = static_cast<const juce::uint8*> (block.getData());
    std::vector<juce::uint8> bytes (start, start + block.getSize());

    // Truncation is applied before corruption, so a corrupt index beyond the truncated length has
    // no effect.
    if (faults.truncateLength >= 0)
        bytes.resize (std::min (bytes.size(), (size_t) faults.truncateLength));

    if (faults.corruptIndex >= 0 && (size_t) faults.corruptIndex < bytes.size())
        bytes[(size_t) faults.corruptIndex] = faults.corruptValue;

    // The split point is clamped to the answer's length. Positions at or past the end place the
    // intruder after the whole answer.
    const auto split = std::min (bytes.size(), (size_t) std::max (0, faults.interleavePosition));
    const bool interleave = faults.interleavePosition >= 0;
    // Without splitting, the whole answer is one chunk. The minimum of 1 keeps the loop step above
    // zero for an empty answer.
    const int chunk = faults.chunkSize > 0 ? faults.chunkSize : (int) std::max ((size_t) 1, bytes.size());

    const auto queueChunked = [&] (size_t from, size_t to)
    {
        // Chunking restarts at the split point. Example: 300 bytes, chunk 128 and intruder at 10
        // give 10, intruder, 128, 128, 34.
        for (auto pos = from; pos < to; pos += (size_t) chunk)
            queue (bytes.data() + pos, (int) std::min ((size_t) chunk, to - pos));
    };

    if (interleave)
    {
        queueChunked (0, split);
        queue (faults.intruder);
        queueChunked (split, bytes.size());
    }
    else
    {
        queueChunked (0, bytes.size());
    }

    // Resetting restores the defaults: drop 0, no chunking, and -1 markers that disable corrupt,
    // truncate and interleave.
    faults = {};
}

void TestSynthesizer::queue (const juce::uint8* bytes, int size)
{
    if (size > 0)
        queue (juce::MidiMessage (bytes, size));
}

void TestSynthesizer::queue (const juce::MidiMessage& message)
{
    // sent logs every message, even when no output is set, so tests can inspect it regardless.
    sent.push_back (message);
    outbox.push_back (message);
}

void TestSynthesizer::flush()
{
    std::unique_lock<std::recursive_mutex> sl (lock);

    // A re-entrant call from inside the output callback, or a call on another thread, returns at
    // once. The loop that is already running sends whatever they queued, so a bank transfer loops
    // rather than recursing.
    if (delivering)     // an outer flush (this or another thread) is sending: it takes these too
        return;

    delivering = true;

    while (! outbox.empty())
    {
        const auto message = outbox.front();
        outbox.pop_front();
        // Copying output under the lock lets setOutput() run while the callback executes without
        // changing the callback in use.
        const auto out = output;

        // The lock is released around the callback so it can call receive() or other methods, from
        // this thread or another, without deadlock.
        sl.unlock();
        if (out)
            out (message);
        sl.lock();
    }

    delivering = false;
}

//==============================================================================
TestSynthesizer::Image TestSynthesizer::getProgram (int bank, int program) const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    // at() throws std::out_of_range for a bank or program outside the arrays. No clamping is done.
    return banks.at ((size_t) bank).at ((size_t) program);
}

void TestSynthesizer::setProgram (int bank, int program, const Image& image)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    banks.at ((size_t) bank).at ((size_t) program) = image;
}

TestSynthesizer::Image TestSynthesizer::getEditBuffer() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return editBuffer;
}

void TestSynthesizer::setEditBuffer (const Image& image)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    editBuffer = image;
}

int TestSynthesizer::getGlobal (int index) const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return globals.at ((size_t) index);
}

void TestSynthesizer::setGlobal (int index, int value)
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    // Unlike changeGlobal(), this sends nothing and skips the range check. Only the array bounds
    // are enforced, through at().
    globals.at ((size_t) index) = value;
}

int TestSynthesizer::getCurrentBank() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return currentBank;
}

int TestSynthesizer::getCurrentProgram() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return currentProgram;
}

std::vector<juce::MidiMessage> TestSynthesizer::getReceived() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return received;
}

std::vector<juce::MidiMessage> TestSynthesizer::getSent() const
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    return sent;
}

void TestSynthesizer::clearLogs()
{
    const std::lock_guard<std::recursive_mutex> sl (lock);
    // Only the logs are cleared. Queued output, parser state and armed faults are untouched.
    received.clear();
    sent.clear();
}
