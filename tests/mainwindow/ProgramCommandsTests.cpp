// The single-program commands: their menus, files, clipboard and what reaches the synth.
#include "ProgramFileTestSupport.h"

#include "adapter/ProcessorTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "mainwindow/ProgramCommands.h"
#include "model/DSI_Program.h"

using namespace ProgramFiles;

namespace
{
    using WidgetTest::MenuItems;
    using WidgetTest::menuItems;

    // Copies each byte into a MessageBytes, so a dump built by the test support can be compared
    // directly with what sentMessages returns.
    MessageBytes asInts (const Bytes& bytes)     { return MessageBytes (bytes.begin(), bytes.end()); }

    /** A program name as the menus show it: 16 characters. */
    juce::String name16 (const char* name)      { return juce::String (name).paddedRight (' ', 16); }
}

// Each test gets a processor, an existing programs folder, scripted dialogs that the test answers
// later, and ProgramCommands built from the editor controller's programs, presets and transfers
// plus a FileMan on that folder.
class ProgramCommandsTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // The folder must exist before the FileMan is made, because its dialogs start there and
        // several tests count what the folder holds afterwards.
        ASSERT_TRUE (programsFolder().createDirectory().wasOk());
        processor = makeProcessor();
        state = &processor->getMidiCntrState();
        files = std::make_unique<FileMan> (programsFolder(), dialogs);
        commands = std::make_unique<ProgramCommands> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().transfers(), *files);
        // The returned events are thrown away, so that events raised while the processor was being
        // built never reach a test's first check.
        eventKinds (*state);
    }

    void TearDown() override
    {
        // The commands hold the FileMan and the processor's controllers, so they go first, then
        // the FileMan, then the processor they all point into.
        commands.reset();
        files.reset();
        processor.reset();
    }

    /** Where the dialogs start and the user's program files go. */
    juce::File programsFolder() const                   { return temp.root.getChildFile ("Programs"); }
    juce::File file (const juce::String& name) const    { return programsFolder().getChildFile (name); }

    // Reads the plugin bank's edit buffer as a 256-byte image; toImage also checks that the size
    // is exactly 256.
    Image editBuffer() const                { return toImage (state->bankStore().pluginBank().getEditBuffer()); }
    void setEditBuffer (const Image& image) { state->bankStore().pluginBank().setEditBuffer (image.data(), image.size()); }

    Image bankSlot (int bank, int slot) const
    {
        // Reads the bank store's copy of a synth bank slot, not the test synth's memory.
        return toImage (state->bankStore().synthBank (bank).getProgram (slot));
    }

    // Shared with the FileMan, so a dialog stays open after the command returns until the test
    // calls answer or cancel.
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    std::unique_ptr<VelkorAudioProcessor> processor;
    MidiCntrState* state = nullptr;
    std::unique_ptr<FileMan> files;
    std::unique_ptr<ProgramCommands> commands;
};

TEST_F (ProgramCommandsTest, MenusNameTheProgramsTheyActOn)
{
    setEditBuffer (namedImage (1, "Fat Bass"));
    const auto slotProgram = namedImage (2, "Slot One");
    state->bankStore().pluginBank().setProgram (0, slotProgram.data(), slotProgram.size());
    // The current preset slot is left at -1 on purpose: building the send menu sets it back to 0,
    // as checked below.
    state->bankStore().setCurrentPluginProgram (-1);

    // Names are padded to 16 characters; "Paste " has no name because the clipboard is still
    // empty.
    EXPECT_EQ (menuItems (commands->buildFileMenu()),
               (MenuItems { { 1, "Load Single Program" }, { 2, "Save " + name16 ("Fat Bass") }, { 0, "---" }, { 3, "About" } }));

    EXPECT_EQ (menuItems (commands->buildEditMenu()),
               (MenuItems { { 1, "Copy Program: " + name16 ("Fat Bass") }, { 2, "Paste " } }));

    EXPECT_EQ (menuItems (commands->buildSendMenu()),
               (MenuItems { { 1, "Current Preset: " + name16 ("Fat Bass") }, { 2, "FX Bank Preset: " + name16 ("Slot One") } }));
    EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 0);

    // The copy takes "Fat Bass"; the edit buffer then changes, so the copy item shows the new name
    // and the paste item shows the copied one.
    commands->applyEditMenu (ProgramCommands::copyProgramItem);
    setEditBuffer (namedImage (3, "Other"));

    EXPECT_EQ (menuItems (commands->buildEditMenu()),
               (MenuItems { { 1, "Copy Program: " + name16 ("Other") }, { 2, "Paste " + name16 ("Fat Bass") } }));

    // The menu keeps the name as it is; only the file name is made legal.
    setEditBuffer (namedImage (4, "A/B: Mix?"));
    // Item 1 is the Save entry.
    EXPECT_EQ (menuItems (commands->buildFileMenu())[1].second, "Save " + name16 ("A/B: Mix?"));
}

