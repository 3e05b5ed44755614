// The program library's records, imports and filter.
#include "LibraryTestSupport.h"

#include "model/Bank_Program.h"

using namespace LibraryTest;

namespace
{
    // Each test starts from a QevFile whose reports go to the recorder and three records whose
    // categories are 1, 2 and 3, as the category lists in the import test show.
    class LibraryStoreTest : public WidgetTest::WidgetFixture
    {
    protected:
        LibraryStoreTest()                  { list.addListener (&recorder); }

        // The name is read from the record's own bytes, so whatever addProgram writes back into
        // the name field leaves the record unchanged.
        void add (const Record& r)          { list.addProgram (ProgramImage::readName (r.data(), r.size()), r.data(), r.size()); }

        // Importing makes the records pending and merging without append replaces the library with
        // them; taking the log afterwards means a test's own reports start from an empty list.
        void fill (std::initializer_list<Record> records)
        {
            list.importRecords (blockOf (records), 0);
            list.mergePending (false);
            recorder.take();
        }

        QevFile list;
        ListRecorder recorder;

        const Record a = makeRecord ("Alpha", 1, 1);
        const Record b = makeRecord ("Bravo", 2, 2);
        const Record c = makeRecord ("Charlie", 3, 3);
    };
}

// Every case changes one byte of a copy of a, so any single differing byte, whether in the
// category, the name or elsewhere, is enough to make a second record.
TEST_F (LibraryStoreTest, DuplicatesAreEqualInAllBytes)
{
    struct Case { const char* what; int position; juce::uint8 value; };
    const Case others[] = {
        { "first byte",           0,   0x55 },
        { "last byte",            255, 0x55 },
        { "category",             117, 9 },
        { "name's first letter",  184, 'X' },
        { "name's fourth letter", 187, 'X' },
        { "name's last letter",   199, 'X' },
        { "byte after the name",  200, 0x55 },
        { "sequencer step",       150, 0x55 },
    };

    for (const auto& t : others)
    {
        SCOPED_TRACE (t.what);
        juce::MemoryBlock block = blockOf ({ a });
        auto other = a;
        other[(size_t) t.position] = t.value;

        // The first add of the changed copy is taken; adding it again or adding a itself is
        // refused, and the block ends as a followed by the copy, in call order.
        EXPECT_TRUE (QevFile::addUniqueRecord (block, other.data(), other.size()));
        EXPECT_FALSE (QevFile::addUniqueRecord (block, other.data(), other.size()));
        EXPECT_FALSE (QevFile::addUniqueRecord (block, a.data(), a.size()));
        EXPECT_EQ (block, blockOf ({ a, other }));
    }

    // Only whole records are taken.
    juce::MemoryBlock block;
    // Two whole records lie in these bytes, but sizes of 255 and 257 are both refused: only
    // exactly one 256-byte record is taken.
    const auto bytes = blockOf ({ a, b });
    EXPECT_FALSE (QevFile::addUniqueRecord (block, bytes.getData(), 255));
    EXPECT_FALSE (QevFile::addUniqueRecord (block, bytes.getData(), 257));
    EXPECT_EQ (block.getSize(), 0u);
}

// The size is the end position in the block and the offset the start, so the bytes between them
// are read as whole 256-byte records and a trailing part is dropped; e.g. offset 512 to 1280
// covers a, c, b, giving categories 1, 3, 2.
TEST_F (LibraryStoreTest, ImportTakesWholeRecordsAfterTheOffsetWithoutDuplicates)
{
    const auto records = blockOf ({ a, b, a, c, b });

    struct Case { size_t offset; size_t size; bool taken; std::vector<int> categories; };
    const Case cases[] = {
        { 0, 255, false, {} },
        { 0, 256, true, { 1 } },
        { 0, 511, true, { 1 } },
        { 0, 512 + 256 + 255, true, { 1, 2 } },         // the second a is no new record
        { 0, 5 * 256, true, { 1, 2, 3 } },
        { 256, 256 + 255, false, {} },
        { 256, 512, true, { 2 } },
        { 2 * 256, 5 * 256, true, { 1, 3, 2 } },
        { 6 * 256, 5 * 256, false, {} },                // an offset past the end
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (juce::String ((int) t.offset) + " of " + juce::String ((int) t.size));
        // Two copies of c become one pending record of category 3, so a refused import must leave
        // that record pending while a taken one replaces it.
        ASSERT_TRUE (list.importRecords (blockOf ({ c, c }), 0));   // what an earlier import left

        EXPECT_EQ (list.importRecords (records.getData(), t.size, t.offset), t.taken);
        EXPECT_EQ (categoriesOf (list.getPendingRecords()), t.taken ? t.categories : std::vector<int> { 3 });
    }

    // Nothing is compared with the library.
    fill ({ a });
    // Both records stay pending although a is already in the library: duplicates are looked for
    // only within the import.
    ASSERT_TRUE (list.importRecords (blockOf ({ a, b }), 0));
    EXPECT_EQ (list.getNumPendingRecords(), 2);
}

