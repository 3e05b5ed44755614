// The program library: records, imports, duplicates, filter, counts and the library file.
#include "library/QevFile.h"

#include "model/Bank_Program.h"

#include <cstring>

namespace
{
    const juce::uint8* recordBytes (const juce::MemoryBlock& block, int index)
    {
        // The offset is computed in size_t, so index 1000 gives 256000 without int arithmetic.
        // Nothing is bounds-checked here, so callers pass an index below numRecordsIn.
        return static_cast<const juce::uint8*> (block.getData()) + (size_t) index * QevFile::recordSize;
    }

    int numRecordsIn (const juce::MemoryBlock& block)
    {
        // Trailing bytes of a partial record are ignored; a 600-byte block counts as 2 records.
        return (int) (block.getSize() / QevFile::recordSize);
    }
}

QevFile::QevFile()
{
}

QevFile::~QevFile() = default;

void QevFile::addListener (QevFileListener* listener)        { listeners.add (listener); }
void QevFile::removeListener (QevFileListener* listener)     { listeners.remove (listener); }

//==============================================================================
juce::MemoryBlock QevFile::getRecord (int index) const
{
    if (! isRecordIndex (index))
        return {};

    return juce::MemoryBlock (recordBytes (records, index), recordSize);
}

int QevFile::getRecordCategory (int index) const
{
    return isRecordIndex (index) ? (int) recordBytes (records, index)[ProgramImage::categoryIndex] : -1;
}

int QevFile::findRecord (const void* image, size_t size) const
{
    if (image == nullptr || size != (size_t) recordSize)
        return -1;

    return findRecordInBlock (records, static_cast<const juce::uint8*> (image));
}

void QevFile::removeRecord (int index)
{
    if (! isRecordIndex (index))
        return;

    records.removeSection ((size_t) index * recordSize, recordSize);
    // The later records have moved down one index, so the row-to-record mapping is rebuilt in the
    // current mode.
    setFilter (filterMode);
}

void QevFile::clearLibrary()
{
    records.reset();
    setFilter (FilterMode::all);
}

void QevFile::replaceRecords (const juce::MemoryBlock& newRecords, bool keepView)
{
    // Both values are captured before the replacement, because setFilter below resets the
    // selection and the scroll position. The record is kept by its bytes, not its index, since
    // indices change with the new block.
    const auto selected = getRecord (getSelectedRecord());
    const auto firstShownRow = getTopRow();

    // Only whole records are copied, so a 700-byte block stores 512 bytes.
    records.replaceAll (newRecords.getData(), (size_t) numRecordsIn (newRecords) * recordSize);

    // A listener told of the refresh may close the page that owns the list.
    const juce::Component::SafePointer<QevFile> alive (this);
    setFilter (keepView ? filterMode : FilterMode::all);

    if (alive == nullptr || ! keepView)
        return;

    // The selection is found again by content. With duplicates, findRecord gives the first equal
    // record, which may be another index with the same bytes. selectRow is called directly, not
    // selectShownRecord, so no listener hears rowSelected.
    if (! selected.isEmpty())
        selectRow (getRowOfRecord (findRecord (selected.getData(), selected.getSize())));

    setTopRow (firstShownRow);
}

bool QevFile::renameRecord (int index, const juce::String& name, int category)
{
    if (! isRecordIndex (index))
        return false;

    auto* record = static_cast<juce::uint8*> (records.getData()) + (size_t) index * recordSize;
    ProgramImage::writeName (record, recordSize, name);

    // A category outside 0..255, such as -1, leaves the stored category byte unchanged, and only
    // the name is written.
    if (juce::isPositiveAndBelow (category, 256))
        record[ProgramImage::categoryIndex] = (juce::uint8) category;

    // Only a repaint: the rows are not rebuilt, so under a category filter the renamed record
    // stays listed even if its new category no longer matches.
    repaint();
    return true;
}

bool QevFile::addProgram (const juce::String& name, const void* image, size_t size)
{
    // The image is zero-filled first, so a shorter image is padded with zeros and one longer than
    // 256 bytes is cut to 256.
    std::array<juce::uint8, recordSize> program {};

    if (image != nullptr)
        std::memcpy (program.data(), image, juce::jmin (size, program.size()));

    ProgramImage::writeName (program.data(), program.size(), name);

    // The duplicate test runs after naming, so the same sound under a new name counts as a new
    // record and is appended.
    auto record = findRecordInBlock (records, program.data());
    const auto appended = record < 0;

    if (appended)
    {
        records.append (program.data(), program.size());
        record = getNumRecords() - 1;
    }

    // A listener told of the refresh may close the page that owns the list.
    const juce::Component::SafePointer<QevFile> alive (this);
    setFilter (filterMode);

    if (alive != nullptr)
        selectShownRecord (record);

    return appended;
}

void QevFile::selectShownRecord (int record)
{
    const auto row = getRowOfRecord (record);

    // A row below 0 means the filter hides the record. In that case, or when selectRow fails,
    // nothing is reported.
    if (row < 0 || ! selectRow (row))
        return;

    listeners.call (*this, [this] (QevFileListener& l) { l.rowSelected (getSelectedRecord()); });
}

