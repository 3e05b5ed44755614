// The message and text-entry overlay: layout, category box and answers.
#include "model/ProgramImage.h"
#include "widgets/TextInputCont.h"

#include "WidgetTestSupport.h"

#include <array>
#include <memory>

using namespace WidgetTest;

namespace
{
    // Writes every answer into a shared log as "<name>:<answer>".
    struct AnswerLog : public textmsgListener
    {
        // The log is held by reference, so it must outlive every listener that writes to it.
        AnswerLog (juce::String logName, juce::StringArray& sharedLog)
            : name (std::move (logName)), log (sharedLog) {}

        void firstAnswer() override    { add ("first"); }
        void middleAnswer() override   { add ("middle"); }
        void lastAnswer() override     { add ("last"); }

        void add (const char* what)
        {
            log.add (name + ":" + what);
        }

        juce::String name;
        juce::StringArray& log;
    };

    // A page that deletes its overlay from whichever answer it gets.
    struct DeletingPage : public textmsgListener
    {
        // Holds a reference to the test's owning pointer, so resetting it destroys the overlay
        // while one of its answers is still being delivered. calls shows that no second answer
        // arrives after that.
        explicit DeletingPage (std::unique_ptr<TextInputCont>& owned) : overlay (owned) {}

        void firstAnswer() override    { close(); }
        void middleAnswer() override   { close(); }
        void lastAnswer() override     { close(); }
        void close()                           { ++calls; overlay.reset(); }

        std::unique_ptr<TextInputCont>& overlay;
        int calls = 0;
    };

    // A page that asks its next question from the answer to the first one.
    struct AskingAgainPage : public textmsgListener
    {
        explicit AskingAgainPage (TextInputCont& d) : overlay (d) {}

        void firstAnswer() override
        {
            // Re-fills the overlay from inside its own answer. The empty middle caption hides the
            // NO button.
            overlay.showDialog ("Delete Lead ?", "", "CANCEL", "OK", "", -1);
        }

        void middleAnswer() override {}
        void lastAnswer() override {}

        TextInputCont& overlay;
    };

    // The preset page's rename: on OK it writes the typed name and the chosen category into
    // a program, the way the bank stores them.
    struct RenamingPage : public textmsgListener
    {
        // The program is zeroed so that every byte the rename does not write has a known value.
        explicit RenamingPage (TextInputCont& d) : overlay (d) { program.fill (0); }

        void firstAnswer() override
        {
            ++answers;
            ProgramImage::writeName (program.data(), program.size(), overlay.textEditor.getText());
            // The category is cast to one byte. The test only stores values chosen from the menu.
            program[ProgramImage::categoryIndex] = (juce::uint8) overlay.category;
        }

        void middleAnswer() override {}
        void lastAnswer() override {}

        TextInputCont& overlay;
        std::array<juce::uint8, ProgramImage::size> program;
        int answers = 0;
    };

    struct TextChangeCounter : public juce::TextEditor::Listener
    {
        void textEditorTextChanged (juce::TextEditor&) override  { ++count; }
        int count = 0;
    };

    // Searches only the overlay's direct children and returns nullptr when no button has that id.
    LibBut* buttonOf (TextInputCont& overlay, int id)
    {
        for (auto* child : overlay.getChildren())
            if (auto* button = dynamic_cast<LibBut*> (child); button != nullptr && button->getId() == id)
                return button;

        return nullptr;
    }

