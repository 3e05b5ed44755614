// The binary format of kept changes that older versions wrote: its reader.
#include "core/engine/PendingChangesOlderFormat.h"

#include "core/engine/Fnv1a.h"
#include "core/engine/SettingsStore.h"
#include "model/Bank_Program.h"
#include "model/ProgramImage.h"
#include "model/ProgramLocation.h"

#include <map>
#include <string>

namespace
{
// The eight bytes every block of this format begins with; hasMark and the Reader compare them byte
// for byte, with no terminating zero.
constexpr char mark[8] = { 'V', 'k', 'P', 'e', 'n', 'd', '0', '1' };

// Each entry's first byte is one of these values, so the numbering must stay as written; a byte
// above notice makes read give nothing.
enum class Tag : juce::uint8
{
    end = 0,
    settingsItem,
    portItem,
    program,
    recordAdded,
    recordRemoved,
    recordRenamed,
    notice
};

// An image field (a program's, or an added, removed or renamed record's) is exactly this many
// bytes, with no length before it.
constexpr size_t imageSize = (size_t) ProgramImage::size;

// An item, a path or a detail of a notice: far longer than any of ours.
constexpr juce::uint32 maxTextBytes = 64 * 1024;

// The notices' kinds as that format numbered them: the files up to pendingChanges, the
// problems up to restored.
constexpr int numOlderFiles = (int) StateFile::pendingChanges + 1;
// Reader::index refuses any number at or above these counts, so the casts in readNotice only ever
// yield kinds the format knew.
constexpr int numOlderProblems = (int) FileProblem::restored + 1;

/** Reads fields from a block, never past its end; once a field is missing or out of its
    range, every later one fails too.
*/
class Reader
{
public:
    // A block shorter than the mark, or with another mark, starts failed; position still jumps
    // past the mark, but have() tests ok before subtracting, so it never computes size - position
    // with position beyond size.
    explicit Reader (const juce::MemoryBlock& block)
        : data (static_cast<const juce::uint8*> (block.getData())), size (block.getSize())
    {
        ok = size >= sizeof (mark) && std::memcmp (data, mark, sizeof (mark)) == 0;
        position = sizeof (mark);
    }

    bool isOk() const noexcept              { return ok; }
    // read's end entry requires this, so any bytes after the checksum reject the whole block.
    bool atEnd() const noexcept             { return position == size; }
    size_t getPosition() const noexcept     { return position; }
    const juce::uint8* getData() const noexcept { return data; }

    juce::uint8 byte()
    {
        // A failed read gives 0, which is also a valid tag and index, so callers test isOk rather
        // than the value.
        return have (1) ? data[position++] : 0;
    }

    juce::uint32 word()
    {
        if (! have (4))
            return 0;

        const auto value = juce::ByteOrder::littleEndianInt (data + position);
        position += 4;
        return value;
    }

    /** A number in 0..limit - 1. */
    int index (int limit)
    {
        const auto value = word();

        // Example: limit 82 accepts 0..81, while 82 fails the reader and the call returns 0.
        if (value >= (juce::uint32) limit)
            ok = false;

        return ok ? (int) value : 0;
    }

    juce::MemoryBlock image()
    {
        if (! have (imageSize))
            return {};

        juce::MemoryBlock block (data + position, imageSize);
        position += imageSize;
        return block;
    }

    juce::String text()
    {
        const auto length = word();

        // A stated length over maxTextBytes fails even when the block really holds that many
        // bytes.
        if (length > maxTextBytes || ! have (length))
        {
            ok = false;
            return {};
        }

        const auto* start = reinterpret_cast<const char*> (data + position);
        position += length;

        // An embedded zero byte or invalid UTF-8 fails the text; position has already moved on,
        // but with ok false nothing after it is read.
        if (std::memchr (start, 0, length) != nullptr || ! juce::CharPointer_UTF8::isValidString (start, (int) length))
        {
            ok = false;
            return {};
        }

        return juce::String::fromUTF8 (start, (int) length);
    }

private:
    bool have (size_t bytes)
    {
        // Once false, ok stays false, so every later field fails without reading.
        ok = ok && size - position >= bytes;
        return ok;
    }

