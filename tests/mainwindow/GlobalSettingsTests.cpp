// The global settings panel: the table and its texts, editing each kind of control with the
// mouse, the wheel and the value list, the NRPNs on the wire, painting and the close box.
#include "mainwindow/SettingsPanelTestSupport.h"

#include "mainwindow/Global_Container.h"
#include "resources/EmbeddedImages.h"
#include "support/TestSynthesizer.h"
#include "support/TestSynthesizerLink.h"

using namespace SettingsPanelTest;
using WidgetTest::mouseAt;

namespace
{
    // Rows by what they are on the synth.
    constexpr int coarseRow = 0, fineRow = 1, channelRow = 2, paramSendRow = 4, controllerRow = 6,
                  pedalRow = 14, velocityCurveRow = 17;

    // Each test gets a fresh state and a Global_Container placed at the bounds it has in the
    // editor; values are written into the settings store and read back from it, and every NRPN
    // sent goes to the fixture's backend, where takeSent collects it.
    class GlobalSettings : public Fixture
    {
    protected:
        // Every control's menu presenter is swapped for the scripted one, so that value lists are
        // recorded and answered by the test instead of being shown on screen.
        void SetUp() override
        {
            Fixture::SetUp();
            makeState();
            panel = std::make_unique<Global_Container> (*synthGlobals);
            panel->setBounds (38, 285, 750, 310);

            for (int row = 0; row < numGlobalSettings; ++row)
                control (row).menuPresenter = menus.presenter();
        }

        // The control is taken from the panel by row, so these tests drive the same objects the
        // panel lays out.
        GlbCont& control (int row)          { return *panel->getControl (row); }
        // The value is read from the settings store, not from the control, so each check sees what
        // was stored after the edit.
        int stored (int row) const          { return state->settingsStore().getGlobalParam (row); }
        void store (int row, int value)     { state->settingsStore().setGlobalParam (row, value); }

        // Only deltaY is set; every other field stays zero-initialised.
        static juce::MouseWheelDetails wheel (float deltaY)
        {
            juce::MouseWheelDetails w {};
            w.deltaY = deltaY;
            return w;
        }

        std::unique_ptr<Global_Container> panel;
    };
} // namespace

