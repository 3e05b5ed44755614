// The section page over the editor panel, with a real processor whose output is an in-process
// port: each section's layout, clicks beside the page, values on opening and from events,
// edits on the wire, the cover over a larger editor and pictures of a few pages.
#include "adapter/ProcessorTestSupport.h"
#include "core/adapter/EditorSize.h"
#include "widgets/WidgetTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "widgets/Palette.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

using namespace WidgetTest;

namespace
{
    using Rect = juce::Rectangle<int>;

    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto middleButton = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);

    const juce::Colour amber = Palette::panelAmber;
    const juce::Colour sectionGrey (0xff3c4146);
    const juce::Colour outlineGrey (0xffaaaaaa);


    /** Stands in for MainComp: the editor panel and, above it, the page, both its children. */
    class FlashPanelTest : public ProcessorWithOutputTest
    {
    protected:
        void SetUp() override
        {
            ProcessorWithOutputTest::SetUp();

            if (HasFatalFailure())
                return;

            editor = std::make_unique<EditorPanel> (*processor);
            page = std::make_unique<FlashPanel> (*processor);
            owner.setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
            owner.setVisible (true);
            owner.addAndMakeVisible (*editor);
            owner.addChildComponent (*page);
            page->addChangeListener (&closings);

            state().eventHub().takeEvents();
            takeSentBytes (state().synthLink().ports());
        }

        void TearDown() override
        {
            page.reset();
            editor.reset();
        }

        /** The change messages the page sent since the last call, delivered now. */
        int deliveredClosings()
        {
            page->dispatchPendingMessages();
            return std::exchange (closings.count, 0);
        }

        /** What the owner's event consumer does with the parameter events queued so far. */
        void answerParameterEvents()
        {
            for (const auto event : state().eventHub().takeEvents())
            {
                if (const auto* changed = event.get<StateEvent::ParameterChanged>())
                {
                    editor->showParameterValue (changed->index, changed->value);
                    page->showParameterValue (changed->index, changed->value);
                }
            }
        }

        /** Resizes the owner as the editor window does, and the editor panel with it. */
        void resizeOwner (int width, int height)
        {
            owner.setSize (width, height);
            editor->setScale ((float) width / (float) EditorSize::unscaledWidth);
            editor->setBounds (0, 0, width, height);
        }

        QevCont& pageControl (int index)    { return *page->getControl (index); }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        juce::Component owner;
        std::unique_ptr<EditorPanel> editor;
        std::unique_ptr<FlashPanel> page;
        ChangeCounter closings;
    };
}

//==============================================================================
TEST_F (FlashPanelTest, BuildsItsOwnControlsInPageCoordinates)
{
    ASSERT_EQ (page->getNumControls(), numEditorControls);
    EXPECT_EQ (page->getBounds(), Rect (0, 0, 1191, 700));
    EXPECT_FALSE (page->isOpaque());
    EXPECT_FALSE (page->isOpen());
    EXPECT_FALSE (page->isRepaintEnabled());
    EXPECT_EQ (page->getShownSection(), 0);

    for (int i = 0; i < numEditorControls; ++i)
    {
        SCOPED_TRACE (i);
        const auto& control = pageControl (i);
        const auto& twin = *editor->getControl (i);

        EXPECT_NE (&control, &twin);
        EXPECT_EQ (control.getParentComponent(), page.get());
        EXPECT_FALSE (control.isVisible());
        EXPECT_TRUE (control.isOpaque());
        EXPECT_TRUE (control.fillBackground);
        EXPECT_EQ (control.backgroundColour, sectionGrey);
        EXPECT_EQ (control.section, twin.section);
        EXPECT_EQ (control.getParameterIndex(), twin.getParameterIndex());
        EXPECT_EQ (control.getLabel(), twin.getLabel());
        EXPECT_EQ (control.getMinimum(), twin.getMinimum());
        EXPECT_EQ (control.getMaximum(), twin.getMaximum());
        EXPECT_EQ (control.getKind(), twin.getKind());
        EXPECT_EQ (control.getValueTextKind(), twin.getValueTextKind());
        EXPECT_FLOAT_EQ (control.getScale(), 1.5f);
    }

    // Table row (x, y) lands at (x - frame x + 4, y - frame y - 14) on its page, then 1.5
    // times that, truncated.
    struct Case { int index; juce::Rectangle<float> geometry; Rect bounds; };

    const Case cases[] = {
        {  20, {   11,    26, 65, 64 }, {   16,    39,  97, 96 } },     // filter, frame (35, 165)
        {  24, {   11,    95, 65, 45 }, {   16,   142,  97, 67 } },
        {   0, {   11,    26, 65, 64 }, {   16,    39,  97, 96 } },     // oscillators, frame (35, 2)
        { 101, {  159,    11, 65, 64 }, {  238,    16,  97, 96 } },     // sequencer, frame (907, 2)
        {  96, {   76,    35, 45, 32 }, {  114,    52,  67, 48 } },     // push it, frame (1030, 165)
        {  57, {  420,    24, 65, 62 }, {  630,    36,  97, 93 } },     // LFO, frame (609, 491)
        { 107, { 1178, -2014, 110, 32 }, { 1767, -3021, 165, 48 } },   // no section: from the origin
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pageControl (c.index).getGeometry(), c.geometry) << c.index;
        EXPECT_EQ (pageControl (c.index).getBounds(), c.bounds) << c.index;
    }

    // The controls without a row still have nothing to show.
    for (const int empty : { 99, 100, 111, 114 })
        EXPECT_TRUE (pageControl (empty).getBounds().isEmpty()) << empty;
}

