// The preset bank page: its buttons, the list's clicks, RENAME, SET CURRENT, and the preset,
// preset bank and program bank files it loads and saves.
#include "PresetBankTestSupport.h"

#include "library/Plugin_Bank.h"
#include "model/DSI_Program.h"

using namespace PresetBankTest;
using WidgetTest::mouseAt;

namespace
{
    using WidgetTest::MenuItems;
    using WidgetTest::menuItems;

    // Bytes of a text, used to write file headers by hand.
    Bytes textBytes (const char* text)      { return ProgramFiles::text (text); }

    // Copies a program image byte for byte, so it can be joined with a header.
    Bytes imageBytes (const Image& image)   { return Bytes (image.begin(), image.end()); }

    /** A preset file made here, independently of the code under test. */
    Bytes presetFile (const Image& image)
    {
        // A preset file is the header text followed directly by the 256-byte image, with no length
        // or other field between them.
        return ProgramFiles::concat ({ textBytes ("MophoPluginSettingsVersion100"), imageBytes (image) });
    }

    // A preset bank file is the header, every slot image in order, the current image and one byte
    // for the current slot. With 128 slots of 256 bytes: 25 + 32768 + 256 + 1 = 33050 bytes, the
    // size the bank save test checks.
    Bytes presetBankFile (const std::vector<Image>& slots, const Image& current, int currentSlot)
    {
        auto bytes = textBytes ("MophoPluginBankVersion100");

        for (const auto& slot : slots)
            bytes.insert (bytes.end(), slot.begin(), slot.end());

        bytes.insert (bytes.end(), current.begin(), current.end());
        // One byte holds the slot, which is enough for slots 0 to 127.
        bytes.push_back ((juce::uint8) currentSlot);
        return bytes;
    }

    /** What a window that holds the page hears from its DONE button. */
    struct DoneRecorder : public LibButListener
    {
        void buttonClicked (LibBut*, int id) override   { log.add ("clicked " + juce::String (id)); }
        void buttonEnter (LibBut*, int) override        {}
        void buttonExit (LibBut*, int) override         {}
        juce::StringArray log;
    };

    // Returns the first direct child of the type that the predicate accepts, or the first of that
    // type when there is no predicate. It returns null when none matches. Deeper descendants are
    // not searched.
    template <typename ComponentType>
    ComponentType* findChild (juce::Component& parent, std::function<bool (ComponentType&)> match = {})
    {
        for (auto* child : parent.getChildren())
            if (auto* c = dynamic_cast<ComponentType*> (child))
                if (match == nullptr || match (*c))
                    return c;

        return nullptr;
    }

    // Builds a Plugin_Bank over the processor's presets, programs and settings folder, with the
    // fixture's scripted dialogs, so every file choice and failure goes through dialogs.
    class PresetPageTest : public PresetBankFixture
    {
    protected:
        void SetUp() override
        {
            // The base set-up comes first, because the page is built from the processor it
            // creates.
            PresetBankFixture::SetUp();
            page = std::make_unique<Plugin_Bank> (processor->getEditorController().presets(), processor->getEditorController().programs(), processor->getEditorController().settings().getFilesFolder(), dialogs);
        }

        void TearDown() override
        {
            // The page is destroyed before the base tear-down, because it was built from the
            // processor's parts.
            page.reset();
            PresetBankFixture::TearDown();
        }

        // Buttons are reached by their place on the page, which is the order of the cases in the
        // first test, not by their id.
        LibBut& button (int index)          { return page->getButton (index); }

        void click (int index)
        {
            auto& b = button (index);
            // A press alone triggers the button. No release is sent.
            b.mouseDown (mouseAt (b, 10, 10));
        }

        /** A left press on the slot's row, scrolled into view first. */
        void pressRow (int slot, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            // Scrolls the slot to the top first, then presses at its row's offset from the actual
            // top row. Near the end the list cannot scroll that far. For example, slot 120 leaves
            // the top row at 113, and the press lands at (120 - 113) times the row height plus 10.
            auto& list = page->getList();
            list.setTopRow (slot);
            list.mouseDown (mouseAt (list, 100, (float) ((slot - list.getTopRow()) * list.getRowHeight() + 10), mods));
            // The release is sent at y 10 and only ends the press. The row was chosen on
            // mouseDown.
            list.mouseUp (mouseAt (list, 100, 10, {}));
        }

        /** Sends every waiting event kind 32 on to the page, as the editor does. */
        void deliverHostProgramChanges()
        {
            // All waiting events are taken, so those of any other kind are dropped here too.
            // followCurrentProgram runs once per host program change.
            for (auto e : state->eventHub().takeEvents())
                if (e.kind() == StateEventKind::hostProgramChanged)
                    page->followCurrentProgram();
        }

        LibBut* dialogButton (juce::Component& dialog, int id)
        {
            // The rename dialog's OK is id 1201 and CANCEL is 1202, as the rename tests check.
            return findChild<LibBut> (dialog, [id] (LibBut& b) { return b.getId() == id; });
        }

        void answerRename (int id)
        {
            auto* dialog = page->getRenameDialog();
            ASSERT_NE (dialog, nullptr);
            auto* b = dialogButton (*dialog, id);
            ASSERT_NE (b, nullptr);
            b->mouseDown (mouseAt (*b, 10, 10));
        }