//==============================================================================
TEST (GlobalSettingsTable, ValueTextsAndNumbersForWhatAKindDoesNotName)
{
    // Kind 1 shows the value less 12 (0 gives "-12") and kind 2 the value less 50. A value that
    // its kind has no name for falls back to its number, except kind 3, where 17, 255 and -1 give
    // an empty text. Unknown kind 99 also prints the number.
    struct Case { int kind; int value; const char* text; };
    const Case cases[] = {
        { 1, 0, "-12" }, { 1, 12, "0" }, { 1, 24, "12" },
        { 2, 0, "-50" }, { 2, 100, "50" },
        { 3, 0, "ALL CHANNELS" }, { 3, 1, "CHANNEL 1" }, { 3, 16, "CHANNEL 16" }, { 3, 17, "" }, { 3, 255, "" }, { 3, -1, "" },
        { 4, 0, "INTERNAL" }, { 4, 3, "EXT + SEND" }, { 4, 4, "4" },
        { 6, 0, "NRPN" }, { 6, 2, "OFF" }, { 6, 3, "3" },
        { 7, 0, "ALL" }, { 7, 3, "OFF" }, { 7, 4, "4" },
        { 8, 0, "OFF" }, { 8, 1, "ON" }, { 8, 2, "2" }, { 8, -1, "-1" },
        { 10, 0, "MIDI OUT" }, { 10, 1, "MIDI THRU" }, { 10, 2, "2" },
        { 11, 2, "JUMP" }, { 11, 3, "3" },
        { 12, 0, "FOOT CNTRL" }, { 12, 5, "LP F. HALFf" }, { 12, 6, "6" },
        { 16, 1, "MONO" }, { 16, 2, "2" },
        { 50, 0, "CURVE 1" }, { 51, 3, "CURVE 4" }, { 50, 4, "4" }, { 51, 255, "255" },
        { 52, 0, "OFF" }, { 52, 6, "OUT 16" }, { 52, 7, "7" },
        { 71, 0, "SUST OPEN" }, { 71, 3, "ARP LATCH CL" }, { 71, 4, "4" }, { 71, 255, "255" },
        { 99, 7, "7" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (globalValueText (c.kind, c.value), c.text) << "kind " << c.kind << " value " << c.value;
}

// Each row's NRPN is checked against TestSynthesizer's own mapping rather than against the panel's
// table, so a table entry that points at the wrong global fails here. Rows outside 0 to
// numGlobalSettings - 1 have no entry.
TEST (GlobalSettingsTable, EveryRowReachesItsOwnGlobalOnTheSynth)
{
    // The synth's own numbering, written apart from the panel's table.
    EXPECT_EQ (globalSettingRow (-1), nullptr);
    EXPECT_EQ (globalSettingRow (numGlobalSettings), nullptr);

    for (int row = 0; row < numGlobalSettings; ++row)
    {
        const auto& r = kGlobalSettingsTable[row];
        EXPECT_EQ (TestSynthesizer::globalForNrpn (r.nrpn), row) << r.caption;
        EXPECT_GE (r.nrpn, 384);
        EXPECT_LE (r.nrpn, 406);
    }
}

// Besides each row's bounds, range and kind, a control must report its own row, and the panel must
// hold exactly one child per row.
TEST_F (GlobalSettings, ControlsSitWhereTheTableSaysWithTheirKinds)
{
    ASSERT_EQ (panel->getNumChildComponents(), numGlobalSettings);

    for (int row = 0; row < numGlobalSettings; ++row)
    {
        const auto& r = kGlobalSettingsTable[row];
        SCOPED_TRACE (r.caption);
        EXPECT_EQ (control (row).getRow(), row);
        EXPECT_EQ (control (row).getBounds(), juce::Rectangle<int> (r.x, r.y, r.width, r.height));
        EXPECT_EQ (control (row).getMaxValue(), r.maxValue);
        EXPECT_EQ (control (row).getControlKind(), r.control);
        EXPECT_TRUE (control (row).isVisible());
    }

    EXPECT_EQ (panel->getControl (-1), nullptr);
    EXPECT_EQ (panel->getControl (numGlobalSettings), nullptr);
}

// A drag counts rightward pixels minus downward ones, so (15, 15) nets zero. The coarse row takes
// one step per 15 pixels and the fine row one per 2, with the remainder dropped: -31 gives -2, so
// 12 goes to 10; fine (3, -4) nets 7, or 3 steps, so 50 goes to 53. Results are clamped to 0 and
// the row's maximum.
TEST_F (GlobalSettings, KnobDragsCountFifteenOrTwoPixelsAStepAndSendTheNewValue)
{
    struct Case { int row; int start; int dx; int dy; int expected; };
    const Case cases[] = {
        { coarseRow, 12, 14, 0, 12 },       // not yet a step
        { coarseRow, 12, 15, 0, 13 },
        { coarseRow, 12, 0, -15, 13 },      // up raises too
        { coarseRow, 12, 15, 15, 12 },      // right and down cancel out
        { coarseRow, 12, -31, 0, 10 },
        { coarseRow, 24, 60, -60, 24 },     // held at the top
        { coarseRow, 0, -15, 40, 0 },       // and at the bottom
        { fineRow, 50, 2, 0, 51 },
        { fineRow, 50, 1, 0, 50 },
        { fineRow, 50, 3, -4, 53 },
        { fineRow, 98, 100, 0, 100 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "row " << c.row << " from " << c.start << " by " << c.dx << ", " << c.dy);
        store (c.row, c.start);
        auto& knob = control (c.row);

        knob.mouseDown (mouseAt (knob, 30, 30));
        knob.mouseDrag (mouseAt (knob, 30.0f + (float) c.dx, 30.0f + (float) c.dy));
        knob.mouseUp (mouseAt (knob, 30.0f + (float) c.dx, 30.0f + (float) c.dy));

        // A drag that does not change the value sends nothing; otherwise the row's NRPN goes out
        // with the new value, and the knob is no longer dragging after the release.
        EXPECT_EQ (stored (c.row), c.expected);
        EXPECT_EQ (takeSent(), c.expected == c.start ? std::vector<MessageBytes>()
                                                     : nrpnMessages (kGlobalSettingsTable[c.row].nrpn, c.expected));
        EXPECT_FALSE (knob.isDragging());
    }
}

// The offset is measured from the press. Moving to x 20 gives 10 pixels, or 5 fine steps, so 40
// becomes 45; moving back to x 14 gives 4 pixels, or 2 steps, so 42, not 45 minus 3. Each move
// sends its own value.
TEST_F (GlobalSettings, ADragMeasuresFromThePressNotFromTheLastMove)
{
    store (fineRow, 40);
    auto& knob = control (fineRow);

    knob.mouseDown (mouseAt (knob, 10, 10));
    knob.mouseDrag (mouseAt (knob, 20, 10));       // 45
    knob.mouseDrag (mouseAt (knob, 14, 10));       // back to 42

    EXPECT_EQ (stored (fineRow), 42);

    auto expected = nrpnMessages (385, 45);
    const auto back = nrpnMessages (385, 42);
    expected.insert (expected.end(), back.begin(), back.end());
    EXPECT_EQ (takeSent(), expected);
}

// Any non-zero wheel delta moves one step in its sign, however large it is, and a zero delta moves
// nothing. Switches (top 1), value boxes (channel, top 16) and knobs all stop at their ends
// without sending.
TEST_F (GlobalSettings, TheWheelStepsEveryKindOfControlAndStopsAtTheEnds)
{
    struct Case { int row; int start; float delta; int expected; };
    const Case cases[] = {
        { coarseRow, 12, 0.1f, 13 }, { coarseRow, 12, -0.1f, 11 }, { coarseRow, 24, 1.0f, 24 },
        { controllerRow, 0, 0.5f, 1 }, { controllerRow, 1, 0.5f, 1 }, { controllerRow, 1, -0.5f, 0 },
        { channelRow, 16, 0.2f, 16 }, { channelRow, 0, -0.2f, 0 }, { channelRow, 5, -0.2f, 4 },
        { velocityCurveRow, 2, 0.0f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "row " << c.row << " at " << c.start << " wheel " << c.delta);
        store (c.row, c.start);
        control (c.row).mouseWheelMove (mouseAt (control (c.row), 5, 5), wheel (c.delta));

        EXPECT_EQ (stored (c.row), c.expected);
        EXPECT_EQ (takeSent(), c.expected == c.start ? std::vector<MessageBytes>()
                                                     : nrpnMessages (kGlobalSettingsTable[c.row].nrpn, c.expected));
    }
}

// The list opens on the release, not on the press, and it opens at the mouse. Item ids are the
// value plus 1: 17 ids for channel values 0 to 16, so answering 11 stores 10. Answering 1, the
// current value, sends nothing, and 0 means the list was dismissed.
TEST_F (GlobalSettings, AValueBoxShowsItsListOnTheReleaseAndSendsANewChoice)
{
    store (channelRow, 0);
    auto& box = control (channelRow);

    box.mouseDown (mouseAt (box, 10, 10));
    EXPECT_TRUE (menus.shown.empty());
    box.mouseUp (mouseAt (box, 10, 10));

    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].target, nullptr);     // at the mouse
    const auto items = menuItems (menus.shown[0].menu);
    ASSERT_EQ (items.size(), 17u);
    EXPECT_EQ (items.front(), (std::pair<int, juce::String> (1, "ALL CHANNELS")));
    EXPECT_EQ (items.back(), (std::pair<int, juce::String> (17, "CHANNEL 16")));

    menus.answer (1);                                // the value shown already
    EXPECT_TRUE (takeSent().empty());

    box.mouseDown (mouseAt (box, 10, 10));
    box.mouseUp (mouseAt (box, 10, 10));
    menus.answer (11);
    EXPECT_EQ (stored (channelRow), 10);
    EXPECT_EQ (takeSent(), nrpnMessages (386, 10));

    box.mouseDown (mouseAt (box, 10, 10));
    box.mouseUp (mouseAt (box, 10, 10));
    menus.answer (0);                                // dismissed
    EXPECT_EQ (stored (channelRow), 10);
    EXPECT_TRUE (takeSent().empty());
}

