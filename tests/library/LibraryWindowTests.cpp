// The library window: its parts, tabs and pages made once, the default library read once,
// closing, hiding with the editor, dragging, the keyboard strip silenced, and a picture.
#include "LibraryPageTestSupport.h"

#include "library/Lib_Manager_Win.h"
#include "panels/KeyPlayClass.h"

#include <set>

using namespace LibraryPageTest;
using LibraryTest::makeRecord;
using WidgetTest::mouseAt;

namespace
{
    /** Stands in for the preset bank page: a plain page with a DONE button. */
    struct StandInPresetPage : public juce::Component
    {
        // Adds the DONE button as a visible child so that tests can press it and the window can
        // reach it through LibraryWindowPage::doneButton.
        StandInPresetPage()
        {
            addAndMakeVisible (done);
        }

        void paint (juce::Graphics& g) override     { g.fillAll (juce::Colour (0xff304050)); }

        LibBut done { "DONE", 1201 };
    };

    // Builds a Lib_Manager_Win from parts whose factories are the fixture's own, and records what
    // the window asks of them: how often it makes and shows the preset page, and the close action
    // it hands over.
    class LibraryWindow : public LibraryPageFixture
    {
    protected:
        // Shares the fixture's scripted dialogs with the window, so any file dialog or failure
        // message it raises lands in the same recorder the tests read.
        LibraryWindowParts makeParts()
        {
            LibraryWindowParts parts;
            parts.fileDialogs = dialogs;

            // The window passes in its close action. It is kept so a test can call it as the
            // preset page's own close request would. The count lets tests prove that the page is
            // built only once.
            parts.makePresetPage = [this] (std::function<void()> close)
            {
                ++presetPagesMade;
                closePresetPage = std::move (close);
                // The raw pointer is taken before ownership moves into the page result. After that
                // the window owns the component, so presetPage is valid only while that window
                // lives.
                auto standIn = std::make_unique<StandInPresetPage>();
                presetPage = standIn.get();

                LibraryWindowPage result;
                // The DONE pointer and onShow are taken from standIn while it still owns the
                // component. Moving it into result.component first would leave standIn empty.
                result.doneButton = &standIn->done;
                // Counts each showing. The test that switches tabs twice after opening expects 3.
                result.onShow = [this] { ++presetPageShown; };
                result.component = std::move (standIn);
                return result;
            };

            // Returns an empty component and keeps a pointer to it, so tests can check where the
            // window places the caption strip and that it parents it.
            parts.makeCaptionStrip = [this]
            {
                auto strip = std::make_unique<juce::Component>();
                captionStrip = strip.get();
                return strip;
            };

            return parts;
        }

        // Hands the window what libraryAccess takes from the editor controller and the given
        // parts. Each call makes a new window, so loops get a fresh one each round.
        std::unique_ptr<Lib_Manager_Win> makeWindow (LibraryWindowParts parts)
        {
            return std::make_unique<Lib_Manager_Win> (libraryAccess (processor->getEditorController()), std::move (parts), false);
        }

        std::unique_ptr<Lib_Manager_Win> makeWindow()   { return makeWindow (makeParts()); }

        // Sends only a press at (50, 17), inside the tab's 100 by 34 bounds. Tests rely on the tab
        // switching pages on mouseDown without a release.
        void pressTab (Lib_Manager_Comp& content, int index)
        {
            auto* tab = content.getTab (index);
            tab->mouseDown (mouseAt (*tab, 50.0f, 17.0f));
        }

        // Writes mdskLib.m_l into the settings folder, in the bytes LibraryFile::makeFileBytes
        // produces. This is the file the window reads as its default library, and another instance
        // could rewrite it the same way.
        void writeDefaultLibrary (std::initializer_list<Record> records)
        {
            const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf (records));
            writeFile (folder().getChildFile ("mdskLib.m_l"), bytes.getData(), bytes.getSize());
        }

        // Incremented by each call of the preset page factory.
        int presetPagesMade = 0;
        // Incremented by the preset page's onShow each time the window shows that page.
        int presetPageShown = 0;
        StandInPresetPage* presetPage = nullptr;
        juce::Component* captionStrip = nullptr;
        // The close action the window gave the preset page factory. It is empty until the window
        // makes that page.
        std::function<void()> closePresetPage;
    };
}