        /** Chooses a file in the dialog that a menu item opened. */
        void choose (const juce::File& file)
        {
            // Fails at once if no menu item opened a dialog, rather than answering a request that
            // was never made.
            ASSERT_TRUE (dialogs->hasOpenDialog());
            dialogs->answer (file);
        }

        /** Whether the page, the bank and the edit buffer are as SetUp left them and no
            event waits.
        */
        void expectNothingChanged()
        {
            // Every slot, the edit buffer and the current slot must be as SetUp left them, with
            // slot 0 current. Reading the events also empties the queue.
            EXPECT_EQ (allSlots(), originals());
            EXPECT_EQ (editBuffer(), originalSlot (0));
            EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 0);
            EXPECT_TRUE (state->eventHub().takeEvents().empty());
        }

        // Fills the list from originalSlot, which independently gives what SetUp put in each slot.
        static std::vector<Image> originals()
        {
            std::vector<Image> slots;

            for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
                slots.push_back (originalSlot (slot));

            return slots;
        }

        std::unique_ptr<Plugin_Bank> page;
    };
}

//==============================================================================
TEST_F (PresetPageTest, ButtonsStandWhereTheyBelongAndShowByTheirRules)
{
    // The cases follow the page's button order, so case i describes button (i).
    struct Case { const char* caption; int id; const char* help; };
    const Case cases[] = {
        { "LOAD",        1211, "Load preset or preset bank from files." },
        { "SAVE",        1209, "Save th current preset or preset bank." },
        { "RENAME",      1203, "Rename the current preset." },
        { "SET CURRENT", 1316, "Import current preset to the preset bank." },
        { "DONE",        1201, "" },
    };

    for (int i = 0; i < Plugin_Bank::numButtons; ++i)
    {
        EXPECT_EQ (button (i).getCaption(), cases[i].caption);
        EXPECT_EQ (button (i).getId(), cases[i].id);
        EXPECT_EQ (button (i).helpText, cases[i].help);
    }

    // getDoneButton returns the same object as the button at doneIndex, not a copy.
    EXPECT_EQ (&page->getDoneButton(), &button (Plugin_Bank::doneIndex));

    // Without a selection there is nothing to rename.
    const bool shownAtFirst[] = { true, true, false, true, true };

    // RENAME starts hidden because nothing is selected yet. Following the current program selects
    // a row and shows it.
    for (int i = 0; i < Plugin_Bank::numButtons; ++i)
        EXPECT_EQ (button (i).isVisible(), shownAtFirst[i]) << cases[i].caption;

    page->followCurrentProgram();
    EXPECT_TRUE (button (Plugin_Bank::renameIndex).isVisible());

    struct Size { int w, h; };

    // Buttons keep to the right edge, 120 in from it. LOAD and SAVE are measured from the top, and
    // SET CURRENT, RENAME and DONE from the bottom. At 1000 by 620, DONE sits at (880, 580). The
    // list keeps its bounds at either size.
    for (const auto size : { Size { 500, 600 }, Size { 1000, 620 } })
    {
        SCOPED_TRACE (size.w);
        page->setSize (size.w, size.h);

        const juce::Rectangle<int> expected[] = {
            { size.w - 120, 10, 100, 34 },
            { size.w - 120, 50, 100, 34 },
            { size.w - 120, size.h - 130, 100, 34 },
            { size.w - 120, size.h - 170, 100, 34 },
            { size.w - 120, size.h - 40, 100, 34 },
        };

        for (int i = 0; i < Plugin_Bank::numButtons; ++i)
            EXPECT_EQ (button (i).getBounds(), expected[i]) << cases[i].caption;

        EXPECT_EQ (page->getList().getBounds(), juce::Rectangle<int> (20, 10, 334, 510));
        EXPECT_EQ (page->getList().getListWidth(), 302);
        // The status line keeps x 400 and follows the bottom edge: 30 above it, so y is 590 at
        // height 620.
        EXPECT_EQ (page->getStatusLine().getBounds(), juce::Rectangle<int> (400, size.h - 30, 400, 24));
    }
}

TEST_F (PresetPageTest, TheStatusLineShowsTheHelpOfTheButtonUnderThePointer)
{
    auto& rename = button (Plugin_Bank::renameIndex);
    // Entering RENAME puts its help in the status line, and leaving clears it.
    rename.mouseEnter (mouseAt (rename, 5, 5, {}));
    EXPECT_EQ (page->getStatusLine().getText(), "Rename the current preset.");

    rename.mouseExit (mouseAt (rename, 5, 5, {}));
    EXPECT_EQ (page->getStatusLine().getText(), "");

    auto& done = button (Plugin_Bank::doneIndex);
    // DONE has empty help, so entering it leaves the status line empty.
    done.mouseEnter (mouseAt (done, 5, 5, {}));
    EXPECT_EQ (page->getStatusLine().getText(), "");
}

