// The default library file whatever stands at its path: missing, a folder, unreadable, too
// large, damaged or read-only. What cannot be read is never written over, what is damaged is
// kept aside before a new file is written, and the user is told once.
#include "LibraryPageTestSupport.h"

#include "core/engine/writeBlockToFile.h"
#include "engine/FileFaultSupport.h"

#include <filesystem>
#include <functional>

using namespace LibraryPageTest;
using LibraryTest::makeRecord;
using LibraryTest::namesOf;

namespace
{
    const Record lead = makeRecord ("Lead", 5, 2);
    const Record first = makeRecord ("First", 1, 11);
    const Record second = makeRecord ("Second", 2, 12);

    /** Whether the file layer refuses to replace a file its user made read-only. */
    bool readOnlyFilesAreRefused (const juce::File& folder)
    {
        const auto probe = folder.getChildFile ("probe-read-only");
        probe.replaceWithText ("x");
        probe.setReadOnly (true);
        const bool refused = ! writeBlockToFile (juce::MemoryBlock ("y", 1), probe);
        probe.setReadOnly (false);
        probe.deleteFile();
        return refused;
    }

    class LibraryFileGuards : public LibraryPageFixture
    {
    protected:
        juce::File libraryFile() const      { return folder().getChildFile ("mdskLib.m_l"); }
        juce::File asideFile() const        { return folder().getChildFile ("mdskLib.m_l.corrupt"); }

        void addCurrent (const Record& r)
        {
            setEditBuffer (r);
            press (LibClass::addCurrentId);
            answer (TextInputCont::firstButtonId);
        }
    };
}

TEST_F (LibraryFileGuards, WhatCannotBeReadIsNeverWrittenOverAndTheUserIsToldOnce)
{
    enum Fate
    {
        written,        // a new file with the page's library
        leftAlone,      // the same bytes, or the same folder, as before
        keptAside       // the old bytes beside it as ".corrupt", a new file with the page's library
    };

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* title;          // of the one message, or "" for none
        const char* reason;         // its first line
        int recordsRead;
        Fate fate;
    };

    const auto wellFormed = LibraryFile::makeFileBytes (LibraryTest::blockOf ({ lead }));

    auto bytes = [] (std::string text)
    {
        // An empty text makes an empty file (replaceWithData would delete it).
        return [text] (const juce::File& f) { f.create(); f.appendData (text.data(), text.size()); };
    };

    const Case cases[] = {
        { "missing",            [] (const juce::File&) {},                          "", "", 0, written },
        { "a folder",           [] (const juce::File& f) { f.createDirectory(); },  "Library Not Loaded",
          "This is not a file", 0, leftAlone },
        { "unreadable",         bytes (std::string (static_cast<const char*> (wellFormed.getData()), wellFormed.getSize())),
          "Library Not Loaded", "The file could not be read", 0, leftAlone },
        { "17 MiB",             [] (const juce::File& f)
                                {
                                    f.create();
                                    std::filesystem::resize_file (f.getFullPathName().toStdString(), 17u << 20);
                                },
          "Library Not Loaded", "The file is too large", 0, keptAside },
        { "empty",              bytes (""),         "Library Not Loaded", "The file is too short", 0, keptAside },
        { "one byte",           bytes ("M"),        "Library Not Loaded", "The file is too short", 0, keptAside },
        { "another file",       bytes ("Mopho  Data >" + std::string (600, '\x01')),
          "Library Not Loaded", "The file is not of the kind expected here (wrong header)", 0, keptAside },
        { "cut short",          bytes (std::string (static_cast<const char*> (wellFormed.getData()), 269)),
          "Library File Damaged", "The file is damaged", 1, keptAside },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::String what (c.what);

        libraryFile().deleteRecursively();
        asideFile().deleteFile();
        ASSERT_TRUE (folder().createDirectory().wasOk());
        dialogs->failures.clear();

        c.make (libraryFile());
        const auto before = readBytes (libraryFile());

        std::unique_ptr<NoReadAccess> noAccess;

        if (what == "unreadable")
        {
            noAccess = std::make_unique<NoReadAccess> (libraryFile());

            if (! noAccess->works())
            {
                ADD_FAILURE() << "the file stays readable";
                continue;
            }
        }

        // Opened, two programs added, the window hidden, and the page gone with the editor.
        makePage();
        page->readDefaultLibrary();
        EXPECT_EQ (page->getList().getNumRecords(), c.recordsRead);
        addCurrent (first);
        page->saveDefaultLibrary();
        addCurrent (second);
        const auto inMemory = page->getList().getRecords();
        page.reset();
        noAccess.reset();

        // Told once, in one message box that names the file.
        if (juce::String (c.title).isEmpty())
        {
            EXPECT_TRUE (dialogs->failures.isEmpty()) << dialogs->failures.joinIntoString ("\n");
        }
        else
        {
            ASSERT_EQ (dialogs->failures.size(), 1) << dialogs->failures.joinIntoString ("\n");
            EXPECT_TRUE (dialogs->failures[0].startsWith (juce::String (c.title) + ": " + c.reason + ":\n"
                                                          + libraryFile().getFullPathName()))
                << dialogs->failures[0];
        }

        const auto expectedNames = c.recordsRead == 1 ? juce::StringArray ({ "Lead", "First", "Second" })
                                                      : juce::StringArray ({ "First", "Second" });
        EXPECT_EQ (namesOf (inMemory), expectedNames);

        switch (c.fate)
        {
            case written:
            case keptAside:
            {
                juce::MemoryBlock stored;
                ASSERT_TRUE (libraryFile().loadFileAsData (stored));
                const auto contents = LibraryFile::parseDefaultFile (stored);
                EXPECT_FALSE (contents.problem.has_value());
                EXPECT_EQ (namesOf (contents.records), expectedNames);

                if (c.fate == keptAside)
                {
                    EXPECT_EQ (readBytes (asideFile()), before);
                    EXPECT_EQ (asideFile().getSize(), (juce::int64) before.size());
                }
                else
                {
                    EXPECT_FALSE (asideFile().exists());
                }
                break;
            }

            case leftAlone:
                EXPECT_FALSE (asideFile().exists());

                if (what == "a folder")
                    EXPECT_TRUE (libraryFile().isDirectory());
                else
                    EXPECT_EQ (readBytes (libraryFile()), before);
                break;
        }
    }
}