TEST_F (FlashPanelTest, EverySectionOpensWithItsOwnControlsAtThePageScale)
{
    struct Case
    {
        int section;
        const char* title;
        int pageX;
        float width, height;
        std::vector<int> shown;
    };

    const auto range = [] (int first, int last, std::vector<int> more = {})
    {
        std::vector<int> result;

        for (int i = first; i <= last; ++i)
            result.push_back (i);

        result.insert (result.end(), more.begin(), more.end());
        std::sort (result.begin(), result.end());
        return result;
    };

    // Centred in 1191 pixels: (1191 - 1.5 * (frame width + 5)) / 2, truncated.
    const Case cases[] = {
        { 0, "LOW PASS FILTER", 170, 850.5f, 238.5f, range (20, 31) },
        { 1, "AMP",             170, 850.5f, 238.5f, range (32, 41) },
        { 2, "ENVELOPE 3",      170, 850.5f, 238.5f, range (62, 70) },
        { 3, "MODULATORS",      441, 307.5f, 483.0f, range (71, 82) },
        { 4, "CONTROLS",        441, 307.5f, 483.0f, range (83, 92) },
        { 5, "LFO",             180, 831.0f, 238.5f, range (42, 61) },
        { 6, "SEQUENCER",       404, 382.5f, 238.5f, range (101, 106, { 15 }) },
        { 7, "OSCILLATORS",     119, 952.5f, 238.5f, range (0, 14, { 16, 17, 18, 19 }) },
        { 8, " PUSH IT!",       495, 199.5f, 217.5f, range (96, 98) },
        { 9, " ASSIGN",         495, 199.5f, 253.5f, range (93, 95) },
    };

    // Sections in an order where each page follows another, so what the last one showed
    // must go.
    for (const int n : { 0, 2, 7, 5, 6, 3, 4, 8, 9, 1, 0 })
    {
        const auto& c = cases[n];
        SCOPED_TRACE (c.title);
        ASSERT_TRUE (page->openSection (c.section, *editor));

        EXPECT_TRUE (page->isOpen());
        EXPECT_TRUE (page->isRepaintEnabled());
        EXPECT_EQ (page->getShownSection(), c.section);
        EXPECT_EQ (FlashPanel::getPageTitle (c.section), c.title);
        EXPECT_EQ (page->getPageArea(), juce::Rectangle<float> ((float) c.pageX, 100.0f, c.width, c.height));
        EXPECT_EQ (std::vector<int> (page->getShownControls().begin(), page->getShownControls().end()), c.shown);

        const auto& frame = kEditorSections[(size_t) c.section];

        for (int i = 0; i < numEditorControls; ++i)
        {
            const bool listed = std::find (c.shown.begin(), c.shown.end(), i) != c.shown.end();
            const auto& control = pageControl (i);
            EXPECT_EQ (control.isVisible(), listed) << i;

            if (! listed)
                continue;

            // Where the table puts it, moved onto the page and enlarged.
            const auto* row = findEditorControlSpec (i);
            ASSERT_NE (row, nullptr);
            const Rect expected ((int) ((float) c.pageX + (float) (row->x - frame.x + 4) * 1.5f),
                                 (int) (100.0f + (float) (row->y - frame.y - 14) * 1.5f),
                                 (int) ((float) row->width * 1.5f), (int) ((float) row->height * 1.5f));
            EXPECT_EQ (control.getBounds(), expected) << i;
            EXPECT_TRUE (page->getPageArea().contains (control.getBounds().toFloat())) << i;
        }

        // Sections 0..2 carry their envelope, enlarged, right of their controls.
        for (int e = 0; e < 3; ++e)
        {
            EXPECT_EQ (page->getEnvelope (e)->isVisible(), e == c.section) << e;

            if (e == c.section)
            {
                EXPECT_EQ (page->getEnvelope (e)->getBounds(), Rect (c.pageX + 495, 106, 339, 123));
                EXPECT_FLOAT_EQ (page->getEnvelope (e)->scale, 1.5f);
            }
        }
    }

    // Worked out by hand: the filter's frequency knob and the filter envelope.
    EXPECT_EQ (pageControl (20).getBounds(), Rect (186, 139, 97, 96));
    EXPECT_EQ (page->getEnvelope (0)->getBounds(), Rect (665, 106, 339, 123));
}