//==============================================================================
TEST_F (LibraryWindow, OpensOnThePresetBankPageWithItsParts)
{
    // The window starts hidden. Its content fills the whole 1000 by 620 area because it has no
    // title bar.
    auto window = makeWindow();
    auto& content = *window->getContent();

    EXPECT_EQ (window->getBounds().getWidth(), 1000);
    EXPECT_EQ (window->getBounds().getHeight(), 620);
    EXPECT_EQ (window->getName(), "");
    EXPECT_EQ (window->getTitleBarHeight(), 0);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 1000, 620));
    EXPECT_EQ (content.getWindow(), window.get());
    EXPECT_FALSE (window->isVisible());

    // The window opens on the preset bank tab. The library page stays unmade until its tab is
    // pressed, which is why getLibraryPage is null here.
    EXPECT_EQ (content.getTitleText(), "MOPHO : PRESET BANK");
    EXPECT_EQ (presetPagesMade, 1);
    EXPECT_EQ (presetPageShown, 1);
    EXPECT_EQ (content.getPresetPage(), presetPage);
    EXPECT_EQ (content.getLibraryPage(), nullptr);

    // Each part must sit at its bounds, be visible and be a direct child of the content component.
    struct Place { juce::Component* part; juce::Rectangle<int> bounds; };
    const Place places[] = {
        { captionStrip,           { 2, 3, 54, 22 } },
        { presetPage,             { 0, 50, 1000, 528 } },
        { content.getTab (0),     { 20, 22, 100, 34 } },
        { content.getTab (1),     { 130, 22, 100, 34 } },
        { content.getKeyPlayer(), { 100, 4, 200, 20 } },
        { content.getStatusLine(), { 600, 590, 400, 24 } },
    };

    for (const auto& p : places)
    {
        ASSERT_NE (p.part, nullptr);
        EXPECT_EQ (p.part->getBounds(), p.bounds);
        EXPECT_TRUE (p.part->isVisible());
        EXPECT_EQ (p.part->getParentComponent(), &content);
    }

    // Tab 0 is the preset bank page (id 1218) and tab 1 is the library (id 1217). The ids do not
    // follow the tab order.
    EXPECT_EQ (content.getTab (0)->getCaption(), "PRESET BANK");
    EXPECT_EQ (content.getTab (0)->getId(), 1218);
    EXPECT_EQ (content.getTab (1)->getCaption(), "LIBRARY");
    EXPECT_EQ (content.getTab (1)->getId(), 1217);
    EXPECT_EQ (content.getKeyPlayer()->getPlace(), KeyPlayClass::Place::libraryWindow);
    EXPECT_TRUE (content.getKeyPlayer()->getMouseCursor() == juce::MouseCursor (Lib_Manager_Comp::dragCursor));

    // Showing the window also keeps it above other windows.
    window->showWindow();
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
}

TEST_F (LibraryWindow, EachPageIsMadeOnceAndTheDefaultLibraryReadOnce)
{
    // Two records in the file, so the first showing of the library proves the file was read.
    writeDefaultLibrary ({ makeRecord ("One", 1, 1), makeRecord ("Two", 2, 2) });
    auto window = makeWindow();
    auto& content = *window->getContent();

    pressTab (content, 1);
    auto* library = content.getLibraryPage();
    ASSERT_NE (library, nullptr);
    EXPECT_EQ (content.getTitleText(), "MOPHO : LIBRARY");
    EXPECT_EQ (library->getList().getNumRecords(), 2);
    EXPECT_EQ (library->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));
    // A hidden page is parked off screen at (-1000, -1000) with a 20 by 20 size, and it is also
    // made invisible.
    EXPECT_EQ (presetPage->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20));
    EXPECT_FALSE (presetPage->isVisible());

    // Another instance stores another library: the page is kept, and takes in the file as it
    // is now when it is shown again (the first showing's records were deleted there).
    writeDefaultLibrary ({ makeRecord ("Three", 3, 3) });

    // Two round trips between the tabs. Both must reuse the same library page, and on its next
    // showing the page must reread the file, which now holds one record.
    for (int round = 0; round < 2; ++round)
    {
        pressTab (content, 0);
        EXPECT_EQ (content.getTitleText(), "MOPHO : PRESET BANK");
        EXPECT_EQ (presetPage->getBounds(), juce::Rectangle<int> (0, 50, 1000, 528));
        EXPECT_TRUE (presetPage->isVisible());
        EXPECT_EQ (library->getBounds(), juce::Rectangle<int> (-1000, -1000, 20, 20));
        EXPECT_FALSE (library->isVisible());

        pressTab (content, 1);
        EXPECT_EQ (content.getLibraryPage(), library);
        EXPECT_TRUE (library->isVisible());
    }

    EXPECT_EQ (library->getList().getNumRecords(), 1);
    EXPECT_EQ (library->getList().getRecordDisplayName (0).trimEnd(), "Three");
    // One preset page for three showings: one at opening and one per round.
    EXPECT_EQ (presetPagesMade, 1);
    EXPECT_EQ (presetPageShown, 3) << "every showing selects the current slot anew";

    // A second request shows the page last shown.
    window->hideWindow();
    // Hiding and showing again keeps the library tab, so the title still names it.
    window->showWindow();
    EXPECT_EQ (content.getTitleText(), "MOPHO : LIBRARY");
}

