// The category buttons of the library page and their count labels.
#include "library/CatContainer.h"

#include "widgets/WidgetTestSupport.h"

using WidgetTest::mouseAt;

namespace
{
    // Each callback adds "name:category" or "name:all" to a log shared by every recorder in the
    // test. One log therefore shows the order across listeners, for example "second:5" and then
    // "first:5".
    struct CategoryRecorder : public CatListener
    {
        CategoryRecorder (juce::String recorderName, juce::StringArray& sharedLog)
            : name (std::move (recorderName)), log (sharedLog) {}

        void categorySelected (int category) override   { log.add (name + ":" + juce::String (category)); }
        void listAllSelected() override                 { log.add (name + ":all"); }

        juce::String name;
        juce::StringArray& log;
    };

    class CatContainerTest : public WidgetTest::WidgetFixture
    {
    protected:
        // The button is pressed and released at (50, 9), inside its 100 by 18 bounds.
        // dispatchPendingMessages then delivers the button's pending change message right away, so
        // the container's listeners have run before the test reads the log.
        void click (int index)
        {
            auto& button = *container.getButton (index);
            button.mouseDown (mouseAt (button, 50, 9));
            button.mouseUp (mouseAt (button, 50, 9));
            button.dispatchPendingMessages();
        }

        CatContainer container;
    };
}

TEST_F (CatContainerTest, ButtonsStandInFourColumnsWithLabelsUnderThem)
{
    // Each button is 100 by 18 with its label of the same size right below it. Columns step by 110
    // and rows by 46 (18 + 18 + 10). For example, index 13 is in row 13 / 4 = 3 and column 13 % 4
    // = 1, giving (110, 138). Index 26 is the exception: it sits at x 330, not 220, because the
    // third place of the bottom row is left empty.
    struct Case { int index; const char* caption; int x, y; };
    const Case cases[] = {
        { 0, "-----", 0, 0 },
        { 1, "Keys", 110, 0 },
        { 3, "Strings", 330, 0 },
        { 4, "Soft Lead", 0, 46 },
        { 13, "Instruments", 110, 138 },
        { 22, "Noise", 220, 230 },
        { 23, "Sound FX", 330, 230 },
        { 24, "Pads", 0, 276 },
        { 25, "Arpeggiator", 110, 276 },
        { 26, "LIST ALL", 330, 276 },
    };

    // 54 is one button and one label for each index from 0 to 26.
    ASSERT_EQ (container.getNumChildComponents(), 54);

    for (const auto& t : cases)
    {
        // Tags any failure in the loop with the index of the case.
        SCOPED_TRACE (t.index);
        const auto& button = *container.getButton (t.index);
        EXPECT_EQ (button.caption, t.caption);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (t.x, t.y, 100, 18));
        EXPECT_EQ (container.getLabel (t.index)->getBounds(), juce::Rectangle<int> (t.x, t.y + 18, 100, 18));
        EXPECT_TRUE (button.isVisible());
        EXPECT_TRUE (button.faceImage.isValid());
    }

    // Nothing stands in the bottom row's third place.
    const juce::Rectangle<int> emptyPlace (220, 276, 100, 36);

    // The empty place is 36 high, which covers both a button and its label, so no button and no
    // label may reach into it.
    for (int i = 0; i < CatContainer::numButtons; ++i)
    {
        EXPECT_FALSE (container.getButton (i)->getBounds().intersects (emptyPlace)) << i;
        EXPECT_FALSE (container.getLabel (i)->getBounds().intersects (emptyPlace)) << i;
    }
}

// first is added twice, yet each click reaches it only once. second, added after first, is called
// before it.
TEST_F (CatContainerTest, ClickingAButtonReportsItsCategoryOrListAllToEachListenerLastAddedFirst)
{
    juce::StringArray log;
    CategoryRecorder first ("first", log), second ("second", log);
    container.addListener (&first);
    container.addListener (&second);
    container.addListener (&first);

    for (int i = 0; i < CatContainer::numButtons; ++i)
    {
        click (i);
        // The LIST ALL button reports listAllSelected instead of a category number. Every other
        // index reports itself.
        const auto heard = i == CatContainer::listAllIndex ? juce::String ("all") : juce::String (i);
        const juce::StringArray expected { "second:" + heard, "first:" + heard };
        EXPECT_EQ (log, expected) << i;
        log.clear();
    }

    // A change message from anything but its buttons is not a click.
    juce::ChangeBroadcaster stranger;
    // The container only reacts to change messages from its own buttons. A foreign broadcaster and
    // a null pointer both leave the log empty.
    container.changeListenerCallback (&stranger);
    container.changeListenerCallback (nullptr);
    EXPECT_TRUE (log.isEmpty());

    container.removeListener (&second);
    // Index 26 is LIST ALL, so the one remaining listener logs "first:all".
    click (26);
    EXPECT_EQ (log, juce::StringArray ({ "first:all" }));
}

