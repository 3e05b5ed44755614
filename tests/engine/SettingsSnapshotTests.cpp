// A save of the settings file writes a snapshot of the list and holds no lock of it across
// the disk: another thread (the MIDI input thread) that sets an item meanwhile never waits,
// and its change is saved by the next save.
#include "engine/SharedFolderSupport.h"
#include "engine/SpecialFileSupport.h"
#include "seams/FileTestHooks.h"

#include <future>

using SettingsSnapshot = SharedFolderTest;

TEST_F (SettingsSnapshot, ASettingChangedOnAnotherThreadDuringASaveNeverWaitsForTheDiskAndIsSavedNext)
{
    // Another thread (the MIDI input thread's connection check) sets an item while a save is
    // between its write and its rename, with the folder lock held.
    const HangWatchdog watchdog ("a setting changed during a save");

    struct Case
    {
        const char* label;
        int item;
        juce::StringArray values;   // set one after the other
        bool owedAfter;
    };

    const Case cases[] = {
        { "another item", 30, { "7" }, true },
        { "the item being saved, to a new value", 22, { "6" }, true },
        { "the item being saved, and back to the value written", 22, { "6", "5" }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        // Each case from the defaults, which a start writes.
        settingsFile().deleteFile();
        auto here = startState();
        auto& list = here->settingsStore().settings();
        list.setItem (22, "5");

        bool setInTime = false;
        std::future<void> setting;

        setBeforeReplaceHook ([&] (const juce::File& target)
        {
            if (target != settingsFile() || setting.valid())
                return;

            setting = std::async (std::launch::async, [&]
            {
                for (const auto& value : c.values)
                    list.setItem (c.item, value);
            });

            // A guard against a hang only: the other thread must not wait for the save.
            setInTime = setting.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
        });

        EXPECT_EQ (here->settingsStore().saveSettingsFile(), SaveOutcome::saved);
        setBeforeReplaceHook (nullptr);

        EXPECT_TRUE (setInTime) << "the other thread waited for the save";
        EXPECT_EQ (settingsItemInFile (22), "5") << "the save wrote what it took";
        EXPECT_EQ (list.getChangedItems().contains (c.item), c.owedAfter);

        setting.wait();
        EXPECT_EQ (here->settingsStore().saveSettingsFile(), c.owedAfter ? SaveOutcome::saved : SaveOutcome::nothingToSave);
        EXPECT_EQ (settingsItemInFile (c.item), c.values[c.values.size() - 1]);
        EXPECT_FALSE (list.hasChanges());
    }
}