TEST_F (LibraryFileGuards, AReadOnlyFileIsLeftAloneAndTheLibraryKept)
{
    if (! readOnlyFilesAreRefused (folder().getParentDirectory()))
        GTEST_SKIP() << "the file layer still replaces files made read-only";

    const auto wellFormed = LibraryFile::makeFileBytes (LibraryTest::blockOf ({ lead }));
    const auto notSaved = "Library Not Saved: The library file could not be written:\n" + libraryFile().getFullPathName();

    struct Case
    {
        const char* name;
        size_t bytesKept;                   // of the well-formed file
        juce::StringArray messageStarts;    // each told once, in this order
    };

    // A damaged file (cut short inside its one record) would be kept aside by a save, but
    // the user made it read-only: its damage is told when it is read, the failed save too.
    const Case cases[] = {
        { "well-formed", wellFormed.getSize(), { notSaved } },
        { "damaged", 269, { "Library File Damaged: The file is damaged:\n" + libraryFile().getFullPathName(), notSaved } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile (libraryFile(), wellFormed.getData(), c.bytesKept);
        const auto before = readBytes (libraryFile());
        libraryFile().setReadOnly (true);
        dialogs->failures.clear();

        makePage();
        page->readDefaultLibrary();
        addCurrent (first);
        EXPECT_FALSE (page->saveDefaultLibrary());
        addCurrent (second);
        EXPECT_FALSE (page->saveDefaultLibrary());

        // Nothing in memory is lost, and the user heard of each problem once.
        EXPECT_EQ (namesOf (page->getList().getRecords()), juce::StringArray ({ "Lead", "First", "Second" }));
        page.reset();
        libraryFile().setReadOnly (false);

        ASSERT_EQ (dialogs->failures.size(), c.messageStarts.size()) << dialogs->failures.joinIntoString ("\n");

        for (int m = 0; m < c.messageStarts.size(); ++m)
            EXPECT_TRUE (dialogs->failures[m].startsWith (c.messageStarts[m])) << dialogs->failures[m];

        EXPECT_EQ (readBytes (libraryFile()), before);
        EXPECT_FALSE (asideFile().exists());
        libraryFile().deleteFile();
    }
}

TEST_F (LibraryFileGuards, AFileWhoseFolderCouldNotBeSyncedIsThisSidesOwnAndTheUserIsToldOnce)
{
    // The disk syncs no folder: each save renames its file into place, and the system cannot
    // confirm that the new name will outlast a power cut.
    makePage();
    page->readDefaultLibrary();

    {
        const FileFaults::FailingSync folderSync (folder(), FileFaults::FailingSync::Target::folders);

        addCurrent (first);
        EXPECT_TRUE (page->saveDefaultLibrary());
        addCurrent (second);
        EXPECT_TRUE (page->saveDefaultLibrary());
        EXPECT_EQ (folderSync.failures(), 2);
    }

    // The second save merged with the file the first one wrote as with its own: each program
    // is there once.
    juce::MemoryBlock stored;
    ASSERT_TRUE (libraryFile().loadFileAsData (stored));
    EXPECT_EQ (namesOf (LibraryFile::parseDefaultFile (stored).records), juce::StringArray ({ "First", "Second" }));
    EXPECT_EQ (namesOf (page->getList().getRecords()), juce::StringArray ({ "First", "Second" }));

    ASSERT_EQ (dialogs->failures.size(), 1) << dialogs->failures.joinIntoString ("\n");
    EXPECT_TRUE (dialogs->failures[0].startsWith (juce::String (LibClass::notDurableTitle) + ": ")) << dialogs->failures[0];
    EXPECT_TRUE (dialogs->failures[0].contains (libraryFile().getFullPathName()));

    page.reset();
    EXPECT_EQ (dialogs->failures.size(), 1) << "nothing left to save at the end";
}