TEST_F (ProgramCommandsTest, TheFileMenuRepairsThePresetSlotWhateverTheResult)
{
    int aboutCalls = 0;
    commands->onAbout = [&] { ++aboutCalls; };
    const auto before = editBuffer();

    // None of 0, 4, -1 or 99 is a File menu item, yet each one still sets slot -1 back to 0.
    for (int result : { 0, 4, -1, 99 })
    {
        state->bankStore().setCurrentPluginProgram (-1);
        commands->applyFileMenu (result);
        EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 0) << result;
    }

    // A result that matches no item opens no dialog, calls no hook, raises no event and leaves the
    // edit buffer alone.
    EXPECT_EQ (aboutCalls, 0);
    EXPECT_TRUE (dialogs->requests.empty());
    EXPECT_TRUE (eventKinds (*state).empty());
    EXPECT_EQ (editBuffer(), before);

    // Slot 7 is valid, so the About item must leave it at 7 rather than resetting it.
    state->bankStore().setCurrentPluginProgram (7);
    commands->applyFileMenu (ProgramCommands::aboutItem);
    EXPECT_EQ (aboutCalls, 1);
    EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 7);

    commands->onAbout = nullptr;
    // With onAbout empty, the About item must simply return and not call a null function.
    commands->applyFileMenu (ProgramCommands::aboutItem);     // no owner hook: nothing
}

TEST_F (ProgramCommandsTest, SavedProgramsLoadBackByteForByte)
{
    // A fixed seed makes all 20 random rounds repeat the same way on every run.
    juce::Random random (0x5a7e);

    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE (round);
        const auto program = randomImage (random);
        setEditBuffer (program);

        commands->applyFileMenu (ProgramCommands::saveProgramItem);
        ASSERT_TRUE (dialogs->hasOpenDialog());
        EXPECT_EQ (dialogs->lastRequest().mode, FileDialogMode::save);
        EXPECT_EQ (dialogs->lastRequest().title, "Save Mopho Program");
        EXPECT_EQ (dialogs->lastRequest().filter, "*.m_p;*.syx");
        // The answer has no extension; the saved file is expected with ".m_p" added.
        dialogs->answer (file ("program " + juce::String (round)));

        const auto saved = file ("program " + juce::String (round) + ".m_p");
        const auto content = fileBytes (saved);
        // The file holds exactly one edit buffer dump: F0 01 27 03, 293 packed bytes and F7, which
        // makes 298 bytes.
        ASSERT_EQ (content, editBufferDump (program));

        // The edit buffer is overwritten first, so a matching load below proves the file restored
        // it; the events this raises are drained next.
        setEditBuffer (randomImage (random));
        eventKinds (*state);

        commands->applyFileMenu (ProgramCommands::loadProgramItem);
        EXPECT_EQ (dialogs->lastRequest().title, "Load Single Mopho Program");
        dialogs->answer (saved);

        ASSERT_EQ (editBuffer(), program);
        // A load raises exactly one editBufferLoaded.
        EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
    }

    EXPECT_TRUE (dialogs->failures.isEmpty());
}

