// Saves the disk fails: a folder sync that fails after the rename has replaced the file all the
// same, and a write that fails is tried again after waits that grow, not at every dispatch.
#include "engine/FileFaultSupport.h"
#include "engine/StateTestSupport.h"

namespace
{
using State = MidiCntrState;
using FileFaults::FailingSync;

void fillSlot (State& state, int bank, int slot, juce::uint8 value)
{
    juce::Array<juce::uint8> image;
    image.insertMultiple (0, value, 256);
    state.bankStore().synthBank (bank).setProgram (slot, image);
}

int countNotices (const std::vector<FileNotice>& notices, StateFile file, FileProblem problem)
{
    return (int) std::count_if (notices.begin(), notices.end(),
                                [&] (const FileNotice& n) { return n.file == file && n.problem == problem; });
}
} // namespace

class FailedSaves : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        // Every file is there: a start writes nothing.
        startState().reset();
    }

    /** One of the files: a change of round n (1, 2, ...) to it, saved, and whether the file
        holds that change.
    */
    struct FileCase
    {
        StateFile file;
        const char* name;
        std::function<SaveOutcome (State&, int round)> changeAndSave;
        std::function<bool (const std::string& bytes, int round)> holds;
    };

    static std::vector<FileCase> fileCases()
    {
        return {
            { StateFile::settings, SettingsStore::settingsFileName,
              [] (State& s, int round)
              {
                  s.settingsStore().settings().setItem (20 + round, "7");
                  return s.settingsStore().saveSettingsFile();
              },
              [] (const std::string& bytes, int round)
              {
                  return SettingsList::split (juce::String::fromUTF8 (bytes.c_str()))[20 + round] == "7";
              } },
            { StateFile::ports, SettingsStore::portsFileName,
              [] (State& s, int round)
              {
                  s.settingsStore().setPortName (round - 1, "Port " + juce::String (round));
                  return s.settingsStore().savePortsFile (s.synthLink().ports().getSysexSizeChoice());
              },
              [] (const std::string& bytes, int round)
              {
                  return bytes.find ("Port " + std::to_string (round)) != std::string::npos;
              } },
            { StateFile::bankData, SettingsStore::bankDataFileName,
              [] (State& s, int round)
              {
                  fillSlot (s, 0, round, (juce::uint8) (0x30 + round));
                  return s.bankStore().saveBankDataFile();
              },
              [] (const std::string& bytes, int round)
              {
                  const auto offset = (size_t) (14 + round * 256);
                  return bytes.size() > offset && (juce::uint8) bytes[offset] == 0x30 + round;
              } },
        };
    }

    bool fileHolds (const FileCase& c, int round) const
    {
        return c.holds (readBytes (folder().getChildFile (c.name)), round);
    }
};

TEST_F (FailedSaves, AFileRenamedIntoPlaceWhoseFolderSyncFailedIsSavedAndTheUserToldOnce)
{
    for (const auto& c : fileCases())
    {
        SCOPED_TRACE (c.name);
        auto state = startState();

        {
            const FailingSync folderSync (folder(), FailingSync::Target::folders);

            // The file took each change: what this instance holds is measured against it.
            for (int round = 1; round <= 2; ++round)
            {
                EXPECT_EQ (c.changeAndSave (*state, round), SaveOutcome::saved) << round;
                EXPECT_TRUE (fileHolds (c, round)) << round;
            }

            EXPECT_EQ (folderSync.failures(), 2);
        }

        const auto notices = state->settingsStore().takeFileNotices();
        ASSERT_EQ (notices.size(), 1u);
        EXPECT_EQ (notices[0], (FileNotice { c.file, FileProblem::notDurable, folder().getChildFile (c.name), {} }));
        EXPECT_TRUE (describeFileNotice (notices[0]).contains ("could not confirm"));

        // Nothing is left to save at the end.
        const auto before = readBytes (folder().getChildFile (c.name));
        state.reset();
        EXPECT_EQ (readBytes (folder().getChildFile (c.name)), before);
    }
}

TEST_F (FailedSaves, AFailedSaveIsTriedAgainAfterWaitsThatGrowNotAtEveryDispatch)
{
    // The bank data file is saved at the end alone: nothing retries it.
    auto cases = fileCases();
    cases.pop_back();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        double now = 0;
        auto state = startState();
        state->settingsStore().setRetryClock ([&now] { return now; });

        const auto dispatch = [&state]
        {
            for (int i = 0; i < 60; ++i)        // a second's worth of dispatches
                state->eventHub().dispatchPendingEvents();
        };

        {
            // A full disk: no new file gets its data synced.
            const FailingSync fullDisk (folder(), FailingSync::Target::files);
            EXPECT_EQ (c.changeAndSave (*state, 1), SaveOutcome::failed);
            int tries = 1;

            // Each wait twice the one before, up to a minute: no write within it, one at its end.
            for (const double wait : { 1000.0, 2000.0, 4000.0, 8000.0, 16000.0, 32000.0, 60000.0, 60000.0 })
            {
                now += wait - 1;
                dispatch();
                EXPECT_EQ (fullDisk.failures(), tries) << "within a wait of " << wait << " ms";

                now += 1;
                dispatch();
                EXPECT_EQ (fullDisk.failures(), ++tries) << "at the end of a wait of " << wait << " ms";
            }

            // A new change is tried at once, and the waits start again from a second.
            EXPECT_EQ (c.changeAndSave (*state, 2), SaveOutcome::failed);
            EXPECT_EQ (fullDisk.failures(), ++tries);

            now += 999;
            dispatch();
            EXPECT_EQ (fullDisk.failures(), tries);
        }

        // Space is freed: the next retry saves both changes, and the user heard once.
        now += 1;
        dispatch();
        EXPECT_TRUE (fileHolds (c, 1));
        EXPECT_TRUE (fileHolds (c, 2));

        const auto notices = state->settingsStore().takeFileNotices();
        EXPECT_EQ (countNotices (notices, c.file, FileProblem::notSaved), 1);
        EXPECT_EQ (notices.size(), 1u);
    }
}