TEST_F (PresetPageTest, AClickedRowBecomesTheCurrentProgram)
{
    // An unsaved edit in the buffer, which a click on a row must replace with that slot.
    setEditBuffer (program (900, "Unsaved Edit"));

    for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) })
    {
        // A right press makes a row current just as a left press does: slot 99 with the right
        // button, slot 17 with the left.
        const int slot = mods.isRightButtonDown() ? 99 : 17;
        pressRow (slot, mods);

        // The bank store and the processor agree on the new current program, and the list selects
        // it.
        EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), slot);
        EXPECT_EQ (processor->getCurrentProgram(), slot);
        EXPECT_EQ (editBuffer(), originalSlot (slot));
        EXPECT_EQ (page->getList().getSelectedRecord(), slot);
        EXPECT_TRUE (button (Plugin_Bank::renameIndex).isVisible());

        // The click raises both a host program change and an edit buffer load, so the editor and
        // the host each hear of it.
        const auto kinds = eventKinds (*state);
        EXPECT_NE (std::find (kinds.begin(), kinds.end(), StateEventKind::hostProgramChanged), kinds.end());
        EXPECT_NE (std::find (kinds.begin(), kinds.end(), StateEventKind::editBufferLoaded), kinds.end());
    }
}

TEST_F (PresetPageTest, DoneAndADoubleClickReachTheWindow)
{
    DoneRecorder window;
    // The recorder hears the button directly, in the way a holding window would.
    page->getDoneButton().addListener (&window);

    page->onDone = [&] { window.log.add ("page"); };

    click (Plugin_Bank::doneIndex);
    // The button's listener hears the click before the page's onDone runs.
    EXPECT_EQ (window.log, juce::StringArray ({ "clicked 1201", "page" }));
    window.log.clear();

    // A double click presses DONE: the window hears it as it hears a click, after the press
    // before it has made the row current.
    pressRow (30);
    page->getList().mouseDoubleClick (mouseAt (page->getList(), 100, 10));
    EXPECT_EQ (window.log, juce::StringArray ({ "clicked 1201", "page" }));
    // The double click only closes. The row was already made current by the press before it.
    EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 30);
}

TEST_F (PresetPageTest, TheWindowMayDeleteThePageWhenDoneIsPressed)
{
    // The callback destroys the page. The test passes only if the page does nothing more after
    // onDone returns.
    page->onDone = [this] { page.reset(); };
    pressRow (3);
    auto& list = page->getList();
    list.mouseDoubleClick (mouseAt (list, 100, 10));
    EXPECT_EQ (page, nullptr);
}

TEST_F (PresetPageTest, TheListFollowsTheHostsProgramChanges)
{
    struct Case { int program; int selected; int topRow; };
    // Programs 120 and 127 both leave the top row at 113, the highest top row the list allows. A
    // program near the top scrolls its own row to the top.
    const Case cases[] = {
        { 120, 120, 113 },
        { 3,   3,   3 },
        { 128, 3,   3 },        // the processor ignores programs it does not have
        { -1,  3,   3 },
        { 127, 127, 113 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.program);
        // Out-of-range programs are ignored by the processor, so the selection stays on the last
        // valid one.
        processor->setCurrentProgram (c.program);
        deliverHostProgramChanges();

        EXPECT_EQ (page->getList().getSelectedRow(), c.selected);
        EXPECT_EQ (page->getList().getTopRow(), c.topRow);
        EXPECT_EQ (processor->getCurrentProgram(), c.selected);
    }

    // Following makes nothing current by itself.
    EXPECT_TRUE (state->eventHub().takeEvents().empty());
}

//==============================================================================
TEST_F (PresetPageTest, MenusNameTheirItemsAndTheCurrentProgram)
{
    // The load items are 11 for a single preset, 10 for a preset bank, 14 for a program bank and
    // 100 to 102 for the synth's banks A to C. The 0 items are separators.
    EXPECT_EQ (menuItems (page->buildLoadMenu()),
               (MenuItems { { 11, "Load Single Preset File" }, { 10, "Load Preset Bank File" }, { 0, "---" },
                            { 14, "Load Program Bank From File" }, { 0, "---" },
                            { 100, "Load From Program Bank A" }, { 101, "Load From Program Bank B" },
                            { 102, "Load From Program Bank C" } }));

    // The current program's name without its padding; a never-chosen program becomes 0.
    setSlot (0, program (1, "Bass Line   "));
    // No current slot, which building the save menu turns into slot 0.
    state->bankStore().setCurrentPluginProgram (-1);

    EXPECT_EQ (menuItems (page->buildSaveMenu()),
               (MenuItems { { 21, "Save Bass Line Preset as" }, { 20, "Save Preset Bank as" } }));
    EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 0);

    // Slot 5 keeps its SetUp name "Preset 6", just as slot 4 is "Preset 5" in the rename cases.
    processor->setCurrentProgram (5);
    EXPECT_EQ (menuItems (page->buildSaveMenu())[0].second, "Save Preset 6 Preset as");
}

TEST_F (PresetPageTest, DismissedMenusAndCancelledDialogsChangeNothing)
{
    // Results that are no load item, including a button id, are ignored and open no dialog.
    for (int result : { 0, 12, 99, 103, 1211 })
        page->applyLoadMenu (result);

    // The same for the save menu, whose items are 20 and 21.
    for (int result : { 0, 22, 19 })
        page->applySaveMenu (result);

    EXPECT_TRUE (dialogs->requests.empty());

    // Each load item that opens a file dialog is then cancelled, which must leave everything as it
    // was.
    for (int result : { 10, 11, 14 })
    {
        page->applyLoadMenu (result);
        dialogs->cancel();
    }

    expectNothingChanged();
}

