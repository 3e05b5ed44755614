// Pending changes: their text, and the files of them that wait for the next start.
#include "core/engine/PendingChanges.h"

#include "core/engine/FileReading.h"
#include "core/engine/Fnv1a.h"
#include "core/engine/PendingChangesOlderFormat.h"
#include "core/engine/SettingsStore.h"
#include "core/engine/writeBlockToFile.h"
#include "model/Bank_Program.h"
#include "model/ProgramImage.h"
#include "model/ProgramLocation.h"

#include <sys/stat.h>

#include <cstring>

namespace
{
constexpr size_t imageSize = (size_t) ProgramImage::size;

// An item, a path or a detail of a notice: far longer than any of ours.
constexpr int maxTextLength = 64 * 1024;

// The controller state's files hold at most a few hundred items and programs; the library's
// hold its changed records, of a library file of at most 16 MiB (each record twice, in hex).
constexpr juce::int64 maxStateFileSize = 1 << 20;
constexpr juce::int64 maxLibraryFileSize = 96 << 20;

// "<owner>-<place>-<tail>.pending": the file's place in the line of ends, in 12 hexadecimal
// digits (older versions wrote the time there, in milliseconds), and 8 more that older
// versions filled with a random number and this one with zeros.
constexpr const char* fileExtension = ".pending";
constexpr int placeDigits = 12;
constexpr int tailDigits = 8;
constexpr juce::int64 lastPlace = ((juce::int64) 1 << (4 * placeDigits)) - 1;

// Ends that take a place another end took first at the same moment try the next one, this
// many times in all.
constexpr int maxPlaceAttempts = 64;

// The text's elements and attributes.
const juce::Identifier rootTag ("KeptChanges"), settingTag ("Setting"), portTag ("Port"), programTag ("Program"),
                       recordTag ("Record"), renameTag ("Rename"), noticeTag ("Notice");
const juce::Identifier versionAttr ("version"), sumAttr ("sum"), indexAttr ("index"), baseAttr ("base"), valueAttr ("value"),
                       bankAttr ("bank"), slotAttr ("slot"), imageAttr ("image"), baseCountAttr ("baseCount"),
                       countAttr ("count"), fromAttr ("from"), toAttr ("to"), fileAttr ("file"), problemAttr ("problem"),
                       pathAttr ("path"), movedToAttr ("movedTo"), detailAttr ("detail");
// The text carries the checksum of every line after its first in its first (the root's), so
// that a byte changed anywhere is caught, inside a program's hex digits too. The first
// version's texts carry none and are still read.
constexpr int formatVersion = 2;
constexpr int versionWithoutSum = 1;
constexpr const char* sumPlaceholder = "00000000";

juce::String sumText (juce::uint32 sum)
{
    return juce::String::formatted ("%08x", (unsigned int) sum);
}

/** Where the lines after the first begin (the end when there is only one). */
size_t bodyStart (const char* data, size_t size)
{
    const auto* lineEnd = static_cast<const char*> (std::memchr (data, '\n', size));
    return lineEnd == nullptr ? size : (size_t) (lineEnd - data) + 1;
}

constexpr std::pair<StateFile, const char*> fileNames[] = {
    { StateFile::settings, "settings" }, { StateFile::bankData, "bankData" }, { StateFile::ports, "ports" },
    { StateFile::pendingChanges, "pendingChanges" }
};

constexpr std::pair<FileProblem, const char*> problemNames[] = {
    { FileProblem::unreadable, "unreadable" }, { FileProblem::notAFile, "notAFile" }, { FileProblem::readOnly, "readOnly" },
    { FileProblem::movedAside, "movedAside" }, { FileProblem::damagedKept, "damagedKept" }, { FileProblem::notSaved, "notSaved" },
    { FileProblem::notDurable, "notDurable" }, { FileProblem::restored, "restored" }, { FileProblem::notApplied, "notApplied" },
    { FileProblem::notAppliedOverSession, "notAppliedOverSession" },
    { FileProblem::keptForLater, "keptForLater" }
};

template <typename Kind, size_t size>
const char* nameOf (const std::pair<Kind, const char*> (&names)[size], Kind kind)
{
    for (const auto& [k, name] : names)
        if (k == kind)
            return name;

    return "";
}

template <typename Kind, size_t size>
std::optional<Kind> kindNamed (const std::pair<Kind, const char*> (&names)[size], const juce::String& text)
{
    for (const auto& [k, name] : names)
        if (text == name)
            return k;

    return std::nullopt;
}

juce::String hexOf (const juce::MemoryBlock& image)
{
    return juce::String::toHexString (image.getData(), (int) image.getSize(), 0);
}

/** Reads the attributes of one element, each checked for its range; once one is missing or
    out of it, ok() stays false.
*/
class Fields
{
public:
    explicit Fields (const juce::XmlElement& e) : element (e) {}

