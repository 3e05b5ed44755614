// Nothing is lost at the end: what an instance cannot save while another holds the folder is
// kept in a file of its own and merged by the next start, which tells the user; notices no
// editor took reach another instance's editor or the next start; damaged or foreign files
// of pending changes are never applied.
#include "engine/SharedFolderSupport.h"
#include "engine/SpecialFileSupport.h"
#include "engine/helper/HeldRename.h"
#include "seams/FileTestHooks.h"

#include "core/engine/FolderLock.h"
#include "core/engine/Fnv1a.h"
#include "core/engine/PendingChanges.h"

#include <sys/stat.h>

namespace
{
constexpr int programBytes = ProgramImage::size;

juce::MemoryBlock image (juce::uint8 fill)
{
    juce::MemoryBlock block ((size_t) programBytes);
    block.fillWith (fill);
    return block;
}

/** A block in the pending changes' format, made here field by field (the mark, entries of a
    tag and their fields, the end entry with the count and an FNV-1a checksum), so that a
    test can make one whose every byte is as it likes.
*/
class Encoded
{
public:
    Encoded()                               { out.write ("VkPend01", 8); }

    Encoded& tag (int t)                    { out.writeByte ((char) t); ++entries; return *this; }
    Encoded& number (juce::uint32 value)    { out.writeInt ((int) value); return *this; }
    Encoded& fill (juce::uint8 value)       { out.writeRepeatedByte (value, (size_t) programBytes); return *this; }

    Encoded& text (const std::string& bytes)
    {
        number ((juce::uint32) bytes.size());
        out.write (bytes.data(), bytes.size());
        return *this;
    }

    juce::MemoryBlock finish (int countOffset = 0)
    {
        juce::uint32 sum = 2166136261u;

        for (size_t i = 0; i < out.getDataSize(); ++i)
            sum = (sum ^ static_cast<const juce::uint8*> (out.getData())[i]) * 16777619u;

        out.writeByte (0);
        out.writeInt (entries + countOffset);
        out.writeInt ((int) sum);
        return out.getMemoryBlock();
    }

private:
    juce::MemoryOutputStream out;
    int entries = 0;
};

PendingChanges everyKind()
{
    PendingChanges changes;
    changes.settingsItems = { { 22, "0", "5" }, { SettingsList::numSavedItems - 1, std::nullopt, juce::String::fromUTF8 ("Gr\xC3\xBC\xC3\x9F" "e") } };
    changes.portItems = { { 1, "NONE", "Synth <Out> & \"1\"" }, { 3, std::nullopt, "1" } };
    changes.programs = { { 0, 6, image (0x65), image (0x66) }, { 2, 127, std::nullopt, image (0x01) } };
    changes.records = { { image (0x10), 0, 2 }, { image (0x20), 1, 0 } };
    changes.recordsRenamed = { { image (0x30), image (0x31) } };
    changes.notices = { { StateFile::bankData, FileProblem::movedAside, juce::File ("/tmp/a"), juce::File ("/tmp/b") },
                        { StateFile::settings, FileProblem::notApplied, juce::File ("/tmp/c"), {}, "3 settings" } };
    return changes;
}

juce::MemoryBlock textBytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

std::string hexImage (juce::uint8 fill)
{
    return juce::String::toHexString (image (fill).getData(), programBytes, 0).toStdString();
}
} // namespace

TEST (PendingChangesText, EveryKindComesBackAsItWentInATextAPersonCanRead)
{
    const auto changes = everyKind();
    const auto bytes = changes.toBytes();
    const auto back = PendingChanges::fromBytes (bytes);
    ASSERT_TRUE (back.has_value());
    EXPECT_TRUE (*back == changes);

    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<KeptChanges version=\"2\" sum=\"")) << text;
    EXPECT_TRUE (text.contains ("<Setting index=\"22\" base=\"0\" value=\"5\"/>")) << text;

    const auto empty = PendingChanges::fromBytes (PendingChanges().toBytes());
    ASSERT_TRUE (empty.has_value());
    EXPECT_TRUE (empty->isEmpty());
}

TEST (PendingChangesText, ACutTextOrAnUnknownOrOutOfRangeFieldIsRefusedWhole)
{
    const auto bytes = everyKind().toBytes();
    const auto wholeLength = bytes.toString().trimEnd().getNumBytesAsUTF8();

    for (size_t size = 0; size < wholeLength; ++size)
        ASSERT_FALSE (PendingChanges::fromBytes (juce::MemoryBlock (bytes.getData(), size)).has_value()) << "cut at " << size;

    const auto within = [] (const std::string& elements)
    {
        return textBytes ("<KeptChanges version=\"1\">" + elements + "</KeptChanges>\n");
    };

    // A text of this version, its first line carrying the checksum of sumOf.
    const auto summed = [] (const std::string& elements, const std::string& sumOf)
    {
        const auto body = elements + "\n</KeptChanges>\n";
        const auto sum = juce::String::formatted ("%08x", (unsigned int) fnv1a (sumOf.data(), sumOf.size())).toStdString();
        return textBytes ("<KeptChanges version=\"2\" sum=\"" + sum + "\">\n" + body);
    };

    const auto programLine = "<Program bank=\"2\" slot=\"127\" image=\"" + hexImage (9) + "\"/>";

    struct Case
    {
        const char* label;
        juce::MemoryBlock bytes;
        bool taken;
    };

    const Case cases[] = {
        { "a setting and a program in range", within ("<Setting index=\"81\" value=\"7\"/><Program bank=\"2\" slot=\"127\" image=\"" + hexImage (9) + "\"/>"), true },
        { "settings item 82", within ("<Setting index=\"82\" value=\"7\"/>"), false },
        { "port item 4", within ("<Port index=\"4\" value=\"x\"/>"), false },
        { "a negative index", within ("<Setting index=\"-1\" value=\"7\"/>"), false },
        { "an index that is no number", within ("<Setting index=\"2x\" value=\"7\"/>"), false },
        { "no value", within ("<Setting index=\"2\"/>"), false },
        { "bank 3", within ("<Program bank=\"3\" slot=\"0\" image=\"" + hexImage (9) + "\"/>"), false },
        { "an image one byte short", within ("<Program bank=\"0\" slot=\"0\" image=\"" + hexImage (9).substr (2) + "\"/>"), false },
        { "an image in capitals", within ("<Program bank=\"0\" slot=\"0\" image=\"" + juce::String (hexImage (10)).toUpperCase().toStdString() + "\"/>"), false },
        { "a record counted beyond the library", within ("<Record image=\"" + hexImage (9) + "\" baseCount=\"0\" count=\"65537\"/>"), false },
        { "a notice of an unknown problem", within ("<Notice file=\"settings\" problem=\"lost\" path=\"/tmp/x\" movedTo=\"\" detail=\"\"/>"), false },
        { "a notice with a relative path", within ("<Notice file=\"settings\" problem=\"readOnly\" path=\"tmp/x\" movedTo=\"\" detail=\"\"/>"), false },
        { "an unknown element", within ("<Extra/>"), false },
        { "its checksum", summed (programLine, programLine + "\n</KeptChanges>\n"), true },
        { "another checksum", summed (programLine, programLine + " \n</KeptChanges>\n"), false },
        { "no checksum", textBytes ("<KeptChanges version=\"2\">\n" + programLine + "\n</KeptChanges>\n"), false },
        { "the first version with a checksum", textBytes ("<KeptChanges version=\"1\" sum=\"00000000\"></KeptChanges>"), false },
        { "another version", textBytes ("<KeptChanges version=\"3\"></KeptChanges>"), false },
        { "another root", textBytes ("<Kept version=\"1\"></Kept>"), false },
        { "a zero byte", textBytes (std::string ("<KeptChanges version=\"1\">") + '\0' + "</KeptChanges>"), false },
        { "not UTF-8", textBytes ("<KeptChanges version=\"1\"><Setting index=\"1\" value=\"\xC3\x28\"/></KeptChanges>"), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PendingChanges::fromBytes (c.bytes).has_value(), c.taken) << c.label;
}

TEST (PendingChangesText, AByteChangedAnywhereIsRefused)
{
    // A digit of a program's image changed still reads as a program: the checksum catches it.
    const auto bytes = everyKind().toBytes();

    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        for (const juce::uint8 flip : { 0x01, 0x10 })
        {
            auto changed = bytes;
            static_cast<juce::uint8*> (changed.getData())[i] ^= flip;
            ASSERT_FALSE (PendingChanges::fromBytes (changed).has_value()) << "byte " << i << " ^ " << (int) flip;
        }
    }
}

