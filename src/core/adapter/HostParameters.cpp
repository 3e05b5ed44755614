// The host's parameters: names, scales, value texts and the conversions between host and synth values.
#include "core/adapter/HostParameters.h"

#include "core/engine/SettingsList.h"
#include "model/DSI_Program.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
// Pitch bend as the host sets it runs to 16363, not 16383.
constexpr int pitchBendScale = 16363;
constexpr int bankScale = 2;
constexpr int sevenBitScale = 127;
constexpr int defaultVolume = 100;

// Rounds to the nearest integer, a half to the even one (62.5 gives 62, 63.5 gives 64).
int roundHalfToEven (float value) noexcept
{
    return (int) std::nearbyint (value);
}

// The program bytes that have no name of their own in the synth's parameter list.
constexpr int soundCategoryByte = 117;

juce::String unnamedProgramByteName (int index)
{
    if (index == soundCategoryByte)
        return "Sound Category";

    if (index == 99 || index == 100 || (index >= 111 && index <= 119))
        return "Program Byte " + juce::String (index);

    return {};
}

/** What the calling thread knows of the blocks it has run: its own serial, and the instances
    (their serials) whose blocks it took over, the one it took last first; 0 where none. Each
    thread has its own, and starts with none.

    Initial-exec storage: part of the thread's static block, which the C library makes with
    the thread and frees with it, even in a library loaded at run time (as a plug-in is).
    Reaching it is one load relative to the thread pointer, where the general model would
    allocate the library's block, under the loader's lock, on each thread's first touch:
    the audio thread's first block must not. A library loaded at run time takes its static
    block from the C library's small reserve for such libraries, which every other one loaded
    with initial-exec storage shares: ours stays at 32 bytes.
*/
struct BlockThreadMarks
{
    juce::uint32 thread;
    std::array<juce::uint32, HostParameters::marksPerThread> instances;
};

static_assert (std::is_trivially_destructible_v<BlockThreadMarks>, "nothing to run as a thread ends");
static_assert (sizeof (BlockThreadMarks) <= 32, "the C library's static reserve is shared by every plug-in");

thread_local BlockThreadMarks blockThreadMarks __attribute__ ((tls_model ("initial-exec"))) {};

juce::uint32 newInstanceSerial() noexcept
{
    static std::atomic<juce::uint32> last { 0 };
    return ++last;
}

/** A serial for the calling thread, given on its first block: an atomic add, without lock,
    allocation or system call. No two threads get the same one before the count has gone
    round its 32 bits, which takes four billion threads that run blocks; it never gives 0
    (a thread without one) nor noBlockThread.
*/
juce::uint32 newThreadSerial (juce::uint32 noBlockThread) noexcept
{
    static std::atomic<juce::uint32> last { 0 };
    juce::uint32 serial;

    do
        serial = last.fetch_add (1, std::memory_order_relaxed) + 1;
    while (serial == 0 || serial == noBlockThread);

    return serial;
}
} // namespace

HostParameters::HostParameters (MidiCntrState& s) : state (s), serial (newInstanceSerial())
{
    for (auto& value : hostValues)
        value = 0;

    hostValues[HostParameterIndex::volume] = defaultVolume;
}

bool HostParameters::isSynthParameter (int index) noexcept
{
    return juce::isPositiveAndBelow (index, HostParameterIndex::numSynthParameters);
}

bool HostParameters::isHostParameter (int index) noexcept
{
    return juce::isPositiveAndBelow (index, HostParameterIndex::count);
}

int HostParameters::getScale (int index) const noexcept
{
    if (isSynthParameter (index))
        return state.parameterTables().paramMax[index];

    switch (index)
    {
        case HostParameterIndex::bank:       return bankScale;
        case HostParameterIndex::pitchBend:  return pitchBendScale;
        default:                             return isHostParameter (index) ? sevenBitScale : 0;
    }
}

int HostParameters::toStoredValue (int index, float normalisedValue) const noexcept
{
    if (std::isnan (normalisedValue))
        normalisedValue = 0.0f;

    const float product = (float) getScale (index) * juce::jlimit (0.0f, 1.0f, normalisedValue);
    return roundHalfToEven (product);
}

int HostParameters::getStoredValue (int index) const noexcept
{
    if (isSynthParameter (index))
        return (int) state.bankStore().pluginBank().getEditBufferByte (index);

    return isHostParameter (index) ? hostValues[(size_t) index].load() : 0;
}

