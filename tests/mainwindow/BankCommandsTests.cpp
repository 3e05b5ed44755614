// The bank browser's commands: their menus, the slot copy, paste, save and load, factory banks
// and initialisation, bank files, the MIDI menu and the "Use Loaded Data" switch.
#include "mainwindow/BankTestSupport.h"

#include "library/BankComp.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/ProgramCommands.h"
#include "model/DSI_Program.h"

using namespace BankTests;
using namespace ProgramFiles;

namespace
{
    using WidgetTest::MenuItems;
    using WidgetTest::menuItems;

    // Pads to 16 characters with spaces, the width the menus show a program name in, as in "Copy
    // Program: " followed by the padded name.
    juce::String name16 (const juce::String& name)     { return name.paddedRight (' ', 16); }

    /** A bank file of the given dumps, one after the other. */
    Bytes bankFileOf (int bank, int numDumps, int seed)
    {
        Bytes file;

        // Dump p goes to program p % 128, so in a file of 130 dumps, dumps 128 and 129 carry
        // program numbers 0 and 1 again. The seed + p images keep every dump's content distinct,
        // so a test can tell which dump reached which slot.
        for (int p = 0; p < numDumps; ++p)
        {
            // The bank number written into each dump need not be the bank the file is loaded into:
            // the cases below load files made for banks 0 and 1 into bank C.
            const auto dump = programDump (bank, p % 128, namedImage (seed + p, "File " + juce::String (p)));
            file.insert (file.end(), dump.begin(), dump.end());
        }

        return file;
    }

    class BankCommandsTest : public BankTest
    {
    protected:
        void SetUp() override
        {
            BankTest::SetUp();
            // A failed directory creation stops the set-up here, since every file test below reads
            // and writes in this folder.
            ASSERT_TRUE (folder().getChildFile ("Banks").createDirectory().wasOk());
            files = std::make_unique<FileMan> (folder().getChildFile ("Banks"), dialogs);
            programCommands = std::make_unique<ProgramCommands> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().transfers(), *files);
            browser = std::make_unique<BankComp> (processor->getEditorController().programs(), processor->getEditorController().memory());
            editor.addAndMakeVisible (*browser);
            browser->layout (1191, 552, 1.0f);
            // The bank commands are built last, from the objects above, so TearDown resets them
            // first.
            commands = std::make_unique<BankCommands> (processor->getEditorController().programs(), processor->getEditorController().transfers(), processor->getEditorController().memory(), *files, *programCommands, *browser, editor);
        }

        void TearDown() override
        {
            // Resets in the reverse of the construction order, so each object is destroyed before
            // the ones it was built from. The base class then drains pending messages.
            commands.reset();
            browser.reset();
            programCommands.reset();
            files.reset();
            BankTest::TearDown();
        }

        // Paths the tests hand to the scripted dialogs and read back with fileBytes().
        juce::File file (const juce::String& name) const    { return folder().getChildFile ("Banks").getChildFile (name); }

        // The scripted dialogs record each request (kind, mode, initial file) and wait for the
        // test to answer or cancel. A command's file step therefore runs only when the test says
        // so.
        std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
        std::unique_ptr<FileMan> files;
        std::unique_ptr<ProgramCommands> programCommands;
        std::unique_ptr<BankComp> browser;
        std::unique_ptr<BankCommands> commands;
    };
}