    const juce::uint8* const data;
    const size_t size;
    size_t position = 0;
    bool ok = false;
};

// Fields come in file order: file, problem, path, moved-to path, detail. On a failed reader this
// still returns a notice of zeros and empty texts, and read's loop then stops on isOk and gives
// nothing.
std::optional<FileNotice> readNotice (Reader& in)
{
    FileNotice notice;
    notice.file = (StateFile) in.index (numOlderFiles);
    notice.problem = (FileProblem) in.index (numOlderProblems);
    const auto path = in.text();
    const auto movedTo = in.text();
    notice.detail = in.text();

    // Only full paths: a relative one would be taken from the working folder.
    for (const auto& text : { path, movedTo })
        if (text.isNotEmpty() && ! juce::File::isAbsolutePath (text))
            return std::nullopt;

    notice.path = path.isNotEmpty() ? juce::File (path) : juce::File();
    notice.movedTo = movedTo.isNotEmpty() ? juce::File (movedTo) : juce::File();
    return notice;
}

/** The records added and removed as counts over a base: added ones over none, removed ones
    over as many as were removed.
*/
std::vector<PendingChanges::Record> recordsOf (const std::vector<juce::MemoryBlock>& added,
                                               const std::vector<juce::MemoryBlock>& removed)
{
    std::vector<PendingChanges::Record> records;
    std::map<std::string, size_t> position;

    // Images are keyed by their raw bytes, mapping to an index in records, so equal images share
    // one record and records keep the order of first appearance. Example: added A, A, B and
    // removed B give A with count 2 over base 0, then B with count 1 over base 1.
    const auto recordFor = [&] (const juce::MemoryBlock& image) -> PendingChanges::Record&
    {
        const std::string key (static_cast<const char*> (image.getData()), image.getSize());
        const auto [at, isNew] = position.emplace (key, records.size());

        if (isNew)
            records.push_back ({ image, 0, 0 });

        // The record is looked up by index on every call because push_back may move the vector's
        // elements.
        return records[at->second];
    };

    for (const auto& image : added)
        ++recordFor (image).count;

    for (const auto& image : removed)
        ++recordFor (image).baseCount;

    return records;
}
} // namespace

bool PendingChangesOlderFormat::hasMark (const juce::MemoryBlock& bytes)
{
    return bytes.getSize() >= sizeof (mark) && std::memcmp (bytes.getData(), mark, sizeof (mark)) == 0;
}

std::optional<PendingChanges> PendingChangesOlderFormat::read (const juce::MemoryBlock& bytes)
{
    Reader in (bytes);
    PendingChanges changes;
    std::vector<juce::MemoryBlock> added, removed;
    juce::uint32 entries = 0;

    while (in.isOk())
    {
        // The start of the end entry's tag is where the checksum stops: it covers the mark and
        // every earlier entry.
        const auto entryStart = in.getPosition();
        const auto tag = (Tag) in.byte();

        if (! in.isOk())
            break;

        switch (tag)
        {
            case Tag::end:
            {
                const auto sum = fnv1a (in.getData(), entryStart);

                // The stated count covers the entries before end, not end itself; both words must
                // match, the reader must still be ok, and nothing may follow.
                if (in.word() == entries && in.word() == sum && in.isOk() && in.atEnd())
                {
                    // Added and removed images become records only here, after the checksum held.
                    changes.records = recordsOf (added, removed);
                    return changes;
                }

                return std::nullopt;
            }

            case Tag::settingsItem:
            case Tag::portItem:
            {
                PendingChanges::Item item;
                // The allowed index range depends on the tag; the value is checked only for its
                // length and encoding.
                item.index = in.index (tag == Tag::settingsItem ? SettingsList::numSavedItems : SettingsStore::numPortItems);
                item.value = in.text();
                (tag == Tag::settingsItem ? changes.settingsItems : changes.portItems).push_back (item);
                break;
            }

            case Tag::program:
            {
                PendingChanges::Program program;
                program.bank = in.index (ProgramLocation::numSynthBanks);
                program.slot = in.index (Bank_Program::numSlots);
                program.image = in.image();
                changes.programs.push_back (program);
                break;
            }

            case Tag::recordAdded:
            case Tag::recordRemoved:
                (tag == Tag::recordAdded ? added : removed).push_back (in.image());
                break;

            case Tag::recordRenamed:
            {
                PendingChanges::Rename rename;
                rename.from = in.image();
                rename.to = in.image();
                changes.recordsRenamed.push_back (rename);
                break;
            }

            case Tag::notice:
            {
                const auto notice = readNotice (in);

                // One notice with a relative path rejects the whole block, not just that notice.
                if (! notice.has_value())
                    return std::nullopt;

                changes.notices.push_back (*notice);
                break;
            }

            default:
                return std::nullopt;
        }

        // An entry is counted only after its fields were read; a failed field ends the loop before
        // the next tag.
        ++entries;
    }

    // Reached when a field failed or the block ran out before an end entry.
    return std::nullopt;
}