int HostParameters::getValueInRange (int index) const noexcept
{
    return toValueInRange (index, getStoredValue (index));
}

float HostParameters::getNormalisedValue (int index) const noexcept
{
    return toNormalisedValue (index, getValueInRange (index));
}

int HostParameters::toValueInRange (int index, int storedValue) const noexcept
{
    return juce::jlimit (0, juce::jmax (0, getScale (index)), storedValue);
}

float HostParameters::toNormalisedValue (int index, int valueInRange) const noexcept
{
    const int scale = getScale (index);
    return scale > 0 ? (float) valueInRange / (float) scale : 0.0f;
}

void HostParameters::noteReported (int index, int value, juce::uint32 revision) noexcept
{
    if (! isSynthParameter (index))
        return;

    auto& next = nextReport[(size_t) index];
    reports[(size_t) index][next].store (Report::pack (value, revision, blocksProcessed.load (std::memory_order_relaxed)));
    next = (juce::uint8) ((next + 1) % reportsKept);
}

bool HostParameters::isEchoOfAnotherSound (int index, int value, juce::uint32 currentRevision) const noexcept
{
    if (! isSynthParameter (index))
        return false;

    // Between blocks the host sets what it means to set.
    if (! isBlockThread() && ! isReportingOnThisThread (index))
        return false;

    const auto block = blocksProcessed.load (std::memory_order_relaxed);

    for (const auto& slot : reports[(size_t) index])
    {
        const auto report = slot.load();

        if ((report & Report::present) != 0
             && Report::valueOf (report) == value
             && Report::revisionOf (report) != (currentRevision & Report::revisionMask)
             && ((block - Report::blockOf (report)) & Report::blockMask) <= echoBlocks)
            return true;
    }

    return false;
}

void HostParameters::forgetReports() noexcept
{
    for (auto& parameter : reports)
        for (auto& slot : parameter)
            slot.store (0);
}