    // Returns the first Label child, which these tests treat as the title.
    juce::Label* titleOf (TextInputCont& overlay)
    {
        for (auto* child : overlay.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // Presses at (50, 17), the middle of a 100 x 34 button; the answer is expected on the press. A
    // failed ASSERT returns only from this helper, not from the test.
    void press (TextInputCont& overlay, int buttonId)
    {
        auto* button = buttonOf (overlay, buttonId);
        ASSERT_NE (button, nullptr);
        button->mouseDown (mouseAt (*button, 50, 17));
    }

    void type (juce::TextEditor& editor, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            editor.keyPressed (juce::KeyPress ((int) *p, juce::ModifierKeys(), *p));
    }

    class TextInputContTest : public WidgetFixture {};
}

TEST_F (TextInputContTest, StartsAsAnEmptyQuestionWithOnlyOK)
{
    TextInputCont overlay;

    // A new overlay asks nothing, with category -1 and therefore no category box. Only OK (1201)
    // is visible; Cancel is 1202 and NO is 1200.
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
    EXPECT_EQ (overlay.category, -1);
    EXPECT_FALSE (overlay.isCategoryShown());
    EXPECT_TRUE (overlay.textEditor.isVisible());
    EXPECT_FALSE (overlay.textEditor.isMultiLine());
    EXPECT_FALSE (overlay.textEditor.isReadOnly());

    const std::tuple<int, const char*, bool> buttons[] = { { 1201, "OK", true }, { 1202, "Cancel", false }, { 1200, "NO", false } };

    for (const auto& [id, caption, visible] : buttons)
    {
        auto* button = buttonOf (overlay, id);
        ASSERT_NE (button, nullptr) << id;
        EXPECT_EQ (button->getCaption(), caption);
        EXPECT_EQ (button->isVisible(), visible) << id;
    }
}

TEST_F (TextInputContTest, LayoutFollowsTheWidthTheCategoryBoxAndTheMiddleButton)
{
    struct Case
    {
        int width, category;
        const char *last, *first, *middle;
        int editorX, buttonsY, firstX, middleX, lastX;   // -1: hidden
    };

    // The editor is centred at x (width - 280) / 2, which gives 110, 160 and 53 / 2 = 26. A
    // category box moves the button row from 116 to 136. At width 500, three buttons sit 120 apart
    // at 80, 200 and 320. Two sit at 140 and 260, which is 110 left and 10 right of the centre
    // 250. A lone first button keeps its two-button place of 190 at width 600. At width 333 the
    // first of three buttons lands at -3, past the left edge.
    const Case cases[] = {
        { 500, 0,  "CANCEL", "YES", "NO", 110, 136, 80,  200, 320 },
        { 500, -1, "CANCEL", "OK",  "",   110, 116, 140, -1,  260 },
        { 600, 3,  "",       "OK",  "",   160, 136, 190, -1,  -1 },
        // Odd and narrow widths: every division truncates toward zero.
        { 333, -1, "CANCEL", "YES", "NO", 26,  116, -3,  117, 237 },
        { 333, 7,  "CANCEL", "OK",  "",   26,  136, 56,  -1,  176 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " " + juce::String (c.category) + " " + c.middle);
        TextInputCont overlay;
        overlay.setSize (c.width, 400);
        // The captions are passed in the order last, first, middle, so c.last becomes button 1202,
        // c.first button 1201 and c.middle button 1200.
        overlay.showDialog ("Question", "", c.last, c.first, c.middle, c.category);

        EXPECT_EQ (overlay.textEditor.getBounds(), juce::Rectangle<int> (c.editorX, 64, 280, 24));
        EXPECT_EQ (titleOf (overlay)->getBounds(), juce::Rectangle<int> (20, 24, c.width - 40, 30));
        EXPECT_EQ (overlay.isCategoryShown(), c.category >= 0);
        // The category box rectangle is placed below the editor even when the box is not shown.
        EXPECT_EQ (overlay.getCategoryBox(), juce::Rectangle<int> (c.editorX, 94, 280, 30));

        const std::pair<int, int> placed[] = { { 1201, c.firstX }, { 1200, c.middleX }, { 1202, c.lastX } };

        for (const auto& [id, x] : placed)
        {
            auto* button = buttonOf (overlay, id);
            EXPECT_EQ (button->isVisible(), x != -1) << id;

            if (x != -1)
            {
                EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (x, c.buttonsY, 100, 34)) << id;
            }
        }
    }
}

TEST_F (TextInputContTest, HiddenFirstButtonKeepsItsPlaceAndHiddenMiddleButtonIsNotMoved)
{
    TextInputCont overlay;
    overlay.setSize (500, 400);
    overlay.showDialog ("Three", "", "CANCEL", "YES", "NO", -1);
    EXPECT_EQ (buttonOf (overlay, 1200)->getBounds(), juce::Rectangle<int> (200, 116, 100, 34));

    // The message "already exists" shows only a middle button; then a two-button question.
    overlay.showDialog ("Only middle", "", "", "", "OK", 3);
    // The hidden first button keeps the x of 80 from the three-button layout but takes the new row
    // y of 136 that the category box brings.
    EXPECT_EQ (buttonOf (overlay, 1201)->getBounds(), juce::Rectangle<int> (80, 136, 100, 34));
    EXPECT_FALSE (buttonOf (overlay, 1201)->isVisible());

    overlay.showDialog ("Two", "", "CANCEL", "OK", "", -1);
    // The now-hidden middle button stays where the previous dialog put it, in row 136, while the
    // visible first button moves to the two-button place in row 116.
    EXPECT_EQ (buttonOf (overlay, 1200)->getBounds(), juce::Rectangle<int> (200, 136, 100, 34));
    EXPECT_EQ (buttonOf (overlay, 1201)->getBounds(), juce::Rectangle<int> (140, 116, 100, 34));
}

TEST_F (TextInputContTest, ShowDialogFillsTitleTextCategoryAndCaptions)
{
    struct Case { int category; bool shown; const char* text; };
    // Negative categories hide the box. 0 shows the not-assigned text. A non-negative number past
    // the last name still shows the box, but with no text.
    const Case cases[] = { { -1, false, "" },
                           { -7, false, "" },
                           { 0, true, "- Not Assigned -" },
                           { 25, true, kSoundCategories[25] },
                           { 26, true, "" },
                           { 30, true, "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.category);
        TextInputCont overlay;
        // Both are hidden first, so the checks below show that showDialog does not make either
        // visible.
        overlay.setVisible (false);
        overlay.textEditor.setVisible (false);
        TextChangeCounter textChanges;
        overlay.textEditor.addListener (&textChanges);

        overlay.showDialog ("Rename Lead:", "Lead            ", "CANCEL", "OK", "", c.category);

        EXPECT_EQ (titleOf (overlay)->getText(), "Rename Lead:");
        EXPECT_EQ (overlay.textEditor.getText(), "Lead            ");
        EXPECT_EQ (overlay.category, c.category);
        EXPECT_EQ (overlay.isCategoryShown(), c.shown);

        if (c.shown)
        {
            EXPECT_EQ (overlay.getCategoryText(), c.text);
        }

        // Showing is left to the owner, and the editor announces its new text.
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_FALSE (overlay.textEditor.isVisible());
        // The editor sends its change notice through the message queue, so it is counted only
        // after dispatching. The new text causes exactly one notice.
        MessagePump::dispatchPending();
        EXPECT_EQ (textChanges.count, 1);
        // Removed before textChanges goes out of scope, which happens before the overlay is
        // destroyed.
        overlay.textEditor.removeListener (&textChanges);
    }
}

TEST_F (TextInputContTest, EmptyCaptionHidesAButtonAndKeepsItsCaption)
{
    TextInputCont overlay;
    overlay.showDialog ("Append Programs?", "", "CANCEL", "YES", "NO", -1);
    // All three captions are empty, so all three buttons are hidden while their captions from the
    // previous dialog stay.
    overlay.showDialog ("Delete Lead ?", "", "", "", "", -1);

    for (const auto& [id, caption] : { std::pair<int, const char*> { 1201, "YES" }, { 1200, "NO" }, { 1202, "CANCEL" } })
    {
        EXPECT_FALSE (buttonOf (overlay, id)->isVisible()) << id;
        EXPECT_EQ (buttonOf (overlay, id)->getCaption(), caption);
    }

    // Non-empty captions show the buttons again and replace their text.
    overlay.showDialog ("Delete Lead ?", "", "CANCEL", "OK", "", -1);
    EXPECT_EQ (buttonOf (overlay, 1201)->getCaption(), "OK");
    EXPECT_TRUE (buttonOf (overlay, 1201)->isVisible());
    EXPECT_TRUE (buttonOf (overlay, 1202)->isVisible());
}

TEST_F (TextInputContTest, EachAnswerReachesEachListenerOnceLastAddedFirst)
{
    juce::StringArray log;
    AnswerLog a ("A", log), b ("B", log);
    TextInputCont overlay;
    overlay.addListener (&a);
    overlay.addListener (&b);
    // Adding a listener a second time must not make it hear answers twice, and the log below has
    // one entry per listener per answer.
    overlay.addListener (&a);
    overlay.setVisible (true);

    overlay.showDialog ("Save the Current Library?", "", "CANCEL", "YES", "NO", -1);
    // 1201 gives the first answer, 1200 the middle one and 1202 the last one. B, added last, hears
    // each answer before A.
    press (overlay, 1201);
    press (overlay, 1200);
    press (overlay, 1202);

    overlay.showDialog ("Program name:", "Lead", "CANCEL", "OK", "", 4);
    press (overlay, 1201);

    // Buttons that are not the overlay's give no answer.
    LibBut stranger ("DELETE", 1204);
    // The overlay reports an answer only for its own buttons, even when another button's click is
    // passed straight to it.
    overlay.buttonClicked (&stranger, 1204);

    EXPECT_EQ (log, juce::StringArray ({ "B:first", "A:first", "B:middle", "A:middle",
                                         "B:last", "A:last", "B:first", "A:first" }));
    // Answering does not hide the overlay; closing it is left to the listeners.
    EXPECT_TRUE (overlay.isVisible());
}

TEST_F (TextInputContTest, TheOtherListenersHearTheAnswerWhenOneAsksAgain)
{
    juce::StringArray log;
    AnswerLog laterListener ("A", log);
    TextInputCont overlay;
    AskingAgainPage page (overlay);
    overlay.addListener (&laterListener);
    // Added last, so the page hears the answer first. It then re-fills the overlay before A hears
    // the same answer.
    overlay.addListener (&page);

    overlay.showDialog ("Append Programs?", "", "CANCEL", "YES", "NO", -1);
    press (overlay, 1201);

    EXPECT_EQ (log, juce::StringArray ({ "A:first" }));
    EXPECT_EQ (titleOf (overlay)->getText(), "Delete Lead ?");
    EXPECT_FALSE (buttonOf (overlay, 1200)->isVisible());
}

TEST_F (TextInputContTest, OverlayDeletedFromItsOwnAnswerIsNotTouchedAgain)
{
    // Run under AddressSanitizer: any read of the deleted overlay or its button fails here.
    for (const int id : { 1201, 1200, 1202 })
    {
        for (const bool deleterCalledFirst : { true, false })
        {
            SCOPED_TRACE (juce::String (id) + (deleterCalledFirst ? " deleter first" : " deleter last"));
            juce::StringArray log;
            AnswerLog other ("other", log);
            auto overlay = std::make_unique<TextInputCont>();
            DeletingPage page (overlay);

            // Listeners hear answers last-added first. So the deleter hears first when it is added
            // second, and the other listener is then never reached.
            if (deleterCalledFirst)
            {
                overlay->addListener (&other);
                overlay->addListener (&page);
            }
            else
            {
                overlay->addListener (&page);
                overlay->addListener (&other);
            }

            overlay->showDialog ("Append Programs?", "", "CANCEL", "YES", "NO", -1);
            auto* button = buttonOf (*overlay, id);
            // The button pressed here is destroyed inside this call, together with its overlay.
            button->mouseDown (mouseAt (*button, 50, 17));

            EXPECT_EQ (overlay, nullptr);
            EXPECT_EQ (page.calls, 1);
            // When the deleter is added first it is called last, after the other listener has
            // logged its one answer.
            EXPECT_EQ (log.size(), deleterCalledFirst ? 0 : 1);
        }
    }
}

TEST_F (TextInputContTest, ChosenCategoryReplacesTheGivenOneAndDismissingKeepsIt)
{
    struct Case { int given; int menuResult; int category; const char* text; };
    // A menu result of 0 is a dismissal and keeps the given category, even an out-of-range 30 with
    // no name. Item n chooses category n - 1, so 1 gives 0 and 26 gives 25. 27 has no item and
    // leaves 2 as it was.
    const Case cases[] = { { 30, 0, 30, "" },                      // dismissed: a category of 30 comes back as 30
                           { 30, 1, 0, "- Not Assigned -" },
                           { 2, 26, 25, kSoundCategories[25] },
                           { 2, 0, 2, kSoundCategories[2] },
                           { 2, 27, 2, kSoundCategories[2] } };    // no such item

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.given) + " " + juce::String (c.menuResult));
        juce::StringArray log;
        AnswerLog listener ("A", log);
        TextInputCont overlay;
        overlay.addListener (&listener);
        overlay.showDialog ("Program name:", "Lead", "CANCEL", "OK", "", c.given);