TEST (PendingChangesOlderFormat, EveryKindIsReadWithoutBasesAndItsRecordsCounted)
{
    const auto bytes = Encoded().tag (1).number (22).text ("5")
                           .tag (2).number (1).text ("Synth Out")
                           .tag (3).number (2).number (127).fill (1)
                           .tag (4).fill (0x10).tag (4).fill (0x10).tag (5).fill (0x20)
                           .tag (6).fill (0x30).fill (0x31)
                           .tag (7).number (1).number (3).text ("/tmp/a").text ("/tmp/b").text ("")
                           .finish();

    PendingChanges expected;
    expected.settingsItems = { { 22, std::nullopt, "5" } };
    expected.portItems = { { 1, std::nullopt, "Synth Out" } };
    expected.programs = { { 2, 127, std::nullopt, image (1) } };
    expected.records = { { image (0x10), 0, 2 }, { image (0x20), 1, 0 } };
    expected.recordsRenamed = { { image (0x30), image (0x31) } };
    expected.notices = { { StateFile::bankData, FileProblem::movedAside, juce::File ("/tmp/a"), juce::File ("/tmp/b") } };

    const auto read = PendingChanges::fromBytes (bytes);
    ASSERT_TRUE (read.has_value());
    EXPECT_TRUE (*read == expected);

    for (size_t size = 0; size < bytes.getSize(); ++size)
        ASSERT_FALSE (PendingChanges::fromBytes (juce::MemoryBlock (bytes.getData(), size)).has_value()) << "cut at " << size;

    for (size_t i = 0; i < bytes.getSize(); ++i)
    {
        auto changed = bytes;
        changed[i] = (char) (changed[i] ^ 0x04);
        ASSERT_FALSE (PendingChanges::fromBytes (changed).has_value()) << "byte " << i;
    }
}