//==============================================================================
TEST_F (PresetPageTest, APresetFileIsTheHeaderAndTheCurrentProgram)
{
    // Slot 6 is current and the buffer holds an edit, so the file must hold the edit rather than
    // the slot.
    processor->setCurrentProgram (6);
    const auto edited = program (77, "Edited Lead", 4);
    setEditBuffer (edited);
    state->eventHub().takeEvents();

    page->applySaveMenu (Plugin_Bank::savePresetItem);

    const auto& request = dialogs->lastRequest();
    EXPECT_EQ (request.mode, FileDialogMode::save);
    EXPECT_EQ (request.kind, FileKind::preset);
    EXPECT_EQ (request.filter, "*.fxp");
    // The proposed name is the current program's name, "Preset 7" for slot 6.
    EXPECT_EQ (request.initialFile, folder().getChildFile ("Preset 7"));

    // The edit buffer is the current program at work: it is what the file holds.
    const auto file = userFile ("Lead");
    // Chosen without an extension, so the file is written with .fxp added.
    choose (file);
    EXPECT_EQ (ProgramFiles::fileBytes (file.withFileExtension ("fxp")), presetFile (edited));
}

TEST_F (PresetPageTest, APresetBankFileIsTheHeaderTheSlotsAndTheCurrentProgram)
{
    // Slot 9 is current, so the bank file ends with slot 9's image and the byte 9.
    processor->setCurrentProgram (9);
    state->eventHub().takeEvents();

    page->applySaveMenu (Plugin_Bank::savePresetBankItem);

    const auto& request = dialogs->lastRequest();
    EXPECT_EQ (request.mode, FileDialogMode::save);
    EXPECT_EQ (request.kind, FileKind::presetBank);
    EXPECT_EQ (request.filter, "*.fxb");
    // A bank file gets a fixed proposed name rather than a program's name.
    EXPECT_EQ (request.initialFile, folder().getChildFile ("Mopho Kbd Preset Bank"));

    const auto file = userFile ("All.fxb");
    choose (file);

    const auto bytes = ProgramFiles::fileBytes (file);
    ASSERT_EQ (bytes.size(), 33050u);
    EXPECT_EQ (bytes, presetBankFile (allSlots(), slotImage (9), 9));
}

TEST_F (PresetPageTest, SavingReplacesAnOlderFileWhole)
{
    const auto file = userFile ("Old.fxp");
    // 5000 bytes, far more than a preset file, so anything left of the old file would show up.
    ProgramFiles::writeBytes (file, Bytes (5000, 0x55));

    page->applySaveMenu (Plugin_Bank::savePresetItem);
    choose (file);
    // The file now holds exactly the new preset. None of the old bytes remain.
    EXPECT_EQ (ProgramFiles::fileBytes (file), presetFile (editBuffer()));

    // A folder in the way is never replaced; the user is told the file was not written.
    const auto blocked = userFile ("Blocked.fxb");
    ASSERT_TRUE (blocked.createDirectory().wasOk());
    page->applySaveMenu (Plugin_Bank::savePresetBankItem);
    choose (blocked);
    EXPECT_TRUE (blocked.isDirectory());
    // Exactly one failure is reported, and the folder is left standing.
    EXPECT_EQ (dialogs->failures.size(), 1);
}

TEST_F (PresetPageTest, DefaultFileNamesAreLegal)
{
    struct Case { const char* programName; const char* fileName; };
    // Characters such as / : ? are removed, padding is trimmed, and names left blank or that are
    // only ".." become Untitled.
    const Case cases[] = {
        { "A/B: Mix?",      "AB Mix" },
        { "   ",            "Untitled" },
        { "..",             "Untitled" },
        { "  Pad  ",        "Pad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.programName);
        setSlot (0, program (1, c.programName));
        page->applySaveMenu (Plugin_Bank::savePresetItem);
        EXPECT_EQ (dialogs->lastRequest().initialFile.getFileName(), c.fileName);
        // Cancelled so that the next case's request is the last one recorded.
        dialogs->cancel();
    }
}

TEST_F (PresetPageTest, PresetFilesLoadBackAsTheyWereSaved)
{
    // A bank file: every slot comes back, and the current slot is recalled from it.
    processor->setCurrentProgram (12);
    page->applySaveMenu (Plugin_Bank::savePresetBankItem);
    const auto bankFile = userFile ("Round.fxb");
    choose (bankFile);
    const auto saved = allSlots();

    // Every slot is overwritten and the buffer is made stale, so only loading the file can bring
    // back the saved values.
    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        setSlot (slot, program (500 + slot, "Other"));

    setEditBuffer (program (999, "Stale"));
    state->eventHub().takeEvents();

    page->applyLoadMenu (Plugin_Bank::loadPresetBankItem);
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::presetBank);
    EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::open);
    choose (bankFile);

    EXPECT_EQ (allSlots(), saved);
    EXPECT_EQ (editBuffer(), saved[12]);
    // The file's last byte makes slot 12 current again, and that slot is recalled into the edit
    // buffer.
    EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 12);
    const auto kinds = eventKinds (*state);
    EXPECT_NE (std::find (kinds.begin(), kinds.end(), StateEventKind::editBufferLoaded), kinds.end());

    // A preset file goes into whatever slot is current when it is loaded.
    const auto lead = program (31, "Round Lead", 2);
    setEditBuffer (lead);
    page->applySaveMenu (Plugin_Bank::savePresetItem);
    const auto presetPath = userFile ("Lead.fxp");
    choose (presetPath);

    // Slot 40 is current when loading, so the preset goes there, whichever slot it was saved from.
    processor->setCurrentProgram (40);
    page->applyLoadMenu (Plugin_Bank::loadPresetItem);
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::preset);
    choose (presetPath);

    EXPECT_EQ (slotImage (40), lead);
    EXPECT_EQ (editBuffer(), lead);
    EXPECT_EQ (slotImage (12), lead);       // saved from there
    // A neighbouring slot is untouched, so loading a preset replaces only the current slot.
    EXPECT_EQ (slotImage (41), saved[41]);
}