        overlay.chooseCategory (c.menuResult);

        EXPECT_EQ (overlay.category, c.category);
        EXPECT_EQ (overlay.getCategoryText(), c.text);
        // Choosing a category gives no answer to the listeners.
        EXPECT_TRUE (log.isEmpty());
    }
}

TEST_F (TextInputContTest, KeysGiveNoAnswer)
{
    juce::StringArray log;
    AnswerLog listener ("A", log);
    TextInputCont overlay;
    overlay.addListener (&listener);
    overlay.showDialog ("Program name:", "Lead", "CANCEL", "OK", "", 0);

    for (const auto& key : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey) })
    {
        // The overlay does not consume Return or Escape, and the editor ignores them too. Neither
        // key answers the dialog or changes the text.
        EXPECT_FALSE (overlay.keyPressed (key));
        overlay.textEditor.keyPressed (key);
    }

    MessagePump::dispatchPending();
    EXPECT_TRUE (log.isEmpty());
    EXPECT_EQ (overlay.textEditor.getText(), "Lead");
}

TEST_F (TextInputContTest, TypedNamesReachTheProgramByTheNameRules)
{
    // The overlay takes any text; the page that stores it cuts it to 16 characters, pads it
    // with spaces and stores characters outside 20..159 as spaces.
    struct Case { const char* typed; const char* stored; };
    const Case cases[] = { { "Pad", "Pad             " },
                           { "Sequenced Bass Line", "Sequenced Bass L" },
                           { "Saw\xc3\xa9 Lead \xe2\x82\xac Long Tail", "Saw  Lead   Long" } };

    for (const auto& c : cases)
    {
        const auto typed = juce::String::fromUTF8 (c.typed);
        SCOPED_TRACE (typed);
        TextInputCont overlay;
        RenamingPage page (overlay);
        overlay.addListener (&page);
        overlay.showDialog ("Program name:", "", "CANCEL", "OK", "", 0);

        type (overlay.textEditor, typed);
        // Menu item 9 means category 8, the value checked in the stored program byte below.
        overlay.chooseCategory (9);
        EXPECT_EQ (overlay.textEditor.getText(), typed);
        press (overlay, 1201);

        ASSERT_EQ (page.answers, 1);
        // Reads exactly nameLength bytes at nameIndex, so the check sees the padding the page
        // wrote as well as the name.
        const auto name = juce::String (reinterpret_cast<const char*> (page.program.data() + ProgramImage::nameIndex),
                                        (size_t) ProgramImage::nameLength);
        EXPECT_EQ (name, c.stored);
        EXPECT_EQ (page.program[ProgramImage::categoryIndex], 8);
    }
}