TEST (PendingChangesOlderFormat, AWellFormedBlockWithAFieldOutOfItsRangeIsRefused)
{
    struct Case
    {
        const char* label;
        juce::MemoryBlock bytes;
        bool taken;
    };

    const auto notice = [] (juce::uint32 file, juce::uint32 problem, const std::string& path)
    {
        return Encoded().tag (7).number (file).number (problem).text (path).text ("").text ("").finish();
    };

    const Case cases[] = {
        { "a settings item and a program in range", Encoded().tag (1).number (81).text ("7").tag (3).number (2).number (127).fill (9).finish(), true },
        { "settings item 82", Encoded().tag (1).number (82).text ("7").finish(), false },
        { "port item 4", Encoded().tag (2).number (4).text ("x").finish(), false },
        { "bank 3", Encoded().tag (3).number (3).number (0).fill (9).finish(), false },
        { "slot 128", Encoded().tag (3).number (0).number (128).fill (9).finish(), false },
        { "a negative index", Encoded().tag (1).number (0xFFFFFFFFu).text ("7").finish(), false },
        { "a text longer than the block", Encoded().tag (1).number (0).number (1000).finish(), false },
        { "a zero byte in a text", Encoded().tag (1).number (0).text (std::string ("a\0b", 3)).finish(), false },
        { "a text that is not UTF-8", Encoded().tag (1).number (0).text ("\xC3\x28").finish(), false },
        { "a notice of a known file", notice (3, 6, "/tmp/x"), true },
        { "a notice of an unknown file", notice (4, 0, "/tmp/x"), false },
        { "a notice of a problem that format never had", notice (0, 8, "/tmp/x"), false },
        { "a notice with a relative path", notice (0, 0, "tmp/x"), false },
        { "an unknown tag", Encoded().tag (8).finish(), false },
        { "a count one short", Encoded().tag (4).fill (1).finish (-1), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PendingChanges::fromBytes (c.bytes).has_value(), c.taken) << c.label;
}


TEST (KeptChangesInTurn, AChangeChosenInThisSessionStandsOverEveryKeptChangeOfItsItemAndTheyAreTold)
{
    // The file holds 100 for item 1 and 200 for item 2; kept changes were made against them.
    struct Kept
    {
        int key;
        const char* value;
        const char* base = nullptr;     // the file's value: what the change was made against
    };

    struct Case
    {
        const char* what;
        std::map<int, juce::String> chosen;
        std::vector<Kept> oldestEndFirst;
        std::vector<int> applied, overtaken, overtakenInSession;
    };

    const Case cases[] = {
        { "nothing chosen: the newest end wins", {}, { { 1, "111" }, { 1, "112" } }, { 1 }, {}, {} },
        { "a chosen value overtakes the kept ones of its item, told once", { { 1, "150" } }, { { 1, "111" }, { 1, "112" }, { 2, "222" } },
          { 2 }, {}, { 1 } },
        { "another instance's save overtakes one, this session another", { { 2, "250" } }, { { 1, "111", "90" }, { 2, "222" } },
          {}, { 1 }, { 2 } },
        { "the kept value is the chosen one: nothing to tell", { { 1, "111" } }, { { 1, "111" } }, {}, {}, {} },
        { "the newest kept value is the chosen one: the older is not told", { { 1, "112" } }, { { 1, "111" }, { 1, "112" } }, {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        KeptChangesInTurn<juce::String> inTurn (c.chosen);

        for (const auto& k : c.oldestEndFirst)
        {
            const juce::String inFile (k.key == 1 ? "100" : "200");
            inTurn.take (k.key, inFile, k.base != nullptr ? juce::String (k.base) : inFile, k.value);
        }

        const auto merge = inTurn.result();
        EXPECT_EQ (merge.applied, c.applied);
        EXPECT_EQ (merge.overtaken, c.overtaken);
        EXPECT_EQ (merge.overtakenInSession, c.overtakenInSession);
    }
}

//==============================================================================
using PendingChangesAtTheEnd = KeptChangesTest;

TEST_F (PendingChangesAtTheEnd, AnInstanceEndingWhileTheFolderIsHeldKeepsItsChangesAndTheNextStartMergesThem)
{
    const HangWatchdog watchdog ("an end while the folder is held");

    // Its changes: a setting, a program of bank A and the output port.
    const juce::StringArray ourChanges { "item", "22", "5", "slot", "0", "6", "102", "port", "1", "Pending Out" };
    const auto changeHere = [] (MidiCntrState& here)
    {
        here.settingsStore().settings().setItem (22, "5");
        fillSlot (here, 0, 6, 102);
        here.settingsStore().setPortName (1, "Pending Out");
        EXPECT_EQ (here.settingsStore().savePortsFile (0), SaveOutcome::postponed);
    };

    enum class Holder { thisProcess, anotherProcessBeforeItsRename };

    for (const auto holder : { Holder::thisProcess, Holder::anotherProcessBeforeItsRename })
    {
        SCOPED_TRACE (holder == Holder::thisProcess ? "this process holds the folder, another ends"
                                                    : "another process's save is held before its rename, this one ends");
        const std::string before[] = { readBytes (settingsFile()), readBytes (bankDataFile()), readBytes (portsFile()) };

        if (holder == Holder::thisProcess)
        {
            // The other instance ends in a process of its own while this one keeps the folder.
            const ScopedFolderLock other (folder());
            ASSERT_TRUE (other.isLocked());
            juce::StringArray args (ourChanges);
            args.addArray ({ "lastwait", "0" });
            runOtherProcess (args);
        }
        else
        {
            // The other process saves a setting of its own as it ends, as slow as an fsync
            // can be: it holds the folder from its read to its rename, which waits.
            HeldRename::Signals signals (temp.root.getChildFile ("signals"));
            ASSERT_TRUE (signals.isOpen());
            juce::ChildProcess other;
            ASSERT_TRUE (startOtherProcess (other, { "hold", SettingsStore::settingsFileName, signals.getFolder().getFullPathName(),
                                                     "item", "30", "7" }));
            ASSERT_TRUE (signals.waitUntilHeld());

            auto here = startImpatientState();
            changeHere (*here);
            here.reset();

            signals.release();
            finishOtherProcess (other);
            EXPECT_EQ (settingsItemInFile (30), "7");
        }

        // Nothing of the ended one is in the shared files yet: it is in a file of its own.
        EXPECT_NE (settingsItemInFile (22), "5");
        EXPECT_TRUE (readBytes (bankDataFile()) == before[1]);
        EXPECT_TRUE (readBytes (portsFile()) == before[2]);
        ASSERT_EQ (pendingFiles().size(), 1u);

        // The next start merges it, says what it restored, and removes the file.
        auto next = startState();
        EXPECT_EQ (settingsItemInFile (22), "5");
        EXPECT_EQ (slotInFile (0, 6), 102);
        EXPECT_EQ (next->settingsStore().getPortName (1), "Pending Out");
        EXPECT_EQ (readBytes (portsFile()), portsFileText ("NONE", "Pending Out"));
        EXPECT_TRUE (pendingFiles().empty());

        const auto notices = next->settingsStore().takeFileNotices();
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" }));
        EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::restored, bankDataFile(), {}, "A:007" }));
        EXPECT_TRUE (contains (notices, { StateFile::ports, FileProblem::restored, portsFile() }));
        EXPECT_EQ (notices.size(), 3u);

        // Merged once: the start after it finds nothing to restore.
        next.reset();
        EXPECT_TRUE (startState()->settingsStore().takeFileNotices().empty());

        // The next case starts from the same files as this one did.
        writeFile (settingsFile(), before[0]);
        writeFile (bankDataFile(), before[1]);
        writeFile (portsFile(), before[2]);
    }
}