TEST_F (FlashPanelTest, ASectionOutsideTheTenIsRefused)
{
    ASSERT_TRUE (page->openSection (3, *editor));
    const auto area = page->getPageArea();
    const auto shown = page->getShownControls();
    pageControl (71).forgetShownValue();
    pageControl (71).setValue (5, "5");

    for (const int bad : { -1, 10, 11, 1000, std::numeric_limits<int>::min() })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (page->openSection (bad, *editor));
        EXPECT_FALSE (page->showSection (bad, 1191));

        EXPECT_TRUE (page->isOpen());
        EXPECT_EQ (page->getShownSection(), 3);
        EXPECT_EQ (page->getShownControls(), shown);
        EXPECT_EQ (page->getPageArea(), area);
        EXPECT_TRUE (pageControl (71).isVisible());
        EXPECT_EQ (pageControl (71).getShownValue(), 5);
        EXPECT_EQ (FlashPanel::getPageTitle (bad), juce::String());
        EXPECT_TRUE (FlashPanel::getPageFrame (bad).isEmpty());
    }

    EXPECT_EQ (deliveredClosings(), 0);

    // A closed page stays closed.
    page->close();
    EXPECT_EQ (deliveredClosings(), 1);
    EXPECT_FALSE (page->openSection (10, *editor));
    EXPECT_FALSE (page->isOpen());
    EXPECT_FALSE (page->isRepaintEnabled());
}

//==============================================================================
TEST_F (FlashPanelTest, ClicksBesideThePageCloseItAndClicksOnItDoNot)
{
    // The filter page in 1191 pixels spans x 170 .. 1020.5 and y 100 .. 338.5.
    struct Case { int x, y; bool closes; };

    const Case cases[] = {
        {  170, 200, false }, { 1020, 200, false }, { 600, 100, false }, { 600, 338, false },
        {  169, 200, true },  { 1021, 200, true },  { 600,  99, true },  { 600, 339, true },
        {  500, 110, false },     // on the title
        {  170, 100, false },     // the corner itself
        {    0,   0, true },  { 1190, 699, true },
    };

    for (const auto& c : cases)
    {
        for (const auto& mods : { leftButton, rightButton, middleButton })
        {
            SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y) + " " + juce::String (mods.getRawFlags()));
            ASSERT_TRUE (page->openSection (0, *editor));
            deliveredClosings();

            page->mouseDown (mouseAt (*page, (float) c.x, (float) c.y, mods));

            EXPECT_EQ (page->isOpen(), ! c.closes);
            EXPECT_EQ (page->isRepaintEnabled(), ! c.closes);
            EXPECT_EQ (deliveredClosings(), c.closes ? 1 : 0);

            // What the page showed stays for the next opening.
            EXPECT_EQ (page->getShownSection(), 0);
            EXPECT_TRUE (pageControl (20).isVisible());
        }
    }

    // Closing twice tells the owner once.
    ASSERT_TRUE (page->openSection (0, *editor));
    page->close();
    page->close();
    EXPECT_EQ (deliveredClosings(), 1);
}