void HostParameters::noteBlockProcessed() noexcept
{
    // The thread ran this instance's last block too, as a host's audio thread always does
    // while the host runs the project's blocks on one thread, however many instances it holds.
    if (lastBlockThread.load (std::memory_order_relaxed) != blockThreadMarks.thread)
        takeBlocksOnThisThread();

    blocksProcessed.store (blocksProcessed.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void HostParameters::takeBlocksOnThisThread() noexcept
{
    auto& marks = blockThreadMarks;

    if (marks.thread == 0)
        marks.thread = newThreadSerial (noBlockThread);

    lastBlockThread.store (marks.thread, std::memory_order_relaxed);

    // This instance comes first, and those before it move down one: over its old place, or,
    // for a thread new to it, over the one it took the longest ago.
    auto& instances = marks.instances;
    const auto found = std::find (instances.begin(), instances.end(), serial);
    const auto freed = found != instances.end() ? found : instances.end() - 1;
    std::move_backward (instances.begin(), freed, freed + 1);
    instances[0] = serial;
}

bool HostParameters::isBlockThread() const noexcept
{
    const auto& marks = blockThreadMarks;

    return lastBlockThread.load (std::memory_order_relaxed) == marks.thread
            || std::find (marks.instances.begin(), marks.instances.end(), serial) != marks.instances.end();
}

bool HostParameters::isReportingOnThisThread (int index) const noexcept
{
    return reportingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId()
            && reportingIndex.load (std::memory_order_relaxed) == index;
}

HostParameters::ReportInProgress::ReportInProgress (HostParameters& owner, int index) noexcept
    : parameters (owner),
      previousIndex (owner.reportingIndex.load (std::memory_order_relaxed)),
      previousThread (owner.reportingThread.load (std::memory_order_relaxed))
{
    parameters.reportingIndex.store (index, std::memory_order_relaxed);
    parameters.reportingThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

HostParameters::ReportInProgress::~ReportInProgress()
{
    parameters.reportingThread.store (previousThread, std::memory_order_relaxed);
    parameters.reportingIndex.store (previousIndex, std::memory_order_relaxed);
}

bool HostParameters::exchangeHostValue (int index, int value) noexcept
{
    return isHostParameter (index) && ! isSynthParameter (index)
            && hostValues[(size_t) index].exchange (value) != value;
}

void HostParameters::noteEchoDropped (int index, int value) noexcept
{
    setValueKnownToHost (index, value);
    echoesDropped.store (true);
}

int HostParameters::getValueKnownToHost (int index) const noexcept
{
    return isHostParameter (index) ? knownToHost[(size_t) index].load() : 0;
}

void HostParameters::setValueKnownToHost (int index, int value) noexcept
{
    if (isHostParameter (index))
        knownToHost[(size_t) index] = value;
}

void HostParameters::takeCurrentValuesAsKnown() noexcept
{
    for (int i = 0; i < HostParameterIndex::count; ++i)
        knownToHost[(size_t) i] = getValueInRange (i);
}

bool HostParameters::hasValuesUnknownToHost() const noexcept
{
    for (int i = 0; i < HostParameterIndex::count; ++i)
        if (knownToHost[(size_t) i] != getValueInRange (i))
            return true;

    return false;
}

juce::String HostParameters::getName (int index) const
{
    if (isSynthParameter (index))
    {
        // The model's table leaves some program bytes without a name; a host shows every
        // parameter by its name, and some refuse a plug-in with an empty one.
        const auto name = ParDes::getParameterName (index);
        return name.isNotEmpty() ? name : unnamedProgramByteName (index);
    }

    switch (index)
    {
        case HostParameterIndex::program:           return "PROGRAM";
        case HostParameterIndex::modWheel:          return "MOD WHEEL";
        case HostParameterIndex::volume:            return "VOLUME";
        case HostParameterIndex::bank:              return "BANK";
        case HostParameterIndex::pitchBend:         return "PITCHBEND";
        case HostParameterIndex::channelPressure:   return "CHANNELPRESS";
        default:                                    break;
    }

    if (index >= HostParameterIndex::firstController && index < HostParameterIndex::firstAftertouch)
        return "CC# " + juce::String (index - HostParameterIndex::firstController);

    if (index >= HostParameterIndex::firstAftertouch && index < HostParameterIndex::pitchBend)
        return "AT# " + juce::String (index - HostParameterIndex::firstAftertouch);

    return {};
}

juce::String HostParameters::getTextForValue (int index, int value) const
{
    if (isSynthParameter (index))
        return ParDes::getValueText (state.parameterTables().paramTextKind[index], value);

    if (index == HostParameterIndex::bank)
        return ProgramLocation::bankLetter (value);

    if (index == HostParameterIndex::program)
    {
        // The location and the name in the synth bank last chosen: "B:010 Name".
        const int bank = hostValues[HostParameterIndex::bank];
        juce::String name;

        if (juce::isPositiveAndBelow (bank, BankStore::numSynthBanks))
            name = state.bankStore().synthBank (bank).getProgramName (value);

        return ProgramLocation::text (bank, value) + " " + name;
    }

    return isHostParameter (index) ? juce::String (value) : juce::String();
}

float HostParameters::getValueForText (int index, const juce::String& text, float fallback) const
{
    const int scale = juce::jmax (1, getScale (index));
    const auto trimmed = text.trim();

    if (isSynthParameter (index))
    {
        for (int value = 0; value <= scale; ++value)
            if (getTextForValue (index, value).trim() == trimmed)
                return (float) value / (float) scale;
    }
    else if (index == HostParameterIndex::bank && trimmed.length() == 1)
    {
        return (float) juce::jlimit (0, scale, (int) trimmed[0] - 'A') / (float) scale;
    }
    else if (index == HostParameterIndex::program && trimmed.containsChar (':'))
    {
        // "A:006" is program 5. The number may be anything a user types: it is read without
        // overflowing and kept within the range.
        const auto number = (juce::int64) SettingsList::toInt (trimmed.fromFirstOccurrenceOf (":", false, false));
        return (float) juce::jlimit ((juce::int64) 0, (juce::int64) scale, number - 1) / (float) scale;
    }

    if (trimmed.containsOnly ("-0123456789") && trimmed.containsAnyOf ("0123456789"))
        return (float) juce::jlimit (0, scale, SettingsList::toInt (trimmed)) / (float) scale;

    return fallback;
}

float HostParameters::getDefaultValue (int index) const
{
    const int scale = getScale (index);

    if (scale <= 0)
        return 0.0f;

    if (isSynthParameter (index))
    {
        static const DSI_Program defaultProgram;
        return juce::jlimit (0.0f, 1.0f, (float) defaultProgram.data[index] / (float) scale);
    }

    return index == HostParameterIndex::volume ? (float) defaultVolume / (float) scale : 0.0f;
}