TEST_F (ProgramCommandsTest, TheSaveDialogOffersTheNameMadeLegal)
{
    // Slash, colon and question mark are dropped from the offered name; an empty name and ".."
    // both become "Untitled".
    const std::pair<const char*, const char*> cases[] =
    {
        { "Fat Bass", "Fat Bass" },
        { "AC/DC: Riff?", "ACDC Riff" },
        { "", "Untitled" },
        { "..", "Untitled" },
    };

    for (const auto& [name, offered] : cases)
    {
        auto program = namedImage (9, name);
        setEditBuffer (program);
        commands->applyFileMenu (ProgramCommands::saveProgramItem);
        EXPECT_EQ (dialogs->lastRequest().initialFile, file (offered)) << name;
        // Cancelling every dialog has to leave the folder empty, as checked after the loop.
        dialogs->cancel();
    }

    EXPECT_EQ (programsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (ProgramCommandsTest, AFileIsReplacedOnlyWithConsentAndOnlyWhole)
{
    const auto target = file ("pad.m_p");
    writeBytes (target, text ("the old program"));
    const auto program = namedImage (5, "New Pad");
    int saved = -1;

    // The user typed "pad"; the completed "pad.m_p" exists.
    commands->saveProgram (program, "New Pad", [&] (bool ok) { saved = ok ? 1 : 0; });
    // The typed name "pad" is completed to "pad.m_p", which already exists, so the replace
    // question names that file.
    dialogs->answer (file ("pad"));
    ASSERT_EQ (dialogs->replaceQuestions, std::vector<juce::File> { target });
    // Declining reports failure and leaves the old content byte for byte.
    dialogs->answerReplace (false);
    EXPECT_EQ (saved, 0);
    EXPECT_EQ (fileBytes (target), text ("the old program"));

    commands->saveProgram (program, "New Pad", [&] (bool ok) { saved = ok ? 1 : 0; });
    // Cancelling the file dialog also reports failure without asking about the existing file.
    dialogs->cancel();
    EXPECT_EQ (saved, 0);
    EXPECT_EQ (fileBytes (target), text ("the old program"));

    commands->saveProgram (program, "New Pad", [&] (bool ok) { saved = ok ? 1 : 0; });
    dialogs->answer (file ("pad"));
    dialogs->answerReplace (true);
    EXPECT_EQ (saved, 1);
    // After consent, the whole old content is replaced by exactly one dump.
    EXPECT_EQ (fileBytes (target), editBufferDump (program));

    // Nothing but the file itself is left in the folder (no temporary file).
    EXPECT_EQ (programsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (ProgramCommandsTest, AFailedWriteIsShownAndLosesNothing)
{
    // A directory named like the target makes the write fail.
    const auto blocked = file ("busy.m_p");
    ASSERT_TRUE (blocked.createDirectory().wasOk());
    writeBytes (blocked.getChildFile ("inside"), text ("kept"));
    int saved = -1;

    commands->saveProgram (namedImage (1, "Any"), "Any", [&] (bool ok) { saved = ok ? 1 : 0; });
    dialogs->answer (blocked);

    EXPECT_EQ (saved, 0);
    // Exactly one failure box is shown, and its text names the full path.
    ASSERT_EQ (dialogs->failures.size(), 1);
    EXPECT_TRUE (dialogs->failures[0].contains (blocked.getFullPathName()));
    // The directory and the file inside it survive the failed save.
    EXPECT_TRUE (blocked.isDirectory());
    EXPECT_EQ (fileBytes (blocked.getChildFile ("inside")), text ("kept"));
}

TEST_F (ProgramCommandsTest, UnusableFilesLeaveTheEditBufferAlone)
{
    const auto program = namedImage (3, "Keep Me");
    setEditBuffer (program);
    eventKinds (*state);

    writeBytes (file ("text.m_p"), text ("this is not a program, just some words"));
    // The first message is 299 bytes, one more than a 298-byte edit buffer dump; the loader must
    // reject the whole file rather than take the valid dump that follows it.
    writeBytes (file ("short.m_p"), concat ({ sysexOfLength (299), editBufferDump (namedImage (4, "Hidden")) }));

    // The empty string stands for cancelling the dialog.
    for (const auto* answer : { "text.m_p", "short.m_p", "missing.m_p", "" })
    {
        SCOPED_TRACE (answer);
        commands->applyFileMenu (ProgramCommands::loadProgramItem);

        // A first character of zero means the empty string, so the dialog is cancelled instead of
        // answered.
        if (*answer == 0)
            dialogs->cancel();
        else
            dialogs->answer (file (answer));

        EXPECT_EQ (editBuffer(), program);
        EXPECT_TRUE (eventKinds (*state).empty());
    }
}

TEST_F (ProgramCommandsTest, CommandsGoneBeforeTheAnswerDoNothing)
{
    writeBytes (file ("lead.m_p"), editBufferDump (namedImage (6, "Lead")));
    const auto before = editBuffer();

    commands->applyFileMenu (ProgramCommands::loadProgramItem);
    // The commands are destroyed while their load dialog is open; the late answer must not load
    // anything.
    commands.reset();
    dialogs->answer (file ("lead.m_p"));
    EXPECT_EQ (editBuffer(), before);

    // A save the user confirmed is still written; only the caller is not told.
    commands = std::make_unique<ProgramCommands> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().transfers(), *files);
    bool called = false;
    // The save was already under way, so the file is written, but the callback belongs to the
    // destroyed commands and is never called.
    commands->saveProgram (before, "Late", [&] (bool) { called = true; });
    commands.reset();
    dialogs->answer (file ("late.m_p"));
    EXPECT_EQ (fileBytes (file ("late.m_p")), editBufferDump (before));
    EXPECT_FALSE (called);
}

//==============================================================================
TEST_F (ProgramCommandsTest, CopyThenPasteGivesTheProgramCopiedLast)
{
    const auto first = namedImage (1, "First");
    const auto second = namedImage (2, "Second");

    // Paste with an empty clipboard raises no event and leaves the clipboard empty.
    commands->applyEditMenu (ProgramCommands::pasteProgramItem);      // nothing copied yet
    EXPECT_TRUE (eventKinds (*state).empty());
    EXPECT_FALSE (commands->isClipboardFull());

    setEditBuffer (first);
    commands->applyEditMenu (ProgramCommands::copyProgramItem);
    EXPECT_EQ (editBuffer(), first);
    // Copying from the Edit menu leaves the buffer unchanged but still raises one
    // editBufferLoaded.
    EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
    // The clipboard name comes back padded to 16 characters, as the menus show it.
    EXPECT_EQ (commands->getClipboardName(), name16 ("First"));

    setEditBuffer (second);
    commands->applyEditMenu (ProgramCommands::pasteProgramItem);
    // Paste replaces "Second" with the copied "First" and raises one event.
    EXPECT_EQ (editBuffer(), first);
    EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });

    setEditBuffer (second);
    commands->applyEditMenu (ProgramCommands::copyProgramItem);
    setEditBuffer (namedImage (3, "Third"));
    commands->applyEditMenu (ProgramCommands::pasteProgramItem);
    EXPECT_EQ (editBuffer(), second);

    // Changing the edit buffer afterwards does not change the clipboard.
    setEditBuffer (first);
    // The clipboard keeps its own bytes, so later edits to the buffer do not reach it.
    EXPECT_EQ (commands->getClipboardProgram(), second);

    // 0, 3 and -1 are not Edit menu items, so the buffer keeps "First".
    for (int result : { 0, 3, -1 })
        commands->applyEditMenu (result);

    EXPECT_EQ (editBuffer(), first);
}

TEST_F (ProgramCommandsTest, BankSlotsCopyAndPasteThroughTheClipboard)
{
    const auto slotFive = namedImage (5, "B Five");
    state->bankStore().synthBank (1).setProgram (5, slotFive.data(), slotFive.size());
    const auto editBefore = editBuffer();
    // The revision is compared below to show that a copy gives the host no new program.
    const auto revisionBefore = state->bankStore().pluginBank().getEditBufferRevision();
    eventKinds (*state);

    // A copy leaves the edit buffer alone: no new program for the host, nothing for the panels.
    commands->copyProgramFromBank (1, 5);
    EXPECT_EQ (commands->getClipboardProgram(), slotFive);
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferRevision(), revisionBefore);
    EXPECT_TRUE (eventKinds (*state).empty());

    // Pasting into C:010 stores the program and raises programStored, then editBufferLoaded, but
    // the edit buffer itself keeps its old bytes.
    commands->pasteProgram (true, 2, 9);
    EXPECT_EQ (bankSlot (2, 9), slotFive);
    EXPECT_EQ (eventKinds (*state), (std::vector<StateEventKind> { StateEventKind::programStored, StateEventKind::editBufferLoaded }));
    EXPECT_EQ (editBuffer(), editBefore);

    // Slots that do not exist are left alone, and so is the clipboard.
    const auto cBefore = state->bankStore().synthBank (2).getBankData();

    // Bank 3, bank -1, slot 128 and slot -1 lie outside the three banks and their slots.
    const std::pair<int, int> missing[] = { { 3, 0 }, { -1, 0 }, { 2, 128 }, { 2, -1 } };

    for (const auto& [bank, slot] : missing)
    {
        // A copy from a missing slot keeps the clipboard, and a paste to one writes nothing.
        commands->copyProgramFromBank (bank, slot);
        commands->pasteProgram (true, bank, slot);
    }

    EXPECT_EQ (commands->getClipboardProgram(), slotFive);
    EXPECT_EQ (state->bankStore().synthBank (2).getBankData(), cBefore);
    EXPECT_TRUE (eventKinds (*state).empty());

    // A slot pasted onto itself stays as it was.
    commands->copyProgramFromBank (2, 9);
    // Copying a slot and pasting it back onto the same slot leaves its bytes unchanged.
    commands->pasteProgram (true, 2, 9);
    EXPECT_EQ (bankSlot (2, 9), slotFive);
}