// A bank import reads the first count slots, at most all of them, and keeps the first copy of any
// repeated bytes.
TEST_F (LibraryStoreTest, BankImportTakesTheFirstSlotsLessDuplicates)
{
    Bank_Program bank ("Program Bank A");
    bank.initialiseToDefault();

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        bank.setProgramName (slot, "Slot " + juce::String (slot));

    // Two slots with identical bytes give one record.
    bank.setProgram (100, bank.getProgram (9));

    struct Case { int count; bool taken; int pending; };
    // Slot 100 copies slot 9, so all 128 slots give 127 records while the first 100 give 100;
    // counts of 0 and -1 are refused and the 3 pending from before stay.
    const Case cases[] = { { 128, true, 127 }, { 500, true, 127 }, { 100, true, 100 }, { 3, true, 3 }, { 0, false, 3 }, { -1, false, 3 } };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.count);
        EXPECT_EQ (list.importBank (bank, t.count), t.taken);
        EXPECT_EQ (list.getNumPendingRecords(), t.pending);
    }

    const auto pending = list.getPendingRecords();
    // Display names are 16 characters, padded with spaces.
    EXPECT_EQ (QevFile::recordDisplayName (pending, 2), "Slot 2          ");
    EXPECT_EQ (recordOf (pending, 0), recordOf (bank.getBankData(), 0));

    // A bank never filled reads as zeros: one all-zero record.
    ASSERT_TRUE (list.importBank (Bank_Program ("empty"), 128));
    EXPECT_EQ (list.getNumPendingRecords(), 1);
    EXPECT_EQ (recordOf (list.getPendingRecords(), 0), Record {});
}

// Merging with append keeps the library and adds the pending records after it; either kind of
// merge resets the filter to all and reports one rebuild.
TEST_F (LibraryStoreTest, MergeAppendsOrReplacesWithoutComparingWithTheLibrary)
{
    fill ({ a, b });
    list.setFilterCategory (2);
    list.setFilter (QevFile::FilterMode::oneCategory);
    recorder.take();

    // Without pending records a merge does nothing.
    list.clearPending();
    // With nothing pending the merge reports false, changes nothing and tells the listeners
    // nothing.
    EXPECT_FALSE (list.mergePending (true));
    EXPECT_EQ (list.getRecords(), blockOf ({ a, b }));
    EXPECT_TRUE (recorder.take().isEmpty());

    ASSERT_TRUE (list.importRecords (blockOf ({ b, c }), 0));
    EXPECT_TRUE (list.mergePending (true));
    // b appears twice because merging never compares pending records with the library.
    EXPECT_EQ (list.getRecords(), blockOf ({ a, b, b, c }));
    EXPECT_EQ (list.getFilterMode(), QevFile::FilterMode::all);
    EXPECT_EQ (list.getRowCount(), 4);
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "rebuilt" }));

    // The pending records stay until the next import.
    EXPECT_TRUE (list.mergePending (false));
    EXPECT_EQ (list.getRecords(), blockOf ({ b, c }));
    EXPECT_EQ (list.getNumPendingRecords(), 2);
}

// The category byte is read unsigned; counts are checked only from 0 to 29, and 30 and 200 count 0
// although records carry them, as does -1.
TEST_F (LibraryStoreTest, CategoriesAreCountedByUnsignedByte)
{
    const int categories[] = { 0, 25, 26, 27, 27, 29, 30, 128, 200, 255 };
    juce::MemoryBlock block;

    for (int i = 0; i < (int) std::size (categories); ++i)
    {
        const auto r = makeRecord ("P" + juce::String (i), categories[i], i);
        block.append (r.data(), r.size());
    }

    ASSERT_TRUE (list.importRecords (block, 0));
    ASSERT_TRUE (list.mergePending (false));

    struct Case { int category, count; };
    const Case counts[] = { { 0, 1 }, { 1, 0 }, { 25, 1 }, { 26, 1 }, { 27, 2 }, { 28, 0 }, { 29, 1 },
                            { 30, 0 }, { 200, 0 }, { -1, 0 } };

    for (const auto& t : counts)
        EXPECT_EQ (list.getCategoryCount (t.category), t.count) << t.category;

    // A filter compares the byte unsigned too.
    for (int category : { 128, 200, 255 })
    {
        // Categories above 127 still match their one record, which a signed read of the byte would
        // miss.
        list.setFilterCategory (category);
        list.setFilter (QevFile::FilterMode::oneCategory);
        ASSERT_EQ (list.getRowCount(), 1) << category;
        EXPECT_EQ (list.getRecordCategory (list.getRecordOfRow (0)), category);
    }
}