TEST_F (PresetPageTest, LoadersRefuseFilesThatAreNotPresetsOfTheirKind)
{
    const auto preset = presetFile (program (3, "Good"));
    const auto bank = presetBankFile (originals(), originalSlot (1), 1);

    // These helpers each change a copy, so preset and bank stay valid for the other cases.
    auto withExtraByte = [] (Bytes b) { b.push_back (0); return b; };
    auto withoutLastByte = [] (Bytes b) { b.pop_back(); return b; };
    // Byte 3 lies inside the header text, so the size stays right and only the header differs.
    auto withHeaderByte = [] (Bytes b, juce::uint8 value) { b[3] = value; return b; };

    // Each refusal names the reason that fits it.
    struct Case { const char* what; int item; Bytes bytes; LoadProblem reason; };
    // Fewer bytes than a whole file gives tooShort when they start like the header. "Mopho" is
    // such a start, while "abc" gives wrongHeader. Too many bytes gives tooLarge. A header of
    // another kind, such as a bank's or a program dump's, gives wrongHeader.
    const Case cases[] = {
        { "empty preset",                       11, {}, LoadProblem::tooShort },
        { "the preset header's first bytes",    11, textBytes ("Mopho"), LoadProblem::tooShort },
        { "a few bytes of another kind",        11, textBytes ("abc"), LoadProblem::wrongHeader },
        { "preset header only",                 11, textBytes ("MophoPluginSettingsVersion100"), LoadProblem::tooShort },
        { "preset one byte short",              11, withoutLastByte (preset), LoadProblem::tooShort },
        { "preset with a byte more",            11, withExtraByte (preset), LoadProblem::tooLarge },
        { "preset with another header",         11, withHeaderByte (preset, 'X'), LoadProblem::wrongHeader },
        { "a bank offered as a preset",         11, bank, LoadProblem::wrongHeader },
        { "a program dump offered as a preset", 11, ProgramFiles::programDump (0, 1, program (3, "Dump")), LoadProblem::wrongHeader },
        { "empty bank",                         10, {}, LoadProblem::tooShort },
        { "a few bytes of another kind",        10, textBytes ("abc"), LoadProblem::wrongHeader },
        { "bank one byte short",                10, withoutLastByte (bank), LoadProblem::tooShort },
        { "bank with bytes more",               10, withExtraByte (withExtraByte (bank)), LoadProblem::tooLarge },
        { "bank with another header",           10, withHeaderByte (bank, 0), LoadProblem::wrongHeader },
        { "a preset offered as a bank",         10, preset, LoadProblem::wrongHeader },
        { "bank header and half the slots",     10, Bytes (bank.begin(), bank.begin() + 25 + 64 * 256), LoadProblem::tooShort },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = userFile ("Foreign");
        ProgramFiles::writeBytes (file, c.bytes);
        // Cleared so each case checks exactly the one message it causes.
        dialogs->failures.clear();

        page->applyLoadMenu (c.item);
        choose (file);
        expectNothingChanged();
        // The message is the title, then ": ", then the text built from the file and the reason.
        EXPECT_EQ (dialogs->failures, juce::StringArray (juce::String (LoadFailureMessage::title) + ": "
                                                         + LoadFailureMessage::text (file, c.reason)));
    }

    // Nothing at the chosen path, or a folder.
    for (const auto& path : { userFile ("Missing.fxb"), userFile ("Folder.fxb") })
    {
        if (path.getFileName() == "Folder.fxb")
        {
            // The folder is made only for the second path, so the first stays missing.
            ASSERT_TRUE (path.createDirectory().wasOk());
        }

        for (int item : { 10, 11 })
        {
            page->applyLoadMenu (item);
            choose (path);
            expectNothingChanged();
        }
    }
}

//==============================================================================
namespace
{
    /** A SysEx bank file of n program dumps; dump k holds program (700 + k). */
    Bytes programBankFile (int n)
    {
        // Dump k is addressed to bank k / 128, program k % 128. For example, dump 130 is bank 1,
        // program 2.
        Bytes bytes;

        for (int k = 0; k < n; ++k)
        {
            const auto dump = ProgramFiles::programDump (k / 128, k % 128, program (700 + k, "Dump " + juce::String (k)));
            bytes.insert (bytes.end(), dump.begin(), dump.end());
        }

        return bytes;
    }
}