//==============================================================================
TEST_F (ProgramCommandsTest, RecvAsksForTheEditBufferAndTakesTheAnswer)
{
    // The receive button is handled, returning true, and sends one edit buffer request.
    EXPECT_TRUE (commands->buttonClicked (ProgramCommands::receiveButtonId, nullptr));
    EXPECT_EQ (sentMessages(), (std::vector<MessageBytes> { { 0xF0, 0x01, 0x27, 0x06, 0xF7 } }));

    // Pumping the link delivers the test synth's reply, which becomes the edit buffer.
    link.pump();
    EXPECT_EQ (editBuffer(), synth.getEditBuffer());
    EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });

    // Any other id is not handled and returns false.
    for (int id : { 0, 77, 99, 969, 97, 98, 72, 700 })
        EXPECT_FALSE (commands->buttonClicked (id, nullptr)) << id;
}

TEST_F (ProgramCommandsTest, SendPutsTheChosenProgramIntoTheSynth)
{
    const auto edited = namedImage (11, "Edited");
    setEditBuffer (edited);
    eventKinds (*state);

    // Sending the edit buffer sends exactly its dump and raises one editBufferLoaded.
    commands->applySendMenu (ProgramCommands::sendEditBufferItem);
    EXPECT_EQ (sentMessages(), std::vector<MessageBytes> { asInts (editBufferDump (edited)) });
    EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
    link.pump();
    EXPECT_EQ (synth.getEditBuffer(), edited);

    const auto preset = namedImage (12, "Preset Four");
    state->bankStore().pluginBank().setProgram (4, preset.data(), preset.size());
    state->bankStore().setCurrentPluginProgram (4);

    // Sending the preset slot first loads plugin slot 4 into the edit buffer, then sends that
    // slot's dump.
    commands->applySendMenu (ProgramCommands::sendPresetSlotItem);
    EXPECT_EQ (editBuffer(), preset);
    // sentMessages keeps earlier messages, so this dump follows the first one.
    EXPECT_EQ (sentMessages(), (std::vector<MessageBytes> { asInts (editBufferDump (edited)),
                                                            asInts (editBufferDump (preset)) }));
    EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
    link.pump();
    EXPECT_EQ (synth.getEditBuffer(), preset);

    // No stored program of the synth was touched.
    for (int bank = 0; bank < 3; ++bank)
        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            ASSERT_EQ (synth.getProgram (bank, slot), TestSynthesizer::makeTestProgram (bank, slot));

    // 0 and 3 are not Send menu items, so the count stays at two and no event is raised.
    commands->applySendMenu (0);
    commands->applySendMenu (3);
    EXPECT_EQ (sentMessages().size(), 2u);
    EXPECT_TRUE (eventKinds (*state).empty());
}