// No factories at all: the preset tab has no page and no caption strip, but pressing it must still
// hide the library page.
TEST_F (LibraryWindow, WithoutAPresetPageMakerThePresetTabIsEmpty)
{
    LibraryWindowParts parts;
    auto window = makeWindow (std::move (parts));
    auto& content = *window->getContent();

    EXPECT_EQ (content.getTitleText(), "MOPHO : PRESET BANK");
    EXPECT_EQ (content.getPresetPage(), nullptr);
    EXPECT_EQ (content.getCaptionStrip(), nullptr);

    pressTab (content, 1);
    pressTab (content, 0);
    EXPECT_FALSE (content.getLibraryPage()->isVisible());
}

TEST_F (LibraryWindow, DoneOnEitherPageCloses)
{
    struct Case { const char* what; bool ownCloseAction; int page; };
    const Case cases[] = {
        { "library DONE, window hides itself", false, 1 },
        { "preset DONE, window hides itself",  false, 0 },
        { "library DONE, owner's action",      true,  1 },
        { "preset page's own close request",   true,  2 },
    };

    // Each case uses a new window and new parts, so one case's onClose or visibility cannot carry
    // over into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int ownerCloses = 0;
        auto parts = makeParts();

        // ownerCloses is declared before window, so it outlives the window that holds this
        // reference.
        if (c.ownCloseAction)
            parts.onClose = [&ownerCloses] { ++ownerCloses; };

        auto window = makeWindow (std::move (parts));
        auto& content = *window->getContent();
        window->showWindow();

        // The library page only exists after its tab is pressed, so its DONE button can be reached
        // only then.
        if (c.page == 1)
        {
            pressTab (content, 1);
            auto* done = content.getLibraryPage()->getDoneButton();
            done->mouseDown (mouseAt (*done, 10.0f, 10.0f));
        }
        else if (c.page == 0)
        {
            presetPage->done.mouseDown (mouseAt (presetPage->done, 10.0f, 10.0f));
        }
        else
        {
            closePresetPage();
        }

        // With an owner's action, the window leaves hiding to the owner and stays visible. Without
        // one, it hides itself.
        EXPECT_EQ (ownerCloses, c.ownCloseAction ? 1 : 0);
        EXPECT_EQ (window->isVisible(), c.ownCloseAction);
        EXPECT_NE (window->getContent(), nullptr) << "closing only hides";
    }
}

TEST_F (LibraryWindow, DoubleClickInTheLibraryClosesTheWindow)
{
    writeDefaultLibrary ({ makeRecord ("One", 1, 1), makeRecord ("Two", 2, 2) });
    auto window = makeWindow();
    window->showWindow();
    pressTab (*window->getContent(), 1);

    auto& list = window->getContent()->getLibraryPage()->getList();
    // A press at y 44 falls on the second record, "Two". The press before the double click is what
    // makes that record current.
    list.mouseDown (mouseAt (list, 100.0f, 44.0f));
    list.mouseDoubleClick (mouseAt (list, 100.0f, 44.0f, juce::ModifierKeys::leftButtonModifier, 2));

    EXPECT_FALSE (window->isVisible());
    // The pressed record reached the plug-in's edit buffer before the window closed.
    EXPECT_EQ (editBuffer(), makeRecord ("Two", 2, 2));
}

