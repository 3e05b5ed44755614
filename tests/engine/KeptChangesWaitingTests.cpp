// While kept changes wait for the folder, the save that gets it first merges them, and the
// musician's latest choice stands; values the plug-in only put right never travel as changes;
// an instance that ends hands what waits to those still running; notices follow the merge.
#include "engine/SharedFolderSupport.h"
#include "engine/SpecialFileSupport.h"
#include "seams/FileTestHooks.h"

#include "core/engine/FolderLock.h"
#include "support/MessagePump.h"

namespace
{
constexpr int channelItem = SettingsList::midiChannelItem;
constexpr int outputPortItem = 1;
constexpr int keptBank = 0, keptSlot = 6;         // A:007

juce::Array<juce::uint8> filledImage (juce::uint8 value)
{
    juce::Array<juce::uint8> image;
    image.insertMultiple (0, value, ProgramImage::size);
    return image;
}

FileNotice keptWaiting (const juce::File& folder)
{
    return { StateFile::pendingChanges, FileProblem::keptWaiting, folder };
}
} // namespace

class KeptChangesWaiting : public KeptChangesTest
{
protected:
    /** What a file holds where the musician and an ended instance both changed it. */
    enum class Kind { setting, port, program };

    /** The file's value for the kind, as the test reads it. */
    std::string inFile (Kind kind) const
    {
        switch (kind)
        {
            case Kind::setting: return settingsItemInFile (channelItem).toStdString();
            case Kind::port:    return portItemInFile (outputPortItem);
            case Kind::program: return std::to_string (slotInFile (keptBank, keptSlot));
        }

        return {};
    }

    /** Sets the kind's value in an instance: the channel, the output port's name, or the
        program A:007 filled with the number.
    */
    static void choose (MidiCntrState& state, Kind kind, const std::string& value)
    {
        switch (kind)
        {
            case Kind::setting:
                state.settingsStore().settings().setItem (channelItem, value);
                break;

            case Kind::port:
                state.settingsStore().setPortName (outputPortItem, value);
                break;

            case Kind::program:
                state.bankStore().synthBank (keptBank).setProgram (keptSlot, filledImage ((juce::uint8) std::stoi (value)));
                break;
        }
    }

    /** The state's own value of the kind, as it runs on it. */
    static std::string heldBy (const MidiCntrState& state, Kind kind)
    {
        switch (kind)
        {
            case Kind::setting: return state.settingsStore().settings().getItem (channelItem).toStdString();
            case Kind::port:    return state.settingsStore().getPortName (outputPortItem).toStdString();
            case Kind::program:
            {
                juce::uint8 image[ProgramImage::size];
                state.bankStore().synthBank (keptBank).copyProgram (keptSlot, image, sizeof (image));
                return image[0] == image[ProgramImage::size - 1] ? std::to_string (image[0]) : "?";
            }
        }

        return {};
    }

    /** The notice that a kept change of the kind was overtaken by this session's choice. */
    FileNotice overtakenInSession (Kind kind) const
    {
        switch (kind)
        {
            case Kind::setting: return { StateFile::settings, FileProblem::notAppliedOverSession, settingsFile(), {}, "1 setting" };
            case Kind::port:    return { StateFile::ports, FileProblem::notAppliedOverSession, portsFile() };
            case Kind::program: return { StateFile::bankData, FileProblem::notAppliedOverSession, bankDataFile(), {}, "A:007" };
        }

        return {};
    }

    /** Starts the files of a case afresh: channel 1, no output port, program A:007 filled with 10. */
    void resetFiles()
    {
        auto first = startState();
        choose (*first, Kind::setting, "1");
        choose (*first, Kind::port, "NONE");
        choose (*first, Kind::program, "10");
        ASSERT_NE (first->settingsStore().saveSettingsFile(), SaveOutcome::failed);
        ASSERT_NE (first->settingsStore().savePortsFile (first->synthLink().ports().getSysexSizeChoice()), SaveOutcome::failed);
        ASSERT_NE (first->bankStore().saveBankDataFile(), SaveOutcome::failed);
        first.reset();

        for (const auto& file : pendingFiles())
            file.deleteFile();
    }

    /** An instance that ends while the folder is held keeps a change of each kind. */
    void endKeepingChanges()
    {
        auto ended = startImpatientState();
        choose (*ended, Kind::setting, "5");
        choose (*ended, Kind::port, "Kept Out");
        choose (*ended, Kind::program, "55");
        ended.reset();
        ASSERT_EQ (pendingFiles().size(), 1u);
    }

    static std::string keptValue (Kind kind)
    {
        return kind == Kind::setting ? "5" : kind == Kind::port ? "Kept Out" : "55";
    }