TEST_F (FlashPanelTest, PopupClicksOnThePageDoNothing)
{
    ASSERT_TRUE (page->openSection (1, *editor));

    auto& knob = pageControl (33);
    knob.mouseDown (mouseAt (knob, 10.0f, 10.0f, rightButton));
    knob.mouseUp (mouseAt (knob, 10.0f, 10.0f, rightButton));

    auto& envelope = *page->getEnvelope (1);
    envelope.mouseDown (mouseAt (envelope, 100.0f, 60.0f, rightButton));
    envelope.dispatchPendingMessages();

    EXPECT_TRUE (page->isOpen());
    EXPECT_EQ (deliveredClosings(), 0);
    EXPECT_TRUE (takeSentBytes (state().synthLink().ports()).empty());
    EXPECT_TRUE (state().eventHub().takeEvents().empty());
}

//==============================================================================
TEST_F (FlashPanelTest, OpeningShowsTheEditorsValuesOfTheSection)
{
    // The editor panel shows a program; the closed page hears none of it.
    struct Value { int parameter, value, shown; };

    const Value filter[] = {
        { 20, 99, 99 }, { 21, 64, 64 }, { 24, 1, 1 }, { 25, 200, 200 },
        { 28, 10, 10 }, { 29, 20, 20 }, { 30, 64, 64 }, { 31, 200, 127 },
    };

    for (const auto& v : filter)
        editor->showParameterValue (v.parameter, v.value);

    editor->showParameterValue (33, 77);

    for (const auto& v : filter)
        EXPECT_NE (pageControl (v.parameter).getShownValue(), v.shown) << v.parameter;

    ASSERT_TRUE (page->openSection (0, *editor));

    for (const auto& v : filter)
    {
        EXPECT_EQ (pageControl (v.parameter).getShownValue(), v.shown) << v.parameter;
        EXPECT_EQ (pageControl (v.parameter).getValueText(), editor->getControl (v.parameter)->getValueText()) << v.parameter;
        EXPECT_FALSE (pageControl (v.parameter).isRepaintPending()) << v.parameter;
    }

    const auto& envelope = *page->getEnvelope (0);
    EXPECT_FLOAT_EQ (envelope.getValue (Envel::attack), 10.0f);
    EXPECT_FLOAT_EQ (envelope.getValue (Envel::decay), 20.0f);
    EXPECT_FLOAT_EQ (envelope.getValue (Envel::sustain), 64.0f);
    EXPECT_FLOAT_EQ (envelope.getValue (Envel::release), 127.0f);

    // Only the shown section is copied.
    EXPECT_NE (pageControl (33).getShownValue(), 77);

    // A value the page still shows from its last opening is drawn again all the same, and
    // a value that changed on the editor meanwhile is taken over.
    page->close();
    editor->showParameterValue (20, 40);
    pageControl (21).forgetShownValue();
    pageControl (21).setValue (64, "stale");
    ASSERT_TRUE (page->openSection (0, *editor));
    EXPECT_EQ (pageControl (20).getShownValue(), 40);
    EXPECT_EQ (pageControl (21).getValueText(), "64");

    // The amplifier page then shows the amplifier's values.
    ASSERT_TRUE (page->openSection (1, *editor));
    EXPECT_EQ (pageControl (33).getShownValue(), 77);
}

