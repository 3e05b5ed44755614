// The settings file and the ports file: reading, defaults and writing.
#include "engine/FileFaultSupport.h"
#include "engine/StateTestSupport.h"

#include "core/engine/MidiDelay.h"
#include "core/engine/writeBlockToFile.h"

#include <sys/resource.h>
#include <csignal>

namespace
{
// Wraps each item in the "^|" and "|^" markers that SettingsList::join writes, so hand-made
// damaged files share the real format; for { "1", "2" } it gives "^|1|^^|2|^", a two-item file
// that parseFile rejects.
std::string joined (std::initializer_list<const char*> items)
{
    std::string text;

    for (auto* item : items)
        text += std::string ("^|") + item + "|^";

    return text;
}

// Decodes the raw bytes as UTF-8 before splitting, so a file read back with readBytes can be
// compared item by item with an expected list.
juce::StringArray itemsOf (const std::string& fileText)
{
    return SettingsList::split (juce::String::fromUTF8 (fileText.data(), (int) fileText.size()));
}

/** Makes every file write beyond `limit` bytes fail for as long as it lives. */
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored first: by default a write past RLIMIT_FSIZE raises that signal and ends
    // the process, while with it ignored the write only fails, which is the failure the tests want
    // to see. Only the soft limit (rlim_cur) is lowered, so the destructor can put back the saved
    // limit.
    explicit FileSizeLimit (rlim_t limit)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        rlimit lowered = previous;
        lowered.rlim_cur = limit;
        setrlimit (RLIMIT_FSIZE, &lowered);
    }

    // Restores the limit before the handler, so no write made with the lowered limit can raise the
    // signal after the default action is back.
    ~FileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

private:
    // The limit in force before construction, copied in full so the destructor restores both the
    // soft and the hard values.
    rlimit previous {};
    void (*previousHandler) (int) = nullptr;
};
} // namespace

// An empty item still gets its two markers, "^||^", so the count of items survives a round trip;
// the expected text is the four items wrapped and placed end to end.
TEST (SettingsListText, JoinAndSplitAreInverse)
{
    const juce::StringArray items { "3.0.0", "", "a b", "-1" };
    const auto text = SettingsList::join (items);

    EXPECT_EQ (text, "^|3.0.0|^^||^^|a b|^^|-1|^");
    EXPECT_EQ (SettingsList::split (text), items);
}

// Each case pins down what split does with text whose markers do not alternate: an opening marker
// with no close drops its item, and text with no markers at all yields nothing.
TEST (SettingsListText, SplitStopsAtAMissingMarker)
{
    EXPECT_EQ (SettingsList::split ("^|a|^^|b"), juce::StringArray { "a" });
    EXPECT_TRUE (SettingsList::split ("|^x^|y|^").isEmpty());                       // "|^" at 0 ends it
    EXPECT_EQ (SettingsList::split ("x|^^|y|^"), (juce::StringArray { "", "y" }));  // "|^" before "^|"
    EXPECT_TRUE (SettingsList::split ("no markers").isEmpty());
}

// The second argument caps how many items are taken: 2 gives the first two, 0 gives none, and a
// negative cap means no cap, so all 4 come back.
TEST (SettingsListText, SplitTakesAtMostTheItemsAskedFor)
{
    const auto text = SettingsList::join ({ "a", "b", "c", "d" });

    EXPECT_EQ (SettingsList::split (text, 2), (juce::StringArray { "a", "b" }));
    EXPECT_EQ (SettingsList::split (text, 0), juce::StringArray());
    EXPECT_EQ (SettingsList::split (text, -1).size(), 4);
}

TEST (SettingsListText, LongTextsOfEveryShapeAreSplitInOnePass)
{
    // Texts of a megabyte whose markers made a search from each item's start go over the
    // rest of the text again and again: each is split as the rule says (and in one pass,
    // or this test would run for hours).
    constexpr int n = 1 << 18;
    // A character outside ASCII, so every item holds a character that takes more than one byte in
    // UTF-8.
    const auto eAcute = juce::String::charToString ((juce::juce_wchar) 0xe9);

    const auto manyItems = juce::String::repeatedString ("^|" + eAcute + "|^", n);
    // n copies of "x|^" with one "^|" only at the end: each of the n closing markers ends an empty
    // item.
    const auto endMarkersThenOneStart = juce::String::repeatedString ("x|^", n) + "^|";
    // Worked number for the check below: between the first "^|" and the first "|^" lie one space
    // and n-1 copies of "^| ", 1 + 3(n-1) = 3n-2 characters, and the other n-1 closing markers end
    // n-1 more items, n in all.
    const auto startsThenEnds = juce::String::repeatedString ("^| ", n) + juce::String::repeatedString ("|^", n);

    const auto items = SettingsList::split (manyItems);
    ASSERT_EQ (items.size(), n);
    EXPECT_EQ (items[n - 1], eAcute);

    // Each "|^" ends an empty item: the one "^|" lies beyond it.
    const auto empties = SettingsList::split (endMarkersThenOneStart);
    ASSERT_EQ (empties.size(), n);
    EXPECT_TRUE (empties[n - 1].isEmpty());

    // The first item runs from the first "^|" to the first "|^"; every later "|^" ends one more.
    const auto paired = SettingsList::split (startsThenEnds);
    ASSERT_EQ (paired.size(), n);
    EXPECT_EQ (paired[0].length(), 3 * n - 2);
}