    /** Settings items with values the plug-in puts right as it reads them. */
    void writeSettingsItems (const std::map<int, juce::String>& values)
    {
        auto items = SettingsList::split (juce::String::fromUTF8 (readBytes (settingsFile()).c_str()));

        for (const auto& [index, value] : values)
            items.set (index, value);

        writeFile (settingsFile(), SettingsList::join (items).toStdString());
    }
};

TEST_F (KeptChangesWaiting, WhicheverSaveGetsTheFolderFirstMergesThemAndTheMusiciansLatestChoiceStands)
{
    const HangWatchdog watchdog ("the saves of kept changes that wait");

    using Save = std::function<void (std::unique_ptr<MidiCntrState>&)>;

    const auto portSize = [] (MidiCntrState& s) { return s.synthLink().ports().getSysexSizeChoice(); };
    const Save dispatchSave = [] (auto& s) { s->settingsStore().requestSave(); s->settingsStore().saveIfRequested(); };
    const Save switchSave = [] (auto& s) { s->settingsStore().saveSettingsFile(); };
    const Save portChoiceSave = [portSize] (auto& s) { s->settingsStore().savePortsFile (portSize (*s)); };
    const Save owedPortsSave = [] (auto& s) { s->settingsStore().saveIfRequested(); };
    const Save bankSave = [] (auto& s) { s->bankStore().saveBankDataFile(); };
    const Save endSave = [] (auto& s) { s.reset(); };

    struct Path
    {
        const char* what;
        Kind kind;
        Save save;
    };

    const Path paths[] = {
        { "a setting, the dispatch's save", Kind::setting, dispatchSave },
        { "a setting, a switch's save", Kind::setting, switchSave },
        { "a setting, the end's save", Kind::setting, endSave },
        { "a port, the port choice's save", Kind::port, portChoiceSave },
        { "a port, the owed save of a dispatch", Kind::port, owedPortsSave },
        { "a port, the end's save", Kind::port, endSave },
        { "a program, the bank's save", Kind::program, bankSave },
        { "a program, the end's save", Kind::program, endSave },
    };

    struct Choice
    {
        const char* what;
        std::vector<std::string> chosen;    // in this session, the last one stands
    };

    const Choice choices[] = {
        { "the musician's value differs from the kept one", { "7" } },
        { "the musician's value is the file's again", { "7", "" } },    // "": the file's value
    };

    for (const auto& path : paths)
    {
        for (const auto& choice : choices)
        {
            SCOPED_TRACE (std::string (path.what) + "; " + choice.what);
            resetFiles();
            const auto fileValue = inFile (path.kind);
            const auto musician = [&] (const std::string& v)
            {
                return v.empty() ? fileValue : path.kind == Kind::port ? "Port " + v : v;
            };

            std::unique_ptr<MidiCntrState> here;

            {
                const ScopedFolderLock held (folder());
                endKeepingChanges();

                here = startState();
                ASSERT_TRUE (here->areKeptChangesWaiting());

                // The musician's choices; a port's is saved at once, as the MIDI setup does,
                // and postponed while the folder is held.
                for (const auto& v : choice.chosen)
                    choose (*here, path.kind, musician (v));

                if (path.kind == Kind::port)
                {
                    EXPECT_EQ (here->settingsStore().savePortsFile (portSize (*here)), SaveOutcome::postponed);
                }

                EXPECT_EQ (inFile (path.kind), fileValue);
            }

            // The folder is free: this save comes before the state's timer.
            const auto latest = musician (choice.chosen.back());
            path.save (here);

            EXPECT_EQ (inFile (path.kind), latest) << "the kept value came over the musician's";

            if (here != nullptr)
            {
                EXPECT_FALSE (here->areKeptChangesWaiting());
                EXPECT_EQ (heldBy (*here, path.kind), latest);
                EXPECT_TRUE (contains (here->settingsStore().takeFileNotices(), overtakenInSession (path.kind)))
                    << "told as this session's choice, not another instance's";

                // The timer's turn: nothing is left to merge.
                here->retryKeptChanges();
                here.reset();
            }

            EXPECT_EQ (inFile (path.kind), latest);
            auto later = startState();
            EXPECT_EQ (inFile (path.kind), latest) << "the kept value never comes back";
        }
    }
}