TEST_F (FlashPanelTest, AnOpenPageFollowsParameterEvents)
{
    ASSERT_TRUE (page->openSection (1, *editor));
    pageControl (20).forgetShownValue();
    pageControl (20).setValue (3, "3");

    struct Case { int parameter, value, shown; juce::String text; };

    const Case cases[] = {
        { 33, 90, 90, "90" },
        { 38, 200, 127, "127" },        // beyond the range: the nearest value, on the envelope too
        { 41, 0, 0, "0" },
        { 36, 12, 12, "12" },
    };

    for (const auto& c : cases)
    {
        page->showParameterValue (c.parameter, c.value);
        EXPECT_EQ (pageControl (c.parameter).getShownValue(), c.shown) << c.parameter;
        EXPECT_EQ (pageControl (c.parameter).getValueText(), c.text) << c.parameter;
    }

    EXPECT_FLOAT_EQ (page->getEnvelope (1)->getValue (Envel::sustain), 127.0f);
    EXPECT_FLOAT_EQ (page->getEnvelope (1)->getValue (Envel::attack), 12.0f);

    // Parameters of other sections, or of none, leave the page alone.
    for (const int other : { 20, 28, -1, 115, 136, 300 })
        page->showParameterValue (other, 50);

    EXPECT_EQ (pageControl (20).getShownValue(), 3);
    EXPECT_FLOAT_EQ (page->getEnvelope (0)->getValue (Envel::attack), 30.0f);

    // A new program: the shown section is drawn from the edit buffer, whatever it showed.
    juce::Array<juce::uint8> image;

    for (int i = 0; i < 256; ++i)
        image.add ((juce::uint8) (i % 100));

    page->refreshShownControls (image);
    EXPECT_EQ (pageControl (33).getShownValue(), 33);
    EXPECT_EQ (pageControl (38).getShownValue(), 38);
    EXPECT_FLOAT_EQ (page->getEnvelope (1)->getValue (Envel::sustain), 38.0f);
    EXPECT_EQ (pageControl (20).getShownValue(), 3);

    image.resize (35);      // past its end, bytes read as zero
    page->refreshShownControls (image);
    EXPECT_EQ (pageControl (34).getShownValue(), 34);
    EXPECT_EQ (pageControl (35).getShownValue(), 0);
}

TEST_F (FlashPanelTest, AClosedPageOnlyMarksWhatChangedAndDrawsItWhenItOpens)
{
    ASSERT_TRUE (page->openSection (1, *editor));
    page->close();

    page->showParameterValue (33, 55);
    EXPECT_EQ (pageControl (33).getShownValue(), 55);
    EXPECT_TRUE (pageControl (33).isRepaintPending());

    page->showParameterValue (39, 99);
    EXPECT_TRUE (page->getEnvelope (1)->isRepaintPending());

    editor->showParameterValue (33, 55);
    ASSERT_TRUE (page->openSection (1, *editor));
    EXPECT_FALSE (pageControl (33).isRepaintPending());
    EXPECT_FALSE (page->getEnvelope (1)->isRepaintPending());
}

