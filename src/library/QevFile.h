// The program library: its records, imports, filter and file, shown as a scrolling list.
#pragma once

#include "widgets/ListenerArray.h"

#include "library/QevFileListener.h"
#include "library/ScrollingProgramList.h"
#include "model/ProgramImage.h"

#include <array>

class ProgramBank;

/** The user's program library and the list on the library page that shows it.

    The library is any number of 256-byte program images (records), kept one after the other
    in library order. Imports (from a library file, a bank, a block of images) first gather
    their records, without duplicates among themselves, as pending records; mergePending then
    puts them into the library, replacing it or after its records.

    The list shows every record, or only those of one sound category (setFilter). Each
    refresh recounts the records per category byte and tells the listeners.

    Two records are the same program only when all 256 bytes are equal: the same name over
    other data, or the same sound under another name or category, is another program.

    The list keeps no file: the library page reads and writes the library file
    (LibraryFile) and hands the records over (replaceRecords).

    Message thread only.
*/
class QevFile : public ScrollingProgramList
{
public:
    static constexpr int recordSize = ProgramImage::size;
    static constexpr int numCategoryCounters = 30;

    /** What the shown list holds: every record, or those of the filter category. */
    enum class FilterMode
    {
        all,
        oneCategory
    };

    QevFile();
    ~QevFile() override;

    /** Adds a listener; one already in the list is not added again. */
    void addListener (QevFileListener* listener);
    void removeListener (QevFileListener* listener);

    //==============================================================================
    // The library

    int getNumRecords() const noexcept              { return (int) (records.getSize() / recordSize); }
    bool isRecordIndex (int index) const noexcept   { return juce::isPositiveAndBelow (index, getNumRecords()); }

    /** All records, one after the other. */
    const juce::MemoryBlock& getRecords() const noexcept   { return records; }

    /** A copy of one record's 256 bytes; empty for an index outside the library. */
    juce::MemoryBlock getRecord (int index) const;

    /** The 16 characters of a record's name bytes, "A" standing for any byte outside
        32..127.
    */
    juce::String getRecordDisplayName (int index) const     { return recordDisplayName (records, index); }

    /** The record's category byte (0..255); -1 for an index outside the library. */
    int getRecordCategory (int index) const override;

    /** The index of the first record equal in all 256 bytes to the image, or -1. Anything
        but 256 bytes matches nothing.
    */
    int findRecord (const void* image, size_t size) const;

    /** Removes a record (the later ones move up) and refreshes the list in its mode. */
    void removeRecord (int index);

    /** Empties the library and shows the (empty) list of all records. */
    void clearLibrary();

    /** Replaces the library by the whole records of a block, with no duplicate test.

        Without keepView the list shows all records, as after a merge. With it (the same
        library as stored by another instance) the list keeps its mode, its first shown row
        and, when the selected record is still there, its selection; the selection is
        restored without telling anyone, so that nothing is applied again.
    */
    void replaceRecords (const juce::MemoryBlock& newRecords, bool keepView);

    /** Writes the name (16 characters, characters outside code points 20..159 as blanks)
        and the category byte into a record. The list is not refiltered; the page does that.
        Returns false for an index outside the library.
    */
    bool renameRecord (int index, const juce::String& name, int category);

    /** Adds one program under a new name and selects it.

        The image (zero where fewer than 256 bytes are given) is named as renameRecord does
        and appended unless the library holds the same record already; the list is
        refreshed in its mode and category. Then the row that shows the added record, or the
        identical one found, is selected, scrolled into view and reported (QevFileListener::rowSelected);
        when the filter hides it nothing is selected. Returns true when a record was
        appended.
    */
    bool addProgram (const juce::String& name, const void* image, size_t size);

    //==============================================================================
    // Imports

    /** Takes every whole record from `offset` on into the pending records, less duplicates
        among themselves (nothing is compared with the library). When not even one whole
        record follows the offset, the pending records stay as they were and false comes
        back.
    */
    bool importRecords (const void* data, size_t size, size_t offset);
    bool importRecords (const juce::MemoryBlock& block, size_t offset);

    /** Takes the first `count` slots (at most 128) of a bank into the pending records, less
        duplicates; slot bytes past the bank's data read as 0. A count below 1 changes
        nothing and gives false.
    */
    bool importBank (const ProgramBank& bank, int count);

    int getNumPendingRecords() const noexcept       { return (int) (pendingRecords.getSize() / recordSize); }
    const juce::MemoryBlock& getPendingRecords() const noexcept   { return pendingRecords; }
    void clearPending()                             { pendingRecords.reset(); }

    /** Puts the pending records into the library, after its records (append) or instead of
        them, with no duplicate test against the library, and shows all records. The pending
        records stay until the next import. Without pending records nothing happens and
        false comes back.
    */
    bool mergePending (bool append);

    //==============================================================================
    // The shown list

    /** Rebuilds the shown list: every record, or those whose category byte is the filter
        category. Clears the selection, scrolls to the top, recounts the categories and tells
        the listeners (QevFileListener::listRebuilt).
    */
    void setFilter (FilterMode mode);

    FilterMode getFilterMode() const noexcept       { return filterMode; }

    /** The category that FilterMode::oneCategory lists; 0 until the page sets another. */
    void setFilterCategory (int category) noexcept  { filterCategory = category; }
    int getFilterCategory() const noexcept          { return filterCategory; }

    /** How many records have category byte c (0..29) at the last refresh; 0 for any other c.
        Bytes of 30 and above are counted nowhere.
    */
    int getCategoryCount (int category) const noexcept;

    //==============================================================================
    // Record blocks

    /** The index of the first record of the block equal in all 256 bytes to the image, or -1. */
    static int findRecordInBlock (const juce::MemoryBlock& block, const juce::uint8* image);

    /** Appends a record of exactly 256 bytes to the block unless an equal one is in it
        already; returns true when it was appended.
    */
    static bool addUniqueRecord (juce::MemoryBlock& block, const void* record, size_t size);

    /** The 16 characters of a record's name bytes 184..199: a byte of 32..127 gives that
        character, any other byte (or one past the block) gives "A".
    */
    static juce::String recordDisplayName (const juce::MemoryBlock& block, int index);

protected:
    juce::String getRecordName (int record) const override     { return getRecordDisplayName (record); }
    void rowPressed (const juce::MouseEvent&) override;
    void doubleClicked() override;

private:
    void selectShownRecord (int record);
    void recountCategories();


    juce::MemoryBlock records;
    juce::MemoryBlock pendingRecords;

    FilterMode filterMode = FilterMode::all;
    int filterCategory = 0;
    std::array<int, numCategoryCounters> categoryCounts {};

    ListenerArray<QevFileListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevFile)
};
