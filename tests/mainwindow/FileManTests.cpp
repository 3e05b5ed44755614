// The file dialogs (through scripted answers) and the single-program and bank file readers.
#include "ProgramFileTestSupport.h"

#include "model/Bank_Program.h"

using namespace ProgramFiles;

// Tests FileMan's file dialogs and its readers for single-program and bank files. Dialogs go
// through ScriptedFileDialogs, whose recorded requests and scripted answers, cancels and replace
// answers stand in for the user, and only one dialog may be open at a time. The readers take a
// file's bytes into fileData and report either a parsed program or a LoadProblem, and the tests
// inspect fileData, program, message, chosenPath and loadProblem afterwards. The browse helper
// returns right after starting a dialog, so its result of -1 means the dialog is still waiting for
// an answer.
class FileManTest : public testing::Test
{
protected:
    juce::File folder() const      { return temp.root; }
    // This only builds a path inside the temporary folder; no file is created until a test writes
    // one.
    juce::File file (const char* name) const      { return temp.root.getChildFile (name); }

    /** Runs a browse and returns what its callback received (-1 while it was not called). */
    int browse (FileDialogMode mode, FileKind kind, const juce::String& defaultName = {})
    {
        // The result is reset before each browse, so a value left from the previous dialog cannot
        // pass as this one's answer.
        result = -1;
        files.browse (mode, kind, defaultName, [this] (bool confirmed) { result = confirmed ? 1 : 0; });
        // Only a callback that ran synchronously has changed the result by now: 0 for an immediate
        // refusal, -1 while the dialog is open.
        return result;
    }

    static constexpr auto open = FileDialogMode::open;
    static constexpr auto save = FileDialogMode::save;

    // Members are initialised in declaration order, so the temporary folder exists before FileMan
    // is given it as its start folder.
    TempFolder temp;
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    FileMan files { temp.root, dialogs };
    int result = -1;
};