TEST_F (LibraryStoreTest, FilterMapsRowsToRecordsInLibraryOrder)
{
    fill ({ makeRecord ("A", 3, 1), makeRecord ("B", 5, 2), makeRecord ("C", 3, 3), makeRecord ("D", 0, 4), makeRecord ("E", 3, 5) });

    list.setFilterCategory (3);
    list.setFilter (QevFile::FilterMode::oneCategory);
    // With room for one 34-pixel row, selecting row 2 has to scroll it to the top, so each
    // refilter below can be seen to reset the top row.
    list.setSize (334, 34);
    list.selectRow (2);
    ASSERT_EQ (list.getTopRow(), 2);

    using Mode = QevFile::FilterMode;
    struct Case { Mode mode; int category; juce::Array<int> rows; };
    const Case cases[] = {
        { Mode::oneCategory, 3, { 0, 2, 4 } },
        { Mode::oneCategory, 5, { 1 } },
        { Mode::oneCategory, 0, { 3 } },
        { Mode::oneCategory, 7, {} },
        { Mode::all, 3, { 0, 1, 2, 3, 4 } },
    };

    // Each refilter maps rows to matching records in library order, clears the selection, returns
    // to the top, reports one rebuild and leaves the per-category counts independent of the
    // filter.
    for (const auto& t : cases)
    {
        SCOPED_TRACE (juce::String (t.mode == Mode::all ? "all" : "one") + "/" + juce::String (t.category));
        recorder.take();
        list.setFilterCategory (t.category);
        list.setFilter (t.mode);

        EXPECT_EQ (list.getRowRecords(), t.rows);
        EXPECT_EQ (list.getRowCount(), t.rows.size());
        EXPECT_EQ (list.getSelectedRow(), -1);
        EXPECT_EQ (list.getSelectedRecord(), -1);
        EXPECT_EQ (list.getTopRow(), 0);
        EXPECT_EQ (list.getCategoryCount (3), 3);
        EXPECT_EQ (recorder.take(), juce::StringArray ({ "rebuilt" }));
    }
}

TEST_F (LibraryStoreTest, AddProgramNamesAppendsAndSelectsItsRecord)
{
    fill ({ a, b, c });

    // A new program: the name is fitted into its bytes and the new last row selected.
    auto image = makeRecord ("", 2, 7);
    // The name is written into the program's bytes and cut to 16 characters; the multi-byte
    // character is stored as one space, giving "Neu   Programm m".
    EXPECT_TRUE (list.addProgram (juce::String (juce::CharPointer_UTF8 ("Neu \xe2\x82\xac Programm mit langem Namen")), image.data(), image.size()));
    ASSERT_EQ (list.getNumRecords(), 4);
    EXPECT_EQ (list.getRecordDisplayName (3), "Neu   Programm m");
    EXPECT_EQ (list.getSelectedRow(), 3);
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "rebuilt", "selected 3" }));

    // A program given short is filled with zeros.
    EXPECT_TRUE (list.addProgram ("Short", a.data(), 100));
    const auto shortRecord = list.getRecord (4);
    EXPECT_EQ (static_cast<const juce::uint8*> (shortRecord.getData())[99], a[99]);
    EXPECT_EQ (static_cast<const juce::uint8*> (shortRecord.getData())[100], 0);
    EXPECT_EQ (list.getRecordDisplayName (4), "Short           ");
    recorder.take();

    // The same bytes under the same name: nothing is appended and the stored one is selected.
    EXPECT_FALSE (list.addProgram ("Bravo", b.data(), b.size()));
    EXPECT_EQ (list.getNumRecords(), 5);
    EXPECT_EQ (list.getSelectedRecord(), 1);
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "rebuilt", "selected 1" }));

    // The same sound under another name is another program.
    EXPECT_TRUE (list.addProgram ("Bravo 2", b.data(), b.size()));
    EXPECT_EQ (list.getNumRecords(), 6);
    recorder.take();
}