TEST_F (PresetPageTest, AProgramBankFileFillsAsManySlotsAsItHasDumps)
{
    struct Case { int dumps; int currentSlot; int replaced; };
    // The second column is the current slot. With 10 dumps, slot 5 is replaced and recalled, while
    // slot 50 is not, so the unsaved buffer stays.
    const Case cases[] = {
        { 10,  5,  10 },        // the current slot was replaced: recalled
        { 10,  50, 10 },        // it was not: the edit buffer stays
        { 1,   0,  1 },
        { 130, 0,  128 },       // a bank holds no more
        { 128, 127, 128 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dumps);
        // Each case starts from the full SetUp bank, so slots left over from a previous case
        // cannot pass as originals.
        fillPluginBank();
        processor->setCurrentProgram (c.currentSlot);
        const auto unsaved = program (901, "Unsaved");
        setEditBuffer (unsaved);
        state->eventHub().takeEvents();

        const auto file = userFile ("Bank.syx");
        ProgramFiles::writeBytes (file, programBankFile (c.dumps));

        page->applyLoadMenu (Plugin_Bank::loadProgramBankItem);
        EXPECT_EQ (dialogs->lastRequest().kind, FileKind::programBank);
        choose (file);

        // Dump k fills slot k in file order, up to the 128 slots. The rest keep their originals.
        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            ASSERT_EQ (slotImage (slot), slot < c.replaced ? program (700 + slot, "Dump " + juce::String (slot)) : originalSlot (slot)) << slot;

        EXPECT_EQ (editBuffer(), c.currentSlot < c.replaced ? slotImage (c.currentSlot) : unsaved);
        // Loading a program bank never changes which slot is current.
        EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), c.currentSlot);
    }
}

TEST_F (PresetPageTest, AFileWithoutProgramDumpsChangesNothing)
{
    // An empty file, 299 bytes of 0xF0, a SysEx of 298 bytes and a preset file each hold no
    // program dump.
    for (const auto& bytes : { Bytes {}, Bytes (299, 0xF0), ProgramFiles::sysexOfLength (298),
                               presetFile (originalSlot (0)) })
    {
        const auto file = userFile ("NoDumps.syx");
        ProgramFiles::writeBytes (file, bytes);
        page->applyLoadMenu (Plugin_Bank::loadProgramBankItem);
        choose (file);
        expectNothingChanged();
    }
}

TEST_F (PresetPageTest, ASynthBankReplacesTheWholePluginBank)
{
    for (int bank = 0; bank < 3; ++bank)
    {
        SCOPED_TRACE (bank);
        auto& synthBank = state->bankStore().synthBank (bank);

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        {
            // Each bank's images differ from those of every other bank and from the plug-in's own,
            // so a mix-up would show.
            const auto image = program (2000 + bank * 128 + slot, "Synth");
            synthBank.setProgram (slot, image.data(), image.size());
        }

        processor->setCurrentProgram (bank * 20);
        setEditBuffer (program (902, "Unsaved"));

        page->applyLoadMenu (100 + bank);
        // Loading from the synth's bank opens no file dialog.
        EXPECT_FALSE (dialogs->hasOpenDialog());

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            ASSERT_EQ (slotImage (slot), ProgramFiles::toImage (synthBank.getProgram (slot))) << slot;

        // The current slot, bank * 20, is recalled after the whole bank is replaced, so the
        // unsaved edit is gone.
        EXPECT_EQ (editBuffer(), slotImage (bank * 20));
    }
}

//==============================================================================
TEST_F (PresetPageTest, SetCurrentProposesTheEditBuffersNameAndTheCurrentSlot)
{
    struct Case { const char* what; juce::String name; int current; juce::String proposedName; int proposedSlot; };
    // Trailing padding is dropped but leading blanks are kept. A name of hyphens or blanks is
    // proposed as Untitled. With no current slot, slot 0 is proposed and made current.
    const Case cases[] = {
        { "a name",                 "Lead",              7,  "Lead",     7 },
        { "padding is dropped",     "  Spaced  ",        0,  "  Spaced", 0 },
        { "three hyphens",          "---Init---",        3,  "Untitled", 3 },
        { "only blanks",            "",                  3,  "Untitled", 3 },
        { "no slot chosen yet",     "Lead",              -1, "Lead",     0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.current >= 0)
            processor->setCurrentProgram (c.current);
        else
            state->bankStore().setCurrentPluginProgram (-1);

        setEditBuffer (program (5, c.name));
        click (Plugin_Bank::setCurrentIndex);

        auto* chooser = page->getDestinationChooser();
        ASSERT_NE (chooser, nullptr);
        EXPECT_TRUE (chooser->isVisible());
        // The chooser covers the whole page while open.
        EXPECT_EQ (chooser->getBounds(), page->getLocalBounds());
        EXPECT_TRUE (chooser->textEditor.isVisible());
        EXPECT_EQ (chooser->textEditor.getText(), c.proposedName);
        EXPECT_EQ (chooser->getChosenSlot(), c.proposedSlot);
        EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), c.proposedSlot);

        // Cancelling hides the chooser and parks it off the page, where the next click reuses it.
        chooser->getCancelButton().mouseDown (mouseAt (chooser->getCancelButton(), 10, 10));
        EXPECT_FALSE (chooser->isVisible());
        EXPECT_EQ (chooser->getBounds(), Plugin_Bank::parkedBounds());
    }

    // A name of zero bytes reads as empty.
    auto unnamed = program (5, "x");
    // Every byte of the name is zero.
    std::fill_n (unnamed.begin() + ProgramImage::nameIndex, ProgramImage::nameLength, (juce::uint8) 0);
    setEditBuffer (unnamed);
    click (Plugin_Bank::setCurrentIndex);
    EXPECT_EQ (page->getDestinationChooser()->textEditor.getText(), "Untitled");
}

