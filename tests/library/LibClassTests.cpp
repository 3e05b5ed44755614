// The library page: which buttons show, the imports and their merge questions with every
// answer, ADD CURRENT, rename and delete, a row applied as the current program, the default
// library file, and a picture of the page.
#include "LibraryPageTestSupport.h"

#include "core/adapter/PluginState.h"
#include "model/DsiPacking.h"

#include <set>

using namespace LibraryPageTest;
using LibraryTest::makeRecord;
using LibraryTest::recordOf;

namespace
{
    // Lead and brass share category 5, so that category counts 2. Bass has category 2 and pad has
    // category 24.
    const Record bass = makeRecord ("Bass", 2, 1);
    const Record lead = makeRecord ("Lead", 5, 2);
    const Record pad = makeRecord ("Pad", 24, 3);
    const Record brass = makeRecord ("Brass", 5, 4);

    // Integer division drops any trailing partial record. An empty block gives an empty vector.
    std::vector<Record> recordsOf (const juce::MemoryBlock& block)
    {
        std::vector<Record> result;

        for (int i = 0; i < (int) (block.getSize() / QevFile::recordSize); ++i)
            result.push_back (recordOf (block, i));

        return result;
    }

    // Records the id of every DONE click. Enter and exit are ignored.
    struct DoneRecorder : public LibButListener
    {
        void buttonClicked (LibBut*, int id) override   { clicks.push_back (id); }
        void buttonEnter (LibBut*, int) override {}
        void buttonExit (LibBut*, int) override {}

        std::vector<int> clicks;
    };

    class LibraryPage : public LibraryPageFixture
    {
    protected:
        void SetUp() override
        {
            // Every test starts with a freshly built page on top of the base fixture's setup.
            LibraryPageFixture::SetUp();
            makePage();
        }

        /** Selects a shown row as a click on it does. */
        void clickRow (int row)
        {
            auto& list = page->getList();
            // The point lands 10 pixels below the top of the row's visible place. Rows scrolled
            // above getTopRow give a negative offset.
            const auto y = (float) ((row - list.getTopRow()) * list.getRowHeight() + 10);
            list.mouseDown (WidgetTest::mouseAt (list, 100.0f, y));
            list.mouseUp (WidgetTest::mouseAt (list, 100.0f, y));
        }

        // library() is what the list holds now. pending() is what the last import brought in and
        // keeps waiting.
        std::vector<Record> library() const     { return recordsOf (page->getList().getRecords()); }
        std::vector<Record> pending() const     { return recordsOf (page->getList().getPendingRecords()); }

        juce::File libraryFile (const char* name, std::initializer_list<Record> records)
        {
            const auto file = temp.root.getChildFile (name);
            // Writes the records in the library file format, header and all, so the page reads it
            // just as it reads a saved library.
            const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf (records));
            writeFile (file, bytes.getData(), bytes.getSize());
            return file;
        }

        /** LOAD, "From Library File", the file confirmed. */
        void loadLibraryFile (const juce::File& file)
        {
            page->applyLoadMenuResult (LibClass::libraryFileItem);
            dialogs->answer (file);
        }
    };
}

//==============================================================================
TEST_F (LibraryPage, ButtonsShowOnlyWhenTheyCanAct)
{
    // Without rows only LOAD, ADD CURRENT and DONE can act. With rows, SAVE and CLEAR ALL appear.
    // A selected row adds RENAME and DELETE.
    const juce::StringArray always { "LOAD", "ADD CURRENT", "DONE" };
    const juce::StringArray withRows { "LOAD", "SAVE", "CLEAR ALL", "ADD CURRENT", "DONE" };
    const juce::StringArray withSelection { "LOAD", "SAVE", "CLEAR ALL", "RENAME", "DELETE", "ADD CURRENT", "DONE" };

    EXPECT_EQ (visibleButtons(), always) << "a new page with no library";

    fillLibrary ({ bass, lead, pad });
    EXPECT_EQ (visibleButtons(), withRows);

    clickRow (1);
    EXPECT_EQ (visibleButtons(), withSelection);

    // A category with programs: the selection goes with the refiltering.
    page->categorySelected (5);
    EXPECT_EQ (page->getList().getRowCount(), 1);
    EXPECT_EQ (visibleButtons(), withRows);

    // A category without programs, although the library holds some.
    page->categorySelected (7);
    EXPECT_EQ (visibleButtons(), always);

    // LIST ALL shows all rows again, so row 0 can be selected.
    page->listAllSelected();
    clickRow (0);
    EXPECT_EQ (visibleButtons(), withSelection);

    // A press on the page itself goes back to the category last chosen (7: no rows).
    page->mouseDown (WidgetTest::mouseAt (*page, 700.0f, 60.0f));
    EXPECT_EQ (page->getCategoryTitle().text, "Sync");
    EXPECT_EQ (visibleButtons(), always);
}