TEST_F (FileManTest, EachDialogTypeHasItsTitleAndPatterns)
{
    struct Case { FileDialogMode mode; FileKind kind; const char* title; const char* filter; };

    const Case cases[] =
    {
        { open, FileKind::program,           "Load Single Mopho Program",  "*.m_p;*.syx" },
        { open, FileKind::mainSettings,      "Load Mopho Main Settings",   "*.m_m;*.syx" },
        { open, FileKind::programBank,       "Load Mopho Program Bank",    "*.m_b;*.syx" },
        { open, FileKind::library,           "Load Program Library",       "*.m_l" },
        { open, FileKind::sequenceTemplates, "Load Sequence Templates",    "*.m_s" },
        { open, FileKind::data,              "Load Mopho Data",            "*.mph" },
        { open, FileKind::sysex,             "Load Sysex File",            "*.syx" },
        { open, FileKind::presetBank,        "Load FX Preset Bank",        "*.fxb" },
        { open, FileKind::preset,            "Load FX Preset",             "*.fxp" },
        { save, FileKind::program,           "Save Mopho Program",         "*.m_p;*.syx" },
        { save, FileKind::mainSettings,      "Save Mopho Main Settings",   "*.m_m;*.syx" },
        { save, FileKind::programBank,       "Save Mopho Program Bank",    "*.m_b;*.syx" },
        { save, FileKind::library,           "Save Mopho Program Library", "*.m_l" },
        { save, FileKind::sequenceTemplates, "Save Sequence Templates",    "*.m_s" },
        { save, FileKind::data,              "Save Mopho Data",            "*.mph" },
        { save, FileKind::presetBank,        "Save FX Preset Bank",        "*.fxb" },
        { save, FileKind::preset,            "Save FX Preset",             "*.fxp" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Every request is recorded, so the checks below read the last one.
        browse (c.mode, c.kind, "Name");

        const auto& request = dialogs->lastRequest();
        EXPECT_EQ (request.mode, c.mode);
        EXPECT_EQ (request.kind, c.kind);
        EXPECT_EQ (request.title, c.title);
        EXPECT_EQ (request.filter, c.filter);
        EXPECT_EQ (files.title, c.title);
        // A save dialog starts on the default name inside the start folder, while an open dialog
        // starts on the folder itself.
        EXPECT_EQ (request.initialFile, c.mode == save ? file ("Name") : folder());

        // Cancelling frees FileMan; otherwise the next browse would be refused as busy and record
        // no request.
        dialogs->cancel();
        EXPECT_EQ (result, 0);
    }

    // One request per case shows that no browse in the loop was refused.
    EXPECT_EQ (dialogs->requests.size(), std::size (cases));
}

TEST_F (FileManTest, ADialogWithoutTitleOpensWithoutPatternsAndTheLastTitle)
{
    // A plain SysEx file is only ever opened.
    browse (open, FileKind::programBank);
    dialogs->cancel();

    // Saving as a plain SysEx file has no entry in the title table, so the request keeps the
    // previous title and gets an empty filter.
    browse (save, FileKind::sysex, "Name");
    EXPECT_EQ (dialogs->lastRequest().title, "Load Mopho Program Bank");
    EXPECT_EQ (dialogs->lastRequest().filter, "");
    EXPECT_TRUE (files.patterns.isEmpty());
    dialogs->cancel();
}

TEST_F (FileManTest, ASecondDialogIsRefusedAtOnce)
{
    // -1 because no answer has been scripted yet, so the first dialog is still open.
    EXPECT_EQ (browse (open, FileKind::program), -1);           // waits for the user
    EXPECT_TRUE (files.isBusy());
    // A refusal calls the callback with false at once, and no dialog is recorded.
    EXPECT_EQ (browse (open, FileKind::programBank), 0);        // refused while the first is open
    EXPECT_EQ (browse (save, FileKind::library, "x"), 0);
    EXPECT_EQ (dialogs->requests.size(), 1u);

    // With FileMan still busy this call is also refused; the answer below goes to the first
    // dialog, which sets chosenPath.
    files.browse (open, FileKind::program, {}, nullptr);        // a caller without a callback is fine
    dialogs->answer (file ("a.m_p"));
    EXPECT_FALSE (files.isBusy());
    EXPECT_EQ (files.chosenPath, file ("a.m_p").getFullPathName());
}

TEST_F (FileManTest, ACancelKeepsTheLastConfirmedPath)
{
    browse (open, FileKind::program);
    dialogs->answer (file ("first.m_p"));
    EXPECT_EQ (result, 1);

    browse (save, FileKind::program, "x");
    dialogs->cancel();
    // A cancel reports 0 but leaves chosenPath on the path confirmed earlier.
    EXPECT_EQ (result, 0);
    EXPECT_EQ (files.chosenPath, file ("first.m_p").getFullPathName());
}

TEST_F (FileManTest, SaveCompletesAShortExtensionWithTheFirstPattern)
{
    struct Case { FileKind kind; const char* typed; const char* saved; };

    // From these cases: an extension of two or more characters is kept even when no pattern
    // matches it ("bank.ab", "my.lib"); a one-character extension, a bare dot or no extension gets
    // the first pattern's extension. So "bank.x" becomes "bank.x.m_b", while "bank." becomes
    // "bank.m_b" without a doubled dot.
    const Case cases[] =
    {
        { FileKind::programBank, "bank",          "bank.m_b" },
        { FileKind::programBank, "bank.syx",      "bank.syx" },
        { FileKind::programBank, "bank.x",        "bank.x.m_b" },
        { FileKind::programBank, "bank.ab",       "bank.ab" },
        { FileKind::programBank, "bank.",         "bank.m_b" },
        { FileKind::program,     "Lead 2",        "Lead 2.m_p" },
        { FileKind::library,     "my.lib",        "my.lib" },
        { FileKind::library,     "mine",          "mine.m_l" },
        { FileKind::preset,      "p",             "p.fxp" },
        { FileKind::data,        "data",          "data.mph" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        browse (save, c.kind, "default");
        dialogs->answer (file (c.typed));
        EXPECT_EQ (result, 1);
        EXPECT_EQ (files.chosenPath, file (c.saved).getFullPathName());
    }

    // None of these completed names exists in the folder, so no replace question is asked.
    EXPECT_TRUE (dialogs->replaceQuestions.empty());
}

TEST_F (FileManTest, OpeningNeverChangesTheChosenName)
{
    browse (open, FileKind::programBank);
    dialogs->answer (file ("bank"));
    // A name without an extension is kept as it is when opening, because only saving completes
    // names.
    EXPECT_EQ (files.chosenPath, file ("bank").getFullPathName());
}

TEST_F (FileManTest, ACompletedNameThatExistsIsReplacedOnlyWhenTheUserAgrees)
{
    writeBytes (file ("bank.m_b"), text ("old"));

    browse (save, FileKind::programBank, "bank");
    dialogs->answer (file ("bank"));
    // Completing "bank" to "bank.m_b" hits an existing file, so FileMan asks its own question,
    // which the dialog could not have asked for the name it saw.
    ASSERT_EQ (dialogs->replaceQuestions.size(), 1u);
    EXPECT_EQ (dialogs->replaceQuestions[0], file ("bank.m_b"));
    EXPECT_EQ (result, -1);                     // still waiting for the answer
    EXPECT_TRUE (files.isBusy());

    dialogs->answerReplace (false);
    // Declining counts as not confirmed, and FileMan is free for the next dialog.
    EXPECT_EQ (result, 0);
    EXPECT_EQ (files.chosenPath, "");
    EXPECT_FALSE (files.isBusy());

    browse (save, FileKind::programBank, "bank");
    dialogs->answer (file ("bank"));
    dialogs->answerReplace (true);
    EXPECT_EQ (result, 1);
    EXPECT_EQ (files.chosenPath, file ("bank.m_b").getFullPathName());

    // A name the user typed in full was already asked about by the dialog itself.
    browse (save, FileKind::programBank, "bank");
    dialogs->answer (file ("bank.m_b"));
    EXPECT_EQ (result, 1);
    // The count stays at two: the second dialog asked, the third did not.
    EXPECT_EQ (dialogs->replaceQuestions.size(), 2u);
    EXPECT_EQ (fileBytes (file ("bank.m_b")), text ("old"));    // FileMan writes nothing
}

TEST_F (FileManTest, ADeletedFileManIgnoresLateAnswers)
{
    auto doomed = std::make_unique<FileMan> (folder(), dialogs);
    bool called = false;

    doomed->browse (open, FileKind::program, {}, [&] (bool) { called = true; });
    // The second request is refused because the browse above is still open, and the refusal runs
    // its callback at once.
    doomed->loadSingleProgram ([&] (bool) { called = true; });     // refused: busy
    EXPECT_TRUE (called);

    called = false;
    doomed.reset();
    // The dialog is answered after its FileMan is gone, and the callback must not run.
    dialogs->answer (file ("late.m_p"));
    EXPECT_FALSE (called);

    writeBytes (file ("late.m_b"), text ("x"));
    auto second = std::make_unique<FileMan> (folder(), dialogs);
    second->browse (save, FileKind::programBank, "late", [&] (bool) { called = true; });
    dialogs->answer (file ("late"));
    second.reset();
    // The same holds for a replace question answered after its FileMan was destroyed.
    dialogs->answerReplace (true);
    EXPECT_FALSE (called);
}

TEST_F (FileManTest, AnOverrideScriptsEveryFileManMadeWithoutDialogs)
{
    auto scripted = std::make_shared<ScriptedFileDialogs>();

    {
        FileDialogs::ScopedOverride scope (scripted);
        // A FileMan built without dialogs takes the override that is in scope.
        FileMan inner (folder());
        EXPECT_EQ (&inner.getDialogs(), scripted.get());
    }

    FileMan outer (folder());
    // Once the scope ends, a new FileMan gets dialogs other than the scripted ones.
    EXPECT_EQ (dynamic_cast<ScriptedFileDialogs*> (&outer.getDialogs()), nullptr);
    EXPECT_EQ (outer.getStartFolder(), folder());
}

TEST_F (FileManTest, DefaultFileNamesAreMadeLegal)
{
    const std::pair<juce::String, juce::String> cases[] =
    {
        { "Fat Bass        ", "Fat Bass" },
        { "  Lead 2", "Lead 2" },
        { "AC/DC: Riff?", "ACDC Riff" },
        { "a\\b|c*d\"e<f>", "abcdef" },
        { juce::String ("Tab\x1b") + juce::String::charToString (0x85), "Tab" },
        { "", "Untitled" },
        { "                ", "Untitled" },
        { "..", "Untitled" },
        { "/", "Untitled" },
        { "..Dots..", "..Dots.." },
    };

    for (const auto& [name, legal] : cases)
        EXPECT_EQ (FileMan::legalFileName (name), legal) << name;

    // The dialog starts in the start folder, never beside or above it.
    browse (save, FileKind::program, "../../etc/passwd");
    EXPECT_EQ (dialogs->lastRequest().initialFile.getParentDirectory(), folder());
}

//==============================================================================
TEST_F (FileManTest, ReadFileTakesWholeFilesUpToTheCap)
{
    writeBytes (file ("ten"), Bytes (10, 7));
    // readFile succeeds only when the whole file fits within the cap: 10 bytes with a cap of 10
    // pass, while a cap of 9 fails and empties fileData.
    EXPECT_TRUE (files.readFile (file ("ten").getFullPathName(), 10));
    EXPECT_EQ (files.fileData.getSize(), 10u);

    EXPECT_FALSE (files.readFile (file ("ten").getFullPathName(), 9));
    EXPECT_EQ (files.fileData.getSize(), 0u);

    for (const auto& path : { juce::String(), file ("missing").getFullPathName(), folder().getFullPathName(),
                              juce::String ("relative/ten") })
    {
        // A byte is appended first, so each case shows that a failed read empties fileData rather
        // than leaving it untouched.
        files.fileData.append ("x", 1);
        EXPECT_FALSE (files.readFile (path)) << path;
        EXPECT_EQ (files.fileData.getSize(), 0u);
    }
}

namespace
{
    // Two distinct named images let each case show which message a file was read from.
    const Image programA = namedImage (1, "Program A");
    const Image programB = namedImage (2, "Program B");
}

TEST_F (FileManTest, SingleProgramFilesYieldTheirFirstMessage)
{
    // A refused file says why: damaged when its first message begins as one of the synth's
    // program or edit buffer dumps, of the wrong kind when it begins as anything else.
    struct Case { const char* what; Bytes content; std::optional<LoadProblem> refusal; Image expected; };

    Image raw {};
    const auto rawMessage = sysexOfLength (256);
    const auto dumpA = editBufferDump (programA);
    const Bytes unfinished (dumpA.begin(), dumpA.end() - 1);
    // The 256-byte message is copied into the front of an otherwise empty image, which is what the
    // raw-image case must read back.
    std::copy (rawMessage.begin(), rawMessage.end(), raw.begin());

    auto oneByteLonger = dumpA;
    // One extra zero before the closing byte makes the dump a byte longer than it should be.
    oneByteLonger.insert (oneByteLonger.end() - 1, 0x00);

    auto endTooEarly = programDump (2, 127, programB);
    // Putting F7 at index 150 ends the message in the middle of the dump.
    endTooEarly[150] = 0xF7;

    auto globals = sysexOfLength (40);
    globals[1] = 0x01;
    globals[2] = 0x27;
    // A 40-byte message that begins the way the global-settings case does is complete but of
    // another kind, so it is refused as a wrong header rather than as damaged.
    globals[3] = 0x0F;

    // No refusal means the file is accepted.
    const auto loads = std::optional<LoadProblem>();

    // Short input is refused as too short only while its bytes could still be the start of a
    // program or edit buffer dump, for example nine bytes or two bytes. A complete short message,
    // a global-settings start or plain text is a wrong header instead.
    const Case cases[] =
    {
        { "an edit buffer dump", editBufferDump (programA), loads, programA },
        { "a program dump", programDump (2, 127, programB), loads, programB },
        { "text before the dump", concat ({ text ("Saved by hand\r\n"), editBufferDump (programA) }), loads, programA },
        { "several messages: the first counts", concat ({ programDump (0, 5, programB), editBufferDump (programA) }), loads, programB },
        { "a short message first", concat ({ text ("\xF0\x01\xF7"), editBufferDump (programA) }), LoadProblem::wrongHeader, {} },
        { "a first message of 299 bytes", concat ({ sysexOfLength (299), editBufferDump (programA) }), LoadProblem::wrongHeader, {} },
        { "an edit buffer dump of 299 bytes", oneByteLonger, LoadProblem::damaged, {} },
        { "a program dump that ends too early", endTooEarly, LoadProblem::damaged, {} },
        { "the synth's global settings", globals, LoadProblem::wrongHeader, {} },
        { "a 256-byte message is a raw image", rawMessage, loads, raw },
        { "no end of message", unfinished, LoadProblem::damaged, {} },
        { "no message at all", text ("just some text in a file"), LoadProblem::wrongHeader, {} },
        { "nine bytes that begin a program dump", { 0xF0, 0x01, 0x27, 0x02, 4, 5, 6, 7, 0xF7 }, LoadProblem::tooShort, {} },
        { "text, then an edit buffer dump's first bytes", { 'N', 'o', 't', 'e', 0xF0, 0x01, 0x27, 0x03 }, LoadProblem::tooShort, {} },
        { "a dump's first two bytes", { 0xF0, 0x01 }, LoadProblem::tooShort, {} },
        { "six bytes of text that end in F0", { 'h', 'e', 'l', 'l', 'o', 0xF0 }, LoadProblem::wrongHeader, {} },
        { "nine bytes of another message", { 0xF0, 1, 2, 3, 4, 5, 6, 7, 0xF7 }, LoadProblem::wrongHeader, {} },
        { "the first bytes of the synth's global settings", { 0xF0, 0x01, 0x27, 0x0F, 0x00 }, LoadProblem::wrongHeader, {} },
        { "nine bytes of text", text ("some text"), LoadProblem::wrongHeader, {} },
        { "ten bytes, too short a message", { 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7 }, LoadProblem::wrongHeader, {} },
        { "empty", {}, LoadProblem::tooShort, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (file ("program.syx"), c.content);

        // The read succeeds exactly when no refusal is expected, and loadProblem is empty on
        // success.
        ASSERT_EQ (files.readSingleProgram (file ("program.syx")), ! c.refusal.has_value());
        EXPECT_EQ (files.loadProblem, c.refusal);

        if (! c.refusal.has_value())
        {
            ASSERT_NE (files.program, nullptr);
            EXPECT_EQ (toImage (files.program->data), c.expected);
            // The expected name is read from the expected image, so the program's name must come
            // from the bytes that were loaded.
            EXPECT_EQ (files.program->name, ProgramImage::readName (c.expected.data(), c.expected.size()));
        }
    }

    EXPECT_FALSE (files.readSingleProgram (file ("missing.syx")));
    EXPECT_FALSE (files.readSingleProgram (folder()));

    // Padded to 1 << 20 = 1,048,576 bytes the file is read; one byte more is refused and fileData
    // is emptied.
    writePadded (file ("big.syx"), editBufferDump (programA), 1 << 20);
    EXPECT_TRUE (files.readSingleProgram (file ("big.syx")));

    writePadded (file ("big.syx"), editBufferDump (programA), (1 << 20) + 1);
    EXPECT_FALSE (files.readSingleProgram (file ("big.syx")));
    EXPECT_EQ (files.fileData.getSize(), 0u);
}

TEST_F (FileManTest, LoadingASingleProgramGoesThroughItsDialog)
{
    writeBytes (file ("lead.m_p"), editBufferDump (programA));
    int loaded = -1;

    files.loadSingleProgram ([&] (bool ok) { loaded = ok ? 1 : 0; });
    EXPECT_EQ (dialogs->lastRequest().title, "Load Single Mopho Program");
    EXPECT_EQ (dialogs->lastRequest().initialFile, folder());
    dialogs->answer (file ("lead.m_p"));

    EXPECT_EQ (loaded, 1);
    EXPECT_EQ (toImage (files.program->data), programA);
    // The whole file is kept in message; this file holds only the dump, so the two match byte for
    // byte.
    EXPECT_EQ (fileBytes (file ("lead.m_p")), Bytes ((const juce::uint8*) files.message.getData(),
                                                     (const juce::uint8*) files.message.getData() + files.message.getSize()));

    files.loadSingleProgram ([&] (bool ok) { loaded = ok ? 1 : 0; });
    dialogs->cancel();
    EXPECT_EQ (loaded, 0);
    // A cancelled load leaves message empty rather than keeping the previous file.
    EXPECT_TRUE (files.message.isEmpty());
}

namespace
{
    // Offsetting by 100 gives each slot an image different from programA and programB.
    Image bankProgram (int slot)    { return namedImage (100 + slot, "Slot " + juce::String (slot)); }

    Bytes bankFile (int first, int count, const Bytes& between = {})
    {
        Bytes all;

        for (int slot = first; slot < first + count; ++slot)
        {
            // slot & 127 wraps slot numbers: slot 128 is written as slot 0 and slot 129 as slot 1.
            const auto dump = programDump (1, slot & 127, bankProgram (slot));
            all.insert (all.end(), dump.begin(), dump.end());
            // The extra bytes follow each dump, including the last one, so the reader must skip
            // data between and after dumps.
            all.insert (all.end(), between.begin(), between.end());
        }

        return all;
    }
}

TEST_F (FileManTest, BankFilesYieldEveryProgramDump)
{
    auto damaged = bankFile (0, 3);
    const auto oneDump = bankFile (0, 1);
    // Index 599 is the last byte of the second 300-byte dump (bytes 300 to 599), so that dump
    // loses its closing F7.
    damaged[300 + 299] = 0x00;           // the second dump has lost its end

    struct Case { const char* what; Bytes content; std::vector<int> slots; std::optional<LoadProblem> refusal = {}; };

    auto oneByteLonger = oneDump;
    oneByteLonger.insert (oneByteLonger.end() - 1, 0x00);

    // A bank reader keeps only complete program dumps, in file order and at most 128 of them. An
    // edit buffer dump does not count, and a file with no dumps gets a reason.
    const Case cases[] =
    {
        { "a whole bank", bankFile (0, 128), [] { std::vector<int> v; for (int i = 0; i < 128; ++i) v.push_back (i); return v; }() },
        { "ten dumps with bytes between them", concat ({ text ("head"), bankFile (0, 10, text ("\x01\x02\xF7")) }), { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { "a damaged dump is skipped", damaged, { 0, 2 } },
        { "more dumps than a bank holds", bankFile (0, 130), [] { std::vector<int> v; for (int i = 0; i < 128; ++i) v.push_back (i); return v; }() },
        { "an edit buffer dump is no program dump", editBufferDump (programA), {}, LoadProblem::wrongHeader },
        { "text", text ("not a bank at all"), {}, LoadProblem::wrongHeader },
        { "nine bytes that begin no dump", Bytes (9, 0xF0), {}, LoadProblem::wrongHeader },
        { "nine bytes that begin a program dump", { 0xF0, 0x01, 0x27, 0x02, 0, 0, 0, 0, 0 }, {}, LoadProblem::tooShort },
        { "an edit buffer dump's first bytes", { 0xF0, 0x01, 0x27, 0x03, 0 }, {}, LoadProblem::wrongHeader },
        { "empty", {}, {}, LoadProblem::tooShort },
        { "a dump cut short", Bytes (oneDump.begin(), oneDump.end() - 1), {}, LoadProblem::damaged },
        { "a dump one byte too long", oneByteLonger, {}, LoadProblem::damaged },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeBytes (file ("bank.syx"), c.content);

        const bool found = files.readProgramBank (file ("bank.syx"));
        ASSERT_EQ (found, ! c.slots.empty());
        EXPECT_EQ (files.loadProblem, c.refusal);
        // A program object exists even after a refusal, with a count of zero and no data.
        ASSERT_NE (files.program, nullptr);
        ASSERT_EQ (files.program->dumpCount, (int) c.slots.size());
        ASSERT_EQ (files.program->data.size(), 300 * (int) c.slots.size());

        for (size_t n = 0; n < c.slots.size(); ++n)
        {
            const auto expected = programDump (1, c.slots[n] & 127, bankProgram (c.slots[n]));
            const auto* dump = files.program->data.begin() + 300 * n;
            // Dumps are stored back to back at 300-byte steps, so dump n starts at 300 * n.
            ASSERT_EQ (Bytes (dump, dump + 300), expected) << "dump " << n;
        }

        // With dumps found the file data is the dumps; otherwise the whole file.
        EXPECT_EQ (files.fileData.getSize(), found ? 300 * c.slots.size() : c.content.size());
    }
}

TEST_F (FileManTest, ABankFileFillsTheBankItWasSavedFrom)
{
    writeBytes (file ("bank.m_b"), bankFile (0, 10));
    bool loaded = false;

    files.loadProgramBank ([&] (bool ok) { loaded = ok; });
    EXPECT_EQ (dialogs->lastRequest().title, "Load Mopho Program Bank");
    EXPECT_EQ (dialogs->lastRequest().filter, "*.m_b;*.syx");
    dialogs->answer (file ("bank.m_b"));
    ASSERT_TRUE (loaded);

    Bank_Program bank ("Program Bank C");
    // The factory bank is loaded first, so the slot beyond the file's ten dumps has known contents
    // to compare with.
    bank.loadFactoryBank (2);
    const auto untouched = bank.getProgram (10);
    // The ten dumps replace slots 0 to 9, and slot 10 must keep its factory program.
    bank.loadSysexBank (files.program->data);

    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ (toImage (bank.getProgram (slot)), bankProgram (slot)) << slot;

    EXPECT_EQ (bank.getProgram (10), untouched);
}

TEST_F (FileManTest, BankFilesAboveSixteenMebibytesAreRefused)
{
    // 16 << 20 is 16,777,216 bytes: one byte above that is refused and fileData is emptied, while
    // exactly that size is read and still yields all 128 dumps.
    writePadded (file ("huge.syx"), bankFile (0, 128), (16 << 20) + 1);
    EXPECT_FALSE (files.readProgramBank (file ("huge.syx")));
    EXPECT_EQ (files.fileData.getSize(), 0u);

    writePadded (file ("large.syx"), bankFile (0, 128), 16 << 20);
    EXPECT_TRUE (files.readProgramBank (file ("large.syx")));
    EXPECT_EQ (files.program->dumpCount, 128);
}