    bool ok() const noexcept    { return valid; }

    /** A whole number in 0..limit - 1, written in decimal digits. */
    int number (const juce::Identifier& name, int limit)
    {
        const auto text = element.getStringAttribute (name);

        if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789") || text.getIntValue() >= limit)
            valid = false;

        return valid ? text.getIntValue() : 0;
    }

    juce::String text (const juce::Identifier& name)
    {
        if (! element.hasAttribute (name) || element.getStringAttribute (name).length() > maxTextLength)
            valid = false;

        return element.getStringAttribute (name);
    }

    std::optional<juce::String> optionalText (const juce::Identifier& name)
    {
        return element.hasAttribute (name) ? std::optional<juce::String> (text (name)) : std::nullopt;
    }

    /** A program image: its bytes in lower-case hexadecimal digits. */
    juce::MemoryBlock image (const juce::Identifier& name)
    {
        const auto text = element.getStringAttribute (name);

        if (text.length() != (int) imageSize * 2 || ! text.containsOnly ("0123456789abcdef"))
        {
            valid = false;
            return {};
        }

        juce::MemoryBlock block;
        block.loadFromHexString (text);
        return block;
    }

    std::optional<juce::MemoryBlock> optionalImage (const juce::Identifier& name)
    {
        return element.hasAttribute (name) ? std::optional<juce::MemoryBlock> (image (name)) : std::nullopt;
    }

    /** A full path, or none (empty). */
    juce::File path (const juce::Identifier& name)
    {
        const auto text = element.getStringAttribute (name);

        // Only full paths: a relative one would be taken from the working folder.
        if (text.isNotEmpty() && ! juce::File::isAbsolutePath (text))
            valid = false;

        return valid && text.isNotEmpty() ? juce::File (text) : juce::File();
    }