TEST_F (LibraryPage, HelpTextsShowWhileThePointerIsOverAButton)
{
    const std::pair<int, const char*> cases[] = {
        { LibClass::loadId, "Load Library or Bank Files" },
        { LibClass::saveId, "Save Library File" },
        { LibClass::clearAllId, "Remove all items from Library" },
        { LibClass::renameId, "Rename selected program in the Library" },
        { LibClass::deleteId, "Delete selected program from the Library" },
        { LibClass::addCurrentId, "Add the current program to the Library" },
        { LibClass::doneId, "" },
    };

    // Entering a button shows its help in the status label, and leaving clears it. DONE has no
    // help text.
    for (const auto& [id, help] : cases)
    {
        page->buttonEnter (page->getButton (id), id);
        EXPECT_EQ (page->getStatusLabel().getText(), help);
        page->buttonExit (page->getButton (id), id);
        EXPECT_EQ (page->getStatusLabel().getText(), "");
    }
}

TEST_F (LibraryPage, LayoutFollowsThePageSize)
{
    // With the page at 1000 by 528, the list fills x 20 to 354 and y 10 to 520. The buttons sit at
    // x 880 in three groups: tops 10, 50 and 90 stepping by 40; then 318, 358 and 398; and DONE
    // alone at 488, 40 above the bottom.
    page->setSize (1000, 528);
    EXPECT_EQ (page->getList().getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
    EXPECT_EQ (page->getList().getListWidth(), 302);

    const std::pair<int, int> tops[] = { { LibClass::loadId, 10 }, { LibClass::saveId, 50 },
                                         { LibClass::clearAllId, 90 }, { LibClass::addCurrentId, 318 },
                                         { LibClass::deleteId, 358 }, { LibClass::renameId, 398 },
                                         { LibClass::doneId, 488 } };

    for (const auto& [id, y] : tops)
        EXPECT_EQ (page->getButton (id)->getBounds(), juce::Rectangle<int> (880, y, 100, 34)) << id;

    EXPECT_EQ (page->getStatusLabel().getBounds(), juce::Rectangle<int> (400, 498, 400, 24));
    EXPECT_EQ (page->getCategories().getBounds(), juce::Rectangle<int> (400, 140, 440, 380));
    EXPECT_EQ (page->getCategoryTitle().getBounds(), juce::Rectangle<int> (400, 16, 200, 20));
}

TEST_F (LibraryPage, CategoryTitleAndCountLabelsFollowTheLibrary)
{
    fillLibrary ({ bass, lead, pad, brass });

    // Lead and brass make "2" under category 5, and bass alone makes "1" under category 2.
    // Category 0 has no program, so its label is empty.
    EXPECT_EQ (page->getCategories().getLabel (5)->text, "2");
    EXPECT_EQ (page->getCategories().getLabel (2)->text, "1");
    EXPECT_EQ (page->getCategories().getLabel (0)->text, "");
    EXPECT_EQ (page->getCategories().getLabel (CatContainer::listAllIndex)->text, "Size: 4");

    page->categorySelected (24);
    EXPECT_EQ (page->getCategoryTitle().text, "Pads");
    // Record 2 is pad, the only program in category 24.
    EXPECT_EQ (page->getList().getRowRecords(), juce::Array<int> ({ 2 }));

    // LIST ALL empties the title and shows everything, keeping the category for later.
    page->listAllSelected();
    EXPECT_EQ (page->getCategoryTitle().text, "");
    EXPECT_EQ (page->getList().getRowCount(), 4);
    // LIST ALL switches the filter mode but keeps 24 as the filter category, which a later press
    // on the page returns to.
    EXPECT_EQ (page->getList().getFilterCategory(), 24);
}

//==============================================================================
TEST_F (LibraryPage, LoadMenuOffersFilesSynthBanksAndThePresetBank)
{
    const auto menu = page->buildLoadMenu();
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators are written as "-". Items as "id text", so the test checks ids and captions
        // together.
        items.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + " " + item.text);
    }

    EXPECT_EQ (items, (juce::StringArray { "200 From Library File", "300 From Program Bank File", "-",
                                           "100 Program Bank A", "101 Program Bank B", "102 Program Bank C", "-",
                                           "777 Import from FX Preset Bank" }));

    // 0 is the result of a dismissed menu. No question and no file dialog follow.
    page->applyLoadMenuResult (0);
    EXPECT_EQ (openQuestion(), "none");
    EXPECT_FALSE (dialogs->hasOpenDialog());
}