// toInt skips leading spaces, takes a "+" or "-", stops at the first non-digit, gives 0 when no
// digit comes first, and clamps values past the int range to its ends; "-2147483648" is exactly
// the minimum.
TEST (SettingsListText, IntegerValueFollowsTheCRule)
{
    struct Case { const char* text; int value; };
    const Case cases[] = {
        { "42", 42 }, { "  -7", -7 }, { "+5", 5 }, { "12abc", 12 }, { "abc", 0 }, { "", 0 },
        { "99999999999999999999", std::numeric_limits<int>::max() },
        { "-99999999999999999999", std::numeric_limits<int>::min() },
        { "-2147483648", std::numeric_limits<int>::min() },
    };

    for (auto& c : cases)
        EXPECT_EQ (SettingsList::toInt (c.text), c.value) << c.text;
}

// Also checks that a folder given in the options replaces the default, and that the bank data file
// dataKbd.mph lives in that same folder.
TEST (SettingsFolder, IsVelkorSettingsInTheApplicationDataFolderUnlessOneIsGiven)
{
    const auto folder = SettingsStore::getDefaultFolder();

    EXPECT_EQ (folder.getFileName(), "VelkorSettings");
    EXPECT_EQ (folder.getParentDirectory(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    EXPECT_EQ (MidiCntrStateOptions().settingsFolder, folder);

    const auto given = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("Elsewhere", {}, false);
    // The second option is left null; building the state alone must not create the folder, since
    // that happens only in initialise().
    MidiCntrState state ({ given, nullptr });
    EXPECT_EQ (state.settingsStore().getFolder(), given);
    EXPECT_EQ (state.settingsStore().bankDataFilePath(), given.getChildFile ("dataKbd.mph"));
    EXPECT_FALSE (given.exists()) << "nothing is made before initialise()";
}

// The cases show the per-item rules: item 0 takes a version without spaces such as "3.0.0" or
// "2.10b1" but not "" or "v3"; numeric items take only an optional "-" and digits, so "+1", " 1",
// "1 " and "-" fail; item 6 may be empty or digits, but not "wide".
TEST (SettingsListText, AWholeFileIsTheKnownCountOfItemsEachOfItsKind)
{
    // Items of the defaults' 50, with one item replaced: whether the text is a whole list.
    struct Case { int item; const char* text; bool whole; };
    // "0|^^|0" in item 49 adds a marker pair inside the item, so the joined text splits into 51
    // items and the count rule rejects it.
    const Case cases[] = {
        { 0,  "3.0.0",  true },  { 0,  "2.10b1", true },  { 0,  "",      false }, { 0, "v3",  false },
        { 0,  "3.0 0",  false }, { 6,  "",       true },  { 6,  "1191",  true },  { 6, "wide", false },
        { 7,  "-1",     true },  { 1,  "-1",     true },  { 1,  "",      false }, { 1, "+1",  false },
        { 1,  " 1",     false }, { 1,  "1 ",     false }, { 1,  "-",     false }, { 42, "16", true },
        { 42, "1x",     false }, { 49, "0",      true },  { 49, "0|^^|0", false },
    };

    for (const auto& c : cases)
    {
        auto items = SettingsList::getDefaults();
        items.set (c.item, c.text);
        const auto parsed = SettingsList::parseFile (SettingsList::join (items));

        EXPECT_EQ (parsed.has_value(), c.whole) << "item " << c.item << " \"" << c.text << "\"";

        if (parsed.has_value())
        {
            EXPECT_EQ (*parsed, items);
        }
    }

    // 50 and 82 items; no other count.
    for (int count : { 0, 3, 49, 50, 51, 81, 82, 83 })
    {
        juce::StringArray items { "3.0.0" };

        while (items.size() < count)
            items.add ("0");

        // Only 50 items, what a first start writes, and 82, what a running instance writes, make a
        // whole file; one item fewer or more fails.
        EXPECT_EQ (SettingsList::parseFile (SettingsList::join (items)).has_value(), count == 50 || count == 82) << count;
    }

    // Nothing but the items.
    const auto text = SettingsList::join (SettingsList::getDefaults());
    EXPECT_TRUE (SettingsList::parseFile (text).has_value());
    // Any byte outside the markers, trailing, leading, or a space between two items, makes the
    // file not whole.
    EXPECT_FALSE (SettingsList::parseFile (text + " ").has_value());
    EXPECT_FALSE (SettingsList::parseFile ("x" + text).has_value());
    EXPECT_FALSE (SettingsList::parseFile (text.replace ("|^^|", "|^ ^|")).has_value());
}

TEST (SettingsListText, DefaultsHoldFiftyItems)
{
    // The 50 defaults are what a first start writes to disk; the other 32 of the 82 items are
    // appended in memory at start.
    const auto defaults = SettingsList::getDefaults();

    ASSERT_EQ (defaults.size(), 50);
    EXPECT_EQ (defaults[0], "3.0.0");
    EXPECT_EQ (defaults[1], "-1");
    EXPECT_EQ (defaults[4], "100");
    EXPECT_EQ (defaults[6], "");
    EXPECT_EQ (defaults[7], "");
    EXPECT_EQ (defaults[8], "1");
    EXPECT_EQ (defaults[42], "0");
    EXPECT_EQ (defaults[49], "0");
}

//==============================================================================
using SettingsFile = ControllerStateTest;

// On a first start the file gets only the 50 defaults, while the list in memory holds 82 with the
// latency items filled in; wereSettingsDefaulted stays false because no damaged file was found.
TEST_F (SettingsFile, FirstStartWritesTheDefaultsAndSetsTheLatencyChoices)
{
    ASSERT_FALSE (folder().exists());

    {
        auto state = startState();

        EXPECT_TRUE (settingsFile().existsAsFile());
        EXPECT_EQ (itemsOf (readBytes (settingsFile())), SettingsList::getDefaults());
        EXPECT_FALSE (state->settingsStore().wereSettingsDefaulted());

        EXPECT_EQ (state->settingsStore().settings().size(), 82);
        EXPECT_EQ (state->settingsStore().settings().getItem (10), "333");
        EXPECT_EQ (state->settingsStore().settings().getItem (17), "402");
        EXPECT_EQ (state->settingsStore().settings().getItem (18), "0");
        EXPECT_EQ (state->settingsStore().settings().getItem (42), "1");
        EXPECT_EQ (state->settingsStore().getMidiChannel(), 1);
    }

    // Once the state is destroyed the file holds all 82 items, so shutting down writes the full
    // list back.
    const auto saved = itemsOf (readBytes (settingsFile()));
    ASSERT_EQ (saved.size(), 82);
    EXPECT_EQ (saved[10], "333");
    EXPECT_EQ (saved[17], "402");
    EXPECT_EQ (saved[81], "0");
}

TEST_F (SettingsFile, DamagedFilesAreMovedAsideAndTheDefaultsTakeTheirPlace)
{
    struct Case { const char* label; std::string bytes; };
    // Each of these fails parseFile: too short, a wrong count of items, no markers, or bytes that
    // are not UTF-8.
    const Case cases[] = {
        { "empty", "" },
        { "one byte", "^" },
        { "five characters", "^|1|^" },
        { "two items", joined ({ "1", "2" }) },
        { "no markers", "just some text that is long enough" },
        { "binary", std::string ("\xff\xfe\x00\x01^|\xf0", 7) },
    };

    // The damaged file is renamed beside itself with ".corrupt" appended to the settings file's
    // name.
    const auto aside = settingsFile().getSiblingFile ("mphedqvk.dat.corrupt");

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Removed every round, so a copy left by the previous case cannot satisfy this case's
        // checks.
        aside.deleteFile();
        writeFile (settingsFile(), c.bytes);

        {
            auto state = startState();

            EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());
            EXPECT_EQ (state->settingsStore().settings().getItem (0), "3.0.0");
            EXPECT_EQ (state->settingsStore().settings().getItem (8), "1");
            EXPECT_EQ (state->settingsStore().settings().size(), 82);

            // Kept byte for byte under another name before anything takes its place.
            EXPECT_TRUE (aside.existsAsFile());
            EXPECT_EQ (readBytes (aside), c.bytes);
            EXPECT_EQ (itemsOf (readBytes (settingsFile())), SettingsList::getDefaults());

            // Exactly one notice names the settings file, the move, and where the old bytes now
            // are; taking the notices empties them.
            const auto notices = state->settingsStore().takeFileNotices();
            ASSERT_EQ (notices.size(), 1u);
            EXPECT_EQ (notices[0].file, StateFile::settings);
            EXPECT_EQ (notices[0].problem, FileProblem::movedAside);
            EXPECT_EQ (notices[0].movedTo, aside);
        }

        // After shutdown the file holds a full 82-item list, and the kept copy is still the
        // damaged bytes, untouched by the final save.
        EXPECT_EQ (itemsOf (readBytes (settingsFile())).size(), 82);
        EXPECT_EQ (readBytes (aside), c.bytes);
    }
}