TEST_F (CatContainerTest, AListenerMayTakeListenersOffTheListDuringAClick)
{
    juce::StringArray log;
    CategoryRecorder first ("first", log), second ("second", log);

    // The last added hears the click first and takes others off the list, itself included.
    struct Remover : public CatListener
    {
        Remover (CatContainer& c, juce::StringArray& l) : container (c), log (l) {}

        void categorySelected (int category) override
        {
            log.add ("remover:" + juce::String (category));

            for (auto* listener : toRemove)
                container.removeListener (listener);
        }

        void listAllSelected() override {}

        CatContainer& container;
        juce::StringArray& log;
        juce::Array<CatListener*> toRemove;
    } remover (container, log);

    struct Case { const char* what; juce::Array<CatListener*> toRemove; juce::StringArray heard; };
    // The call order is remover, second, first. A listener removed before its turn is skipped.
    // Remover removing itself changes nothing, because its own call is already under way, so all
    // three are heard.
    const Case cases[] = {
        { "the next one",   { &second },   { "remover:5", "first:5" } },
        { "the last one",   { &first },    { "remover:5", "second:5" } },
        { "both others",    { &second, &first }, { "remover:5" } },
        { "itself",         { &remover },  { "remover:5", "second:5", "first:5" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        container.addListener (&first);
        container.addListener (&second);
        container.addListener (&remover);
        remover.toRemove = c.toRemove;

        // Nobody is called twice, and nobody after being taken off.
        click (5);
        EXPECT_EQ (log, c.heard);
        log.clear();

        // Every listener is removed again after each case, even ones the case already removed, so
        // the next case starts from an empty list.
        for (auto* listener : { static_cast<CatListener*> (&first), static_cast<CatListener*> (&second),
                                static_cast<CatListener*> (&remover) })
            container.removeListener (listener);
    }
}

TEST_F (CatContainerTest, LabelsShowCountsAndTheLibrarySize)
{
    // A count of 0 shows an empty label, not "0". Index 26 is LIST ALL and -1 is out of range, so
    // both are ignored.
    container.showCategoryCount (3, 12);
    container.showCategoryCount (4, 0);
    container.showCategoryCount (26, 5);        // not a category: "LIST ALL" keeps its text
    container.showCategoryCount (-1, 5);
    // The library size goes into the LIST ALL label as "Size: 40", replacing the category count
    // that was sent to index 26.
    container.showLibrarySize (40);

    EXPECT_EQ (container.getLabel (3)->text, "12");
    EXPECT_EQ (container.getLabel (4)->text, "");
    EXPECT_EQ (container.getLabel (26)->text, "Size: 40");
    // The container does not consume key presses.
    EXPECT_FALSE (container.keyPressed (juce::KeyPress ('a')));
}

TEST_F (CatContainerTest, LooksLikeABlockOfCategoryButtons)
{
    // Every third category gets a count of 0 and so shows no text. The rest show twice their
    // index, for example "2" under button 1.
    for (int i = 0; i < 26; ++i)
        container.showCategoryCount (i, i % 3 == 0 ? 0 : i * 2);

    container.showLibrarySize (123);

    const auto image = WidgetTest::snapshot (container);
    WidgetTest::writeArtifact (image, "CategoryButtons.png");

    // 440 by 380 matches the bounds the library page gives this container.
    const juce::Colour background (0xff373535);
    ASSERT_EQ (image.getWidth(), 440);
    ASSERT_EQ (image.getHeight(), 380);

    // The empty place and the area below the last labels show the background only.
    EXPECT_TRUE (WidgetTest::inkBounds (image, { 220, 276, 100, 36 }, background, 8).isEmpty());
    EXPECT_TRUE (WidgetTest::inkBounds (image, { 0, 312, 440, 68 }, background, 8).isEmpty());
    EXPECT_TRUE (WidgetTest::inkBounds (image, { 430, 0, 10, 380 }, background, 8).isEmpty());

    // Buttons draw their face; a caption sits in the middle of its button.
    EXPECT_GT (WidgetTest::channelDistance (image.getPixelAt (50, 2), background), 20);
    // The LIST ALL button spans x 330 to 430, so its black caption is centred at 380. The button's
    // own colour at (333, 285) serves as the backdrop.
    const auto caption = WidgetTest::textBounds (image, { 330, 276, 100, 18 }, image.getPixelAt (333, 285), juce::Colours::black);
    ASSERT_FALSE (caption.isEmpty());
    EXPECT_NEAR (caption.getCentreX(), 380, 3);

    // Count labels: white text centred under their button, nothing for a count of 0.
    const auto count = WidgetTest::textBounds (image, { 110, 18, 100, 18 }, background, juce::Colours::white);
    ASSERT_FALSE (count.isEmpty());
    EXPECT_NEAR (count.getCentreX(), 160, 3);
    EXPECT_TRUE (WidgetTest::textBounds (image, { 0, 18, 100, 18 }, background, juce::Colours::white).isEmpty());
}