TEST_F (PresetPageTest, SetCurrentStoresTheEditBufferIntoTheChosenSlot)
{
    // Row 3 is selected, so the test can show that the chosen slot, not the selection, receives
    // the buffer.
    pressRow (3);
    const auto edited = program (66, "Old Name", 9);
    setEditBuffer (edited);
    state->eventHub().takeEvents();

    struct Case { juce::String typed; juce::String stored; };
    // The stored name is padded to 16 characters or cut to them. "A name far longer than sixteen"
    // keeps its first 16 characters, "A name far longe".
    const Case cases[] = { { "New Name", name16 ("New Name") }, { "", name16 ("") },
                           { "A name far longer than sixteen", "A name far longe" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The bank is refilled and the edit restored, so each case stores into an unchanged slot
        // 40.
        fillPluginBank();
        setEditBuffer (edited);

        click (Plugin_Bank::setCurrentIndex);
        auto& chooser = *page->getDestinationChooser();
        chooser.textEditor.setText (c.typed, true);
        // Item 1040 chooses slot 40, the slot checked below.
        chooser.applySlotMenu (1040);
        chooser.getOkButton().mouseDown (mouseAt (chooser.getOkButton(), 10, 10));

        auto expected = edited;
        ProgramImage::writeName (expected.data(), expected.size(), c.stored);

        EXPECT_EQ (slotImage (40), expected);
        EXPECT_EQ (state->bankStore().pluginBank().getProgramName (40), c.stored);
        EXPECT_EQ (slotImage (3), originalSlot (3));        // not the selected row
        EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 40);
        EXPECT_EQ (editBuffer(), expected);
        EXPECT_EQ (page->getList().getSelectedRecord(), 40);
        // The chooser is closed and parked after OK, just as after CANCEL.
        EXPECT_FALSE (chooser.isVisible());
        EXPECT_EQ (chooser.getBounds(), Plugin_Bank::parkedBounds());

        const auto kinds = eventKinds (*state);
        EXPECT_NE (std::find (kinds.begin(), kinds.end(), StateEventKind::hostProgramChanged), kinds.end());
        // Slot 3 is made current again and the events are cleared, so the next case starts as this
        // one did.
        processor->setCurrentProgram (3);
        state->eventHub().takeEvents();
    }
}

TEST_F (PresetPageTest, CancelledSetCurrentStoresNothing)
{
    click (Plugin_Bank::setCurrentIndex);
    auto& chooser = *page->getDestinationChooser();
    chooser.textEditor.setText ("Never", true);
    // A slot is chosen before cancelling, so cancelling must discard both the name and the slot.
    chooser.applySlotMenu (1010);
    chooser.getCancelButton().mouseDown (mouseAt (chooser.getCancelButton(), 10, 10));

    expectNothingChanged();
    EXPECT_FALSE (chooser.isVisible());
}

//==============================================================================
TEST_F (PresetPageTest, RenameAsksWithTheSlotsNameAndCategory)
{
    // No selection: RENAME has nothing to rename.
    page->openRenameDialog();
    // Without a selection no dialog is ever made, not even a hidden one.
    EXPECT_EQ (page->getRenameDialog(), nullptr);

    // A name and category 12 that differ from any other slot's, so the dialog must read them from
    // slot 4.
    setSlot (4, program (4, "Brass Section", 12));
    pressRow (4);
    click (Plugin_Bank::renameIndex);

    auto* dialog = page->getRenameDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (dialog->getBounds(), page->getLocalBounds());
    EXPECT_TRUE (dialog->textEditor.isVisible());
    EXPECT_EQ (dialog->textEditor.getText(), "Brass Section");
    EXPECT_EQ (dialog->category, 12);
    EXPECT_TRUE (dialog->isCategoryShown());
    EXPECT_EQ (page->getRenamingSlot(), 4);

    auto* title = findChild<juce::Label> (*dialog);
    ASSERT_NE (title, nullptr);
    EXPECT_EQ (title->getText(), "Rename Brass Section:");

    auto* ok = dialogButton (*dialog, 1201);
    auto* cancel = dialogButton (*dialog, 1202);
    ASSERT_TRUE (ok != nullptr && cancel != nullptr);
    EXPECT_TRUE (ok->isVisible() && cancel->isVisible());
    EXPECT_EQ (ok->getCaption(), "OK");
    EXPECT_EQ (cancel->getCaption(), "CANCEL");
    // The dialog also has a button with id 1200, which stays hidden during a rename.
    EXPECT_FALSE (dialogButton (*dialog, 1200)->isVisible());
}