TEST_F (PendingChangesAtTheEnd, AStartThatFindsTheFolderHeldWaitsBrieflySaysSoAndMergesOnceItIsFree)
{
    std::vector<int> waits;
    std::unique_ptr<MidiCntrState> meanwhile;

    {
        auto other = std::make_unique<ScopedFolderLock> (folder());
        ASSERT_TRUE (other->isLocked());

        // An instance keeps two settings as it ends.
        {
            auto ended = startImpatientState();
            ended->settingsStore().settings().setItem (22, "5");
            ended->settingsStore().settings().setItem (23, "6");
        }
        ASSERT_EQ (pendingFiles().size(), 1u);

        // A start waits for the folder once, briefly, then goes on without them and says so.
        setFolderLockWaitHook ([&waits] (const juce::File&, int maxWaitMs) { waits.push_back (maxWaitMs); });
        meanwhile = startState();
        EXPECT_EQ (waits, std::vector<int> { ScopedFolderLock::startWaitMs });
        EXPECT_LE (ScopedFolderLock::startWaitMs, 75) << "two owners' starts together stay near 150 ms";

        EXPECT_EQ (meanwhile->settingsStore().settings().getItem (22), "0");
        const auto notices = meanwhile->settingsStore().takeFileNotices();
        ASSERT_EQ (notices, std::vector<FileNotice> ({ { StateFile::pendingChanges, FileProblem::keptWaiting, folder() } }));
        EXPECT_TRUE (describeFileNotice (notices[0]).contains ("still wait")) << describeFileNotice (notices[0]);

        // The state tries again on a timer of its own, with no editor open; the musician
        // changes one of them meanwhile. The tries and the dispatches wait for nobody.
        EXPECT_TRUE (meanwhile->areKeptChangesWaiting());
        EXPECT_EQ (meanwhile->eventHub().countListeners(), 0);
        meanwhile->settingsStore().settings().setItem (23, "8");
        meanwhile->settingsStore().requestSave();
        meanwhile->retryKeptChanges();
        meanwhile->eventHub().dispatchPendingEvents();
        meanwhile->eventHub().takeEvents();
        EXPECT_EQ (waits.size(), 1u);
        EXPECT_EQ (pendingFiles().size(), 1u) << "nothing taken, nothing lost";
        EXPECT_FALSE (meanwhile->settingsStore().hasFileNotices()) << "told once";
    }

    setFolderLockWaitHook (nullptr);

    // Once the folder is free, the next try merges them in this session: the musician's own
    // newer change stands over the kept one, which the musician hears was not applied.
    meanwhile->retryKeptChanges();
    EXPECT_FALSE (meanwhile->areKeptChangesWaiting());
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_EQ (settingsItemInFile (23), "8");
    EXPECT_EQ (meanwhile->settingsStore().settings().getItem (22), "5");
    EXPECT_EQ (meanwhile->settingsStore().settings().getItem (23), "8");
    EXPECT_TRUE (pendingFiles().empty());

    EXPECT_EQ (meanwhile->settingsStore().takeFileNotices(),
               std::vector<FileNotice> ({ { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" },
                                          { StateFile::settings, FileProblem::notAppliedOverSession, settingsFile(), {}, "1 setting" } }));

    const auto events = meanwhile->eventHub().takeEvents();
    EXPECT_TRUE (std::any_of (events.begin(), events.end(), [] (const StateEvent& e) { return e.kind() == StateEventKind::settingsChanged; }))
        << "the editor shows what the files took";

    // Merged once: nothing more to do, or to tell.
    meanwhile->retryKeptChanges();
    meanwhile.reset();
    EXPECT_TRUE (startState()->settingsStore().takeFileNotices().empty());
}

TEST_F (PendingChangesAtTheEnd, WhatAStartPutsRightIsNoChangeOfTheMusiciansAndAKeptChangeGoesOverIt)
{
    // The settings file holds a MIDI channel out of range (edited by hand, or from an older
    // file). An instance reads it, the musician chooses channel 5, and the instance ends
    // while another holds the folder: it keeps channel 5, measured against 77.
    auto items = SettingsList::split (juce::String::fromUTF8 (readBytes (settingsFile()).c_str()));
    items.set (SettingsList::midiChannelItem, "77");
    writeFile (settingsFile(), SettingsList::join (items).toStdString());

    struct Case
    {
        const char* what;
        const char* chosenMeanwhile;     // by the musician of the next session, before the merge
        const char* channel;
        FileProblem told;
    };

    const Case cases[] = {
        { "the next start only put the channel right", nullptr, "5", FileProblem::restored },
        { "the musician chose another channel before the folder was free", "9", "9", FileProblem::notAppliedOverSession },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFile (settingsFile(), SettingsList::join (items).toStdString());
        std::unique_ptr<MidiCntrState> next;

        {
            const ScopedFolderLock held (folder());

            {
                auto ended = startImpatientState();
                ended->settingsStore().settings().setItem (SettingsList::midiChannelItem, "5");
            }

            ASSERT_EQ (pendingFiles().size(), 1u);

            // The next start finds the folder held: it puts the channel in range itself.
            next = startState();
            EXPECT_EQ (next->settingsStore().getMidiChannel(), 1);

            if (c.chosenMeanwhile != nullptr)
                next->settingsStore().settings().setItem (SettingsList::midiChannelItem, c.chosenMeanwhile);
        }

        // Merged before an editor told that they wait: it tells what the merge did instead.
        next->retryKeptChanges();

        EXPECT_EQ (settingsItemInFile (SettingsList::midiChannelItem), c.channel);
        EXPECT_EQ (next->settingsStore().settings().getItem (SettingsList::midiChannelItem), c.channel);
        EXPECT_TRUE (pendingFiles().empty());
        EXPECT_EQ (next->settingsStore().takeFileNotices(),
                   std::vector<FileNotice> ({ { StateFile::settings, c.told, settingsFile(), {}, "1 setting" } }));

        EXPECT_EQ (next->settingsStore().getMidiChannel(), c.chosenMeanwhile == nullptr ? 5 : 9);
    }
}

TEST_F (PendingChangesAtTheEnd, AStartWaitsForTheHeldFolderOnceHoweverManyFilesItMustWrite)
{
    std::vector<int> waits;
    std::unique_ptr<MidiCntrState> started;

    {
        const ScopedFolderLock other (folder());
        ASSERT_TRUE (other.isLocked());

        // An instance keeps a setting as it ends; then the settings and ports files go.
        {
            auto ended = startImpatientState();
            ended->settingsStore().settings().setItem (22, "5");
        }
        ASSERT_EQ (pendingFiles().size(), 1u);
        ASSERT_TRUE (settingsFile().deleteFile() && portsFile().deleteFile());

        // The start must write both files and merge the kept one: its first lock waits, the
        // others take the folder only when it is free at once.
        setFolderLockWaitHook ([&waits] (const juce::File&, int maxWaitMs) { waits.push_back (maxWaitMs); });
        started = startState();
        setFolderLockWaitHook (nullptr);
    }

    EXPECT_EQ (waits, std::vector<int> { ScopedFolderLock::startWaitMs });

    // Nothing lost: that instance's end writes the files, and the next start merges the kept
    // change.
    started.reset();
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_TRUE (portsFile().existsAsFile());
    auto next = startState();
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_EQ (next->settingsStore().takeFileNotices(),
               std::vector<FileNotice> ({ { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" } }));
    next.reset();
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, KeptChangesThatStillWaitAsTheSessionEndsAreMergedByALaterStart)
{
    {
        const ScopedFolderLock other (folder());
        auto ended = startImpatientState();
        ended->settingsStore().settings().setItem (22, "5");
        ended.reset();
        ASSERT_EQ (pendingFiles().size(), 1u);

        // A session that never finds the folder free ends as any other does; that they waited
        // is its own news, which no later start hears.
        auto meanwhile = startState();
        meanwhile->retryKeptChanges();
        EXPECT_TRUE (meanwhile->areKeptChangesWaiting());
        EXPECT_EQ (meanwhile->settingsStore().settings().getItem (22), "0");
    }

    ASSERT_EQ (pendingFiles().size(), 1u) << "nothing taken, nothing lost";

    auto later = startState();
    EXPECT_EQ (later->settingsStore().settings().getItem (22), "5");
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_TRUE (pendingFiles().empty());
    EXPECT_EQ (later->settingsStore().takeFileNotices(),
               std::vector<FileNotice> ({ { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" } }));
}

TEST_F (PendingChangesAtTheEnd, ANoticeNoEditorTookReachesAnotherInstanceOrTheNextStart)
{
    // The first instance finds a damaged bank data file and moves it aside; nothing of it
    // shows while no editor takes its notices.
    writeFile (bankDataFile(), "damaged");
    auto first = startState();
    auto second = startState();
    const FileNotice movedAside { StateFile::bankData, FileProblem::movedAside, bankDataFile(),
                                  bankDataFile().getSiblingFile ("dataKbd.mph.corrupt") };

    EXPECT_FALSE (second->settingsStore().hasFileNotices());
    first.reset();

    // The one still running hears of it, and asks for a dispatch for it.
    EXPECT_TRUE (second->settingsStore().hasFileNotices());
    EXPECT_EQ (second->settingsStore().takeFileNotices(), std::vector<FileNotice> { movedAside });

    // The last instance on the folder keeps what it could not show for the next start.
    second.reset();
    EXPECT_TRUE (pendingFiles().empty()) << "nothing untold: nothing kept";

    writeFile (bankDataFile(), "damaged again");
    auto alone = startState();
    alone.reset();
    ASSERT_EQ (pendingFiles().size(), 1u);

    const auto notices = startState()->settingsStore().takeFileNotices();
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].problem, FileProblem::movedAside);
    EXPECT_EQ (notices[0].path, bankDataFile());
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, WhenNothingCanBeKeptTheUserHearsOfItInAnotherInstancesEditor)
{
    auto other = startState();
    {
        const ScopedFolderLock held (folder());
        auto here = startImpatientState();
        here->settingsStore().settings().setItem (22, "5");
        fillSlot (*here, 0, 6, 102);

        // A full disk: no file of pending changes gets its data synced.
        const FileFaults::FailingSync fullDisk (folder(), FileFaults::FailingSync::Target::files);
        here.reset();
        EXPECT_GE (fullDisk.failures(), 1);
    }

    const auto notices = other->settingsStore().takeFileNotices();
    EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::notSaved, settingsFile() }));
    EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::notSaved, bankDataFile() }));
    EXPECT_EQ (notices.size(), 2u);
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, AKeptFileRenamedIntoPlaceButNotSyncedIsKeptAndTheUserHearsItMayNotBeOnTheDisk)
{
    auto other = startState();
    {
        const ScopedFolderLock held (folder());
        auto here = startImpatientState();
        here->settingsStore().settings().setItem (22, "5");

        const FileFaults::FailingSync folderSync (pendingFolder(), FileFaults::FailingSync::Target::folders);
        here.reset();
        EXPECT_GE (folderSync.failures(), 1);
    }

    ASSERT_EQ (pendingFiles().size(), 1u);
    const auto notices = other->settingsStore().takeFileNotices();
    EXPECT_EQ (notices, std::vector<FileNotice> ({ { StateFile::pendingChanges, FileProblem::notDurable, pendingFiles()[0] } }))
        << "not told it was not saved";

    other.reset();
    auto next = startState();
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, AKeptChangeIsNotAppliedOverALaterChangeOfAnotherInstance)
{
    const HangWatchdog watchdog ("a kept change and a later save");

    // R runs from before; A ends in a process of its own while this one holds the folder,
    // keeping item 21 = 999 and program A:008 = 77.
    auto r = startState();
    {
        const ScopedFolderLock held (folder());
        ASSERT_TRUE (held.isLocked());
        runOtherProcess ({ "item", "21", "999", "slot", "0", "7", "77", "lastwait", "0" });
    }
    ASSERT_EQ (pendingFiles().size(), 1u);

    // R then sets them to 555 and 55 and saves: the files hold R's later change.
    r->settingsStore().settings().setItem (21, "555");
    fillSlot (*r, 0, 7, 55);
    ASSERT_EQ (r->settingsStore().saveSettingsFile(), SaveOutcome::saved);
    ASSERT_EQ (r->bankStore().saveBankDataFile(), SaveOutcome::saved);
    r.reset();

    // The next start merges A's file against what A changed them from: R's values stand, the
    // user hears which kept changes were not applied, and the file goes.
    auto next = startState();
    EXPECT_EQ (settingsItemInFile (21), "555");
    EXPECT_EQ (slotInFile (0, 7), 55);
    EXPECT_EQ (next->settingsStore().settings().getItem (21), "555");
    EXPECT_TRUE (pendingFiles().empty());

    const auto notices = next->settingsStore().takeFileNotices();
    EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::notApplied, settingsFile(), {}, "1 setting" }));
    EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::notApplied, bankDataFile(), {}, "A:008" }));
    EXPECT_EQ (notices.size(), 2u);
    EXPECT_TRUE (describeFileNotice (notices[0]).contains ("not applied"));
}