// When the damaged file cannot be written, the defaults are still used in memory, but the file is
// neither moved aside nor replaced; a save only adds a readOnly notice.
TEST_F (SettingsFile, ADamagedFileTheUserMadeReadOnlyIsLeftAsItIs)
{
    writeFile (settingsFile(), "^|1|^");
    ASSERT_EQ (::chmod (settingsFile().getFullPathName().toRawUTF8(), 0444), 0);

    {
        auto state = startState();
        EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());

        state->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1234");
        state->settingsStore().saveSettingsFile();

        const auto notices = state->settingsStore().takeFileNotices();
        ASSERT_EQ (notices.size(), 1u);
        EXPECT_EQ (notices[0].problem, FileProblem::readOnly);
    }

    EXPECT_EQ (readBytes (settingsFile()), "^|1|^");
    EXPECT_FALSE (settingsFile().getSiblingFile ("mphedqvk.dat.corrupt").exists());
}

TEST_F (SettingsFile, TheStartClearsAwayTheTemporaryFilesOfKilledSaves)
{
    // A first start and shutdown make the folder, so the stray files can be placed in it.
    startState().reset();
    // An hour old counts as left behind by a killed save; a file just written may still belong to
    // a save in progress elsewhere.
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    const auto make = [this, &longAgo] (const char* name, bool old)
    {
        const auto file = folder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("half a save"));

        if (old)
        {
            EXPECT_TRUE (file.setLastModificationTime (longAgo));
        }

        return file;
    };

    // Names follow ".<name>_temp<hex>.<ext>" for the settings, bank and ports files; all three are
    // old, so the start deletes them.
    const juce::File killed[] = { make (".mphedqvk_temp1f.dat", true), make (".dataKbd_tempa0b1c2d3.mph", true),
                                  make (".mhkvkports_temp9.dat", true) };
    const juce::File kept[] = { make (".mphedqvk_temp2e.dat", false),      // another instance's save going on
                                make (".notes_temp1.txt", true) };         // not of our files

    const auto state = startState();

    for (const auto& file : killed)
        EXPECT_FALSE (file.exists()) << file.getFileName();

    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();
}