// Adding never changes the filter; a record is selected and reported only when its category is the
// one shown, while a rebuild is reported every time.
TEST_F (LibraryStoreTest, AddProgramSelectsOnlyWhatTheFilterShows)
{
    fill ({ a, b, c });
    list.setFilterCategory (2);
    list.setFilter (QevFile::FilterMode::oneCategory);
    recorder.take();

    struct Case { const char* what; Record image; bool appended; int selectedRecord; const char* report; };
    const Case cases[] = {
        { "a new program of the shown category", makeRecord ("Delta", 2, 4), true, 3, "selected 3" },
        { "a new program of another category",   makeRecord ("Echo", 5, 5), true, -1, nullptr },
        { "a stored program of the shown category", b, false, 1, "selected 1" },
        { "a stored program of another category", a, false, -1, nullptr },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.what);
        EXPECT_EQ (list.addProgram (ProgramImage::readName (t.image.data(), t.image.size()), t.image.data(), t.image.size()), t.appended);
        EXPECT_EQ (list.getFilterMode(), QevFile::FilterMode::oneCategory);
        EXPECT_EQ (list.getSelectedRecord(), t.selectedRecord);

        juce::StringArray expected ({ "rebuilt" });

        if (t.report != nullptr)
            expected.add (t.report);

        EXPECT_EQ (recorder.take(), expected);
    }
}

TEST_F (LibraryStoreTest, DisplayNameShowsPrintableBytesAndAElsewhere)
{
    struct Case { juce::uint8 byte; juce::juce_wchar shown; };
    // Bytes from 32 to 127 are shown as they are; every other byte is shown as 'A'.
    const Case cases[] = { { 0, 'A' }, { 31, 'A' }, { 32, ' ' }, { 'z', 'z' }, { 127, 127 }, { 128, 'A' }, { 200, 'A' }, { 255, 'A' } };

    for (const auto& t : cases)
    {
        auto r = makeRecord ("xxxxxxxxxxxxxxxx", 0);
        r[184] = t.byte;
        r[199] = t.byte;
        const auto name = QevFile::recordDisplayName (blockOf ({ r }), 0);

        ASSERT_EQ (name.length(), 16) << (int) t.byte;
        EXPECT_EQ (name[0], t.shown) << (int) t.byte;
        EXPECT_EQ (name[15], t.shown) << (int) t.byte;
        EXPECT_EQ (name.substring (1, 15), "xxxxxxxxxxxxxx");
    }

    // Past the block every byte reads as 0.
    EXPECT_EQ (QevFile::recordDisplayName (blockOf ({ a }), 1), "AAAAAAAAAAAAAAAA");
    EXPECT_EQ (QevFile::recordDisplayName (blockOf ({ a }), -1), "AAAAAAAAAAAAAAAA");
}

TEST_F (LibraryStoreTest, RemoveRenameAndClear)
{
    fill ({ a, b, c });
    list.setFilterCategory (3);
    list.setFilter (QevFile::FilterMode::oneCategory);
    recorder.take();

    // Removing refreshes the list in its mode.
    list.removeRecord (0);
    EXPECT_EQ (list.getRecords(), blockOf ({ b, c }));
    EXPECT_EQ (list.getRowRecords(), juce::Array<int> ({ 1 }));
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "rebuilt" }));

    // Indices 2 and -1 are out of range and are ignored without a report.
    list.removeRecord (2);
    list.removeRecord (-1);
    EXPECT_EQ (list.getNumRecords(), 2);
    EXPECT_TRUE (recorder.take().isEmpty());

    // Renaming writes the name and the category only.
    EXPECT_TRUE (list.renameRecord (1, "Renamed", 24));
    auto expected = c;
    ProgramImage::writeName (expected.data(), expected.size(), "Renamed");
    expected[117] = 24;
    EXPECT_EQ (recordOf (list.getRecords(), 1), expected);
    EXPECT_FALSE (list.renameRecord (2, "Nothing", 1));

    // Clearing also resets the filter to all and reports one rebuild.
    list.clearLibrary();
    EXPECT_EQ (list.getNumRecords(), 0);
    EXPECT_EQ (list.getRowCount(), 0);
    EXPECT_EQ (list.getFilterMode(), QevFile::FilterMode::all);
    EXPECT_EQ (list.getCategoryCount (24), 0);
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "rebuilt" }));
}

// A search matches exactly 256 bytes: short or null data finds nothing, and an index past the end
// gives an empty record and category -1.
TEST_F (LibraryStoreTest, FindsRecordsOfExactlyOneProgramSize)
{
    fill ({ a, b });
    EXPECT_EQ (list.findRecord (b.data(), b.size()), 1);
    EXPECT_EQ (list.findRecord (c.data(), c.size()), -1);
    EXPECT_EQ (list.findRecord (a.data(), 255), -1);
    EXPECT_EQ (list.findRecord (nullptr, 256), -1);
    EXPECT_EQ (list.getRecord (2).getSize(), 0u);
    EXPECT_EQ (list.getRecordCategory (2), -1);
}