// The menu ids are what the apply* methods take: slot items 1 to 4, bank items at 100 + bank and
// 200 + bank, and 99 for initialise. Entries with ids -1 and 0 carry no action here.
TEST_F (BankCommandsTest, MenusNameWhatTheyActOn)
{
    // Slot {1, 4} is shown as B:005 because testName counts slots from 1. The Paste item carries
    // no name while nothing has been copied.
    EXPECT_EQ (menuItems (commands->buildSlotMenu ({ 1, 4 })),
               (MenuItems { { 1, "Copy Program: " + name16 ("Prog B:005") }, { 2, "Paste " }, { 0, "---" },
                            { 3, "Save " + name16 ("Prog B:005") }, { 4, "Load Program " } }));

    // After C:001 is copied, the Paste item names it, whichever slot the menu is built for.
    commands->applySlotMenu (BankCommands::copySlotItem, { 2, 0 });
    EXPECT_EQ (menuItems (commands->buildSlotMenu ({ 0, 127 }))[1], (std::pair<int, juce::String> (2, "Paste " + name16 ("Prog C:001"))));

    // The Initialize item names the bank passed in: 2 is shown as C.
    EXPECT_EQ (menuItems (commands->buildPresetsMenu (2)),
               (MenuItems { { -1, "Factory Presets " }, { 100, "Bank A" }, { 101, "Bank B" }, { 102, "Bank C" },
                            { 0, "---" }, { 99, "Initialize Program Bank C" } }));

    EXPECT_EQ (menuItems (commands->buildFileMenu()),
               (MenuItems { { 100, "Load Program Bank To Bank A" }, { 101, "Load Program Bank To Bank B" },
                            { 102, "Load Program Bank To Bank C" }, { 0, "---" },
                            { 200, "Save Program Bank A" }, { 201, "Save Program Bank B" }, { 202, "Save Program Bank C" } }));

    // Receive items are bank + 1 (1..3) while transmit items are 100 + bank, so for the same bank
    // the MIDI menu's ids differ from the file menu's.
    EXPECT_EQ (menuItems (commands->buildMidiMenu()),
               (MenuItems { { -1, "Receive Program Bank " }, { 1, "Bank A" }, { 2, "Bank B" }, { 3, "Bank C" },
                            { 200, "Receive All Banks" }, { 0, "---" },
                            { -1, "Transmit Program Bank " }, { 100, "Bank A" }, { 101, "Bank B" }, { 102, "Bank C" },
                            { 300, "Transmit All Banks" } }));
}

TEST_F (BankCommandsTest, CopyOneSlotAndPasteItIntoAnotherBank)
{
    // A distinct edit buffer shows below that copy and paste never pass through it.
    setEditBuffer (testProgram (0, 0));

    commands->applySlotMenu (BankCommands::pasteSlotItem, { 2, 9 });
    EXPECT_EQ (slot (2, 9), testProgram (2, 9)) << "nothing to paste before the first copy";

    // Copy and paste act only inside the bank store: the source slot is unchanged and no MIDI is
    // sent.
    commands->applySlotMenu (BankCommands::copySlotItem, { 1, 5 });
    commands->applySlotMenu (BankCommands::pasteSlotItem, { 2, 9 });

    EXPECT_EQ (slot (2, 9), testProgram (1, 5));
    EXPECT_EQ (slot (1, 5), testProgram (1, 5));
    EXPECT_EQ (editBuffer(), testProgram (0, 0));
    EXPECT_TRUE (sentMessages().empty());

    // A slot pasted onto itself stays as it was.
    commands->applySlotMenu (BankCommands::pasteSlotItem, { 1, 5 });
    EXPECT_EQ (slot (1, 5), testProgram (1, 5));
}

TEST_F (BankCommandsTest, SlotSaveAndLoadGoThroughSingleProgramFiles)
{
    // Saving a slot offers a program file named from its location. Bank C, slot 17 becomes Prog
    // C018: the slot is counted from 1 and padded to three digits.
    commands->applySlotMenu (BankCommands::saveSlotItem, { 2, 17 });
    ASSERT_TRUE (dialogs->hasOpenDialog());
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::program);
    EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::save);
    EXPECT_EQ (dialogs->lastRequest().initialFile, file ("Prog C018"));
    // The answer has no extension and the command adds .m_p. The file holds the program as an
    // edit-buffer dump, not as a program dump of its slot.
    dialogs->answer (file ("saved"));

    const auto saved = file ("saved.m_p");
    EXPECT_EQ (fileBytes (saved), editBufferDump (testProgram (2, 17)));

    // Load it into B:001; a cancelled dialog changes nothing.
    commands->applySlotMenu (BankCommands::loadSlotItem, { 1, 0 });
    dialogs->cancel();
    EXPECT_EQ (slot (1, 0), testProgram (1, 0));

    // Starts the message and event record afresh, so the checks below see only this load.
    clearOutput();
    commands->applySlotMenu (BankCommands::loadSlotItem, { 1, 0 });
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::program);
    EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::open);
    dialogs->answer (saved);

    // The loaded program lands in B:001 and is reported as programStored and then
    // editBufferLoaded, in that order; nothing goes out over MIDI.
    EXPECT_EQ (slot (1, 0), testProgram (2, 17));
    EXPECT_EQ (eventKinds (*state), (std::vector<StateEventKind> { StateEventKind::programStored, StateEventKind::editBufferLoaded }));
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (BankCommandsTest, SlotMenuResultsOtherThanItsItemsDoNothing)
{
    // A copy is held, so a paste that slipped through any of the results below would change B:002.
    programCommands->copyProgramFromBank (0, 0);

    // Only results 1 to 4 are slot items; 0, 5, -1, 99 and 100 must fall through.
    for (int result : { 0, 5, -1, 99, 100 })
        commands->applySlotMenu (result, { 1, 1 });

    // Nor does a location outside the banks.
    commands->applySlotMenu (BankCommands::pasteSlotItem, { 3, 1 });
    commands->applySlotMenu (BankCommands::pasteSlotItem, { 1, 128 });

    EXPECT_EQ (slot (1, 1), testProgram (1, 1));
    EXPECT_FALSE (dialogs->hasOpenDialog());
}