// A save compares against what is on disk now: only items changed in memory since loading are
// written, merged into the file's current items, so values another writer stored meanwhile
// survive.
TEST_F (SettingsFile, AnUnchangedListIsNotWrittenAndAChangedOneOnlyInItsChangedItems)
{
    startState().reset();

    // What another instance (or the user) stored meanwhile.
    auto items = itemsOf (readBytes (settingsFile()));
    items.set (SettingsList::windowHeightItem, "777");
    // Item 60 exists because the file written at shutdown already holds 82 items.
    items.set (60, "7");
    writeFile (settingsFile(), SettingsList::join (items).toStdString());

    auto state = startState();
    state->settingsStore().saveSettingsFile();
    EXPECT_EQ (itemsOf (readBytes (settingsFile())), items) << "nothing changed, nothing written";

    items.set (SettingsList::windowHeightItem, "888");
    // The file changes on disk after this state loaded it; the next save must keep height 888
    // while writing its own width.
    writeFile (settingsFile(), SettingsList::join (items).toStdString());

    state->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1500");
    // Setting an item to the value it already holds does not mark it changed, so getChangedItems
    // lists only the width.
    state->settingsStore().settings().setItem (SettingsList::midiChannelItem, "1");     // what it held already: no change
    EXPECT_EQ (state->settingsStore().settings().getChangedItems(), juce::Array<int> { SettingsList::windowWidthItem });
    state->settingsStore().saveSettingsFile();

    items.set (SettingsList::windowWidthItem, "1500");
    EXPECT_EQ (itemsOf (readBytes (settingsFile())), items);
    EXPECT_FALSE (state->settingsStore().settings().hasChanges());

    // Saved once, the change is not written again over what comes later.
    items.set (SettingsList::windowWidthItem, "1600");
    writeFile (settingsFile(), SettingsList::join (items).toStdString());
    state.reset();
    EXPECT_EQ (itemsOf (readBytes (settingsFile()))[SettingsList::windowWidthItem], "1600");
}

TEST_F (SettingsFile, FilesThePlugInWritesAreTakenAsTheyAre)
{
    // What a first start writes (the 50 defaults), with other values than the defaults in
    // items the plug-in only carries: taken as they are, and the start appends 32 more.
    auto firstStart = SettingsList::getDefaults();
    firstStart.set (0, "2.9.1");
    firstStart.set (3, "-7");
    firstStart.set (49, "12");
    writeFile (settingsFile(), SettingsList::join (firstStart).toStdString());

    {
        auto state = startState();

        EXPECT_FALSE (state->settingsStore().wereSettingsDefaulted());
        EXPECT_EQ (state->settingsStore().settings().getItem (0), "2.9.1");
        EXPECT_EQ (state->settingsStore().settings().getItem (3), "-7");
        EXPECT_EQ (state->settingsStore().settings().getItem (49), "12");
        // Item 50 is the first of the 32 items appended to a 50-item file, and it starts as "0".
        EXPECT_EQ (state->settingsStore().settings().getItem (50), "0");
        EXPECT_EQ (state->settingsStore().settings().size(), 82);

        state->settingsStore().settings().setItem (SettingsList::midiChannelItem, "5");
        state->settingsStore().settings().setItem (SettingsList::clockItem, "1");
        state->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1234");
        // The values are set without a save; the shutdown at the end of this scope writes them,
        // which the second start reads back.
        EXPECT_TRUE (state->settingsStore().takeFileNotices().empty());
    }

    // What a running instance writes (82 items) comes back whole.
    ASSERT_EQ (itemsOf (readBytes (settingsFile())).size(), 82);
    auto state = startState();

    EXPECT_FALSE (state->settingsStore().wereSettingsDefaulted());
    EXPECT_EQ (state->settingsStore().getMidiChannel(), 5);
    EXPECT_TRUE (state->settingsStore().isClockOn());
    EXPECT_EQ (state->settingsStore().settings().getItem (SettingsList::windowWidthItem), "1234");
    EXPECT_EQ (state->settingsStore().settings().getItem (0), "2.9.1");
    EXPECT_TRUE (state->settingsStore().takeFileNotices().empty());
    EXPECT_FALSE (settingsFile().getSiblingFile ("mphedqvk.dat.corrupt").exists());
}

// The file keeps the marker format but is not whole, so taking it would move values to the wrong
// items; it is kept aside and the defaults are used instead.
TEST_F (SettingsFile, AFileThatStillSplitsButIsNotWholeIsKeptAsideNotTakenShifted)
{
    // A file as a running instance writes it: channel 5, the clock on, a window width.
    {
        auto state = startState();
        state->settingsStore().settings().setItem (SettingsList::midiChannelItem, "5");
        state->settingsStore().settings().setItem (SettingsList::clockItem, "1");
        state->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1234");
    }

    const auto whole = readBytes (settingsFile());

    // Where item n's "^|" begins.
    const auto itemStart = [&whole] (int n)
    {
        size_t at = 0;

        for (int i = 0; i <= n; ++i)
            at = whole.find ("^|", i == 0 ? 0 : at + 2);

        return at;
    };

    // Returns a copy of the valid file with the byte at one offset replaced.
    const auto changed = [&whole] (size_t at, char byte) { auto d = whole; d[at] = byte; return d; };

    struct Case { const char* label; std::string bytes; };
    const Case cases[] = {
        // Item 41 swallows item 42: every later item moves up by one.
        { "a closing marker changed",   changed (itemStart (42) - 1, 'x') },
        // Item 42 comes out empty, and the count stays.
        { "an opening marker changed",  changed (itemStart (42), 'x') },
        { "a digit became a letter",    changed (itemStart (42) + 2, 'S') },
        { "an item lost",               whole.substr (0, itemStart (42)) + whole.substr (itemStart (43)) },
        { "an item more",               whole + "^|0|^" },
        { "bytes after the items",      whole + "x" },
        { "bytes between two items",    whole.substr (0, itemStart (42)) + "x" + whole.substr (itemStart (42)) },
        { "a zero byte",                changed (itemStart (45) + 2, '\0') },
        { "not UTF-8",                  changed (itemStart (45) + 2, (char) 0xe9) },
    };

    const auto aside = settingsFile().getSiblingFile ("mphedqvk.dat.corrupt");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Every case must differ from the valid file, or expecting the defaults would test
        // nothing.
        ASSERT_NE (c.bytes, whole);
        aside.deleteFile();
        writeFile (settingsFile(), c.bytes);

        {
            auto state = startState();

            // Channel 1 and the clock off show that none of the stored values, channel 5 and clock
            // on, were taken.
            EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());
            EXPECT_EQ (state->settingsStore().getMidiChannel(), 1);
            EXPECT_FALSE (state->settingsStore().isClockOn());
            EXPECT_EQ (readBytes (aside), c.bytes) << "kept byte for byte";

            const auto notices = state->settingsStore().takeFileNotices();
            ASSERT_EQ (notices.size(), 1u);
            EXPECT_EQ (notices[0], (FileNotice { StateFile::settings, FileProblem::movedAside, settingsFile(), aside }));
        }

        // Nothing shifted was written back: the defaults took the file's place.
        const auto saved = itemsOf (readBytes (settingsFile()));
        ASSERT_EQ (saved.size(), 82);
        EXPECT_EQ (saved[SettingsList::midiChannelItem], "1");
        EXPECT_EQ (saved[SettingsList::windowWidthItem], "");
    }
}

