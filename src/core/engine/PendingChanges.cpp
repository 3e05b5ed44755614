// Pending changes: their bytes, and the files of them that wait for the next start.
#include "core/engine/PendingChanges.h"

#include "core/engine/FileReading.h"
#include "core/engine/SettingsStore.h"
#include "core/engine/writeBlockToFile.h"
#include "model/Bank_Program.h"
#include "model/ProgramImage.h"
#include "model/ProgramLocation.h"

#include <sys/stat.h>

namespace
{
constexpr char mark[8] = { 'V', 'k', 'P', 'e', 'n', 'd', '0', '1' };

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

constexpr size_t imageSize = (size_t) ProgramImage::size;

// An item, a path or a detail of a notice: far longer than any of ours.
constexpr juce::uint32 maxTextBytes = 64 * 1024;

// The controller state's files hold at most a few hundred items and programs; the library's
// hold its changed records, of a library file of at most 16 MiB.
constexpr juce::int64 maxStateFileSize = 1 << 20;
constexpr juce::int64 maxLibraryFileSize = 48 << 20;

constexpr const char* fileExtension = ".pending";
constexpr int timeDigits = 12;
constexpr int randomDigits = 8;

juce::uint32 checksum (const void* data, size_t size)
{
    // FNV-1a.
    juce::uint32 hash = 2166136261u;

    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ static_cast<const juce::uint8*> (data)[i]) * 16777619u;

    return hash;
}

//==============================================================================
class Writer
{
public:
    Writer()        { out.write (mark, sizeof (mark)); }

    void tag (Tag t)                        { out.writeByte ((char) t); ++entries; }
    void number (int value)                 { out.writeInt (value); }
    void image (const juce::MemoryBlock& b) { jassert (b.getSize() == imageSize); out.write (b.getData(), imageSize); }

    void text (const juce::String& value)
    {
        const auto bytes = value.toStdString();
        out.writeInt ((int) bytes.size());
        out.write (bytes.data(), bytes.size());
    }

    juce::MemoryBlock finish()
    {
        const auto sum = checksum (out.getData(), out.getDataSize());
        out.writeByte ((char) Tag::end);
        out.writeInt (entries);
        out.writeInt ((int) sum);
        return out.getMemoryBlock();
    }

private:
    juce::MemoryOutputStream out;
    int entries = 0;
};

/** Reads fields from a block, never past its end; once a field is missing or out of its
    range, every later one fails too.
*/
class Reader
{
public:
    explicit Reader (const juce::MemoryBlock& block)
        : data (static_cast<const juce::uint8*> (block.getData())), size (block.getSize())
    {
        ok = size >= sizeof (mark) && std::memcmp (data, mark, sizeof (mark)) == 0;
        position = sizeof (mark);
    }

    bool isOk() const noexcept              { return ok; }
    bool atEnd() const noexcept             { return position == size; }
    size_t getPosition() const noexcept     { return position; }
    const juce::uint8* getData() const noexcept { return data; }

    juce::uint8 byte()
    {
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

        if (length > maxTextBytes || ! have (length))
        {
            ok = false;
            return {};
        }

        const auto* start = reinterpret_cast<const char*> (data + position);
        position += length;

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
        ok = ok && size - position >= bytes;
        return ok;
    }

    const juce::uint8* const data;
    const size_t size;
    size_t position = 0;
    bool ok = false;
};