TEST_F (PendingChangesAtTheEnd, KeptChangesOfOneItemMergeInTheOrderTheirInstancesEndedAndTheNewestWins)
{
    // What the files hold when the instances that kept changes read them.
    const juce::String base = "100";
    constexpr juce::uint8 baseProgram = 50;

    struct Kept
    {
        const char* value;
        const char* base;
        juce::uint8 program, programBase;
    };

    struct Case
    {
        const char* what;
        std::vector<Kept> oldestEndFirst;
        std::optional<std::pair<const char*, juce::uint8>> savedAfterTheEnds;
        const char* item;
        juce::uint8 program;
        bool restored, notApplied;
    };

    const Case cases[] = {
        { "three ends of one item and one program", { { "999", "100", 99, 50 }, { "888", "100", 88, 50 }, { "777", "100", 77, 50 } },
          std::nullopt, "777", 77, true, false },
        { "the same three ends, their names the other way round",
          { { "777", "100", 77, 50 }, { "888", "100", 88, 50 }, { "999", "100", 99, 50 } }, std::nullopt, "999", 99, true, false },
        { "an older end made against another value is replaced by a newer one, and not told",
          { { "555", "42", 55, 42 }, { "888", "100", 88, 50 } }, std::nullopt, "888", 88, true, false },
        { "a change kept over an earlier kept one", { { "999", "100", 99, 50 }, { "888", "999", 88, 99 } }, std::nullopt, "888", 88,
          true, false },
        { "a save made after the ends wins over all of them", { { "999", "100", 99, 50 }, { "888", "100", 88, 50 } },
          std::pair { "444", (juce::uint8) 44 }, "444", 44, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        {
            auto before = startState();
            before->settingsStore().settings().setItem (21, c.savedAfterTheEnds.has_value() ? c.savedAfterTheEnds->first : base);
            fillSlot (*before, 0, 7, c.savedAfterTheEnds.has_value() ? c.savedAfterTheEnds->second : baseProgram);
            ASSERT_EQ (before->settingsStore().saveSettingsFile(), SaveOutcome::saved);
            ASSERT_EQ (before->bankStore().saveBankDataFile(), SaveOutcome::saved);
        }

        // Each end's file, kept as an end keeps it.
        for (const auto& k : c.oldestEndFirst)
        {
            PendingChanges changes;
            changes.settingsItems = { { 21, juce::String (k.base), k.value } };
            changes.programs = { { 0, 7, image (k.programBase), image (k.program) } };
            ASSERT_NE (PendingChangesFiles::write (folder(), Owner::state, changes).file, juce::File());
        }

        auto next = startState();
        EXPECT_EQ (settingsItemInFile (21), c.item);
        EXPECT_EQ (next->settingsStore().settings().getItem (21), c.item);
        EXPECT_EQ (slotInFile (0, 7), c.program);
        EXPECT_TRUE (pendingFiles().empty());

        const auto notices = next->settingsStore().takeFileNotices();
        EXPECT_EQ (contains (notices, { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" }), c.restored);
        EXPECT_EQ (contains (notices, { StateFile::bankData, FileProblem::restored, bankDataFile(), {}, "A:008" }), c.restored);
        EXPECT_EQ (contains (notices, { StateFile::settings, FileProblem::notApplied, settingsFile(), {}, "1 setting" }), c.notApplied);
        EXPECT_EQ (contains (notices, { StateFile::bankData, FileProblem::notApplied, bankDataFile(), {}, "A:008" }), c.notApplied);
        EXPECT_EQ (notices.size(), 2u);
    }
}

TEST_F (PendingChangesAtTheEnd, AKeptFileStandsBehindEveryOneWaitingWhateverTheClockSays)
{
    // A file an older version kept by the clock's time, which then stepped back: the next
    // end comes after it all the same, and its newer change wins.
    struct Case
    {
        const char* what;
        juce::int64 keptAheadMs;
    };

    const Case cases[] = { { "the clock stepped back 2 s", 2000 }, { "the clock stepped back an hour", 3600 * 1000 },
                           { "at the last place a name can hold", -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto place = c.keptAheadMs < 0 ? (juce::int64) 0xfffffffffffe : juce::Time::currentTimeMillis() + c.keptAheadMs;

        {
            PendingChanges older;
            older.settingsItems = { { 21, juce::String ("0"), "111" } };
            const auto written = PendingChangesFiles::write (folder(), Owner::state, older);
            ASSERT_NE (written.file, juce::File());
            ASSERT_TRUE (written.file.moveFileTo (pendingFolder().getChildFile (
                "state-" + juce::String::toHexString (place).paddedLeft ('0', 12) + "-9a3c07e1.pending")));
        }

        {
            const ScopedFolderLock held (folder());
            auto later = startImpatientState();
            later->settingsStore().settings().setItem (21, "222");
        }

        ASSERT_EQ (pendingFiles().size(), 2u);
        startState()->settingsStore().takeFileNotices();
        EXPECT_EQ (settingsItemInFile (21), "222");
        EXPECT_TRUE (pendingFiles().empty());

        {
            auto reset = startState();
            reset->settingsStore().settings().setItem (21, "0");
        }
    }
}

TEST_F (PendingChangesAtTheEnd, TwoEndsAtTheSameMomentStandInTheOrderTheyKeptTheirFiles)
{
    // The first end has chosen its place and written its file; just before it takes the
    // place, a second end keeps its own file whole.
    PendingChanges first, second;
    first.settingsItems = { { 21, juce::String ("0"), "111" } };
    second.settingsItems = { { 21, juce::String ("0"), "222" } };

    PendingChangesFiles::Written secondWritten;
    bool secondEnded = false;

    setBeforeReplaceHook ([&] (const juce::File&)
    {
        if (std::exchange (secondEnded, true))
            return;

        secondWritten = PendingChangesFiles::write (folder(), Owner::state, second);
    });

    const auto firstWritten = PendingChangesFiles::write (folder(), Owner::state, first);
    setBeforeReplaceHook (nullptr);

    ASSERT_NE (firstWritten.file, juce::File());
    ASSERT_NE (secondWritten.file, juce::File());
    EXPECT_EQ (pendingFiles(), std::vector<juce::File> ({ secondWritten.file, firstWritten.file }));
    EXPECT_EQ (PendingChangesFiles::read (firstWritten.file, Owner::state).changes, std::optional<PendingChanges> (first));
    EXPECT_EQ (PendingChangesFiles::read (secondWritten.file, Owner::state).changes, std::optional<PendingChanges> (second));

    // So the next start merges them in that order: the first end's change is the newest.
    startState().reset();
    EXPECT_EQ (settingsItemInFile (21), "111");
}

/** While it lives, a file system with neither a rename that refuses to replace nor hard
    links (some FUSE file systems): a kept file takes its place by a look and a plain rename.
*/
struct WithoutRenameNoReplaceOrLinks
{
    bool bothWereTried() const  { return noSuchRename.refusals() > 0 && noLinks.refusals() > 0; }

    const FileFaults::NoRenameWithoutReplace noSuchRename;
    const FileFaults::FailingLink noLinks;
};

TEST_F (PendingChangesAtTheEnd, WithoutRenameNoReplaceOrLinksAKeptFileIsWrittenReadBackAndReplacesNoneThere)
{
    PendingChanges kept;
    kept.settingsItems = { { 21, juce::String ("0"), "111" } };
    kept.programs = { { 0, 6, std::nullopt, image (102) } };

    PendingChangesFiles::Written written;
    {
        const WithoutRenameNoReplaceOrLinks fileSystem;
        written = PendingChangesFiles::write (folder(), Owner::state, kept);
        EXPECT_TRUE (fileSystem.bothWereTried());
    }

    ASSERT_NE (written.file, juce::File());
    EXPECT_FALSE (written.notDurable);
    EXPECT_EQ (pendingFiles(), std::vector<juce::File> { written.file });
    EXPECT_EQ (PendingChangesFiles::read (written.file, Owner::state).changes, std::optional<PendingChanges> (kept));

    // Another end takes the place this one chose just before its rename: that file stays
    // as it was, and this one takes the next place.
    PendingChanges first, second;
    first.settingsItems = { { 21, juce::String ("0"), "333" } };
    second.settingsItems = { { 21, juce::String ("0"), "222" } };
    PendingChangesFiles::Written firstWritten, secondWritten;
    bool secondEnded = false;

    setBeforeReplaceHook ([&] (const juce::File&)
    {
        if (! std::exchange (secondEnded, true))
            secondWritten = PendingChangesFiles::write (folder(), Owner::state, second);
    });

    {
        const WithoutRenameNoReplaceOrLinks fileSystem;
        firstWritten = PendingChangesFiles::write (folder(), Owner::state, first);
        EXPECT_TRUE (fileSystem.bothWereTried());
    }

    setBeforeReplaceHook (nullptr);
    ASSERT_NE (firstWritten.file, juce::File());
    ASSERT_NE (secondWritten.file, juce::File());
    EXPECT_EQ (pendingFiles(), std::vector<juce::File> ({ written.file, secondWritten.file, firstWritten.file }));
    EXPECT_EQ (PendingChangesFiles::read (secondWritten.file, Owner::state).changes, std::optional<PendingChanges> (second));
    EXPECT_EQ (PendingChangesFiles::read (firstWritten.file, Owner::state).changes, std::optional<PendingChanges> (first));

    // The next start merges all three in that order: the first end's change is the newest.
    auto next = startState();
    EXPECT_EQ (settingsItemInFile (21), "333");
    EXPECT_EQ (slotInFile (0, 6), 102);
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, WithoutRenameNoReplaceOrLinksAnEndWhileTheFolderIsHeldStillKeepsItsChanges)
{
    {
        const ScopedFolderLock held (folder());
        ASSERT_TRUE (held.isLocked());
        auto ended = startImpatientState();
        ended->settingsStore().settings().setItem (22, "5");
        fillSlot (*ended, 0, 6, 102);

        const WithoutRenameNoReplaceOrLinks fileSystem;
        ended.reset();
        EXPECT_TRUE (fileSystem.bothWereTried());
    }

    EXPECT_NE (settingsItemInFile (22), "5");
    ASSERT_EQ (pendingFiles().size(), 1u);

    auto next = startState();
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_EQ (slotInFile (0, 6), 102);
    EXPECT_TRUE (pendingFiles().empty());

    const auto notices = next->settingsStore().takeFileNotices();
    EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" }));
    EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::restored, bankDataFile(), {}, "A:007" }));
}

TEST_F (PendingChangesAtTheEnd, TwoStartsOnAFullDiskLeaveTheKeptFileAndNeitherWritesItOverANewerChange)
{
    {
        const ScopedFolderLock held (folder());
        auto ended = startImpatientState();
        ended->settingsStore().settings().setItem (21, "999");
        fillSlot (*ended, 0, 7, 77);
    }
    ASSERT_EQ (pendingFiles().size(), 1u);

    // X and Y start while the disk is full: neither merge can be written.
    std::unique_ptr<MidiCntrState> x, y;
    {
        const FileFaults::FailingSync fullDisk (folder(), FileFaults::FailingSync::Target::files);
        x = startState();
        y = startState();
        EXPECT_GE (fullDisk.failures(), 2);
    }

    EXPECT_EQ (pendingFiles().size(), 1u) << "kept for a later start";
    EXPECT_NE (settingsItemInFile (21), "999");

    for (auto* state : { x.get(), y.get() })
    {
        const auto notices = state->settingsStore().takeFileNotices();
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::keptForLater, settingsFile() }));
        EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::keptForLater, bankDataFile() }));

        for (const auto& notice : notices)
            EXPECT_NE (notice.problem, FileProblem::restored) << describeFileNotice (notice);
    }

    // Space returns; the musician sets 555 and 55 in X, which saves them; Y ends later.
    x->settingsStore().settings().setItem (21, "555");
    fillSlot (*x, 0, 7, 55);
    ASSERT_EQ (x->settingsStore().saveSettingsFile(), SaveOutcome::saved);
    ASSERT_EQ (x->bankStore().saveBankDataFile(), SaveOutcome::saved);
    y.reset();
    x.reset();
    EXPECT_EQ (settingsItemInFile (21), "555");
    EXPECT_EQ (slotInFile (0, 7), 55);

    // The next start finds the newer values where the kept file's bases were: they stand.
    auto next = startState();
    EXPECT_EQ (settingsItemInFile (21), "555");
    EXPECT_EQ (slotInFile (0, 7), 55);
    EXPECT_TRUE (pendingFiles().empty());
    const auto notices = next->settingsStore().takeFileNotices();
    EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::notApplied, settingsFile(), {}, "1 setting" }));
    EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::notApplied, bankDataFile(), {}, "A:008" }));
}