//==============================================================================
TEST_F (FlashPanelTest, EditsOnThePageSendTheirNrpns)
{
    editor->showParameterValue (20, 50);
    editor->showParameterValue (24, 0);
    editor->showParameterValue (101, 200);
    editor->showParameterValue (103, 0);

    struct Case
    {
        const char* what;
        int section;
        int parameter;
        std::function<void (QevCont&)> gesture;
        int nrpn, value;
    };

    const Case cases[] = {
        { "filter frequency dragged right", 0, 20, [] (QevCont& c)
          {
              c.mouseDown (mouseAt (c, 40.0f, 40.0f));
              c.mouseDrag (mouseAt (c, 50.0f, 40.0f));
              c.mouseUp (mouseAt (c, 50.0f, 40.0f));
          }, 15, 60 },
        { "four-pole lamp pressed", 0, 24, [] (QevCont& c)
          {
              // The lamp spans 33 .. 63 on the enlarged switch.
              c.mouseDown (mouseAt (c, 48.0f, 20.0f));
              c.mouseUp (mouseAt (c, 48.0f, 20.0f));
          }, 19, 1 },
        { "tempo one step up", 6, 101, [] (QevCont& c)
          {
              c.mouseWheelMove (mouseAt (c, 40.0f, 40.0f), wheelDelta (0.5f));
          }, 91, 201 },
        { "arpeggiator mode chosen from its list", 6, 103, [] (QevCont& c)
          {
              c.applyValueMenuResult (5);
          }, 97, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (page->openSection (c.section, *editor));
        auto& control = pageControl (c.parameter);

        c.gesture (control);

        EXPECT_EQ (takeSentBytes (state().synthLink().ports()), nrpnMessages (c.nrpn, c.value));
        EXPECT_EQ (state().bankStore().pluginBank().getEditBufferByte (c.parameter), c.value);

        // The page follows when the edit comes back as an event, and so does the editor.
        EXPECT_NE (control.getShownValue(), c.value);
        answerParameterEvents();
        EXPECT_EQ (control.getShownValue(), c.value);
        EXPECT_EQ (editor->getControl (c.parameter)->getShownValue(), c.value);
        EXPECT_TRUE (page->isOpen());
        EXPECT_EQ (deliveredClosings(), 0);
    }
}

TEST_F (FlashPanelTest, DraggingAPageEnvelopeSendsWhatChanged)
{
    // Amplifier envelope: attack 10, decay 20, sustain 64, release 30. At 1.5 times, the
    // sustain segment runs from x 41 to 98 at y 68.7; 1.5 pixels of drag are one step.
    const int values[] = { 10, 20, 64, 30 };

    for (int stage = 0; stage < 4; ++stage)
        editor->showParameterValue (36 + stage, values[stage]);

    ASSERT_TRUE (page->openSection (1, *editor));
    auto& envelope = *page->getEnvelope (1);

    envelope.mouseDown (mouseAt (envelope, 68.0f, 69.0f));
    envelope.mouseDrag (mouseAt (envelope, 68.0f, 54.0f));
    envelope.dispatchPendingMessages();

    EXPECT_EQ (takeSentBytes (state().synthLink().ports()), nrpnMessages (35, 74));

    envelope.mouseDrag (mouseAt (envelope, 83.0f, 53.0f));
    envelope.dispatchPendingMessages();
    envelope.mouseUp (mouseAt (envelope, 83.0f, 53.0f));

    // Decay ten steps longer; sustain one more, the vertical step rounded from 16 pixels.
    auto expected = nrpnMessages (34, 30);
    const auto sustain = nrpnMessages (35, 75);
    expected.insert (expected.end(), sustain.begin(), sustain.end());
    EXPECT_EQ (takeSentBytes (state().synthLink().ports()), expected);

    answerParameterEvents();
    EXPECT_EQ (pageControl (37).getShownValue(), 30);
    EXPECT_EQ (pageControl (38).getShownValue(), 75);
    EXPECT_FLOAT_EQ (envelope.getValue (Envel::sustain), 75.0f);
    EXPECT_EQ (deliveredClosings(), 0);
}

//==============================================================================
TEST_F (FlashPanelTest, TheCoverFollowsTheOwnersSize)
{
    struct Case { int width, height; Rect cover; int section, pageX; };

    const Case cases[] = {
        { 1429, 1046, { 0, 0, 1429, 1046 }, 0, 289 },     // the largest window: covered whole
        { 1300,  760, { 0, 0, 1300,  760 }, 3, 496 },
        { 1191,  700, { 0, 0, 1191,  700 }, 0, 170 },
        { 1012,  595, { 0, 0, 1191,  700 }, 0,  80 },     // never smaller than the editor's own size
        {  452,  150, { 0, 0, 1191,  700 }, 7, -250 },    // wider than the window: it starts left of it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        resizeOwner (c.width, c.height);
        ASSERT_TRUE (page->openSection (c.section, *editor));

        EXPECT_EQ (page->getBounds(), c.cover);
        EXPECT_EQ (page->getPagePosition(), juce::Point<int> (c.pageX, 100));

        // The owner's far corner is the cover's: the editor beneath never sees a click
        // there. A click beside the page at the window's right edge closes it.
        EXPECT_EQ (owner.getComponentAt (juce::Point<int> (c.width - 1, c.height - 1)), page.get());
        page->mouseDown (mouseAt (*page, (float) c.width - 1.0f, 50.0f, rightButton));
        EXPECT_FALSE (page->isOpen());
        EXPECT_EQ (deliveredClosings(), 1);
    }

    // A window resized while the page is open keeps it covered and centred.
    resizeOwner (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
    ASSERT_TRUE (page->openSection (0, *editor));
    resizeOwner (1400, 900);
    EXPECT_EQ (page->getBounds(), Rect (0, 0, 1400, 900));
    EXPECT_EQ (page->getPagePosition(), juce::Point<int> (274, 100));
    EXPECT_EQ (pageControl (20).getBounds(), Rect (290, 139, 97, 96));
    EXPECT_EQ (page->getEnvelope (0)->getBounds(), Rect (769, 106, 339, 123));
    EXPECT_TRUE (page->isOpen());

    // A closed page follows the size too, and shows nothing of it.
    page->close();
    resizeOwner (1429, 1000);
    EXPECT_EQ (page->getBounds(), Rect (0, 0, 1429, 1000));
    EXPECT_FALSE (page->isOpen());
}

TEST_F (FlashPanelTest, OpeningBringsThePageAboveEveryOtherChild)
{
    // The keyboard drawer stays on top of the editor; the page must come above it.
    juce::Component drawer;
    drawer.setBounds (0, 500, 1191, 200);
    owner.addAndMakeVisible (drawer);
    drawer.setAlwaysOnTop (true);

    ASSERT_TRUE (page->openSection (0, *editor));
    EXPECT_EQ (owner.getIndexOfChildComponent (page.get()), owner.getNumChildComponents() - 1);
    EXPECT_EQ (owner.getComponentAt (juce::Point<int> (5, 650)), page.get());

    owner.removeChildComponent (&drawer);
}

//==============================================================================
TEST_F (FlashPanelTest, PicturesOfSectionPages)
{
    editor->refreshAllControls (state().bankStore().pluginBank().getEditBuffer());
    editor->getDisplay().setProgram (0, 0, 0, state().bankStore().pluginBank().getEditBufferName(), "- Not Assigned -");

    struct Case { int section; const char* file; };

    for (const auto& c : { Case { 0, "flash-filter.png" }, Case { 3, "flash-modulators.png" },
                           Case { 6, "flash-sequencer.png" }, Case { 7, "flash-oscillators.png" },
                           Case { 8, "flash-push-it.png" } })
    {
        ASSERT_TRUE (page->openSection (c.section, *editor));
        writeArtifact (snapshot (owner), c.file);
    }

    // The filter page, looked at closely.
    ASSERT_TRUE (page->openSection (0, *editor));
    const auto image = snapshot (owner);

    // The editor beneath is dimmed, not hidden: amber under translucent black.
    const auto dimmed = image.getPixelAt (603, 500);
    EXPECT_LT (channelDistance (dimmed, amber.interpolatedWith (juce::Colours::black, (float) 0x77 / 255.0f)), 4)
        << dimmed.toString();

    // The page's own grey, its light outline at the left edge, and its title from eight
    // enlarged pixels inside, with its baseline eighteen enlarged pixels down.
    EXPECT_EQ (image.getPixelAt (600, 115), sectionGrey);
    EXPECT_LT (channelDistance (image.getPixelAt (170, 250), outlineGrey), 60) << image.getPixelAt (170, 250).toString();

    const auto title = textBounds (image, { 172, 102, 300, 30 }, sectionGrey, juce::Colours::white);
    EXPECT_NEAR (title.getX(), 183, 2);
    EXPECT_NEAR (title.getBottom(), 127, 2);
    EXPECT_GE (title.getHeight(), 12);     // 21-pixel type: capitals half again as tall as the editor's

    // The enlarged knob draws inside its bounds; the envelope sits to the right.
    EXPECT_FALSE (inkBounds (image, { 186, 139, 97, 96 }, sectionGrey).isEmpty());
    EXPECT_FALSE (inkBounds (image, { 665, 106, 339, 123 }, sectionGrey).isEmpty());
}