TEST_F (LibraryWindow, HidingSilencesTheKeyboardStripAndSavesTheLibrary)
{
    // The keys that the stubbed key-down test reports as held, so the strip never reads the real
    // keyboard.
    std::set<int> keys;
    auto window = makeWindow();
    auto& content = *window->getContent();
    window->showWindow();
    pressTab (content, 1);

    auto& strip = *content.getKeyPlayer();
    // Replaces the strip's key polling with the set above. Inserting 'z' then makes
    // keyStateChanged and keyPressed hold note 36.
    strip.setKeyDownFunction ([&keys] (int code) { return keys.count (code) > 0; });
    keys.insert ('z');
    strip.keyStateChanged (true);
    strip.keyPressed (juce::KeyPress ('z'));
    ASSERT_TRUE (strip.isNoteHeld (36));
    // Drops everything sent so far, so that the next check sees only what hiding sends.
    takeSentBytes (state().synthLink().ports());

    // One 256-byte record, so hiding has a change to store in the default library file.
    content.getLibraryPage()->getList().addProgram ("Kept", makeRecord ("x", 4, 4).data(), 256);

    window->hideWindow();
    // Hiding sends exactly one note-off for the held note 36, on the output port chosen in SetUp.
    EXPECT_EQ (takeSentBytes (state().synthLink().ports()), std::vector<MessageBytes> ({ { 0x80, 36, 0 } }));
    EXPECT_FALSE (strip.isNoteHeld (36));
    // The file holds the one 256-byte record plus 26 more bytes that makeFileBytes adds.
    EXPECT_EQ (folder().getChildFile ("mdskLib.m_l").getSize(), 26 + 256);

    // And when the window goes with a note still held.
    window->showWindow();
    // 'x' holds note 38, so there is a note sounding when the window is destroyed.
    strip.keyPressed (juce::KeyPress ('x'));
    takeSentBytes (state().synthLink().ports());
    // Destroying the window, not just hiding it, must also release the held note.
    window.reset();
    EXPECT_EQ (takeSentBytes (state().synthLink().ports()), std::vector<MessageBytes> ({ { 0x80, 38, 0 } }));
}

TEST_F (LibraryWindow, ShownAgainItTakesInWhatAnotherInstanceStored)
{
    writeDefaultLibrary ({ makeRecord ("One", 1, 1) });
    auto window = makeWindow();
    auto& content = *window->getContent();
    window->showWindow();
    pressTab (content, 1);
    auto& list = content.getLibraryPage()->getList();
    // A program added only in this window, so hiding must write it to the file.
    list.addProgram ("Mine", makeRecord ("x", 4, 4).data(), 256);

    // Hidden: this window's program goes into the file. Another instance then adds one.
    window->hideWindow();
    // Right after saving, the page's view of the file matches the disk. Only the next write by
    // another instance counts as a change.
    EXPECT_FALSE (content.getLibraryPage()->getLibraryFile().hasChangedOnDisk());
    writeDefaultLibrary ({ makeRecord ("One", 1, 1), makeRecord ("Mine", 4, 4), makeRecord ("Theirs", 7, 7) });

    // Showing again rereads the changed file rather than keeping the in-memory list, and it
    // reports no failure.
    window->showWindow();
    ASSERT_EQ (list.getNumRecords(), 3);
    EXPECT_EQ (list.getRecordDisplayName (2).trimEnd(), "Theirs");
    EXPECT_TRUE (dialogs->failures.isEmpty());
}

TEST_F (LibraryWindow, FollowsTheEditorOutOfSightAndBack)
{
    struct Case { bool openBefore; bool shownAfterEditorHides; bool shownAfterEditorReturns; };
    // An open window hides with the editor and comes back with it. A closed window stays hidden in
    // both phases.
    const Case cases[] = { { true, false, true }, { false, false, false } };

    for (const auto& c : cases)
    {
        auto window = makeWindow();

        if (c.openBefore)
            window->showWindow();

        window->followEditor (false);
        EXPECT_EQ (window->isVisible(), c.shownAfterEditorHides);
        window->followEditor (true);
        EXPECT_EQ (window->isVisible(), c.shownAfterEditorReturns);
    }

    // Closed by the user while the editor was away: it stays closed.
    auto window = makeWindow();
    window->showWindow();
    window->followEditor (false);
    window->hideWindow();
    window->followEditor (true);
    window->showWindow();
    window->hideWindow();
    window->followEditor (true);
    EXPECT_FALSE (window->isVisible());
}