TEST_F (TextInputContTest, PaintsTheBackgroundAndTheCategoryBoxWithItsName)
{
    const juce::Colour background (0xff191919), boxColour (0xff272527), textColour (0xfff2f0f0);

    TextInputCont overlay;
    overlay.setSize (500, 400);
    overlay.textEditor.setVisible (false);
    // At width 500, the category box covers x 110..389 and y 94..123. The probes below test its
    // corners from inside and the pixels just left of, right of and below it.
    overlay.showDialog ("Program name:", "", "CANCEL", "OK", "", 0);
    auto image = snapshot (overlay);

    EXPECT_EQ (image.getPixelAt (5, 5), background);
    EXPECT_EQ (image.getPixelAt (109, 100), background);
    EXPECT_EQ (image.getPixelAt (110, 94), boxColour);
    EXPECT_EQ (image.getPixelAt (389, 123), boxColour);
    EXPECT_EQ (image.getPixelAt (390, 100), background);
    EXPECT_EQ (image.getPixelAt (200, 124), background);

    const auto ink = textBounds (image, overlay.getCategoryBox(), boxColour, textColour);
    ASSERT_FALSE (ink.isEmpty());
    // The category name is centred in its box, at (110 + 140, 94 + 15) = (250, 109).
    EXPECT_NEAR (ink.getCentreX(), 250, 2);
    EXPECT_NEAR (ink.getCentreY(), 109, 2);

    // The title in white, centred over the whole width.
    const auto title = textBounds (image, { 20, 24, 460, 30 }, background, juce::Colour (0xffffffff));
    ASSERT_FALSE (title.isEmpty());
    EXPECT_NEAR (title.getCentreX(), 250, 2);

    // Without the box its area is plain background (the editor is hidden).
    overlay.showDialog ("Delete Lead ?", "", "CANCEL", "OK", "", -1);
    image = snapshot (overlay);
    // With a zero tolerance, any pixel in the former box area that differs from the background
    // would count as ink.
    EXPECT_TRUE (inkBounds (image, { 110, 90, 280, 26 }, background, 0).isEmpty());
}