std::optional<FileNotice> readNotice (Reader& in)
{
    FileNotice notice;
    notice.file = (StateFile) in.index ((int) StateFile::pendingChanges + 1);
    notice.problem = (FileProblem) in.index ((int) FileProblem::restored + 1);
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

const char* ownerName (PendingChangesFiles::Owner owner)
{
    return owner == PendingChangesFiles::Owner::state ? "state" : "library";
}

juce::int64 maxFileSize (PendingChangesFiles::Owner owner)
{
    return owner == PendingChangesFiles::Owner::state ? maxStateFileSize : maxLibraryFileSize;
}

bool isLowerHex (const juce::String& text, int length)
{
    return text.length() == length && text.containsOnly ("0123456789abcdef");
}

/** Clears away what writes of this owner's files left when they were killed before their
    rename (old enough not to be a write in progress).
*/
void removeStaleTemporaryFilesIn (const juce::File& folder, PendingChangesFiles::Owner owner)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileName();
        const auto tempMark = name.lastIndexOf ("_temp");

        if (! name.startsWithChar ('.') || tempMark < 0)
            continue;

        const auto target = folder.getChildFile (name.substring (1, tempMark) + fileExtension);

        if (PendingChangesFiles::isFileName (target.getFileName(), owner) && isTemporaryFileFor (name, target))
            removeStaleTemporaryFiles (target);
    }
}
} // namespace

//==============================================================================
bool PendingChanges::hasChanges() const noexcept
{
    return ! settingsItems.empty() || ! portItems.empty() || ! programs.empty()
        || ! recordsAdded.empty() || ! recordsRemoved.empty() || ! recordsRenamed.empty();
}

bool PendingChanges::operator== (const PendingChanges& other) const
{
    return settingsItems == other.settingsItems && portItems == other.portItems && programs == other.programs
        && recordsAdded == other.recordsAdded && recordsRemoved == other.recordsRemoved
        && recordsRenamed == other.recordsRenamed && notices == other.notices;
}

juce::MemoryBlock PendingChanges::toBytes() const
{
    Writer out;

    for (const auto& [tag, items] : { std::pair { Tag::settingsItem, &settingsItems }, std::pair { Tag::portItem, &portItems } })
    {
        for (const auto& item : *items)
        {
            out.tag (tag);
            out.number (item.index);
            out.text (item.value);
        }
    }

    for (const auto& program : programs)
    {
        out.tag (Tag::program);
        out.number (program.bank);
        out.number (program.slot);
        out.image (program.image);
    }

    for (const auto& [tag, records] : { std::pair { Tag::recordAdded, &recordsAdded }, std::pair { Tag::recordRemoved, &recordsRemoved } })
    {
        for (const auto& record : *records)
        {
            out.tag (tag);
            out.image (record);
        }
    }

    for (const auto& rename : recordsRenamed)
    {
        out.tag (Tag::recordRenamed);
        out.image (rename.from);
        out.image (rename.to);
    }

    for (const auto& notice : notices)
    {
        out.tag (Tag::notice);
        out.number ((int) notice.file);
        out.number ((int) notice.problem);
        out.text (notice.path == juce::File() ? juce::String() : notice.path.getFullPathName());
        out.text (notice.movedTo == juce::File() ? juce::String() : notice.movedTo.getFullPathName());
        out.text (notice.detail);
    }

    return out.finish();
}

std::optional<PendingChanges> PendingChanges::fromBytes (const juce::MemoryBlock& bytes)
{
    Reader in (bytes);
    PendingChanges changes;
    juce::uint32 entries = 0;

    while (in.isOk())
    {
        const auto entryStart = in.getPosition();
        const auto tag = (Tag) in.byte();

        if (! in.isOk())
            break;

        switch (tag)
        {
            case Tag::end:
            {
                const auto sum = checksum (in.getData(), entryStart);

                if (in.word() == entries && in.word() == sum && in.isOk() && in.atEnd())
                    return changes;

                return std::nullopt;
            }

            case Tag::settingsItem:
            case Tag::portItem:
            {
                Item item;
                item.index = in.index (tag == Tag::settingsItem ? SettingsList::numSavedItems : SettingsStore::numPortItems);
                item.value = in.text();
                (tag == Tag::settingsItem ? changes.settingsItems : changes.portItems).push_back (item);
                break;
            }

            case Tag::program:
            {
                Program program;
                program.bank = in.index (ProgramLocation::numSynthBanks);
                program.slot = in.index (Bank_Program::numSlots);
                program.image = in.image();
                changes.programs.push_back (program);
                break;
            }

            case Tag::recordAdded:
            case Tag::recordRemoved:
                (tag == Tag::recordAdded ? changes.recordsAdded : changes.recordsRemoved).push_back (in.image());
                break;

            case Tag::recordRenamed:
            {
                Rename rename;
                rename.from = in.image();
                rename.to = in.image();
                changes.recordsRenamed.push_back (rename);
                break;
            }

            case Tag::notice:
            {
                const auto notice = readNotice (in);

                if (! notice.has_value())
                    return std::nullopt;

                changes.notices.push_back (*notice);
                break;
            }

            default:
                return std::nullopt;
        }

        ++entries;
    }

    return std::nullopt;
}