// Item 42 holds the channel: 1 to 16 is kept, anything else becomes 1 and is written back as "1".
// Item 10 other than "333" marks a first start, which sets item 10 to "333", item 11 to "0" and
// item 17 to "402".
TEST_F (SettingsFile, StartUpDerivesChannelAndLatencyFromTheItems)
{
    struct Case
    {
        const char* label;
        const char* item10;
        const char* item11;
        const char* item17;
        const char* item42;
        int channel;
        const char* expected11;
        const char* expected17;
        const char* expected42;
    };

    const Case cases[] = {
        { "channel out of range",   "333", "5", "401", "17", 1,  "5", "401", "1" },
        { "channel kept",           "333", "5", "401", "16", 16, "5", "401", "16" },
        { "channel negative",       "333", "5", "401", "-3", 1,  "5", "401", "1" },
        { "first start",            "0",   "5", "401", "3",  3,  "0", "402", "3" },
    };

    for (auto& c : cases)
    {
        auto items = SettingsList::getDefaults();
        items.set (10, c.item10);
        items.set (11, c.item11);
        items.set (17, c.item17);
        // Item 18 gives user delay 6: 9 when item 10 already held "333", and 0 on a first start,
        // which resets it.
        items.set (18, "9");
        items.set (42, c.item42);
        writeFile (settingsFile(), SettingsList::join (items).toStdString());

        auto state = startState();

        EXPECT_EQ (state->settingsStore().getMidiChannel(), c.channel) << c.label;
        EXPECT_EQ (state->settingsStore().settings().getItem (10), "333") << c.label;
        EXPECT_EQ (state->settingsStore().settings().getItem (11), c.expected11) << c.label;
        EXPECT_EQ (state->settingsStore().settings().getItem (17), c.expected17) << c.label;
        EXPECT_EQ (state->settingsStore().settings().getItem (42), c.expected42) << c.label;

        EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 0) << c.label;    // the latency choice counts in Logic only
        // User delays 0 to 5 come from items 11 to 16, so delay 0 follows item 11 as the start
        // left it.
        EXPECT_EQ (state->settingsStore().getUserDelay (0), SettingsList::toInt (c.expected11)) << c.label;
        EXPECT_EQ (state->settingsStore().getUserDelay (6), juce::String (c.item10) == "333" ? 9 : 0) << c.label;
    }
}

// Items 44 and 47 switch on the clock and the synth-to-host thru, while host-to-synth thru is on
// even with item 8 at "0".
TEST_F (SettingsFile, ThruAndClockSwitchesComeFromTheItems)
{
    auto items = SettingsList::getDefaults();
    items.set (8, "0");
    items.set (44, "1");
    items.set (47, "1");
    writeFile (settingsFile(), SettingsList::join (items).toStdString());

    auto state = startState();

    EXPECT_TRUE (state->settingsStore().isClockOn());
    EXPECT_TRUE (state->settingsStore().isThruHostToSynth());      // always on at start, whatever item 8 says
    EXPECT_TRUE (state->settingsStore().isThruSynthToHost());
}

// A save to a deleted file writes the full in-memory list to a new file and leaves the list itself
// unchanged.
TEST_F (SettingsFile, ASaveAfterTheFileVanishedKeepsTheListInMemory)
{
    auto state = startState();
    state->settingsStore().settings().setItem (6, "1234");
    state->settingsStore().settings().setItem (42, "5");

    ASSERT_TRUE (settingsFile().deleteFile());
    state->settingsStore().saveSettingsFile();

    EXPECT_EQ (state->settingsStore().settings().getItem (6), "1234");
    EXPECT_EQ (state->settingsStore().settings().size(), 82);

    const auto saved = itemsOf (readBytes (settingsFile()));
    ASSERT_EQ (saved.size(), 82);
    EXPECT_EQ (saved[6], "1234");
    EXPECT_EQ (saved[42], "5");
}