// The lists come from the row's range and the names of its kind. A menu result beyond the list is
// clamped to the row's highest value, 3, and that value is sent.
TEST_F (GlobalSettings, ListsOfferTheRangeOfTheRowAndClampWhatComesBack)
{
    EXPECT_EQ (menuItems (control (pedalRow).buildValueMenu()),
               (MenuItems { { 1, "FOOT CNTRL" }, { 2, "BREATH" }, { 3, "EXPRESSION" }, { 4, "VOLUME" } }));
    EXPECT_EQ (menuItems (control (paramSendRow).buildValueMenu()),
               (MenuItems { { 1, "NRPN" }, { 2, "CC" }, { 3, "OFF" } }));

    store (pedalRow, 0);
    control (pedalRow).applyValueMenuResult (30);
    EXPECT_EQ (stored (pedalRow), 3);
    EXPECT_EQ (takeSent(), nrpnMessages (396, 3));

    // A release without a press on the box, or on a knob, shows nothing.
    control (pedalRow).mouseUp (mouseAt (control (pedalRow), 5, 5));
    control (coarseRow).mouseDown (mouseAt (control (coarseRow), 5, 5));
    control (coarseRow).mouseUp (mouseAt (control (coarseRow), 5, 5));
    EXPECT_TRUE (menus.shown.empty());
}