TEST_F (BankCommandsTest, PresetsReplaceOnlyTheBankTheyName)
{
    // Reference banks to compare against: factory bank 0 and the default initialised bank.
    Bank_Program factoryA ("expected"), defaults ("expected");
    factoryA.loadFactoryBank (0);
    defaults.initialiseToDefault();

    struct Case
    {
        int result;
        const Bank_Program* expected;    // null: bank B stays as it was
    };

    // Results outside the presets menu (0, 98, 103 and 1) leave bank B untouched. The factory item
    // used here loads factory bank A into bank B, the bank passed to applyPresetsMenu. The
    // initialise item fills bank B with defaults.
    const Case cases[] = {
        { 0, nullptr }, { 98, nullptr }, { 103, nullptr }, { 1, nullptr },
        { BankCommands::factoryBankItem, &factoryA },
        { BankCommands::initialiseBankItem, &defaults },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);

        // Each case starts again from the test programs, because an earlier case may have replaced
        // bank B.
        for (int s = 0; s < Bank_Program::numSlots; ++s)
            setSlot (1, s, testProgram (1, s));

        commands->applyPresetsMenu (c.result, 1);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
            ASSERT_EQ (slot (1, s), c.expected != nullptr ? toImage (c.expected->getProgram (s)) : testProgram (1, s)) << s;

        // Slots at the far ends of the other two banks show that only bank B is touched.
        EXPECT_EQ (slot (0, 0), testProgram (0, 0));
        EXPECT_EQ (slot (2, 127), testProgram (2, 127));
    }
}

TEST_F (BankCommandsTest, BankFileHoldsTheBankAsProgramDumpsInSlotOrder)
{
    // saveBankFileItem + 1 is the Save Program Bank B item.
    commands->applyFileMenu (BankCommands::saveBankFileItem + 1);
    ASSERT_TRUE (dialogs->hasOpenDialog());
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::programBank);
    EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::save);
    EXPECT_EQ (dialogs->lastRequest().initialFile, file ("Program Bank B"));

    // An older file of that name is replaced as a whole.
    writeBytes (file ("bank.m_b"), text ("an older bank"));
    dialogs->answer (file ("bank.m_b"));

    Bytes expected;

    for (int p = 0; p < Bank_Program::numSlots; ++p)
    {
        const auto dump = programDump (1, p, testProgram (1, p));
        expected.insert (expected.end(), dump.begin(), dump.end());
    }

    const auto saved = fileBytes (file ("bank.m_b"));
    // 38400 bytes is 128 dumps of 300 bytes, one per slot in slot order, each carrying bank 1 and
    // its slot number.
    EXPECT_EQ (saved.size(), 38400u);
    EXPECT_EQ (saved, expected);
    EXPECT_TRUE (dialogs->failures.isEmpty());
}

