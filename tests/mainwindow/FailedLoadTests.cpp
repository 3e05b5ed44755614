// Every load of a file the user chose, through every menu that offers one: a file that gives
// nothing (too short, of another kind, too large, a folder) is named in one message box with
// the reason, and nothing changes.
#include "mainwindow/BankTestSupport.h"

#include "library/BankComp.h"
#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/ProgramCommands.h"

#include <filesystem>
#include <functional>

using namespace BankTests;

namespace
{
    // Checks that a failed file load reports itself and leaves everything as it was, using one
    // fixture that builds each command object that can load a file. The program, bank, library and
    // preset-page objects all work on the processor's editor controller and share one FileMan,
    // which shares the scripted dialogs. A test can start any loader, answer its dialog with a
    // prepared file, and compare the byte snapshot from everything() before and after. SetUp
    // builds the objects in dependency order, because BankCommands holds the FileMan, the
    // ProgramCommands and the browser, and TearDown destroys them in reverse.
    class FailedLoad : public BankTest
    {
    protected:
        void SetUp() override
        {
            BankTest::SetUp();
            // The start folder must exist before FileMan is given it, and every bad file in the
            // tests is written into it.
            ASSERT_TRUE (userFolder().createDirectory().wasOk());
            // FileMan receives the same dialogs object that the library and preset pages get, so
            // one script answers whichever loader opened a dialog.
            files = std::make_unique<FileMan> (userFolder(), dialogs);
            programCommands = std::make_unique<ProgramCommands> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().transfers(), *files);
            browser = std::make_unique<BankComp> (processor->getEditorController().programs(), processor->getEditorController().memory());
            editor.addAndMakeVisible (*browser);
            browser->layout (1191, 552, 1.0f);
            // BankCommands takes the program commands and the browser by reference, so both must
            // be built first and must outlive it.
            bankCommands = std::make_unique<BankCommands> (processor->getEditorController().programs(), processor->getEditorController().transfers(), processor->getEditorController().memory(), *files, *programCommands, *browser, editor);
            libraryPage = std::make_unique<LibClass> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().settings().getFilesFolder(), dialogs);
            presetPage = std::make_unique<Plugin_Bank> (processor->getEditorController().presets(), processor->getEditorController().programs(), processor->getEditorController().settings().getFilesFolder(), dialogs);

            // A library with a program in it, and records of an earlier import still pending.
            const auto image = testProgram (0, 3);
            libraryPage->getList().addProgram ("Kept", image.data(), image.size());
            // Importing synth bank 1 leaves pending records in the list, and the test asserts
            // exactly two of them before it runs any loader.
            libraryPage->getList().importBank (state->bankStore().synthBank (1), 2);
        }

        void TearDown() override
        {
            // The objects are reset in reverse order of construction, so nothing is destroyed
            // while another object still holds a reference to it.
            presetPage.reset();
            libraryPage.reset();
            bankCommands.reset();
            browser.reset();
            programCommands.reset();
            files.reset();
            // The base teardown runs last, after every object that refers to the processor is
            // gone.
            BankTest::TearDown();
        }

        juce::File userFolder() const       { return temp.root.getChildFile ("User Files"); }

        /** Everything a load could change: the plug-in's state, the synth banks, the edit
            buffer and the library with its pending records.
        */
        juce::MemoryBlock everything()
        {
            // The snapshot starts with the processor's saved state and then appends bank slots,
            // the edit buffer and library records, so a change outside the saved state also makes
            // the bytes differ.
            juce::MemoryBlock all;
            processor->getStateInformation (all);

            // Every slot of every synth bank is converted to its program image, so an overwritten
            // slot shows even if the saved state does not include it.
            for (const auto* bank : state->bankStore().getSynthBanks())
                for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
                {
                    const auto image = ProgramFiles::toImage (bank->getProgram (slot));
                    all.append (image.data(), image.size());
                }

            const auto edit = editBuffer();
            all.append (edit.data(), edit.size());
            all.append (libraryPage->getList().getRecords().getData(), libraryPage->getList().getRecords().getSize());
            // Pending records are appended separately, so dropping or adding one changes the
            // snapshot.
            all.append (libraryPage->getList().getPendingRecords().getData(), libraryPage->getList().getPendingRecords().getSize());
            return all;
        }

        std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
        std::unique_ptr<FileMan> files;
        std::unique_ptr<ProgramCommands> programCommands;
        std::unique_ptr<BankComp> browser;
        std::unique_ptr<BankCommands> bankCommands;
        std::unique_ptr<LibClass> libraryPage;
        std::unique_ptr<Plugin_Bank> presetPage;
    };
}