// The value flips on the press, and the release that follows does not flip it back. Any value
// other than 0 or 1 counts as on, so a press turns it off, and the NRPN goes out each time.
TEST_F (GlobalSettings, ASwitchTogglesOnThePressAndAnUnknownValueGoesToOff)
{
    auto& toggle = control (controllerRow);

    const std::pair<int, int> presses[] = { { 0, 1 }, { 1, 0 }, { 5, 0 }, { 255, 0 } };

    for (const auto& [before, after] : presses)
    {
        store (controllerRow, before);
        toggle.mouseDown (mouseAt (toggle, 5, 5));
        toggle.mouseUp (mouseAt (toggle, 5, 5));

        EXPECT_EQ (stored (controllerRow), after) << before;
        EXPECT_EQ (takeSent(), nrpnMessages (394, after)) << before;
    }
}

// choosePort with false closes the output; the takeSent call that follows drops anything sent
// while it closed, so the later check sees only the edits.
TEST_F (GlobalSettings, WithTheOutputClosedChangesAreKeptButNotSent)
{
    // The output is closed here, then the edits are still stored while nothing reaches the
    // backend.
    state->synthLink().choosePort (false, 0);
    takeSent();

    store (coarseRow, 3);
    control (coarseRow).mouseWheelMove (mouseAt (control (coarseRow), 5, 5), wheel (1.0f));
    control (controllerRow).toggleSwitch();

    EXPECT_EQ (stored (coarseRow), 4);
    EXPECT_EQ (stored (controllerRow), 1);
    EXPECT_TRUE (takeSent().empty());
}

// Each row is set from 0 to its table maximum through changeValue, and the link pumps the sent
// bytes into a TestSynthesizer, so the synth's own NRPN decoding must land each edit in the global
// of the same row.
TEST_F (GlobalSettings, EveryRowsEditLandsInTheSynthsOwnGlobal)
{
    TestSynthesizer synth;
    TestSynthesizerLink link (*backend, synth);
    link.followPorts (&state->synthLink().ports());

    for (int row = 0; row < numGlobalSettings; ++row)
    {
        const int target = kGlobalSettingsTable[row].maxValue;
        synth.setGlobal (row, 0);
        store (row, 0);

        control (row).changeValue (target);
        link.pump();

        EXPECT_EQ (synth.getGlobal (row), target) << kGlobalSettingsTable[row].caption;

        synth.setGlobal (channelRow, 0);        // back to listening on every channel
    }
}