// Defaults with no damaged file give wereSettingsDefaulted false; the bank falls back to factory
// bank 0, and the blocking file keeps its one byte.
TEST_F (SettingsFile, AFolderThatCannotBeMadeLeavesTheDefaultsQuietly)
{
    // The settings folder's parent is a file, so nothing can be created below it.
    writeFile (temp.root.getChildFile ("blocker"), "x");
    MidiCntrStateOptions blocked { temp.root.getChildFile ("blocker").getChildFile ("VelkorSettings"), backend };

    {
        MidiCntrState state (blocked);
        state.initialise (makePluginBank());

        EXPECT_FALSE (state.settingsStore().wereSettingsDefaulted());
        EXPECT_EQ (state.settingsStore().settings().getItem (0), "3.0.0");
        EXPECT_EQ (state.settingsStore().settings().size(), 82);
        EXPECT_EQ (state.bankStore().synthBank (0).getProgram (0),
                   [] { Bank_Program b ("f"); b.loadFactoryBank (0); return b.getProgram (0); }());
    }

    EXPECT_EQ (readBytes (temp.root.getChildFile ("blocker")), "x");
}

TEST_F (SettingsFile, AFailedSaveKeepsTheOldFile)
{
    auto state = startState();
    const auto before = readBytes (settingsFile());
    const auto filesBefore = folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    // 5000 characters push the saved file past the 1000-byte limit set just below.
    state->settingsStore().settings().setItem (6, juce::String::repeatedString ("w", 5000));

    {
        const FileSizeLimit limit (1000);
        state->settingsStore().saveSettingsFile();
    }

    // The old file is untouched and the folder holds no extra entry, so the partial write went to
    // a temporary file that was removed.
    EXPECT_EQ (readBytes (settingsFile()), before);
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore)
        << "no temporary file is left behind";

    // The change stayed pending after the failed save, so a save without the limit writes it.
    state->settingsStore().saveSettingsFile();
    EXPECT_EQ (itemsOf (readBytes (settingsFile()))[6].length(), 5000);
}

TEST_F (SettingsFile, AFileThatCannotBeReadIsNeverWrittenOver)
{
    auto items = SettingsList::getDefaults();
    items.set (42, "7");
    const auto original = SettingsList::join (items).toStdString();
    writeFile (settingsFile(), original);
    std::unique_ptr<MidiCntrState> state;

    {
        // Reading is blocked only while this object lives, just for the start; a process that can
        // read any file makes it useless, so the test is skipped.
        const NoReadAccess locked (settingsFile());

        if (! locked.works())
            GTEST_SKIP() << "this system lets the tests read any file";

        state = startState();
    }

    // The unreadable file is treated like a damaged one in memory, but it is not moved aside.
    EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());
    EXPECT_EQ (state->settingsStore().getMidiChannel(), 1);

    // Readable again, it is still the user's: neither a save nor the shut-down writes it.
    state->settingsStore().settings().setItem (6, "1234");
    state->settingsStore().saveSettingsFile();
    state.reset();

    EXPECT_EQ (readBytes (settingsFile()), original);
    EXPECT_FALSE (settingsFile().getSiblingFile ("mphedqvk.dat.corrupt").exists());
}

// A folder at the settings file's path is neither removed nor replaced; the state runs on the
// defaults in memory.
TEST_F (SettingsFile, AFolderInItsPlaceStaysAFolder)
{
    ASSERT_TRUE (settingsFile().getChildFile ("inside.txt").create().wasOk());

    {
        auto state = startState();
        EXPECT_EQ (state->settingsStore().settings().getItem (0), "3.0.0");
        EXPECT_EQ (state->settingsStore().settings().size(), 82);
        state->settingsStore().saveSettingsFile();
    }

    EXPECT_TRUE (settingsFile().isDirectory());
    EXPECT_TRUE (settingsFile().getChildFile ("inside.txt").existsAsFile());
}

TEST_F (SettingsFile, AHugeFileIsMovedAsideAndTheDefaultsTakeItsPlace)
{
    // Items and all, but far larger than any settings file.
    auto items = SettingsList::getDefaults();
    // Over a mebibyte in one item: the file is refused for its size alone, though its markers and
    // count are valid.
    items.set (6, juce::String::repeatedString ("w", (1 << 20) + 10));
    const auto huge = SettingsList::join (items).toStdString();
    writeFile (settingsFile(), huge);

    {
        auto state = startState();
        EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());
        EXPECT_EQ (state->settingsStore().settings().getItem (6), "");
    }

    EXPECT_EQ (readBytes (settingsFile().getSiblingFile ("mphedqvk.dat.corrupt")), huge);
    EXPECT_EQ (itemsOf (readBytes (settingsFile())).size(), 82);
}

// The file is not valid UTF-8, and the copy kept aside must be all of it, not just a leading part
// of it.
TEST_F (SettingsFile, ALongFileThatIsNotUtf8IsKeptAsideWhole)
{
    // Over 32 KB of items written one byte per character.
    juce::StringArray items;

    for (int i = 0; i < 5000; ++i)
        items.add (juce::String::charToString ((juce::juce_wchar) 0xe9) + juce::String (i));

    juce::MemoryOutputStream bytes;

    for (auto& item : items)
    {
        bytes << "^|";

        // The cast keeps the low eight bits of each character, so U+00E9 becomes the single byte
        // 0xe9 and digits stay ASCII.
        for (auto c : item)
            bytes.writeByte ((char) (juce::uint8) c);

        bytes << "|^";
    }

    // Confirms the file really is larger than 32 KB, so the whole-copy check below covers a long
    // file.
    ASSERT_GT (bytes.getDataSize(), 32u * 1024u);
    writeFile (settingsFile(), bytes.getData(), bytes.getDataSize());

    auto state = startState();

    EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());
    EXPECT_EQ (state->settingsStore().settings().getItem (0), "3.0.0");
    EXPECT_EQ (state->settingsStore().settings().size(), 82);

    const auto aside = readBytes (settingsFile().getSiblingFile ("mphedqvk.dat.corrupt"));
    EXPECT_EQ (aside, std::string (static_cast<const char*> (bytes.getData()), bytes.getDataSize()));
}