TEST_F (KeptChangesWaiting, AValueOnlyPutRightNeverTravelsAsAChange)
{
    const HangWatchdog watchdog ("instances that put values right");

    // Values a start puts right: the channel into 1..16, the user delays into 0..1000 ms.
    // An ended instance kept the musician's choice for each, made against the bad value.
    struct Repair
    {
        const char* what;
        int item;
        const char* bad;
        const char* putRight;
        const char* kept;
    };

    const Repair repairs[] = {
        { "the MIDI channel", channelItem, "77", "1", "5" },
        { "a sample rate's user delay", SettingsList::firstUserDelayItem + 1, "5000", "1000", "300" },
        { "the USER delay", SettingsList::userDelayItem, "4000", "1000", "250" },
    };

    enum class XEnds { withTheFolderHeld, justAfterItIsLetGo };

    for (const auto& r : repairs)
    {
        for (const auto ends : { XEnds::withTheFolderHeld, XEnds::justAfterItIsLetGo })
        {
            SCOPED_TRACE (std::string (r.what) + (ends == XEnds::withTheFolderHeld ? ", X ends with the folder held"
                                                                                   : ", X ends just after it is let go"));
            writeSettingsItems ({ { r.item, r.bad } });

            std::unique_ptr<MidiCntrState> x;

            {
                const ScopedFolderLock held (folder());

                {
                    auto a = startImpatientState();
                    a->settingsStore().settings().setItem (r.item, r.kept);
                }

                // X starts while the folder is held and only puts the value right.
                x = startImpatientState();
                EXPECT_EQ (x->settingsStore().settings().getItem (r.item), r.putRight);

                if (ends == XEnds::withTheFolderHeld)
                {
                    x.reset();
                }
            }

            // X's end, before its timer ever ran.
            x.reset();

            for (const auto& file : pendingFiles())
            {
                const auto kept = PendingChangesFiles::peek (file, Owner::state);
                ASSERT_TRUE (kept.has_value());

                for (const auto& item : kept->settingsItems)
                    EXPECT_NE (item.value, r.putRight) << "a repair was kept as a change";
            }

            auto next = startState();
            EXPECT_EQ (settingsItemInFile (r.item), r.kept);
            EXPECT_EQ (next->settingsStore().settings().getItem (r.item), r.kept);

            const auto notices = next->settingsStore().takeFileNotices();
            EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" }));
            EXPECT_FALSE (contains (notices, { StateFile::settings, FileProblem::notApplied, settingsFile(), {}, "1 setting" }));
            next.reset();
            EXPECT_TRUE (pendingFiles().empty());
        }
    }
}

TEST_F (KeptChangesWaiting, OnFirstUseADefaultOnlyPutRightNeverGoesOverTheMusiciansChoice)
{
    // Two instances start on a folder without settings; both put the latency defaults in.
    ASSERT_TRUE (settingsFile().deleteFile());
    auto a = startState();
    auto x = startState();
    const auto putRight = x->settingsStore().settings().getItem (SettingsList::midiDelayModeItem);
    ASSERT_NE (putRight, "403");

    // A's musician chooses another MIDI delay, which A saves; then X ends.
    a->settingsStore().settings().setItem (SettingsList::midiDelayModeItem, "403");
    ASSERT_EQ (a->settingsStore().saveSettingsFile(), SaveOutcome::saved);
    x.reset();

    EXPECT_EQ (settingsItemInFile (SettingsList::midiDelayModeItem), "403");
    EXPECT_EQ (settingsItemInFile (SettingsList::firstStartItem), juce::String (SettingsList::firstStartDone));

    // Where nobody stored anything since, what X put right is still written.
    a.reset();
    writeSettingsItems ({ { channelItem, "0" } });
    auto y = startState();
    y.reset();
    EXPECT_EQ (settingsItemInFile (channelItem), "1");
}