TEST_F (LibraryPage, SynthBankGoesIntoAnEmptyLibraryWithoutAQuestion)
{
    // The unique programs of bank A, worked out here.
    std::vector<Record> expected;
    // Each slot of synth bank 0 is read out and its first occurrence kept, in slot order. This is
    // what the page must end up with.
    std::set<Record> seen;

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        Record r {};
        state().bankStore().synthBank (0).copyProgram (slot, r.data(), r.size());

        if (seen.insert (r).second)
            expected.push_back (r);
    }

    page->applyLoadMenuResult (LibClass::synthBankItem);

    // An empty library takes the bank without asking whether to append or replace.
    EXPECT_EQ (openQuestion(), "none");
    EXPECT_EQ (library(), expected);
    EXPECT_EQ (page->getCategories().getLabel (CatContainer::listAllIndex)->text,
               "Size: " + juce::String ((int) expected.size()));
}

TEST_F (LibraryPage, PresetBankImportTakesItsSlotsLessDuplicates)
{
    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        // The category cycles every 26 slots and the third value every 3.
        const auto r = makeRecord ("Slot", slot % 26, slot % 3);
        state().bankStore().pluginBank().setProgram (slot, r.data(), r.size());
    }

    page->applyLoadMenuResult (LibClass::presetBankItem);

    // 128 slots cycling through 3 seeds and 26 categories: lcm 78 distinct programs.
    EXPECT_EQ (library().size(), 78u);
    // The first slot's program comes first.
    EXPECT_EQ (library()[0], makeRecord ("Slot", 0, 0));
}

TEST_F (LibraryPage, BankFileBringsItsDumpsIntoTheLibrary)
{
    // Ten program dumps, two of them the same program.
    juce::MemoryBlock file;

    for (int i = 0; i < 10; ++i)
    {
        // Each dump is a header, the packed 256-byte record, and a closing 0xf7 byte.
        const auto r = makeRecord ("Dump", i, i == 9 ? 0 : i);
        const auto packed = packDsiData (r.data(), r.size());
        const juce::uint8 header[] = { 0xf0, 0x01, 0x27, 0x02, 0, (juce::uint8) i };
        file.append (header, sizeof (header));
        file.append (packed.begin(), (size_t) packed.size());
        file.append ("\xf7", 1);
    }

    const auto bankFile = temp.root.getChildFile ("Ten.m_b");
    writeFile (bankFile, file.getData(), file.getSize());

    // The bank-file item opens a file dialog for a program bank. The page reads the dumps only
    // once the dialog is answered.
    page->applyLoadMenuResult (LibClass::bankFileItem);
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::programBank);
    EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::open);
    dialogs->answer (bankFile);

    // All ten dumps reach the library in file order, so entry 3 is the fourth dump.
    ASSERT_EQ (library().size(), 10u);
    EXPECT_EQ (library()[3], makeRecord ("Dump", 3, 3));
}