TEST_F (PendingChangesAtTheEnd, AFileLeftAloneKeepsTheKeptChangesForALaterStartAndSaysSo)
{
    {
        const ScopedFolderLock held (folder());
        auto ended = startImpatientState();
        ended->settingsStore().settings().setItem (22, "5");
    }
    ASSERT_EQ (pendingFiles().size(), 1u);

    // The user made the settings file read-only: it takes nothing, and the change waits.
    ASSERT_TRUE (settingsFile().setReadOnly (true));
    {
        auto meanwhile = startState();
        EXPECT_NE (settingsItemInFile (22), "5");
        EXPECT_EQ (pendingFiles().size(), 1u);

        const auto notices = meanwhile->settingsStore().takeFileNotices();
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::readOnly, settingsFile() }));
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::keptForLater, settingsFile() }));
        EXPECT_EQ (notices.size(), 2u);
        EXPECT_TRUE (describeFileNotice (notices[1]).contains ("kept, and a later start merges them"));
    }

    ASSERT_TRUE (settingsFile().setReadOnly (false));
    auto later = startState();
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, WhatAStartMergedGoesFromTheKeptFileAndNothingIsToldTwice)
{
    // An ended instance kept a setting, a program and a notice no editor took.
    PendingChanges kept;
    kept.settingsItems = { { 22, std::nullopt, "5" } };
    kept.programs = { { 0, 6, std::nullopt, image (102) } };
    const FileNotice keptNotice { StateFile::bankData, FileProblem::movedAside, bankDataFile(), folder().getChildFile ("old.corrupt") };
    kept.notices = { keptNotice };
    ASSERT_NE (PendingChangesFiles::write (folder(), Owner::state, kept).file, juce::File());

    // The settings file takes nothing: the program goes in, the setting waits.
    ASSERT_TRUE (settingsFile().setReadOnly (true));
    {
        auto first = startState();
        EXPECT_EQ (slotInFile (0, 6), 102);
        const auto notices = first->settingsStore().takeFileNotices();
        EXPECT_TRUE (contains (notices, keptNotice));
        EXPECT_TRUE (contains (notices, { StateFile::bankData, FileProblem::restored, bankDataFile(), {}, "A:007" }));
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::keptForLater, settingsFile() }));
    }
    ASSERT_EQ (pendingFiles().size(), 1u);

    // A second start tells only of what still waits.
    {
        auto second = startState();
        const auto notices = second->settingsStore().takeFileNotices();
        EXPECT_FALSE (contains (notices, keptNotice));
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::readOnly, settingsFile() }));
        EXPECT_TRUE (contains (notices, { StateFile::settings, FileProblem::keptForLater, settingsFile() }));
        EXPECT_EQ (notices.size(), 2u);
    }

    ASSERT_TRUE (settingsFile().setReadOnly (false));
    auto later = startState();
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_EQ (slotInFile (0, 6), 102);
    EXPECT_TRUE (pendingFiles().empty());
}