TEST_F (LibraryWindow, DraggingTheTitleBandOrTheKeyboardStripMovesTheWindow)
{
    auto window = makeWindow();
    auto& content = *window->getContent();
    window->setTopLeftPosition (200, 100);

    struct Case { int y; bool arms; };
    // Rows 0 to 19 are the title band that can start a drag. Row 20 and below cannot.
    const Case cases[] = { { 0, true }, { 19, true }, { 20, false }, { 300, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.y);
        window->setTopLeftPosition (200, 100);
        // Hovering alone shows the drag cursor over the band, before any press.
        content.mouseMove (mouseAt (content, 400.0f, (float) c.y, {}));
        EXPECT_EQ (content.getMouseCursor() == juce::MouseCursor (Lib_Manager_Comp::dragCursor), c.arms);

        content.mouseDown (mouseAt (content, 400.0f, (float) c.y));
        EXPECT_EQ (content.isDragging(), c.arms);
        // A drag of (30, 15) moves the window from (200, 100) to (230, 115). An unarmed press
        // leaves it at (200, 100).
        content.mouseDrag (mouseAt (content, 430.0f, (float) c.y + 15));
        EXPECT_EQ (window->getPosition(), c.arms ? juce::Point<int> (230, 115) : juce::Point<int> (200, 100));
    }

    // The keyboard strip is a handle wherever it is pressed.
    window->setTopLeftPosition (200, 100);
    // The strip arms a drag at any point. Moving from (150, 22) to (140, 42) is a step of (-10,
    // +20), so the window goes from (200, 100) to (190, 120).
    content.keyPlayMouseDown (150, 22);
    EXPECT_TRUE (content.isDragging());
    content.keyPlayMouseDrag (140, 42);
    EXPECT_EQ (window->getPosition(), juce::Point<int> (190, 120));
}

TEST_F (LibraryWindow, StatusLineShowsTheHelpOfTheTabUnderThePointer)
{
    auto window = makeWindow();
    auto& content = *window->getContent();

    for (int i = 0; i < 2; ++i)
    {
        auto* tab = content.getTab (i);
        // Entering a tab shows its help text in the status line, and leaving it clears the line.
        tab->mouseEnter (mouseAt (*tab, 5.0f, 5.0f));
        EXPECT_EQ (content.getStatusLine()->getText(), tab->helpText);
        EXPECT_TRUE (tab->helpText.isNotEmpty());
        tab->mouseExit (mouseAt (*tab, 5.0f, 5.0f));
        EXPECT_EQ (content.getStatusLine()->getText(), "");
    }
}

TEST_F (LibraryWindow, Picture)
{
    // Three named records with different categories, so the picture shows a filled library list.
    writeDefaultLibrary ({ makeRecord ("Warm Pad", 24, 1), makeRecord ("Fat Bass", 8, 2), makeRecord ("Sync Lead", 7, 3) });
    auto window = makeWindow();
    auto& content = *window->getContent();
    pressTab (content, 1);
    // The pointer is over the library tab, so the picture includes its help in the status line.
    content.getTab (1)->mouseEnter (mouseAt (*content.getTab (1), 5.0f, 5.0f));

    // The picture is written out as an artifact for inspection. The checks below test only a few
    // pixels of it.
    const auto image = WidgetTest::snapshot (content);
    WidgetTest::writeArtifact (image, "LibraryWindow.png");

    // The title strip with its centred text, the grey body.
    const auto strip = juce::Colour (0xff0a0a0a);
    // One pixel inside the title strip and one at the top left must each have their exact colour.
    EXPECT_EQ (image.getPixelAt (700, 6), strip);
    EXPECT_EQ (image.getPixelAt (5, 1), juce::Colour (0xff373535));
    // Finds the title's text pixels inside the band from x 320 to 680. Its centre must lie within
    // 8 pixels of 500, the middle of the 1000-wide window.
    const auto title = WidgetTest::textBounds (image, { 320, 4, 360, 20 }, strip, juce::Colour (0xffede9e9));
    EXPECT_NEAR (title.getCentreX(), 500, 8);

    // A second artifact of the preset tab, for comparison with the library picture.
    pressTab (content, 0);
    WidgetTest::writeArtifact (WidgetTest::snapshot (content), "LibraryWindow-presets.png");
}