//==============================================================================
juce::File PendingChangesFiles::folderIn (const juce::File& settingsFolder)
{
    return settingsFolder.getChildFile (folderName);
}

bool PendingChangesFiles::isFileName (const juce::String& name, Owner owner)
{
    const auto prefix = juce::String (ownerName (owner)) + "-";

    if (! name.startsWith (prefix) || ! name.endsWith (fileExtension))
        return false;

    const auto middle = name.substring (prefix.length(), name.length() - (int) std::strlen (fileExtension));

    return middle.length() == timeDigits + 1 + randomDigits && middle[timeDigits] == '-'
        && isLowerHex (middle.substring (0, timeDigits), timeDigits)
        && isLowerHex (middle.substring (timeDigits + 1), randomDigits);
}

juce::File PendingChangesFiles::write (const juce::File& settingsFolder, Owner owner, const PendingChanges& changes)
{
    const auto folder = folderIn (settingsFolder);
    const auto bytes = changes.toBytes();

    // A name of our own: the time, and a random number that no other instance draws with it.
    const auto name = juce::String (ownerName (owner)) + "-"
                      + juce::String::toHexString (juce::Time::currentTimeMillis()).paddedLeft ('0', timeDigits) + "-"
                      + juce::String::toHexString ((juce::uint32) juce::Random::getSystemRandom().nextInt()).paddedLeft ('0', randomDigits)
                      + fileExtension;
    const auto file = folder.getChildFile (name);

    // Made new: a file that is there already (by the rarest chance) is not ours to replace.
    if (getPathKind (file) != PathKind::nothing)
        return {};

    return writeWholeFile (bytes, file, FileIdentity {}) == FileWriteResult::written ? file : juce::File();
}

std::vector<juce::File> PendingChangesFiles::find (const juce::File& settingsFolder, Owner owner)
{
    const auto folder = folderIn (settingsFolder);
    std::vector<juce::File> found;

    if (! folder.isDirectory())
        return found;

    removeStaleTemporaryFilesIn (folder, owner);

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        struct stat info {};

        // The entry itself: a link of that name is not ours.
        if (isFileName (file.getFileName(), owner)
            && ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
            found.push_back (file);
    }

    std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileName() < b.getFileName();
    });

    return found;
}

PendingChangesFiles::ReadResult PendingChangesFiles::read (const juce::File& file, Owner owner)
{
    juce::MemoryBlock bytes;
    FileIdentity identity;
    const auto result = readWholeFile (file, maxFileSize (owner), bytes, identity);

    switch (result)
    {
        case FileReadResult::missing:
        case FileReadResult::notAFile:
            return {};

        case FileReadResult::unreadable:
            return { std::nullopt, FileNotice { StateFile::pendingChanges, FileProblem::unreadable, file, {}, {} } };

        case FileReadResult::read:
            if (auto changes = PendingChanges::fromBytes (bytes))
                return { std::move (changes), std::nullopt };

            break;

        case FileReadResult::tooLarge:
            break;
    }

    // Damaged or too large: kept whole under another name, and nothing of it applied.
    // The caller holds the folder; a file that changed since the read anyway stays where it is.
    const auto moved = moveFileAside (file, identity);

    if (moved.result != MovedAside::Result::moved)
        return { std::nullopt, FileNotice { StateFile::pendingChanges, FileProblem::damagedKept, file, {}, {} } };

    return { std::nullopt, FileNotice { StateFile::pendingChanges, FileProblem::movedAside, file, moved.aside, {} } };
}