TEST_F (ProgramCommandsTest, NothingIsSentWhileTheOutputIsClosed)
{
    // Choosing output port 0 this way closes the output; cleared blocks keep earlier sends out of
    // the check.
    state->synthLink().choosePort (false, 0);
    backend->clearSentBlocks();

    commands->applySendMenu (ProgramCommands::sendEditBufferItem);
    commands->applySendMenu (ProgramCommands::sendPresetSlotItem);
    commands->requestEditBuffer();

    EXPECT_TRUE (sentMessages().empty());
}

//==============================================================================
TEST (ProgramFilePacking, FixedProgramsPackAsTheSynthExpects)
{
    // 256 bytes make 36 groups of seven plus one group of four: 36 × 8 + 1 + 4 = 293 packed bytes.
    Image zeros {};
    EXPECT_EQ (referencePack (zeros), Bytes (293, 0));

    struct Case { const char* what; Image image; std::vector<std::pair<size_t, juce::uint8>> expected; };

    Image ones;
    ones.fill (0xFF);

    // Byte 0 has bit 7 set and bytes 1 to 6 hold 1, so the first group packs to a flag of 0x01,
    // then 0x05, then six 0x01 bytes.
    Image example {};
    example[0] = 0x85;
    std::fill (example.begin() + 1, example.begin() + 7, 0x01);

    // Copies the returned MemoryBlock into Bytes for comparison.
    const auto file = [] (const Image& image)
    {
        const auto block = ProgramCommands::makeSingleProgramFile (image);
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return Bytes (p, p + block.getSize());
    };

    EXPECT_EQ (file (zeros), concat ({ { 0xF0, 0x01, 0x27, 0x03 }, Bytes (293, 0), { 0xF7 } }));

    const auto exampleFile = file (example);
    // Bytes 4 to 11 are the first packed group, just after the four header bytes.
    EXPECT_EQ (Bytes (exampleFile.begin() + 4, exampleFile.begin() + 12),
               (Bytes { 0x01, 0x05, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01 }));

    const auto onesFile = file (ones);
    // The file is 298 bytes: 4 header bytes, 293 packed bytes and F7.
    ASSERT_EQ (onesFile.size(), 298u);

    // With every byte 0xFF, each flag is 0x7F and each data byte is 0x7F, except the flag of the
    // last four-byte group at packed index 288, which is 0x0F.
    for (size_t i = 0; i < 293; ++i)
        ASSERT_EQ (onesFile[4 + i], i == 288 ? 0x0F : 0x7F) << i;
}

TEST (ProgramFilePacking, RandomProgramsSurviveTheModelsUnpacking)
{
    juce::Random random (0x70ac);

    for (int round = 0; round < 100; ++round)
    {
        const auto image = randomImage (random);
        const auto block = ProgramCommands::makeSingleProgramFile (image);
        const auto* bytes = static_cast<const juce::uint8*> (block.getData());

        // The file must match the reference packing byte for byte before it is unpacked.
        ASSERT_EQ (Bytes (bytes, bytes + block.getSize()), editBufferDump (image));

        DSI_Program program;
        // The model's own unpacking must give back the original 256 bytes.
        ASSERT_TRUE (program.loadFromSysex (bytes, (int) block.getSize()));
        ASSERT_EQ (toImage (program.data), image) << round;
    }
}