TEST_F (FailedLoad, EveryLoaderNamesTheFileAndTheReasonAndChangesNothing)
{
    // 13 + 255 bytes: a library file's start marker and not one whole record.
    const auto cutShort = userFolder().getChildFile ("cut short.m_l");
    // The 13-character marker plus 255 bytes of 0x01 is long enough to pass a header check but too
    // short for a record, so the library-file loader reports it as too short and the other loaders
    // report a wrong header.
    const std::string cutShortBytes = std::string ("Mopho  Libr >") + std::string (255, '\x01');
    ASSERT_TRUE (cutShort.replaceWithData (cutShortBytes.data(), cutShortBytes.size()));

    const auto empty = userFolder().getChildFile ("empty.syx");
    ASSERT_TRUE (empty.create().wasOk());

    const auto huge = userFolder().getChildFile ("huge.syx");
    ASSERT_TRUE (huge.create().wasOk());
    // 17u << 20 is 17,825,792 bytes; resize_file makes the file that large without writing any
    // data.
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), 17u << 20);

    const auto aFolder = userFolder().getChildFile ("a folder.syx");
    // A folder with a .syx name passes the dialog's pattern, so the loader itself must find that
    // it is not a file.
    ASSERT_TRUE (aFolder.createDirectory().wasOk());

    struct Loader
    {
        // The label serves as the trace text, and its "LIBRARY" prefix also decides which loaders
        // are expected to drop pending records.
        const char* menu;
        std::function<void()> start;
        LoadProblem cutShortReason;
    };

    const Loader loaders[] = {
        { "FILE > Load Single Program",         [this] { programCommands->applyFileMenu (ProgramCommands::loadProgramItem); },
          LoadProblem::wrongHeader },
        { "bank slot menu > Load Program",      [this] { bankCommands->applySlotMenu (BankCommands::loadSlotItem, { 1, 5 }); },
          LoadProblem::wrongHeader },
        { "bank FILE > Load To Bank B",         [this] { bankCommands->applyFileMenu (BankCommands::loadBankFileItem + 1); },
          LoadProblem::wrongHeader },
        { "LIBRARY LOAD > From Library File",   [this] { libraryPage->applyLoadMenuResult (LibClass::libraryFileItem); },
          LoadProblem::tooShort },
        { "LIBRARY LOAD > From Bank File",      [this] { libraryPage->applyLoadMenuResult (LibClass::bankFileItem); },
          LoadProblem::wrongHeader },
        { "PRESET BANK LOAD > Preset",          [this] { presetPage->applyLoadMenu (Plugin_Bank::loadPresetItem); },
          LoadProblem::wrongHeader },
        { "PRESET BANK LOAD > Preset Bank",     [this] { presetPage->applyLoadMenu (Plugin_Bank::loadPresetBankItem); },
          LoadProblem::wrongHeader },
        { "PRESET BANK LOAD > Program Bank",    [this] { presetPage->applyLoadMenu (Plugin_Bank::loadProgramBankItem); },
          LoadProblem::wrongHeader },
    };

    struct BadFile
    {
        juce::File file;
        std::optional<LoadProblem> reason;      // nothing: the loader's own reason for cutShort
    };

    const BadFile badFiles[] = {
        { cutShort, std::nullopt },
        { empty,    LoadProblem::tooShort },
        { huge,     LoadProblem::tooLarge },
        { aFolder,  LoadProblem::notAFile },
    };

    // The library page's LOAD drops what an earlier import left pending, whatever comes of it.
    const auto pendingBefore = libraryPage->getList().getNumPendingRecords();
    // Every later comparison relies on these pending records existing before the loader runs.
    ASSERT_EQ (pendingBefore, 2);

    for (const auto& loader : loaders)
    {
        for (const auto& bad : badFiles)
        {
            SCOPED_TRACE (juce::String (loader.menu) + ": " + bad.file.getFileName());
            const bool dropsPending = juce::String (loader.menu).startsWith ("LIBRARY");

            // For loaders that must keep the pending records, the import is redone before the
            // snapshot, so whatever it leaves is part of what must stay unchanged.
            if (! dropsPending)
                libraryPage->getList().importBank (state->bankStore().synthBank (1), 2);

            const auto before = everything();
            dialogs->failures.clear();
            // Failures and output are cleared, so only messages from this one load are compared.
            clearOutput();

            loader.start();
            // The loader must open its dialog synchronously; otherwise answer would have no dialog
            // to answer.
            ASSERT_TRUE (dialogs->hasOpenDialog());
            dialogs->answer (bad.file);
            // Pending messages are dispatched, so a failure posted asynchronously arrives before
            // the checks.
            MessagePump::dispatchPending();

            // The cut-short file has no fixed reason: it falls back to the reason the current
            // loader gives for it.
            const auto reason = bad.reason.value_or (loader.cutShortReason);
            // Exactly one message is expected, naming the reason and then the full path on the
            // next line.
            EXPECT_EQ (dialogs->failures,
                       juce::StringArray ("File Not Loaded: " + describeLoadProblem (reason) + ":\n" + bad.file.getFullPathName()));

            // Library loaders drop the pending records even on failure, so the drop is checked and
            // the import redone before the byte comparison.
            if (dropsPending)
            {
                EXPECT_EQ (libraryPage->getList().getNumPendingRecords(), 0);
                libraryPage->getList().importBank (state->bankStore().synthBank (1), 2);
            }

            EXPECT_TRUE (LibraryFile::sameBytes (everything(), before));
            EXPECT_FALSE (libraryPage->isDialogShown());
            // A failed load must send no outgoing messages and record no events on the state.
            EXPECT_TRUE (sentMessages().empty());
            EXPECT_TRUE (eventKinds (*state).empty());
        }
    }

    // A cancelled dialog says nothing.
    dialogs->failures.clear();

    // Each dialog is cancelled right after it opens, so the next loader is not refused as busy.
    for (const auto& loader : loaders)
    {
        loader.start();
        dialogs->cancel();
    }

    EXPECT_TRUE (dialogs->failures.isEmpty());
}

TEST_F (FailedLoad, ABankFileOfMessagesThatAreNoProgramDumpsSaysSo)
{
    // 300-byte messages from F0 to F7 that are not program dumps (another maker's).
    std::string bytes;

    // Each of the three messages is 300 bytes, the same length as a program dump, starts with F0
    // and ends with F7, so only the bytes after F0 show that it is not a program dump.
    for (int i = 0; i < 3; ++i)
    {
        std::string message (300, '\x10');
        message.front() = '\xf0';
        message[1] = '\x7d';
        message.back() = '\xf7';
        bytes += message;
    }

    const auto file = userFolder().getChildFile ("foreign.syx");
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    const auto before = everything();

    bankCommands->applyFileMenu (BankCommands::loadBankFileItem);
    // No message pump runs here, so the failure must already be recorded when answer returns.
    dialogs->answer (file);

    EXPECT_EQ (dialogs->failures,
               juce::StringArray ("File Not Loaded: The file is not of the kind expected here (wrong header):\n"
                                  + file.getFullPathName()));
    // Even with complete messages of dump length in the file, nothing in the snapshot may change.
    EXPECT_TRUE (LibraryFile::sameBytes (everything(), before));
}