TEST_F (PendingChangesAtTheEnd, APendingFolderThatIsNoFolderIsMovedAsideAndTheEndStillKeepsItsChange)
{
    enum class InTheWay { file, fifo, link };

    for (const auto inTheWay : { InTheWay::file, InTheWay::fifo, InTheWay::link })
    {
        SCOPED_TRACE ((int) inTheWay);
        const auto aside = pendingFolder().getSiblingFile (".pending.corrupt");

        switch (inTheWay)
        {
            case InTheWay::file:    ASSERT_TRUE (pendingFolder().replaceWithText ("in the way")); break;
            case InTheWay::fifo:    ASSERT_EQ (::mkfifo (pendingFolder().getFullPathName().toRawUTF8(), 0600), 0); break;
            case InTheWay::link:    ASSERT_TRUE (makeSymbolicLink (pendingFolder(), temp.root.getFullPathName())); break;
        }

        {
            const ScopedFolderLock held (folder());
            auto ended = startImpatientState();
            ended->settingsStore().settings().setItem (22, juce::String (10 + (int) inTheWay));
        }

        ASSERT_EQ (pendingFiles().size(), 1u);
        EXPECT_TRUE (pendingFolder().isDirectory() && ! pendingFolder().isSymbolicLink());

        auto next = startState();
        EXPECT_EQ (settingsItemInFile (22), juce::String (10 + (int) inTheWay));
        EXPECT_TRUE (pendingFiles().empty());
        EXPECT_TRUE (contains (next->settingsStore().takeFileNotices(),
                               { StateFile::pendingChanges, FileProblem::movedAside, pendingFolder(), aside }));

        next.reset();
        EXPECT_TRUE (pendingFolder().deleteRecursively());
        ::unlink (aside.getFullPathName().toRawUTF8());
    }
}