TEST_F (BankCommandsTest, BankFilesFillSlotsFromTheFirstAndNeverMoreThanABank)
{
    // It has the 300-byte length of one program dump, so the loader must tell dumps apart by
    // content, not by length.
    const auto foreign = sysexOfLength (300);      // F0 11 11 ... F7: not a program dump

    struct Case
    {
        const char* name;
        Bytes content;
        int seed;           // of the file's programs
        int filled;         // slots 0..filled-1 take the file's programs
        bool loaded;
    };

    // Bank C is filled from slot 0 with the dumps in file order, whatever bank and program numbers
    // they carry. With 130 dumps all 128 slots fill and the last two dumps are dropped. Foreign
    // sysex before, between or after the dumps is skipped. A file with no dump reports false and
    // changes nothing.
    const Case cases[] = {
        { "ten",        bankFileOf (0, 10, 100),  100, 10,  true },
        { "whole",      bankFileOf (1, 128, 200), 200, 128, true },
        { "too many",   bankFileOf (2, 130, 300), 300, 128, true },
        { "mixed",      concat ({ foreign, bankFileOf (0, 3, 400), foreign }), 400, 3, true },
        { "none",       text ("no dumps at all, only text that is long enough"), 0, 0, false },
        { "foreign",    concat ({ foreign, foreign }), 0, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
            setSlot (2, s, testProgram (2, s));

        writeBytes (file ("in.syx"), c.content);

        // Starts as the opposite of the expected report, so the check passes only if the callback
        // runs with the right value.
        bool reported = ! c.loaded;
        commands->loadBankFile (2, [&reported] (bool loaded) { reported = loaded; });
        ASSERT_EQ (dialogs->lastRequest().kind, FileKind::programBank);
        dialogs->answer (file ("in.syx"));
        EXPECT_EQ (reported, c.loaded);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
            ASSERT_EQ (slot (2, s), s < c.filled ? namedImage (c.seed + s, "File " + juce::String (s)) : testProgram (2, s)) << s;

        // Bank B stays as it was: only the bank passed to loadBankFile is written.
        EXPECT_EQ (slot (1, 0), testProgram (1, 0));
    }
}

TEST_F (BankCommandsTest, FileMenuActsOnlyOnItsOwnItems)
{
    // Ids just outside the load (100..102) and save (200..202) ranges, or in neither range, open
    // no dialog.
    for (int result : { 0, 1, 99, 103, 109, 150, 199, 203, 209 })
        commands->applyFileMenu (result);

    EXPECT_TRUE (dialogs->requests.empty());

    // loadBankFileItem + 2 opens one program-bank dialog for bank C; cancelling it leaves every
    // slot as it was.
    commands->applyFileMenu (BankCommands::loadBankFileItem + 2);
    ASSERT_EQ (dialogs->requests.size(), 1u);
    EXPECT_EQ (dialogs->lastRequest().kind, FileKind::programBank);
    dialogs->cancel();

    for (int s = 0; s < Bank_Program::numSlots; ++s)
        ASSERT_EQ (slot (2, s), testProgram (2, s));
}

TEST_F (BankCommandsTest, MidiMenuStartsTheTransferItNames)
{
    // The seven-byte request for program 0 of a bank, the first message a receive sends.
    const auto requestFor = [] (int bank) { return MessageBytes { 0xf0, 0x01, 0x27, 0x05, bank, 0, 0xf7 }; };

    constexpr auto none = BankTransferKind::none;

    struct Case
    {
        int result;
        BankTransferKind kind;
        std::vector<MessageBytes> sent;
    };

    // A receive sends its first request at once, and receive-all starts at bank 0. A transmit
    // sends nothing yet, because its dumps go out on timer ticks. Every other result starts
    // nothing and opens no overlay.
    const Case cases[] = {
        { 1,   BankTransferKind::receiveOneBank,   { requestFor (0) } },
        { 3,   BankTransferKind::receiveOneBank,   { requestFor (2) } },
        { 200, BankTransferKind::receiveAllBanks,  { requestFor (0) } },
        { 102, BankTransferKind::transmitOneBank,  {} },
        { 300, BankTransferKind::transmitAllBanks, {} },
        { 0, none, {} }, { 4, none, {} }, { 10, none, {} }, { 99, none, {} }, { 103, none, {} }, { 199, none, {} },
        { 201, none, {} }, { 301, none, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        clearOutput();

        commands->applyMidiMenu (c.result);

        EXPECT_EQ (state->bankStore().getTransfer().kind, c.kind);
        EXPECT_EQ (sentMessages(), c.sent);
        // The overlay exists exactly when a transfer was started.
        EXPECT_EQ (commands->getTransfers().getOverlay() != nullptr, c.kind != none);

        // Ends each case's transfer: only one transfer may run at a time, so the next case would
        // otherwise be refused.
        commands->getTransfers().endTransfer();
    }
}

TEST_F (BankCommandsTest, UseLoadedDataFollowsTheSwitch)
{
    auto& light = browser->getLoadedDataSwitch();
    // A press inside the switch flips it and posts a change message; nothing reaches the processor
    // until that message is delivered.
    const auto toggle = [&light] { light.mouseDown (WidgetTest::mouseAt (light, 5, 5)); };

    // Delivery follows the browser's path: pending messages are dispatched, then the browser's
    // command code is handed to bankCommand.
    const auto deliver = [this]
    {
        MessagePump::dispatchPending();
        commands->bankCommand (browser->getCommandCode());
    };

    toggle();
    deliver();
    EXPECT_TRUE (processor->isUsingLoadedData());

    toggle();
    deliver();
    EXPECT_FALSE (processor->isUsingLoadedData());

    // Two toggles in one burst arrive as one change message: the flag still agrees.
    toggle();
    toggle();
    toggle();
    deliver();
    EXPECT_TRUE (light.on);
    EXPECT_TRUE (processor->isUsingLoadedData());
}