TEST_F (PresetPageTest, RenameWritesTheNameAndTheCategoryIntoTheSlot)
{
    struct Case { const char* what; juce::String typed; int categoryItem; bool current; juce::String name; int category; };
    // Category item n sets category n - 1, so 8 gives 7, while item 0 keeps the slot's category.
    // An empty name keeps the slot's old name.
    const Case cases[] = {
        { "name and category",            "Strings",  8, true,  name16 ("Strings"), 7 },
        { "empty name keeps the old one", "",         2, true,  name16 ("Preset 5"), 1 },
        { "category left alone",          "Keys 2",   0, true,  name16 ("Keys 2"), 4 },
        { "a slot no longer current",     "Far Away", 3, false, name16 ("Far Away"), 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        fillPluginBank();
        pressRow (4);

        // An edit not yet stored is kept; only the name and the category follow the slot.
        auto unsaved = originalSlot (4);
        // Byte 10 of the buffer is changed, so the buffer no longer matches the slot.
        unsaved[10] = (juce::uint8) (unsaved[10] + 1);
        setEditBuffer (unsaved);

        click (Plugin_Bank::renameIndex);

        // The current slot changes while the dialog is open. Slot 4 is still renamed, but the
        // buffer is no longer its program and is left alone.
        if (! c.current)
            processor->setCurrentProgram (9);

        const auto bufferBefore = editBuffer();
        auto& dialog = *page->getRenameDialog();
        dialog.textEditor.setText (c.typed, true);
        dialog.chooseCategory (c.categoryItem);
        // Events are cleared just before OK, so the check below sees only what the rename raised.
        state->eventHub().takeEvents();
        answerRename (1201);

        auto expected = originalSlot (4);
        ProgramImage::writeName (expected.data(), expected.size(), c.name);
        expected[ProgramImage::categoryIndex] = (juce::uint8) c.category;
        EXPECT_EQ (slotImage (4), expected);

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        {
            if (slot != 4)
            {
                ASSERT_EQ (slotImage (slot), originalSlot (slot)) << slot;
            }
        }

        if (c.current)
        {
            auto expectedBuffer = unsaved;
            ProgramImage::writeName (expectedBuffer.data(), expectedBuffer.size(), c.name);
            expectedBuffer[ProgramImage::categoryIndex] = (juce::uint8) c.category;
            EXPECT_EQ (editBuffer(), expectedBuffer);
            // A rename of the current slot raises exactly one edit buffer load and no host program
            // change.
            EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
        }
        else
        {
            EXPECT_EQ (editBuffer(), bufferBefore);
        }

        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (dialog.getBounds(), Plugin_Bank::parkedBounds());
    }
}

TEST_F (PresetPageTest, CancelledRenameChangesNothing)
{
    pressRow (0);
    state->eventHub().takeEvents();
    click (Plugin_Bank::renameIndex);
    page->getRenameDialog()->textEditor.setText ("Never", true);
    // A name and a category are both set, so cancelling must discard both.
    page->getRenameDialog()->chooseCategory (20);
    answerRename (1202);

    expectNothingChanged();
    EXPECT_FALSE (page->getRenameDialog()->isVisible());
}

//==============================================================================
TEST_F (PresetPageTest, LooksLikeAListWithItsButtons)
{
    setSlot (0, program (1, "Warm Pad", 3));
    setSlot (1, program (2, "Acid Bass", 2));
    page->setSize (500, 600);
    // Selects slot 0, the current program, so the picture shows a selected row.
    page->followCurrentProgram();

    // The picture is written out as an artifact. Only a few pixels are checked below.
    auto image = WidgetTest::snapshot (*page);
    WidgetTest::writeArtifact (image, "PresetBankPage.png");

    const juce::Colour background (0xff373535);
    EXPECT_EQ (image.getPixelAt (10, 100), background);
    EXPECT_EQ (image.getPixelAt (10, 4), juce::Colour (0xff0a0a0a));
    EXPECT_EQ (image.getPixelAt (10, 5), juce::Colour (0xff0a0a0a));

    // The first row is the selected current program; every button has its face.
    EXPECT_EQ (image.getPixelAt (190, 10 + 8), juce::Colour (0xff7b7f95));

    for (int i = 0; i < Plugin_Bank::numButtons; ++i)
    {
        const auto bounds = button (i).getBounds();
        // Each button must leave some pixels that differ from the background inside its bounds.
        EXPECT_FALSE (WidgetTest::inkBounds (image, bounds, background).isEmpty()) << button (i).getCaption();
    }

    // With the destination chooser over it.
    processor->setCurrentProgram (1);
    click (Plugin_Bank::setCurrentIndex);
    image = WidgetTest::snapshot (*page);
    WidgetTest::writeArtifact (image, "PresetBankPageSetCurrent.png");
    // The same pixel as before takes another colour once the chooser lies over the page.
    EXPECT_EQ (image.getPixelAt (10, 100), juce::Colour (0xff191919));

    // The chooser is cancelled first, so the rename picture shows only the rename dialog over the
    // page.
    page->getDestinationChooser()->getCancelButton().mouseDown (mouseAt (page->getDestinationChooser()->getCancelButton(), 5, 5));
    pressRow (1);
    click (Plugin_Bank::renameIndex);
    WidgetTest::writeArtifact (WidgetTest::snapshot (*page), "PresetBankPageRename.png");
}
