// The library page on screen: its heading says what the list shows after every merge, and
// its questions name programs without their stored padding.
#include "library/LibraryPageTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "library/Lib_Manager_Win.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/GlyphRecorder.h"
#include "window/WindowTestSupport.h"

namespace
{
    using LibraryTest::makeRecord;

    class LibraryPageOnScreen : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            // A library of three arpeggios and two others, as the user keeps it.
            folder().createDirectory();
            const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf ({
                makeRecord ("Arp Up", 25, 1), makeRecord ("Arp Down", 25, 2), makeRecord ("Ren", 25, 3),
                makeRecord ("Warm Pad", 24, 4), makeRecord ("Fat Bass", 9, 5) }));
            ASSERT_TRUE (LibraryFile::defaultFile (folder()).replaceWithData (bytes.getData(), bytes.getSize()));

            processor = std::make_unique<VelkorAudioProcessor> (options());
            state = &processor->getMidiCntrState();

            // Ten Bright Lead programs in bank C, the rest of it left as it is.
            for (int slot = 0; slot < 10; ++slot)
            {
                state->bankStore().synthBank (2).setProgramName (slot, "Bright " + juce::String (slot));
                state->bankStore().synthBank (2).setProgramCategory (slot, 5);
            }

            LibraryWindowParts parts;
            parts.fileDialogs = dialogs;
            window = WindowTest::makeLibraryWindow (*processor, std::move (parts));
            ASSERT_TRUE (WindowTest::showInFront (*window));
            window->getContent()->showLibrary();
            MessagePump::dispatchPending();

            page = window->getContent()->getLibraryPage();
            ASSERT_NE (page, nullptr);
            ASSERT_EQ (page->getList().getNumRecords(), 5);
        }

        void TearDown() override
        {
            window.reset();
            MessagePump::dispatchPending();
        }

        /** The heading names the one category that every shown row has, or is empty above
            every record of the library.
        */
        void expectHeadingMatchesList()
        {
            auto& list = page->getList();
            const auto heading = page->getCategoryTitle().text;
            SCOPED_TRACE ("heading \"" + heading + "\"");

            if (heading.isEmpty())
            {
                EXPECT_EQ (list.getRowCount(), list.getNumRecords()) << "an empty heading stands above every program";
                return;
            }

            for (int row = 0; row < list.getRowCount(); ++row)
                EXPECT_EQ (ProgramImage::getCategoryName (list.getRecordCategory (list.getRecordOfRow (row))), heading)
                    << "row " << row;

            // And the list holds every record of that category.
            int ofCategory = 0;

            for (int r = 0; r < list.getNumRecords(); ++r)
                ofCategory += ProgramImage::getCategoryName (list.getRecordCategory (r)) == heading ? 1 : 0;

            EXPECT_EQ (list.getRowCount(), ofCategory);
        }

        std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
        std::unique_ptr<VelkorAudioProcessor> processor;
        MidiCntrState* state = nullptr;
        std::unique_ptr<Lib_Manager_Win> window;
        LibClass* page = nullptr;
        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };
}

TEST_F (LibraryPageOnScreen, TheHeadingSaysWhatTheListShowsAfterEveryMerge)
{
    struct Case
    {
        const char* name;
        std::function<void (LibClass&)> answer;
    };

    // LOAD from bank C brings the ten Bright Lead programs (and the rest of the bank).
    const Case cases[] = {
        { "appended", [] (LibClass& p) { p.firstAnswer(); } },
        { "replacing", [] (LibClass& p)
          {
              p.middleAnswer();       // NO: not appended
              p.middleAnswer();    // NO: not saved first
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        page->categorySelected (25);
        EXPECT_EQ (page->getCategoryTitle().text, "Arpeggiator");
        expectHeadingMatchesList();

        page->applyLoadMenuResult (LibClass::synthBankItem + 2);
        ASSERT_TRUE (page->isDialogShown()) << "Append Programs?";
        c.answer (*page);
        MessagePump::dispatchPending();

        EXPECT_GT (page->getList().getRowCount(), 10);
        expectHeadingMatchesList();

        if (juce::String (c.name) == "appended")
            WidgetTest::writeArtifact (window->createComponentSnapshot (window->getLocalBounds()), "library-after-merge.png");

        // Choosing a category again heads the list with it.
        page->categorySelected (5);
        EXPECT_EQ (page->getCategoryTitle().text, "Bright Lead");
        expectHeadingMatchesList();
    }

    // CLEAR ALL without saving first: an empty list of everything, under no heading.
    page->categorySelected (5);
    page->buttonClicked (page->getButton (LibClass::clearAllId), LibClass::clearAllId);
    page->middleAnswer();
    EXPECT_EQ (page->getList().getNumRecords(), 0);
    expectHeadingMatchesList();
}

TEST_F (LibraryPageOnScreen, QuestionsNameTheProgramWithoutItsPadding)
{
    page->categorySelected (25);
    auto& list = page->getList();
    ASSERT_TRUE (list.selectRow (2));
    ASSERT_EQ (list.getRecordDisplayName (list.getSelectedRecord()), "Ren             ") << "stored padded";

    page->buttonClicked (page->getButton (LibClass::deleteId), LibClass::deleteId);
    ASSERT_TRUE (page->isDialogShown());
    EXPECT_EQ (LibraryPageTest::titleOf (*page->getDialog()), "Delete Ren ?");
    WidgetTest::writeArtifact (window->createComponentSnapshot (window->getLocalBounds()), "library-delete-question.png");
    page->lastAnswer();

    page->buttonClicked (page->getButton (LibClass::renameId), LibClass::renameId);
    ASSERT_TRUE (page->isDialogShown());
    EXPECT_EQ (LibraryPageTest::titleOf (*page->getDialog()), "Rename Ren:");
    EXPECT_EQ (page->getDialog()->textEditor.getText(), "Ren");
    page->lastAnswer();

    // The stored bytes keep their padding.
    const auto record = list.getRecord (list.getSelectedRecord());
    EXPECT_EQ (ProgramImage::readName (static_cast<const juce::uint8*> (record.getData()), record.getSize()), "Ren             ");
}