    template <typename Kind, size_t size>
    Kind kind (const juce::Identifier& name, const std::pair<Kind, const char*> (&names)[size])
    {
        const auto found = kindNamed (names, element.getStringAttribute (name));
        valid = valid && found.has_value();
        return found.value_or (names[0].first);
    }

private:
    const juce::XmlElement& element;
    bool valid = true;
};

/** The changes of a text in our format whose lines after the first have the checksum
    bodySum; nothing when anything in it is unknown or out of its range, or the sum differs.
*/
std::optional<PendingChanges> fromText (const juce::String& text, juce::uint32 bodySum)
{
    // Cut anywhere, it lacks the end of its last line.
    const auto trimmed = text.trimEnd();

    if (! trimmed.endsWith ("</" + rootTag.toString() + ">") && ! trimmed.endsWith ("/>"))
        return std::nullopt;

    juce::XmlDocument document (text);
    const auto root = document.getDocumentElement();

    if (root == nullptr || ! document.getLastParseError().isEmpty() || ! root->hasTagName (rootTag.toString()))
        return std::nullopt;

    const auto version = root->getStringAttribute (versionAttr);
    const bool summed = version == juce::String (formatVersion) && root->getStringAttribute (sumAttr) == sumText (bodySum);
    const bool unsummed = version == juce::String (versionWithoutSum) && ! root->hasAttribute (sumAttr.toString());

    if (! summed && ! unsummed)
        return std::nullopt;

    PendingChanges changes;

    for (const auto* element : root->getChildIterator())
    {
        Fields in (*element);

        if (element->hasTagName (settingTag.toString()) || element->hasTagName (portTag.toString()))
        {
            const bool isSetting = element->hasTagName (settingTag.toString());
            PendingChanges::Item item;
            item.index = in.number (indexAttr, isSetting ? SettingsList::numSavedItems : SettingsStore::numPortItems);
            item.base = in.optionalText (baseAttr);
            item.value = in.text (valueAttr);
            (isSetting ? changes.settingsItems : changes.portItems).push_back (item);
        }
        else if (element->hasTagName (programTag.toString()))
        {
            PendingChanges::Program program;
            program.bank = in.number (bankAttr, ProgramLocation::numSynthBanks);
            program.slot = in.number (slotAttr, Bank_Program::numSlots);
            program.base = in.optionalImage (baseAttr);
            program.image = in.image (imageAttr);
            changes.programs.push_back (program);
        }
        else if (element->hasTagName (recordTag.toString()))
        {
            PendingChanges::Record record;
            record.image = in.image (imageAttr);
            record.baseCount = in.number (baseCountAttr, PendingChanges::Record::maxCount + 1);
            record.count = in.number (countAttr, PendingChanges::Record::maxCount + 1);
            changes.records.push_back (record);
        }
        else if (element->hasTagName (renameTag.toString()))
        {
            PendingChanges::Rename rename;
            rename.from = in.image (fromAttr);
            rename.to = in.image (toAttr);
            changes.recordsRenamed.push_back (rename);
        }
        else if (element->hasTagName (noticeTag.toString()))
        {
            FileNotice notice;
            notice.file = in.kind (fileAttr, fileNames);
            notice.problem = in.kind (problemAttr, problemNames);
            notice.path = in.path (pathAttr);
            notice.movedTo = in.path (movedToAttr);
            notice.detail = in.text (detailAttr);
            changes.notices.push_back (notice);
        }
        else
        {
            return std::nullopt;
        }

        if (! in.ok())
            return std::nullopt;
    }

    return changes;
}

const char* ownerName (PendingChangesFiles::Owner owner)
{
    return owner == PendingChangesFiles::Owner::state ? "state" : "library";
}

juce::int64 maxFileSize (PendingChangesFiles::Owner owner)
{
    return owner == PendingChangesFiles::Owner::state ? maxStateFileSize : maxLibraryFileSize;
}

// Whether an entry stands at the path, and whether it is a folder itself (not a link to one).
bool isEntry (const juce::File& path)
{
    struct stat info {};
    return ::lstat (path.getFullPathName().toRawUTF8(), &info) == 0;
}

bool isFolder (const juce::File& path)
{
    struct stat info {};
    return ::lstat (path.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
}

bool isLowerHex (const juce::String& text, int length)
{
    return text.length() == length && text.containsOnly ("0123456789abcdef");
}

/** The place of the last file of this owner in the folder (0 when there is none): any
    entry of that name pattern counts, whatever it is.
*/
juce::int64 lastPlaceIn (const juce::File& folder, PendingChangesFiles::Owner owner)
{
    const auto placeStart = (int) std::strlen (ownerName (owner)) + 1;
    juce::int64 last = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto name = entry.getFile().getFileName();

        if (PendingChangesFiles::isFileName (name, owner))
            last = juce::jmax (last, name.substring (placeStart, placeStart + placeDigits).getHexValue64());
    }

    return last;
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
    return ! settingsItems.empty() || ! portItems.empty() || ! programs.empty() || ! records.empty()
        || ! recordsRenamed.empty();
}

bool PendingChanges::operator== (const PendingChanges& other) const
{
    return settingsItems == other.settingsItems && portItems == other.portItems && programs == other.programs
        && records == other.records && recordsRenamed == other.recordsRenamed && notices == other.notices;
}

juce::MemoryBlock PendingChanges::toBytes() const
{
    juce::XmlElement root (rootTag);
    root.setAttribute (versionAttr, formatVersion);
    root.setAttribute (sumAttr, sumPlaceholder);     // filled in once the text is made

    for (const auto& [tag, items] : { std::pair { &settingTag, &settingsItems }, std::pair { &portTag, &portItems } })
    {
        for (const auto& item : *items)
        {
            auto* e = root.createNewChildElement (tag->toString());
            e->setAttribute (indexAttr, item.index);

            if (item.base.has_value())
                e->setAttribute (baseAttr, *item.base);

            e->setAttribute (valueAttr, item.value);
        }
    }

    for (const auto& program : programs)
    {
        auto* e = root.createNewChildElement (programTag.toString());
        e->setAttribute (bankAttr, program.bank);
        e->setAttribute (slotAttr, program.slot);

        if (program.base.has_value())
            e->setAttribute (baseAttr, hexOf (*program.base));

        e->setAttribute (imageAttr, hexOf (program.image));
    }

    for (const auto& record : records)
    {
        auto* e = root.createNewChildElement (recordTag.toString());
        e->setAttribute (imageAttr, hexOf (record.image));
        e->setAttribute (baseCountAttr, record.baseCount);
        e->setAttribute (countAttr, record.count);
    }

    for (const auto& rename : recordsRenamed)
    {
        auto* e = root.createNewChildElement (renameTag.toString());
        e->setAttribute (fromAttr, hexOf (rename.from));
        e->setAttribute (toAttr, hexOf (rename.to));
    }

    for (const auto& notice : notices)
    {
        if (! outlivesTheSession (notice.problem))
            continue;

        auto* e = root.createNewChildElement (noticeTag.toString());
        e->setAttribute (fileAttr, nameOf (fileNames, notice.file));
        e->setAttribute (problemAttr, nameOf (problemNames, notice.problem));
        e->setAttribute (pathAttr, notice.path == juce::File() ? juce::String() : notice.path.getFullPathName());
        e->setAttribute (movedToAttr, notice.movedTo == juce::File() ? juce::String() : notice.movedTo.getFullPathName());
        e->setAttribute (detailAttr, notice.detail);
    }

    // One element a line, however long, each line ended by a line feed.
    auto format = juce::XmlElement::TextFormat().withoutHeader();
    format.lineWrapLength = std::numeric_limits<int>::max();
    format.newLineChars = "\n";

    const auto text = root.toString (format);
    juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

    auto* data = static_cast<char*> (bytes.getData());
    const auto start = bodyStart (data, bytes.getSize());
    const auto sum = sumText (fnv1a (data + start, bytes.getSize() - start));

    // The root's line is ASCII: its characters are its bytes.
    const auto key = sumAttr.toString() + "=\"";
    const auto at = text.indexOf (key + sumPlaceholder) + key.length();
    jassert (at >= key.length() && (size_t) at + (size_t) sum.length() < start);
    std::memcpy (data + at, sum.toRawUTF8(), (size_t) sum.length());
    return bytes;
}

std::optional<PendingChanges> PendingChanges::fromBytes (const juce::MemoryBlock& bytes)
{
    if (PendingChangesOlderFormat::hasMark (bytes))
        return PendingChangesOlderFormat::read (bytes);

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = bytes.getSize();

    // What we write is UTF-8 text without a zero byte; anything else is damage.
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max() || std::memchr (data, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (data, (int) size))
        return std::nullopt;

    // A summed text's first line is the root's, exactly as we write it: with a checksum that
    // does not hold, or any other first line, the rest is not even parsed.
    const auto start = bodyStart (data, size);
    const auto bodySum = fnv1a (data + start, size - start);
    const juce::String firstLine (juce::CharPointer_UTF8 (data), juce::CharPointer_UTF8 (data + start));
    const auto summedRoot = "<" + rootTag.toString() + " " + versionAttr.toString() + "=\"" + juce::String (formatVersion) + "\"";

    if (firstLine.startsWith (summedRoot))
    {
        const auto root = summedRoot + " " + sumAttr.toString() + "=\"" + sumText (bodySum) + "\"";
        const auto rest = firstLine.endsWithChar ('\n') ? firstLine.dropLastCharacters (1) : firstLine;

        if (rest != root + ">" && rest != root + "/>")
            return std::nullopt;
    }

    return fromText (juce::String::fromUTF8 (data, (int) size), bodySum);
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

    return middle.length() == placeDigits + 1 + tailDigits && middle[placeDigits] == '-'
        && isLowerHex (middle.substring (0, placeDigits), placeDigits)
        && isLowerHex (middle.substring (placeDigits + 1), tailDigits);
}

PendingChangesFiles::Written PendingChangesFiles::write (const juce::File& settingsFolder, Owner owner,
                                                        const PendingChanges& changes)
{
    const auto folder = folderIn (settingsFolder);
    auto kept = changes;

    // Anything but a folder there (a file, a FIFO, a link) would keep every end from keeping
    // its changes: it goes aside as a damaged file does, and the next start tells of it.
    if (isEntry (folder) && ! isFolder (folder))
    {
        const auto moved = moveEntryAside (folder);

        if (moved.result == MovedAside::Result::moved)
            kept.notices.push_back ({ StateFile::pendingChanges, FileProblem::movedAside, folder, moved.aside });
    }

    // Behind every file of this owner that waits: its place is the one after the last of
    // theirs, taken by a rename that never replaces anything. An end that another end beat
    // to that place at the same moment tries the one after it, so the files stand in the
    // order their ends took their places, whatever the clock says.
    const auto bytes = kept.toBytes();

    for (int attempt = 0; attempt < maxPlaceAttempts; ++attempt)
    {
        const auto place = lastPlaceIn (folder, owner) + 1;

        if (place > lastPlace)
            return {};

        const auto file = folder.getChildFile (juce::String (ownerName (owner)) + "-"
                                               + juce::String::toHexString (place).paddedLeft ('0', placeDigits) + "-"
                                               + juce::String::repeatedString ("0", tailDigits) + fileExtension);

        // Renamed into place, its folder not synced: kept all the same, and the caller says so.
        const auto written = writeNewFile (bytes, file);

        if (written == FileWriteResult::changedMeanwhile)
            continue;

        if (written != FileWriteResult::written && written != FileWriteResult::writtenNotDurable)
            return {};

        return { file, written == FileWriteResult::writtenNotDurable };
    }

    return {};
}

bool PendingChangesFiles::rewrite (const juce::File& file, const PendingChanges& left)
{
    if (left.isEmpty())
        return file.deleteFile();

    // Only while it is still the file that was read.
    const auto written = writeWholeFile (left.toBytes(), file, getFileIdentity (file));
    return written == FileWriteResult::written || written == FileWriteResult::writtenNotDurable;
}

std::vector<juce::File> PendingChangesFiles::find (const juce::File& settingsFolder, Owner owner)
{
    const auto folder = folderIn (settingsFolder);
    std::vector<juce::File> found;

    if (! isFolder (folder))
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

std::optional<PendingChanges> PendingChangesFiles::peek (const juce::File& file, Owner owner)
{
    juce::MemoryBlock bytes;

    if (readWholeFile (file, maxFileSize (owner), bytes) != FileReadResult::read)
        return std::nullopt;

    return PendingChanges::fromBytes (bytes);
}