TEST_F (KeptChangesWaiting, AnInstanceThatEndsHandsWhatWaitsToThoseStillRunningAndTheNoticeThatItWaitsIsTakenBack)
{
    auto stillRunning = startState();
    EXPECT_FALSE (stillRunning->areKeptChangesWaiting());

    {
        const ScopedFolderLock held (folder());
        endKeepingChanges();

        // An instance that ends leaving kept changes hands them to those still running.
        EXPECT_TRUE (stillRunning->areKeptChangesWaiting());

        // X starts while the folder is held, hears nothing of it in an editor, and ends.
        auto x = startImpatientState();
        ASSERT_TRUE (x->areKeptChangesWaiting());
        x.reset();

        // What X could not tell reaches the editor still open.
        EXPECT_EQ (stillRunning->settingsStore().takeFileNotices(), std::vector<FileNotice> { keptWaiting (folder()) });
        stillRunning->retryKeptChanges();
        EXPECT_TRUE (stillRunning->settingsStore().takeWithdrawnNotices().empty());
    }

    stillRunning->retryKeptChanges();
    EXPECT_FALSE (stillRunning->areKeptChangesWaiting());
    EXPECT_EQ (settingsItemInFile (channelItem), "5");
    EXPECT_TRUE (pendingFiles().empty());

    // The box that said they wait goes before the one that says what the merge did.
    EXPECT_EQ (stillRunning->settingsStore().takeWithdrawnNotices(), std::vector<FileNotice> { keptWaiting (folder()) });
    EXPECT_TRUE (contains (stillRunning->settingsStore().takeFileNotices(),
                           { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" }));
    EXPECT_TRUE (stillRunning->settingsStore().takeWithdrawnNotices().empty()) << "taken back once";
}

TEST_F (KeptChangesWaiting, AnInstanceThatHasBegunToEndTakesNothingOver)
{
    // S ends with a change to save, while the folder is held: its last save waits for it.
    // Right then, X ends keeping a change of its own and hands it to those still running.
    auto s = startState();
    s->settingsStore().settings().setItem (22, "5");
    const auto* ending = s.get();

    const ScopedFolderLock held (folder());
    auto x = startImpatientState();
    x->settingsStore().settings().setItem (23, "6");

    std::optional<bool> tookOver;
    setFolderLockWaitHook ([&] (const juce::File&, int)
    {
        if (x == nullptr)
            return;

        x.reset();
        tookOver = ending->areKeptChangesWaiting();
    });

    s.reset();
    setFolderLockWaitHook (nullptr);

    ASSERT_TRUE (tookOver.has_value()) << "S's last save never waited";
    EXPECT_FALSE (*tookOver) << "a state that is going took kept changes over, and started its timer";
    EXPECT_EQ (pendingFiles().size(), 2u) << "both ends kept their changes";
}

TEST_F (KeptChangesWaiting, TheNoticeThatTheyWaitSpeaksOfTheSameChangesAsTheNoticeOfTheMerge)
{
    struct Case
    {
        const char* what;
        std::map<int, const char*> kept;
        bool told;
    };

    const Case cases[] = {
        { "only the editor's size: neither notice", { { SettingsList::windowWidthItem, "1400" },
                                                      { SettingsList::windowHeightItem, "820" } }, false },
        { "the editor's size and a setting: both", { { SettingsList::windowWidthItem, "1400" }, { 22, "5" } }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<MidiCntrState> here;

        {
            const ScopedFolderLock held (folder());

            {
                auto ended = startImpatientState();

                for (const auto& [item, value] : c.kept)
                    ended->settingsStore().settings().setItem (item, value);
            }

            here = startState();
            EXPECT_EQ (here->settingsStore().takeFileNotices() == std::vector<FileNotice> { keptWaiting (folder()) }, c.told);
        }

        here->retryKeptChanges();
        EXPECT_EQ (settingsItemInFile (SettingsList::windowWidthItem), "1400");
        EXPECT_EQ (here->settingsStore().takeWithdrawnNotices().empty(), ! c.told);
        EXPECT_EQ (here->settingsStore().takeFileNotices().empty(), ! c.told);
    }
}

TEST_F (KeptChangesWaiting, TheStatesOwnTimerMergesThemOnceTheFolderIsFree)
{
    const HangWatchdog watchdog ("the state's timer");
    std::unique_ptr<MidiCntrState> here;

    {
        const ScopedFolderLock held (folder());
        endKeepingChanges();
        here = startState();
        ASSERT_TRUE (here->areKeptChangesWaiting());
    }

    // The message loop runs, and nothing else calls the state: its own timer merges them.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;

    while (here->areKeptChangesWaiting() && juce::Time::getMillisecondCounterHiRes() < deadline)
        if (MessagePump::dispatchPending() == 0)
            juce::Thread::yield();

    EXPECT_FALSE (here->areKeptChangesWaiting()) << "the timer never merged them";
    EXPECT_EQ (settingsItemInFile (channelItem), "5");
    EXPECT_EQ (slotInFile (keptBank, keptSlot), 55);
    EXPECT_EQ (portItemInFile (outputPortItem), "Kept Out");
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (KeptChangesWaiting, TheNoticeOfAChoiceMadeHereSaysOnlyWhatIsTrue)
{
    for (const auto file : { StateFile::settings, StateFile::ports, StateFile::bankData })
    {
        const auto text = describeFileNotice ({ file, FileProblem::notAppliedOverSession, settingsFile() });
        EXPECT_TRUE (text.contains ("was changed in this session")) << text;
        EXPECT_FALSE (text.contains ("file was changed")) << "the choice may not be written yet: " << text;
    }
}