// The link is followed both ways: the start reads channel 9 from the target, the shutdown writes
// the target, and the path stays a symbolic link.
TEST_F (SettingsFile, ASymbolicLinkIsReadAndWrittenThroughAndStaysALink)
{
    const auto elsewhere = temp.root.getChildFile ("dotfiles").getChildFile ("velkor-settings");
    auto items = SettingsList::getDefaults();
    items.set (10, "333");
    items.set (42, "9");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    writeFile (elsewhere, SettingsList::join (items).toStdString());
    ASSERT_TRUE (makeSymbolicLink (settingsFile(), elsewhere.getFullPathName()));

    {
        auto state = startState();
        EXPECT_EQ (state->settingsStore().getMidiChannel(), 9);
        state->settingsStore().settings().setItem (6, "1234");
    }

    EXPECT_TRUE (settingsFile().isSymbolicLink());
    const auto saved = itemsOf (readBytes (elsewhere));
    ASSERT_EQ (saved.size(), 82);
    EXPECT_EQ (saved[6], "1234");
    EXPECT_EQ (saved[42], "9");
}

// Delays outside 0 to 1000 ms are clamped at start, in the list too as getIntItem shows, and item
// 10 at "333" keeps the start from resetting items 11 and 18.
TEST_F (SettingsFile, UserDelaysAreKeptWithinWhatTheLatencySettingsOffer)
{
    struct Case { const char* item; int ms; };
    const Case cases[] = { { "99999999", 1000 }, { "1001", 1000 }, { "1000", 1000 }, { "250", 250 },
                           { "0", 0 }, { "-5", 0 }, { "-99999999999", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        auto items = SettingsList::getDefaults();
        items.set (10, "333");

        // Items 11 to 16 and item 18 are the seven user delays read back below as indexes 0 to 6.
        for (int item = 11; item <= 16; ++item)
            items.set (item, c.item);

        items.set (18, c.item);
        writeFile (settingsFile(), SettingsList::join (items).toStdString());

        auto state = startState();

        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ (state->settingsStore().getUserDelay (i), c.ms) << i;

        EXPECT_EQ (state->settingsStore().settings().getIntItem (11), c.ms);
        EXPECT_EQ (state->settingsStore().settings().getIntItem (18), c.ms);
        EXPECT_EQ (currentMidiDelay (*state), c.ms);

        state->settingsStore().setMidiDelayMode (userMidiDelay);
        EXPECT_EQ (currentMidiDelay (*state), c.ms);
    }

    // Whatever ends up in the list later, the delay applied stays within 0..1000 ms.
    auto state = startState();
    // A value set after start is stored as given, but the delay applied is clamped to 1000 ms.
    state->settingsStore().setUserDelay (0, 5000000);
    state->settingsStore().setMidiDelayMode (0);
    EXPECT_EQ (currentMidiDelay (*state), 1000);
}

//==============================================================================
using PortsFile = ControllerStateTest;

// An unreadable ports file leaves both port names at "NONE" in memory, and neither a port save nor
// shutdown writes over it.
TEST_F (PortsFile, AFileThatCannotBeReadIsNeverWrittenOver)
{
    const std::string original = portsFileText ("Some In", "Some Out");
    writeFile (portsFile(), original);
    std::unique_ptr<MidiCntrState> state;

    {
        const NoReadAccess locked (portsFile());

        if (! locked.works())
            GTEST_SKIP() << "this system lets the tests read any file";

        state = startState();
    }

    EXPECT_EQ (state->settingsStore().getPortName (0), "NONE");
    state->synthLink().savePortSettings();
    state.reset();

    EXPECT_EQ (readBytes (portsFile()), original);
}

TEST_F (PortsFile, AHugeFileIsMovedAsideAndWrittenAnew)
{
    // Over a mebibyte, so it is refused for its size, moved to "mhkvkports.dat.corrupt", and a
    // file naming no ports is written.
    const std::string huge = std::string ((1 << 20) + 1, 'x') + '\x0f';
    writeFile (portsFile(), huge);

    {
        auto state = startState();
        EXPECT_EQ (state->settingsStore().getPortName (0), "NONE");
    }

    EXPECT_EQ (readBytes (portsFile().getSiblingFile ("mhkvkports.dat.corrupt")), huge);
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("NONE", "NONE"));
}

TEST_F (PortsFile, ALongFileIsReadByteForByte)
{
    // A device name of 40000 characters, one byte each.
    const std::string longName (40000, '\xe9');
    writeFile (portsFile(), portsFileText (longName, "Out"));

    auto state = startState();
    ASSERT_EQ (state->settingsStore().getPortName (0).length(), 40000);
    EXPECT_EQ (state->settingsStore().getPortName (0)[39999], (juce::juce_wchar) 0xe9);
    EXPECT_EQ (state->settingsStore().getPortName (1), "Out");
}

TEST_F (PortsFile, ASymbolicLinkIsWrittenThroughAndStaysALink)
{
    const auto elsewhere = temp.root.getChildFile ("dotfiles").getChildFile ("ports");
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    writeFile (elsewhere, portsFileText ("In A", "Out B"));
    ASSERT_TRUE (makeSymbolicLink (portsFile(), elsewhere.getFullPathName()));

    auto state = startState();
    EXPECT_EQ (state->settingsStore().getPortName (0), "In A");

    // Changing one port name and saving rewrites the target the link names, keeping the other
    // name.
    state->settingsStore().setPortName (1, "Out C");
    state->synthLink().savePortSettings();

    EXPECT_TRUE (portsFile().isSymbolicLink());
    EXPECT_EQ (readBytes (elsewhere), portsFileText ("In A", "Out C"));
}