//==============================================================================
TEST_F (GlobalSettings, KnobFramesFollowTheValueWithinTheStrip)
{
    // In-range values map in proportion onto frames 0 to 56 (12 of 24 gives 28). A value above the
    // maximum gives frame 60, and a maximum of 0 gives frame 0, with no division by it.
    struct Case { int value; int max; int frame; };
    const Case cases[] = { { 0, 24, 0 }, { 12, 24, 28 }, { 24, 24, 56 }, { 100, 100, 56 }, { 0, 100, 0 },
                           { 50, 100, 28 }, { 255, 24, 60 }, { 1, 0, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (GlbCont::knobFrameFor (c.value, c.max), c.frame) << c.value << " of " << c.max;
}

// Frames sit 49 pixels apart in the film strip and are 47 pixels square, drawn over the shadow.
// The knob is found at x 16 in the control's snapshot, and a pixel counts as different when a
// channel differs by more than 8.
TEST_F (GlobalSettings, KnobsAndSwitchesDrawTheFrameOfTheirValue)
{
    const auto strip = EmbeddedImages::get ("KnobFilmStrip");
    const auto shadow = EmbeddedImages::get ("KnobShadow");
    const auto switches = EmbeddedImages::get ("GlobalSwitchStrip");

    const auto knobPicture = [&] (int frame)
    {
        juce::Image expected (juce::Image::ARGB, 47, 47, true);
        juce::Graphics g (expected);
        g.drawImage (shadow, 0, 0, 47, 47, 0, 0, 47, 47);
        g.drawImage (strip, 0, 0, 47, 47, 49 * frame, 0, 47, 47);
        return expected;
    };

    const auto differs = [] (const juce::Image& a, juce::Rectangle<int> area, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                count += WidgetTest::channelDistance (a.getPixelAt (area.getX() + x, area.getY() + y), b.getPixelAt (x, y)) > 8;

        return count;
    };

    store (coarseRow, 12);
    const auto knob = WidgetTest::snapshot (control (coarseRow));

    // The value text is written over the knob's lower part: compare the rows above it.
    const auto top = juce::Rectangle<int> (16, 0, 47, 30);
    // Value 12 of 24 must match frame 28, and it must not match frame 40, which shows that the
    // comparison can tell frames apart.
    EXPECT_EQ (differs (knob, top, knobPicture (28)), 0);
    EXPECT_GT (differs (knob, top, knobPicture (40)), 0);

    // Switch values 0 and 1 take the 35 by 22 pictures at x 0 and x 36 of the switch strip; value
    // 7, which is neither, draws no ink at all.
    for (const auto& [value, sourceX] : { std::pair<int, int> { 0, 0 }, { 1, 36 } })
    {
        store (controllerRow, value);
        const auto picture = WidgetTest::snapshot (control (controllerRow));
        EXPECT_EQ (differs (picture, { 0, 0, 35, 22 }, switches.getClippedImage ({ sourceX, 0, 35, 22 })), 0) << value;
    }

    store (controllerRow, 7);
    const auto nothing = WidgetTest::snapshot (control (controllerRow));
    EXPECT_TRUE (WidgetTest::inkBounds (nothing, nothing.getBounds(), juce::Colours::transparentBlack, 0).isEmpty());
}

// The control's last 4 columns must match columns 196 to 199 of the box image, so the box is
// closed with the image's right end even though the control is only 100 pixels wide.
TEST_F (GlobalSettings, AValueBoxIsClosedAtItsOwnRightEdgeAndShowsItsText)
{
    const auto box = EmbeddedImages::get ("GlobalValueBox");
    store (paramSendRow, 1);

    const auto picture = WidgetTest::snapshot (control (paramSendRow));
    const int w = picture.getWidth();
    ASSERT_EQ (w, 100);

    for (int y = 0; y < 18; ++y)
        for (int column = 0; column < 4; ++column)
            EXPECT_LE (WidgetTest::channelDistance (picture.getPixelAt (w - 4 + column, y), box.getPixelAt (196 + column, y)), 8)
                << column << ", " << y;

    // "CC", centred.
    const auto text = WidgetTest::textBounds (picture, { 4, 0, w - 8, 18 }, box.getPixelAt (100, 9), juce::Colour (0xfff7d8d2));
    ASSERT_FALSE (text.isEmpty());
    EXPECT_NEAR (text.getCentreX(), w / 2, 2);
    EXPECT_LT (text.getWidth(), 30);
}

//==============================================================================
TEST_F (GlobalSettings, ThePressOnTheCloseBoxCallsOnCloseOnce)
{
    int calls = 0;
    panel->onClose = [&calls] { ++calls; };

    struct Case { int x; int y; bool closes; };
    const Case cases[] = { { 9, 9, true }, { 24, 24, true }, { 8, 15, false }, { 15, 25, false },
                           { 25, 15, false }, { 15, 8, false }, { 300, 200, false } };

    for (const auto& c : cases)
    {
        calls = 0;
        panel->mouseDown (mouseAt (*panel, (float) c.x, (float) c.y));
        EXPECT_EQ (calls, c.closes ? 1 : 0) << c.x << ", " << c.y;
    }

    // Without a callback a press does nothing.
    panel->onClose = nullptr;
    panel->mouseDown (mouseAt (*panel, 15, 15));
    EXPECT_EQ (calls, 0);
}

// One value per row; the array's size ties it to numGlobalSettings. The image is written out as an
// artifact to look at, and only two points are checked.
TEST_F (GlobalSettings, PictureOfThePanel)
{
    const int values[numGlobalSettings] = { 14, 62, 0, 1, 0, 0, 1, 1, 0, 2, 1, 0, 2, 1, 3, 0, 1, 2 };

    for (int row = 0; row < numGlobalSettings; ++row)
        store (row, values[row]);

    const auto image = WidgetTest::snapshot (*panel);
    WidgetTest::writeArtifact (image, "GlobalSettings.png");

    // The frame's blue edge, and the caption of a value box left of it in white.
    const auto edge = image.getPixelAt (375, 1);
    EXPECT_GT ((int) edge.getBlue(), (int) edge.getRed() + 20);
    const auto caption = WidgetTest::textBounds (image, { 20, 130, 110, 18 }, juce::Colours::black, juce::Colours::white);
    EXPECT_FALSE (caption.isEmpty());
    EXPECT_NEAR (caption.getX(), 22, 2);
}