TEST_F (LibraryPage, ImportsThatFindNothingAskNothingAndKeepNothingPending)
{
    fillLibrary ({ bass });
    // synthBankItem + 1 is the second synth bank (item 101). The library already holds bass, so
    // this time the page asks whether to append.
    page->applyLoadMenuResult (LibClass::synthBankItem + 1);
    ASSERT_EQ (openQuestion(), "append Append Programs? [YES] [NO] [CANCEL]");
    // CANCEL leaves the imported programs pending instead of dropping them.
    answer (TextInputCont::lastButtonId);
    ASSERT_GT (pending().size(), 0u);

    struct Case { const char* what; std::string bytes; bool cancel; };
    const Case cases[] = {
        { "268-byte library file", std::string (268, 'x'), false },
        { "empty file", std::string(), false },
        { "cancelled dialog", std::string(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each round first makes programs pending again. The round then tries a library import
        // that brings no records, and that import must clear them.
        page->applyLoadMenuResult (LibClass::synthBankItem + 1);
        answer (TextInputCont::lastButtonId);

        const auto file = temp.root.getChildFile ("short.m_l");
        writeFile (file, c.bytes);
        page->applyLoadMenuResult (LibClass::libraryFileItem);

        if (c.cancel)
            dialogs->cancel();
        else
            dialogs->answer (file);

        EXPECT_EQ (openQuestion(), "none");
        EXPECT_TRUE (pending().empty());
        EXPECT_EQ (library(), std::vector<Record> ({ bass }));
    }

    // A bank file without a single dump: no question either.
    const auto noDumps = temp.root.getChildFile ("none.m_b");
    // 600 bytes of 0x10 contain no dump, so the page neither asks anything nor changes the
    // library.
    writeFile (noDumps, std::string (600, '\x10'));
    page->applyLoadMenuResult (LibClass::bankFileItem);
    dialogs->answer (noDumps);
    EXPECT_EQ (openQuestion(), "none");
    EXPECT_EQ (library(), std::vector<Record> ({ bass }));
}

//==============================================================================
TEST_F (LibraryPage, MergeDecisionEveryAnswer)
{
    enum Save { noSave, saved, saveCancelled, saveFailed };

    struct Case
    {
        const char* what;
        std::vector<int> answers;       // overlay buttons, in order
        Save save;
        std::vector<Record> library;    // afterwards
        bool savedOld;                  // the chosen file holds the old library
    };

    // YES, NO and CANCEL are the first, middle and last buttons of the question overlay.
    const int yes = TextInputCont::firstButtonId, no = TextInputCont::middleButtonId,
              cancel = TextInputCont::lastButtonId;

    // The imported file holds pad, bass, pad. The second pad is dropped, but bass stays even
    // though the library has it. Appending therefore gives bass, lead, pad, bass. NO leads to a
    // second question, and a second NO replaces without saving. A save that is cancelled or fails
    // keeps the old library.
    const Case cases[] = {
        { "append",                 { yes },           noSave,        { bass, lead, pad, bass }, false },
        { "cancel",                 { cancel },        noSave,        { bass, lead },            false },
        { "replace without saving", { no, no },        noSave,        { pad, bass },             false },
        { "cancel the save question", { no, cancel },  noSave,        { bass, lead },            false },
        { "save, then replace",     { no, yes },       saved,         { pad, bass },             true },
        { "save cancelled",         { no, yes },       saveCancelled, { bass, lead },            false },
        { "save failed",            { no, yes },       saveFailed,    { bass, lead },            false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makePage();
        fillLibrary ({ bass, lead });

        const auto source = libraryFile ("import.m_l", { pad, bass, pad });
        loadLibraryFile (source);
        ASSERT_EQ (pending(), std::vector<Record> ({ pad, bass }));
        ASSERT_EQ (openQuestion(), "append Append Programs? [YES] [NO] [CANCEL]");

        for (size_t i = 0; i < c.answers.size(); ++i)
        {
            answer (c.answers[i]);

            // Only a first answer of NO leads to the save question. YES and CANCEL end the
            // exchange.
            if (i == 0 && c.answers[0] == no)
            {
                EXPECT_EQ (openQuestion(), "save-before-replacing Save the Current Library? [YES] [NO] [CANCEL]");
            }
        }

        EXPECT_EQ (openQuestion(), "none");
        const auto target = temp.root.getChildFile ("saved.m_l");
        // Deleted each round, so the file exists afterwards only if this round wrote it.
        target.deleteFile();

        if (c.save != noSave)
        {
            ASSERT_TRUE (dialogs->hasOpenDialog());
            EXPECT_EQ (dialogs->lastRequest().kind, FileKind::library);
            EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::save);
            // The save dialog offers "Untitled" as the starting name.
            EXPECT_EQ (dialogs->lastRequest().initialFile.getFileName(), "Untitled");

            if (c.save == saved)
                dialogs->answer (target);
            else if (c.save == saveCancelled)
                dialogs->cancel();
            else
                dialogs->answer (source.getChildFile ("below-a-file.m_l"));
        }

        EXPECT_FALSE (dialogs->hasOpenDialog());
        EXPECT_EQ (library(), c.library);
        EXPECT_EQ (page->getList().getRowCount(), (int) c.library.size());

        // The imported programs wait until the next import, whatever was answered.
        EXPECT_EQ (pending(), std::vector<Record> ({ pad, bass }));

        if (c.savedOld)
        {
            // The saved file must match a file written from bass and lead, that is, the library
            // from before the replacement.
            EXPECT_EQ (ControllerStateTest::readBytes (target),
                       ControllerStateTest::readBytes (libraryFile ("old.m_l", { bass, lead })));
        }
        else
        {
            EXPECT_FALSE (target.exists());
        }

        // failures is cleared every round so its count refers to one case only.
        EXPECT_EQ (dialogs->failures.size(), c.save == saveFailed ? 1 : 0);
        dialogs->failures.clear();
    }
}

TEST_F (LibraryPage, ClearAllEveryAnswer)
{
    enum Save { noSave, saved, saveCancelled, saveFailed };
    struct Case { const char* what; int answer; Save save; bool emptied; };

    // A file where the save's folder would have to be.
    const auto blocker = temp.root.getChildFile ("blocker");
    // Any path below this file fails to save.
    writeFile (blocker, std::string ("x"));

    const Case cases[] = {
        { "no",             TextInputCont::middleButtonId, noSave,        true },
        { "cancel",         TextInputCont::lastButtonId,   noSave,        false },
        { "yes, saved",     TextInputCont::firstButtonId,  saved,         true },
        { "yes, cancelled", TextInputCont::firstButtonId,  saveCancelled, false },
        { "yes, failed",    TextInputCont::firstButtonId,  saveFailed,    false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        makePage();
        fillLibrary ({ bass, lead });
        // Category 5 is chosen before clearing, so the later check shows that clearing resets the
        // filter to all.
        page->categorySelected (5);

        press (LibClass::clearAllId);
        ASSERT_EQ (openQuestion(), "save-before-clearing Save Current Library? [YES] [NO] [CANCEL]");
        // NO clears without saving. YES clears only after the save has been written. CANCEL, a
        // cancelled dialog or a failed save all keep the library.
        answer (c.answer);

        const auto target = temp.root.getChildFile ("cleared.m_l");
        target.deleteFile();

        if (c.save == saved)
            dialogs->answer (target);
        else if (c.save == saveCancelled)
            dialogs->cancel();
        else if (c.save == saveFailed)
            dialogs->answer (blocker.getChildFile ("below-a-file.m_l"));

        EXPECT_EQ (library().empty(), c.emptied);
        EXPECT_EQ (target.existsAsFile(), c.save == saved);

        if (c.emptied)
        {
            EXPECT_EQ (page->getList().getFilterMode(), QevFile::FilterMode::all);
            EXPECT_EQ (visibleButtons(), (juce::StringArray { "LOAD", "ADD CURRENT", "DONE" }));
        }
    }

    // Nothing to clear, nothing asked.
    makePage();
    // With an empty library CLEAR ALL asks nothing.
    press (LibClass::clearAllId);
    EXPECT_EQ (openQuestion(), "none");
}

TEST_F (LibraryPage, SaveWritesTheLibraryFile)
{
    fillLibrary ({ bass, pad });
    press (LibClass::saveId);

    const auto target = temp.root.getChildFile ("Mine");
    dialogs->answer (target);

    // The dialog's answer has no extension, and the page adds ".m_l".
    const auto written = target.withFileExtension (".m_l");
    ASSERT_TRUE (written.existsAsFile());
    // The file is a 26-byte header followed by 256 bytes for each of the two records.
    EXPECT_EQ (written.getSize(), 26 + 2 * 256);
    EXPECT_EQ (ControllerStateTest::readBytes (written).substr (0, 13), "Mopho  Libr >");
}

//==============================================================================
TEST_F (LibraryPage, ClickedRowBecomesTheCurrentProgram)
{
    fillLibrary ({ bass, lead, pad });
    // Slot 9 is made current and older events are drained, so only events from the click are
    // checked. Slot 8 is kept to show that a neighbour stays unchanged.
    processor->setCurrentProgram (9);
    state().eventHub().takeEvents();
    const auto slot8 = state().bankStore().pluginBank().getProgram (8);

    // Row 2 is pad. The click writes it both into current slot 9 of the plugin bank and into the
    // edit buffer.
    clickRow (2);

    EXPECT_EQ (state().bankStore().getCurrentPluginSlot(), 9);
    EXPECT_EQ (state().bankStore().pluginBank().getProgram (9), juce::Array<juce::uint8> (pad.data(), (int) pad.size()));
    EXPECT_EQ (editBuffer(), pad);
    EXPECT_EQ (state().bankStore().pluginBank().getProgram (8), slot8);

    // The editor hears that a new program is in the edit buffer.
    bool loaded = false;

    for (auto e : state().eventHub().takeEvents())
        loaded = loaded || e.kind() == StateEventKind::editBufferLoaded;

    EXPECT_TRUE (loaded);

    // The block handed over is the single-preset state.
    juce::MemoryBlock preset;
    // The current program's state is exactly SinglePresetState::size bytes long, with pad's bytes
    // at imageOffset.
    processor->getCurrentProgramStateInformation (preset);
    ASSERT_EQ (preset.getSize(), (size_t) SinglePresetState::size);
    EXPECT_EQ (std::memcmp (static_cast<const char*> (preset.getData()) + SinglePresetState::imageOffset, pad.data(), pad.size()), 0);
}

TEST_F (LibraryPage, DoubleClickPressesDone)
{
    fillLibrary ({ bass, lead });
    DoneRecorder first, second;
    page->getDoneButton()->addListener (&first);
    page->getDoneButton()->addListener (&second);

    auto& list = page->getList();
    // The press at y 44 selects lead's row. The double click then applies lead and also clicks
    // DONE.
    list.mouseDown (WidgetTest::mouseAt (list, 100.0f, 44.0f));
    list.mouseDoubleClick (WidgetTest::mouseAt (list, 100.0f, 44.0f, juce::ModifierKeys::leftButtonModifier, 2));

    EXPECT_EQ (editBuffer(), lead);
    // Each DONE listener hears exactly one click, carrying doneId.
    EXPECT_EQ (first.clicks, std::vector<int> ({ LibClass::doneId }));
    EXPECT_EQ (second.clicks, std::vector<int> ({ LibClass::doneId }));
}

//==============================================================================
TEST_F (LibraryPage, AddCurrentOfAStoredProgramOnlySaysSo)
{
    fillLibrary ({ bass, lead });
    // The edit buffer equals a stored record, so ADD CURRENT only shows a notice with OK and no
    // name field.
    setEditBuffer (lead);

    press (LibClass::addCurrentId);
    EXPECT_EQ (openQuestion(), "exists Lead Program already exists in the library. [OK]");
    EXPECT_FALSE (page->getDialog()->textEditor.isVisible());

    // The lone OK button is the overlay's middle button.
    answer (TextInputCont::middleButtonId);
    EXPECT_EQ (openQuestion(), "none");
    EXPECT_EQ (library(), std::vector<Record> ({ bass, lead }));
}

TEST_F (LibraryPage, AddCurrentAsksForTheNameAndAddsTheProgram)
{
    fillLibrary ({ bass });
    auto current = makeRecord ("Sweep", 3, 7);
    setEditBuffer (current);

    press (LibClass::addCurrentId);
    ASSERT_EQ (openQuestion(), "add Program name: [OK] [CANCEL]");
    // The dialog covers the whole page and starts with the edit buffer's name and category.
    auto& d = *page->getDialog();
    EXPECT_TRUE (d.textEditor.isVisible());
    EXPECT_EQ (d.textEditor.getText(), "Sweep");
    EXPECT_EQ (d.category, 3);
    EXPECT_EQ (d.getBounds(), page->getLocalBounds());

    // CANCEL adds nothing.
    answer (TextInputCont::lastButtonId);
    EXPECT_EQ (library().size(), 1u);
    // After CANCEL the dialog moves off screen to (-100, -100, 50, 50).
    EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (-100, -100, 50, 50));

    press (LibClass::addCurrentId);
    d.textEditor.setText ("Big Sweep");
    d.category = 13;
    answer (TextInputCont::firstButtonId);

    // The added record is the current program with the chosen category and name written into its
    // bytes.
    auto added = current;
    added[ProgramImage::categoryIndex] = 13;
    ProgramImage::writeName (added.data(), added.size(), "Big Sweep");

    EXPECT_EQ (library(), std::vector<Record> ({ bass, added }));
    // The new row is selected and applied, so the edit buffer now holds the renamed copy.
    EXPECT_EQ (page->getList().getSelectedRecord(), 1);
    EXPECT_EQ (editBuffer(), added) << "the added row is applied";

    // An empty name becomes "Untitled".
    setEditBuffer (makeRecord ("Other", 1, 9));
    press (LibClass::addCurrentId);
    d.textEditor.setText ("");
    answer (TextInputCont::firstButtonId);
    // An empty name is stored as "Untitled" padded with spaces to the 16 name bytes.
    EXPECT_EQ (page->getList().getRecordDisplayName (2), "Untitled        ");
}

//==============================================================================
TEST_F (LibraryPage, RenameWritesSixteenNameBytesAndTheCategory)
{
    struct Case { juce::String text; juce::String stored; };
    // Names are cut to 16 bytes or padded with spaces to 16. A character beyond the byte range is
    // stored as one space.
    const Case cases[] = {
        { "Twenty Characters!!!", "Twenty Character" },
        { "Abc", "Abc             " },
        { juce::String::fromUTF8 ("Bass \xe2\x82\xac 1"), "Bass   1        " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        makePage();
        fillLibrary ({ bass, lead });
        page->listAllSelected();
        clickRow (1);

        press (LibClass::renameId);
        // The question and the field show "Lead" without its stored trailing spaces. The dialog
        // starts on lead's category 5.
        ASSERT_EQ (openQuestion(), "rename Rename Lead: [OK] [CANCEL]") << "the name without its stored padding";
        auto& d = *page->getDialog();
        EXPECT_EQ (d.textEditor.getText(), "Lead");
        EXPECT_EQ (d.category, 5);

        d.textEditor.setText (c.text);
        d.category = 11;
        answer (TextInputCont::firstButtonId);

        auto expected = lead;
        expected[ProgramImage::categoryIndex] = 11;

        // The expected record has the chosen category and the 16 stored name bytes overwritten.
        // Every other byte is lead's.
        for (int i = 0; i < 16; ++i)
            expected[(size_t) (ProgramImage::nameIndex + i)] = (juce::uint8) c.stored[i];

        EXPECT_EQ (library(), std::vector<Record> ({ bass, expected }));

        // The list goes back to the category last chosen (0 here, never chosen).
        EXPECT_EQ (page->getList().getFilterMode(), QevFile::FilterMode::oneCategory);
        // Rename ends by refiltering to the category last chosen. Since none was chosen here, that
        // is category 0.
        EXPECT_EQ (page->getList().getFilterCategory(), 0);
    }
}

TEST_F (LibraryPage, RenameFieldHoldsTheStoredName)
{
    // Name bytes outside 32..127 show as "A" in the list, but the field keeps them.
    auto odd = makeRecord ("Odd", 1, 5);
    // Bytes 1 and 5 of the name are set outside 32 to 127. "Odd" becomes O, 0xc9, d, space, space,
    // 0x9f, followed by padding.
    odd[ProgramImage::nameIndex + 1] = 0xc9;
    odd[ProgramImage::nameIndex + 5] = 0x9f;
    fillLibrary ({ odd });
    clickRow (0);

    press (LibClass::renameId);
    // The field keeps the raw bytes as characters, with the trailing padding trimmed. The question
    // shows each odd byte as "A", as the list does.
    EXPECT_EQ (page->getDialog()->textEditor.getText(), juce::String ("O") + juce::String::charToString (0xc9) + "d  "
                                                           + juce::String::charToString (0x9f));
    EXPECT_TRUE (openQuestion().startsWith ("rename Rename OAd  A"));

    // An empty answer renames nothing.
    page->getDialog()->textEditor.setText ("");
    // An empty name leaves the record untouched.
    answer (TextInputCont::firstButtonId);
    EXPECT_EQ (library(), std::vector<Record> ({ odd }));
}

TEST_F (LibraryPage, DeleteRemovesTheSelectedProgramOnlyWhenConfirmed)
{
    fillLibrary ({ bass, lead, pad });
    clickRow (1);

    press (LibClass::deleteId);
    ASSERT_EQ (openQuestion(), "delete Delete Lead ? [OK] [CANCEL]") << "the name without its stored padding";
    // CANCEL deletes nothing.
    answer (TextInputCont::lastButtonId);
    EXPECT_EQ (library().size(), 3u);

    press (LibClass::deleteId);
    answer (TextInputCont::firstButtonId);
    EXPECT_EQ (library(), std::vector<Record> ({ bass, pad }));
    // Deleting clears the selection to -1, so RENAME and DELETE hide again.
    EXPECT_EQ (page->getList().getSelectedRecord(), -1);
    EXPECT_EQ (visibleButtons(), (juce::StringArray { "LOAD", "SAVE", "CLEAR ALL", "ADD CURRENT", "DONE" }));

    // Without a selection DELETE and RENAME ask nothing.
    press (LibClass::deleteId);
    press (LibClass::renameId);
    EXPECT_EQ (openQuestion(), "none");
}

//==============================================================================
TEST_F (LibraryPage, DefaultLibraryFileIsReadOnRequestAndWrittenWhenThePageGoes)
{
    const auto file = page->libraryFilePath();
    // The default library is mdskLib.m_l in the fixture's folder. readDefaultLibrary returns false
    // when that file is missing.
    EXPECT_EQ (file, folder().getChildFile ("mdskLib.m_l"));

    // Missing: nothing changes.
    EXPECT_FALSE (page->readDefaultLibrary());

    const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf ({ bass, lead, pad }));
    writeFile (file, bytes.getData(), bytes.getSize());
    EXPECT_TRUE (page->readDefaultLibrary());
    EXPECT_EQ (library(), std::vector<Record> ({ bass, lead, pad }));

    fillLibrary ({ brass });
    // Destroying the page writes the current library, here brass alone, to the default file.
    page.reset();
    EXPECT_EQ (ControllerStateTest::readBytes (file),
               ControllerStateTest::readBytes (libraryFile ("expected.m_l", { brass })));

    // An empty library leaves the file as it was.
    makePage();
    // A page with an empty library does not write on destruction. The file still holds brass's one
    // record: 26 + 256 bytes.
    page.reset();
    EXPECT_EQ (ControllerStateTest::readBytes (file).size(), 26u + 256u);
}

//==============================================================================
TEST_F (LibraryPage, Picture)
{
    for (int i = 0; i < 20; ++i)
        page->getList().addProgram ("Program " + juce::String (i + 1), makeRecord ("x", i % 26, i).data(), 256);

    page->listAllSelected();
    clickRow (3);
    // The pointer is over ADD CURRENT, so its help text shows in the status label of the picture.
    page->buttonEnter (page->getButton (LibClass::addCurrentId), LibClass::addCurrentId);

    const auto image = WidgetTest::snapshot (*page);
    WidgetTest::writeArtifact (image, "LibraryPage.png");

    // Background, the dark line under the top edge and a button face on the right.
    EXPECT_EQ (image.getPixelAt (700, 100), juce::Colour (0xff373535));
    // Row 4 of the picture is the dark line under the page's top edge.
    EXPECT_EQ (image.getPixelAt (500, 4), juce::Colour (0xff0a0a0a));
    EXPECT_FALSE (WidgetTest::inkBounds (image, { 880, 10, 100, 34 }, juce::Colour (0xff373535)).isEmpty());
    EXPECT_FALSE (WidgetTest::inkBounds (image, { 400, 498, 400, 24 }, juce::Colour (0xff373535)).isEmpty());

    // A second picture shows the rename dialog opened for the selected row 3.
    press (LibClass::renameId);
    WidgetTest::writeArtifact (WidgetTest::snapshot (*page), "LibraryPage-rename.png");
}