//==============================================================================
TEST (WriteBlockToFile, ReplacesCreatesAndRefuses)
{
    // The path's folders a and b do not exist yet; the write creates them.
    TempFolder temp;
    const auto file = temp.root.getChildFile ("a/b/c.dat");

    EXPECT_TRUE (writeBlockToFile (juce::MemoryBlock ("abc", 3), file));
    EXPECT_EQ (file.loadFileAsString(), "abc");

    EXPECT_TRUE (writeBlockToFile (juce::MemoryBlock ("xy", 2), file));
    EXPECT_EQ (file.loadFileAsString(), "xy");

    // An empty block still succeeds and leaves an empty file, not a missing one.
    EXPECT_TRUE (writeBlockToFile ({}, file));
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_EQ (file.getSize(), 0);

    // A folder at the path stays a folder.
    const auto dir = temp.root.getChildFile ("dir");
    dir.createDirectory();
    EXPECT_FALSE (writeBlockToFile (juce::MemoryBlock ("abc", 3), dir));
    EXPECT_TRUE (dir.isDirectory());

    // A parent that is a file.
    EXPECT_FALSE (writeBlockToFile (juce::MemoryBlock ("abc", 3), file.getChildFile ("d.dat")));
    EXPECT_EQ (file.getSize(), 0);
}

TEST (WriteBlockToFile, AFailedWriteKeepsTheOldFile)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("keep.dat");
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("old contents", 12), file));

    // 4000 zero bytes, well past the 1000-byte limit set below.
    juce::MemoryBlock big (4000, true);

    {
        const FileSizeLimit limit (1000);
        EXPECT_FALSE (writeBlockToFile (big, file));
    }

    EXPECT_EQ (file.loadFileAsString(), "old contents");
    // Only keep.dat is left: the temporary file of the failed write was deleted.
    EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";
}

TEST (WriteTextToFile, WritesUtf8WithoutAByteOrderMarkAndCrLf)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("t.txt");

    // Each "\n" is written as "\r\n" and the other bytes go out as UTF-8 with no byte order mark
    // before them.
    ASSERT_TRUE (writeTextToFile (juce::String::fromUTF8 ("a\nb\xc3\xa9"), file));

    juce::MemoryBlock data;
    file.loadFileAsData (data);
    EXPECT_EQ (std::string (static_cast<const char*> (data.getData()), data.getSize()), "a\r\nb\xc3\xa9");
}

TEST (WriteBlockToFile, ALinkIsFollowedToTheFileItNames)
{
    TempFolder temp;
    const auto target = temp.root.getChildFile ("real/target.dat");
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("old", 3), target));

    struct Case { const char* label; juce::File link; juce::String pointsTo; };
    // The relative link resolves from its own folder: sub/../real/target.dat; the chain runs
    // through abs.lnk to the target.
    const Case cases[] = {
        { "absolute",   temp.root.getChildFile ("abs.lnk"),           target.getFullPathName() },
        { "relative",   temp.root.getChildFile ("sub/rel.lnk"),       "../real/target.dat" },
        { "a chain",    temp.root.getChildFile ("chain.lnk"),         temp.root.getChildFile ("abs.lnk").getFullPathName() },
    };

    int round = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (makeSymbolicLink (c.link, c.pointsTo));

        // A new text each round, so the target can only match if this round's write reached it.
        const juce::String text ("round " + juce::String (++round));
        EXPECT_TRUE (writeBlockToFile (juce::MemoryBlock (text.toRawUTF8(), (size_t) text.length()), c.link));

        EXPECT_TRUE (c.link.isSymbolicLink());
        EXPECT_EQ (target.loadFileAsString(), text);
        EXPECT_EQ (followSymbolicLinks (c.link), target);
    }

    // Only target.dat remains beside the target, so the temporary file was made there, not beside
    // the link.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "the temporary file went where the target is, and is gone";
}

TEST (WriteBlockToFile, ALinkToNothingCreatesItsTargetAndALoopIsRefused)
{
    TempFolder temp;

    const auto dangling = temp.root.getChildFile ("dangling.lnk");
    const auto target = temp.root.getChildFile ("later/made.dat");
    ASSERT_TRUE (makeSymbolicLink (dangling, target.getFullPathName()));
    // A link to a path that does not exist yet gets its target created, folder "later" included,
    // and stays a link.
    EXPECT_TRUE (writeBlockToFile (juce::MemoryBlock ("new", 3), dangling));
    EXPECT_TRUE (dangling.isSymbolicLink());
    EXPECT_EQ (target.loadFileAsString(), "new");

    const auto a = temp.root.getChildFile ("a.lnk");
    const auto b = temp.root.getChildFile ("b.lnk");
    ASSERT_TRUE (makeSymbolicLink (a, b.getFullPathName()));
    ASSERT_TRUE (makeSymbolicLink (b, a.getFullPathName()));
    // a and b point at each other, so following them never reaches a file: the write fails, both
    // links stay, and followSymbolicLinks gives an empty File.
    EXPECT_FALSE (writeBlockToFile (juce::MemoryBlock ("x", 1), a));
    EXPECT_TRUE (a.isSymbolicLink());
    EXPECT_TRUE (b.isSymbolicLink());
    EXPECT_EQ (followSymbolicLinks (a), juce::File());
}