//==============================================================================
bool QevFile::importRecords (const void* data, size_t size, size_t offset)
{
    // The test offset > size comes first so that size - offset cannot wrap around as an unsigned
    // value. For example, size 300 with offset 100 leaves 200 bytes, under 256, so false comes
    // back.
    if (data == nullptr || offset > size || size - offset < (size_t) recordSize)
        return false;

    // Gathered apart first, so that the pending records may be imported from themselves.
    juce::MemoryBlock gathered;
    const auto* bytes = static_cast<const juce::uint8*> (data) + offset;
    // Trailing bytes are dropped: size 600 with offset 0 gives 2 records.
    const auto count = (size - offset) / recordSize;

    for (size_t i = 0; i < count; ++i)
        addUniqueRecord (gathered, bytes + i * recordSize, recordSize);

    // The swap replaces the old pending records only after gathering has finished; whatever was
    // pending before is discarded with the local block.
    pendingRecords.swapWith (gathered);
    return true;
}

bool QevFile::importRecords (const juce::MemoryBlock& block, size_t offset)
{
    return importRecords (block.getData(), block.getSize(), offset);
}

bool QevFile::importBank (const ProgramBank& bank, int count)
{
    // A count above 128 is cut to 128, while 0 or a negative count returns false below.
    count = juce::jmin (count, Bank_Program::numSlots);

    if (count < 1)
        return false;

    juce::MemoryBlock gathered;
    std::array<juce::uint8, recordSize> program {};

    for (int slot = 0; slot < count; ++slot)
    {
        bank.copyProgram (slot, program.data(), program.size());
        addUniqueRecord (gathered, program.data(), program.size());
    }

    pendingRecords.swapWith (gathered);
    return true;
}

bool QevFile::mergePending (bool append)
{
    const auto numPending = getNumPendingRecords();

    if (numPending < 1)
        return false;

    if (! append)
        records.reset();

    // The pending block is copied, not moved, so calling mergePending twice with append adds the
    // same records twice.
    records.append (pendingRecords.getData(), (size_t) numPending * recordSize);
    setFilter (FilterMode::all);
    return true;
}

//==============================================================================
void QevFile::setFilter (FilterMode mode)
{
    filterMode = mode;

    juce::Array<int> rows;
    const auto numRecords = getNumRecords();
    rows.ensureStorageAllocated (numRecords);

    for (int k = 0; k < numRecords; ++k)
        if (mode == FilterMode::all || (int) recordBytes (records, k)[ProgramImage::categoryIndex] == filterCategory)
            rows.add (k);

    setRows (rows);
    recountCategories();
    listeners.call (*this, [] (QevFileListener& l) { l.listRebuilt(); });
}

void QevFile::recountCategories()
{
    categoryCounts.fill (0);

    for (int k = 0; k < getNumRecords(); ++k)
    {
        const auto category = recordBytes (records, k)[ProgramImage::categoryIndex];

        // Category bytes of 30..255 have no counter and are skipped.
        if (category < numCategoryCounters)
            ++categoryCounts[category];
    }
}

int QevFile::getCategoryCount (int category) const noexcept
{
    return juce::isPositiveAndBelow (category, numCategoryCounters) ? categoryCounts[(size_t) category] : 0;
}

//==============================================================================
void QevFile::rowPressed (const juce::MouseEvent&)
{
    listeners.call (*this, [this] (QevFileListener& l) { l.rowSelected (getSelectedRecord()); });
}

void QevFile::doubleClicked()
{
    listeners.call (*this, [] (QevFileListener& l) { l.listDoubleClicked(); });
}

//==============================================================================
int QevFile::findRecordInBlock (const juce::MemoryBlock& block, const juce::uint8* image)
{
    constexpr auto category = ProgramImage::categoryIndex;
    constexpr auto name = ProgramImage::nameIndex;

    for (int k = 0; k < numRecordsIn (block); ++k)
    {
        const auto* record = recordBytes (block, k);

        // A few telling bytes first, so that most other records are passed over at once.
        if (record[category] != image[category] || record[name] != image[name] || record[name + 3] != image[name + 3])
            continue;

        if (std::memcmp (record, image, recordSize) == 0)
            return k;
    }

    return -1;
}

bool QevFile::addUniqueRecord (juce::MemoryBlock& block, const void* record, size_t size)
{
    // Only blocks of exactly 256 bytes are accepted; a null pointer, any other size or a record
    // already in the block returns false.
    if (record == nullptr || size != (size_t) recordSize
         || findRecordInBlock (block, static_cast<const juce::uint8*> (record)) >= 0)
        return false;

    block.append (record, size);
    return true;
}

juce::String QevFile::recordDisplayName (const juce::MemoryBlock& block, int index)
{
    juce::String name;

    for (int i = 0; i < ProgramImage::nameLength; ++i)
    {
        // A negative index is caught on the next line before any read, and a position past the
        // block reads as 0, which then shows as 'A'.
        const auto pos = (size_t) index * recordSize + (size_t) ProgramImage::nameIndex + (size_t) i;
        const auto byte = index >= 0 && pos < block.getSize() ? static_cast<const juce::uint8*> (block.getData())[pos] : 0;
        name << juce::String::charToString (byte >= 32 && byte <= 127 ? (juce::juce_wchar) byte : (juce::juce_wchar) 'A');
    }

    return name;
}