TEST_F (PendingChangesAtTheEnd, TheRestoredSettingsCountWhatTheMusicianChangedNotTheEditorsSize)
{
    {
        const ScopedFolderLock held (folder());
        auto ended = startImpatientState();
        ended->settingsStore().settings().setItem (SettingsList::midiChannelItem, "5");
        ended->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1234");
        ended->settingsStore().settings().setItem (SettingsList::windowHeightItem, "567");
    }

    const auto notices = startState()->settingsStore().takeFileNotices();
    EXPECT_EQ (notices, std::vector<FileNotice> ({ { StateFile::settings, FileProblem::restored, settingsFile(), {}, "1 setting" } }));
    EXPECT_EQ (settingsItemInFile (SettingsList::windowWidthItem), "1234");
}

TEST_F (PendingChangesAtTheEnd, ADamagedOrForeignFileOfPendingChangesIsNeverApplied)
{
    const HangWatchdog watchdog ("damaged files of pending changes");

    PendingChanges good;
    good.settingsItems = { { 23, std::nullopt, "6" } };
    ASSERT_NE (PendingChangesFiles::write (folder(), Owner::state, good).file, juce::File());

    PendingChanges wouldChange;
    wouldChange.settingsItems = { { 22, std::nullopt, "5" } };
    wouldChange.programs = { { 0, 6, std::nullopt, image (102) } };
    const auto whole = wouldChange.toBytes();
    const auto name = [] (int n) { return "state-00000000000" + juce::String (n) + "-1a2b3c4d.pending"; };

    struct Case
    {
        const char* label;
        juce::MemoryBlock bytes;
    };

    const Case damaged[] = {
        { "cut short", juce::MemoryBlock (whole.getData(), whole.getSize() - 3) },
        { "empty", {} },
        { "too large", juce::MemoryBlock ((size_t) (1 << 20) + 1, true) },
    };

    for (int i = 0; i < (int) std::size (damaged); ++i)
        writeFile (pendingFolder().getChildFile (name (i + 1)), damaged[i].bytes.getData(), damaged[i].bytes.getSize());

    // Whole files that are not ours by their name or kind.
    const auto stranger = pendingFolder().getChildFile ("state-1.pending");
    ASSERT_TRUE (stranger.replaceWithData (whole.getData(), whole.getSize()));
    const auto elsewhere = temp.root.getChildFile ("elsewhere.pending");
    ASSERT_TRUE (elsewhere.replaceWithData (whole.getData(), whole.getSize()));
    ASSERT_TRUE (makeSymbolicLink (pendingFolder().getChildFile (name (5)), elsewhere.getFullPathName()));
    ASSERT_EQ (::mkfifo (pendingFolder().getChildFile (name (6)).getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (pendingFolder().getChildFile (name (7)).createDirectory().wasOk());

    // What writes of such files left when they were killed before their rename goes once it
    // is old; a write in progress keeps its file.
    const auto staleWrite = pendingFolder().getChildFile (".state-000000000008-00000000_temp1a2b3c4d.pending");
    const auto freshWrite = pendingFolder().getChildFile (".state-000000000009-00000000_temp1a2b3c4d.pending");
    ASSERT_TRUE (staleWrite.replaceWithData (whole.getData(), whole.getSize()));
    ASSERT_TRUE (freshWrite.replaceWithData (whole.getData(), whole.getSize()));
    ASSERT_TRUE (staleWrite.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

    auto next = startState();
    EXPECT_EQ (settingsItemInFile (23), "6") << "the whole one is merged";
    EXPECT_NE (settingsItemInFile (22), "5");
    EXPECT_NE (slotInFile (0, 6), 102);

    const auto notices = next->settingsStore().takeFileNotices();

    for (int i = 0; i < (int) std::size (damaged); ++i)
    {
        SCOPED_TRACE (damaged[i].label);
        const auto file = pendingFolder().getChildFile (name (i + 1));
        const auto aside = file.getSiblingFile (file.getFileName() + ".corrupt");
        EXPECT_FALSE (file.exists());
        EXPECT_TRUE (aside.existsAsFile());
        EXPECT_TRUE (readBytes (aside) == std::string (static_cast<const char*> (damaged[i].bytes.getData()), damaged[i].bytes.getSize()))
            << "kept whole";
        EXPECT_TRUE (contains (notices, { StateFile::pendingChanges, FileProblem::movedAside, file, aside }));
    }

    EXPECT_FALSE (staleWrite.exists());
    EXPECT_TRUE (freshWrite.existsAsFile());
    EXPECT_TRUE (stranger.existsAsFile());
    EXPECT_TRUE (pendingFolder().getChildFile (name (5)).isSymbolicLink());
    EXPECT_TRUE (elsewhere.existsAsFile());
    EXPECT_TRUE (pendingFolder().getChildFile (name (7)).isDirectory());
}
