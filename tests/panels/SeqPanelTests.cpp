// The sequencer page: geometry of both views, the codes for its owner, the Draw Mode menu,
// showing values from the editor's event handling, the miniature editor slot and its looks.
#include "SeqTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "model/ParDes.h"
#include "panels/SeqPanel.h"
#include "widgets/Palette.h"

using namespace SeqTest;

namespace
{
    using Rect = juce::Rectangle<int>;

    constexpr float smallWindowScale = (float) EditorSize::smallWidth / (float) EditorSize::unscaledWidth;

    const juce::Colour panelYellow = Palette::panelAmber;
    const juce::Colour boxColour (0xff3c4146);

    // Fixture that builds one sequencer page on the base fixture's processor and counts the page's
    // change broadcasts, so each test starts from a fresh page in its normal view.
    class SeqPanelTest : public SequencerTest
    {
    protected:
        void SetUp() override
        {
            SequencerTest::SetUp();
            // The page is built only after the base SetUp has run, because it is handed the
            // processor that SetUp creates.
            panel = std::make_unique<SeqPanel> (processor.get());
            panel->addChangeListener (&changes);
        }

        void TearDown() override
        {
            // Teardown runs in the reverse order of SetUp: the listener is detached first, then
            // the page is destroyed, and only then does the base fixture tear down the processor
            // the page was built on.
            panel->removeChangeListener (&changes);
            panel.reset();
            SequencerTest::TearDown();
        }

        int deliveredChanges()
        {
            // Change broadcasts are asynchronous, so pending messages are flushed first. Without
            // this, a click would still show zero changes. std::exchange then resets the count, so
            // each call reports only the changes since the previous call.
            panel->dispatchPendingMessages();
            return std::exchange (changes.count, 0);
        }

        QevCont& control (int parameter)
        {
            // Looks up the page's own control for a parameter number. The lookup is checked first,
            // so the failure names the parameter.
            auto* c = panel->getControl (parameter);
            EXPECT_NE (c, nullptr) << parameter;
            return *c;
        }

        SeqClass& track (int t)     { return *panel->getTrack (t); }

        /** The owner's arrangement: the page below a 23-pixel bar, the miniature editor its
            sibling, handed to the page.
        */
        void arrange (juce::Component& owner, juce::Component& miniature, int ownerHeight)
        {
            // The page goes at (0, 23) inside the owner. Its 1191 by 657 size is the one the other
            // tests lay out at scale 1.
            owner.setSize (EditorSize::unscaledWidth, ownerHeight);
            owner.addAndMakeVisible (*panel);
            // The miniature is added hidden, so its visibility is left for the page to decide.
            owner.addChildComponent (miniature);
            panel->setBounds (0, 23, 1191, 657);
            panel->setMiniatureEditor (&miniature);
        }

        // A press followed by a release, both at (3, 3) inside the button, so the button sees a
        // complete click.
        static void click (QevBut& button)
        {
            button.mouseDown (WidgetTest::mouseAt (button, 3.0f, 3.0f));
            button.mouseUp (WidgetTest::mouseAt (button, 3.0f, 3.0f));
        }

        struct Expected { juce::Component* component; Rect bounds; bool visible; };

        static void expectLayout (const std::vector<Expected>& expected)
        {
            for (const auto& e : expected)
            {
                // Each line of output names the component and the bounds it should have, so a
                // failing entry can be told apart from the rest of the list.
                EXPECT_EQ (e.component->getBounds(), e.bounds) << e.component->getName() << " " << e.bounds.toString();
                EXPECT_EQ (e.component->isVisible(), e.visible) << e.bounds.toString();
            }
        }

        std::unique_ptr<SeqPanel> panel;
        WidgetTest::ChangeCounter changes;
    };
}

//==============================================================================
TEST_F (SeqPanelTest, NormalViewAtFullSize)
{
    panel->layoutNormal (1.0f);

    // At scale 1 the four tracks are 522 by 155, stacked 165 pixels apart from y = 2. Each track's
    // destination control (107 to 110) and its edit button sit to the left of it.
    expectLayout ({
        { panel->getTrack (0), { 149, 2, 522, 155 }, true },
        { panel->getTrack (1), { 149, 167, 522, 155 }, true },
        { panel->getTrack (2), { 149, 332, 522, 155 }, true },
        { panel->getTrack (3), { 149, 497, 522, 155 }, true },
        { &control (107), { 41, 40, 102, 32 }, true },
        { &control (108), { 41, 208, 102, 32 }, true },
        { &control (109), { 41, 374, 102, 32 }, true },
        { &control (110), { 41, 534, 102, 32 }, true },
        { &control (101), { 811, 17, 65, 64 }, true },
        { &control (102), { 691, 116, 110, 32 }, true },
        { &control (105), { 691, 76, 110, 32 }, true },
        { &control (106), { 691, 52, 110, 16 }, true },
        { &panel->getProgramButton(), { 936, 20, 96, 24 }, true },
        { &panel->getEditButton (0), { 66, 91, 60, 18 }, true },
        { &panel->getEditButton (3), { 66, 586, 60, 18 }, true },
        { &panel->getDrawModeButton(), { 811, 117, 60, 18 }, true },
    });

    // The OK button exists only for the expanded view.
    EXPECT_FALSE (panel->getOkButton().isVisible());
    EXPECT_EQ (panel->getProgramButton().getId(), 97);
    EXPECT_EQ (control (106).getLabel(), "Sequencer");
    // These bounds are in the page's own coordinates. The miniature test shows them shifted by the
    // page's y of 23 once they are placed in an owner.
    EXPECT_EQ (panel->getMiniatureEditorBounds(), Rect (700, 200, 456, 264));

    // The controls in the panel's order, with their ranges.
    const int order[] = { 107, 108, 109, 110, 101, 102, 105, 106 };
    // The maxima are listed in the same order as the array above. For example, index 4 is control
    // 101, with a maximum of 250.
    const int maxima[] = { 47, 48, 47, 48, 250, 12, 5, 1 };

    for (int i = 0; i < SeqPanel::numControls; ++i)
    {
        EXPECT_EQ (panel->getControlAt (i)->getParameterIndex(), order[i]);
        EXPECT_EQ (panel->getControlAt (i)->getMaximum(), maxima[i]);
    }

    // Only control 101's minimum is checked: it is 30, not 0.
    EXPECT_EQ (control (101).getMinimum(), 30);

    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (track (t).getTrackMode(), SeqClass::TrackMode::normal);
}

TEST_F (SeqPanelTest, NormalViewScales)
{
    // Scaled positions are rounded down. At half scale, track 1 at (149, 167, 522, 155) becomes
    // (74.5, 83.5, 261, 77.5), which gives (74, 83, 261, 77).
    panel->layoutNormal (0.5f);

    expectLayout ({
        { panel->getTrack (1), { 74, 83, 261, 77 }, true },
        { &control (101), { 405, 8, 32, 32 }, true },
        { &control (110), { 20, 267, 51, 16 }, true },
        { &panel->getProgramButton(), { 468, 10, 48, 12 }, true },
        { &panel->getEditButton (1), { 33, 128, 30, 9 }, true },
        { &panel->getDrawModeButton(), { 405, 58, 30, 9 }, true },
    });

    EXPECT_EQ (panel->getMiniatureEditorBounds(), Rect (350, 100, 228, 132));
    // With 16 steps, a 261-pixel track gets 16-pixel steps.
    EXPECT_EQ (track (1).getStepWidth(), 16);

    // At the small window's scale the same rounding down applies. For example, control 101's 65 by
    // 64 becomes 55 by 54.
    panel->layoutNormal (smallWindowScale);
    EXPECT_EQ (panel->getTrack (0)->getBounds(), Rect (126, 1, 443, 131));
    EXPECT_EQ (control (101).getBounds(), Rect (689, 14, 55, 54));
    EXPECT_EQ (panel->getMiniatureEditorBounds(), Rect (594, 169, 387, 224));
    EXPECT_FLOAT_EQ (panel->getMiniatureEditorScale(), smallWindowScale * 0.38287154f);
}

TEST_F (SeqPanelTest, ExpandedViewOfTrackThree)
{
    panel->layoutNormal (1.0f);
    // Expanding track 2 gives that track most of the page. The other three tracks shrink to 136 by
    // 60 previews along the top.
    panel->showExpandedView (2);

    EXPECT_TRUE (panel->isExpanded());
    EXPECT_EQ (panel->getExpandedTrack(), 2);

    // Only track 2's destination control (109) takes the slot beside the previews. The other
    // destination controls are moved to x = -1500, off the page, but stay visible.
    expectLayout ({
        { panel->getTrack (0), { 220, 20, 136, 60 }, true },
        { panel->getTrack (1), { 363, 20, 136, 60 }, true },
        { panel->getTrack (2), { 88, 100, 976, 522 }, true },
        { panel->getTrack (3), { 649, 20, 136, 60 }, true },
        { &control (109), { 91, 46, 102, 32 }, true },
        { &control (107), { -1500, 40, 102, 32 }, true },
        { &control (108), { -1500, 208, 102, 32 }, true },
        { &control (110), { -1500, 534, 102, 32 }, true },
        { &control (101), { 926, 17, 65, 64 }, true },
        { &control (102), { 806, 9, 110, 32 }, true },
        { &control (105), { 806, 46, 110, 32 }, true },
        { &control (106), { 91, 24, 110, 16 }, true },
        { &panel->getOkButton(), { 992, 50, 64, 24 }, true },
        { &panel->getDrawModeButton(), { 992, 16, 64, 24 }, true },
    });

    // PROGRAM and the four edit buttons are hidden while a track is expanded.
    EXPECT_FALSE (panel->getProgramButton().isVisible());

    for (int t = 0; t < 4; ++t)
    {
        EXPECT_FALSE (panel->getEditButton (t).isVisible());
        EXPECT_EQ (track (t).getTrackMode(), t == 2 ? SeqClass::TrackMode::expanded : SeqClass::TrackMode::preview);
    }

    // Control 106's "Sequencer" label is cleared in this view and comes back with the normal view.
    EXPECT_EQ (control (106).getLabel(), "");
    // The large track's steps are 61 pixels wide, against 32 for track 1 at scale 1.
    EXPECT_EQ (track (2).getStepWidth(), 61);

    // A relayout at another scale keeps the view.
    panel->layout (0.5f);
    // The relayout halves the expanded geometry with the same rounding down: (88, 100, 976, 522)
    // becomes (44, 50, 488, 261).
    EXPECT_EQ (panel->getTrack (2)->getBounds(), Rect (44, 50, 488, 261));
    EXPECT_EQ (panel->getTrack (1)->getBounds(), Rect (181, 10, 68, 30));
    EXPECT_EQ (control (109).getBounds(), Rect (45, 23, 51, 16));
    EXPECT_EQ (panel->getOkButton().getBounds(), Rect (496, 25, 32, 12));
}

TEST_F (SeqPanelTest, SwitchingTracksAndBackRestoresTheNormalView)
{
    panel->layoutNormal (1.0f);

    // The bounds of the visible children are recorded in child order, so the comparison after the
    // round trip is position for position.
    std::vector<Rect> before;

    for (auto* c : panel->getChildren())
        if (c->isVisible())
            before.push_back (c->getBounds());

    panel->showExpandedView (2);
    // The page switches from one expanded track to another without passing through the normal
    // view.
    panel->showExpandedView (0);

    // The former large track is back in its preview slot.
    EXPECT_EQ (panel->getTrack (2)->getBounds(), Rect (506, 20, 136, 60));
    EXPECT_EQ (track (2).getTrackMode(), SeqClass::TrackMode::preview);
    // Track 0's control 107 moves into the slot that 109 had, and 109 is parked off the page.
    EXPECT_EQ (control (107).getBounds(), Rect (91, 46, 102, 32));
    EXPECT_EQ (control (109).getX(), -1500);

    // An index beyond the four tracks leaves the expanded track as it was.
    panel->showExpandedView (4);     // no such track
    EXPECT_EQ (panel->getExpandedTrack(), 0);

    panel->showNormalView();

    std::vector<Rect> after;

    for (auto* c : panel->getChildren())
        if (c->isVisible())
            after.push_back (c->getBounds());

    // The normal view rebuilt after expanded views must match the recorded geometry exactly.
    EXPECT_EQ (after, before);
    EXPECT_FALSE (panel->isExpanded());
    EXPECT_EQ (control (106).getLabel(), "Sequencer");
    EXPECT_TRUE (panel->getProgramButton().isVisible());
    EXPECT_FALSE (panel->getOkButton().isVisible());

    for (int t = 0; t < 4; ++t)
        EXPECT_EQ (track (t).getTrackMode(), SeqClass::TrackMode::normal);
}

//==============================================================================
TEST_F (SeqPanelTest, EditButtonsAndPreviewsAskForTheirTrackAndOkReturns)
{
    for (int t = 0; t < 4; ++t)
    {
        // An edit button only posts a request: the expandTrack code, with the track number as its
        // value.
        click (panel->getEditButton (t));
        EXPECT_EQ (deliveredChanges(), 1);
        EXPECT_EQ (panel->getChangeCode(), SeqPanelCode::expandTrack);
        EXPECT_EQ (panel->getChangeValue(), t);
    }

    // Asking changes no view: the owner does that.
    EXPECT_FALSE (panel->isExpanded());
    panel->showExpandedView (1);

    // In the expanded view, a press on a preview track makes the same request as an edit button.
    press (track (3), 30.0f, 30.0f);
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (panel->getChangeCode(), SeqPanelCode::expandTrack);
    EXPECT_EQ (panel->getChangeValue(), 3);

    // The large track edits instead of asking.
    press (track (1), 100.0f, 10.0f);
    EXPECT_EQ (deliveredChanges(), 0);
    // The step parameters run from 120 in blocks of 16 per track. So 136 + 1 is track 1, step 1,
    // sent straight to the processor with no code for the owner.
    EXPECT_EQ (edits(), (std::vector<Edit> { { 136 + 1, 126 } }));

    // OK both posts backToNormalView and leaves the expanded view itself, unlike the edit buttons.
    click (panel->getOkButton());
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (panel->getChangeCode(), SeqPanelCode::backToNormalView);
    EXPECT_FALSE (panel->isExpanded());

    // PROGRAM is the owner's: the panel leaves no code for it.
    click (panel->getProgramButton());
    // No change is posted, so the code and value from the OK click are left as they were.
    EXPECT_EQ (deliveredChanges(), 0);
}

//==============================================================================
TEST_F (SeqPanelTest, DrawModeMenuItemsFollowTheTracks)
{
    struct Item { int id; juce::String text; bool ticked; bool separator; };

    // The built menu is flattened into plain records, so the items can be compared without opening
    // a popup.
    auto items = [this]
    {
        std::vector<Item> result;

        const auto menu = panel->buildDrawModeMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            result.push_back ({ item.itemID, item.text, item.isTicked, item.isSeparator });
        }

        return result;
    };

    auto expectItems = [&items] (bool pen, bool quantize)
    {
        const auto menu = items();
        // Two draw-mode items, a separator and Quantize: Sliders is ticked exactly when Pen is
        // not.
        ASSERT_EQ (menu.size(), 4u);
        EXPECT_EQ (menu[0].id, 1);
        EXPECT_EQ (menu[0].text, "Sliders");
        EXPECT_EQ (menu[0].ticked, ! pen);
        EXPECT_EQ (menu[1].id, 2);
        EXPECT_EQ (menu[1].text, "Pen");
        EXPECT_EQ (menu[1].ticked, pen);
        EXPECT_TRUE (menu[2].separator);
        EXPECT_EQ (menu[3].id, 3);
        EXPECT_EQ (menu[3].text, "Quantize");
        EXPECT_EQ (menu[3].ticked, quantize);
    };

    auto expectTracks = [this] (SeqClass::DrawMode drawMode, bool quantize)
    {
        for (int t = 0; t < 4; ++t)
        {
            EXPECT_EQ (track (t).getDrawMode(), drawMode) << "track " << t;
            EXPECT_EQ (track (t).isQuantizing(), quantize) << "track " << t;
        }
    };

    struct Step { int result; SeqClass::DrawMode drawMode; bool quantize; };

    // Trace: Pen is chosen, then result 3 turns quantize on. Results 0 and 99 change nothing.
    // Sliders keeps quantize on, and a second 3 turns it off again.
    const Step steps[] = {
        { 0, SeqClass::DrawMode::sliders, false },    // dismissed
        { 2, SeqClass::DrawMode::pen, false },
        { 3, SeqClass::DrawMode::pen, true },
        { 0, SeqClass::DrawMode::pen, true },
        { 99, SeqClass::DrawMode::pen, true },        // no such item
        { 1, SeqClass::DrawMode::sliders, true },
        { 3, SeqClass::DrawMode::sliders, false },
    };

    expectItems (false, false);

    for (const auto& s : steps)
    {
        SCOPED_TRACE ("result " + std::to_string (s.result));
        // The result goes to all four tracks at once. The menu built afterwards must tick what the
        // tracks now hold.
        panel->applyDrawModeMenuResult (s.result);
        expectTracks (s.drawMode, s.quantize);
        expectItems (s.drawMode == SeqClass::DrawMode::pen, s.quantize);
    }
}

//==============================================================================
TEST_F (SeqPanelTest, DestinationsOfThePitchesShowNotes)
{
    struct Case { int parameter; int value; bool notes; };

    const Case cases[] = {
        { 107, 1, true }, { 107, 0, false }, { 108, 2, true }, { 108, 4, false },
        { 109, 3, true }, { 109, 47, false }, { 110, 3, true }, { 110, 48, false },
    };

    for (const auto& c : cases)
    {
        // The controls 107 to 110 map to tracks 0 to 3 in order. For example, 109 gives track 2.
        const int t = c.parameter - 107;
        panel->updateControl (&control (c.parameter), c.value);

        // Values 1, 2 and 3 make the track show notes, while 0, 4, 47 and 48 do not.
        EXPECT_EQ (track (t).isShowingNotes(), c.notes) << c.parameter << " = " << c.value;
        EXPECT_EQ (control (c.parameter).getShownValue(), c.value);
        // The shown text must match what ParDes gives for the control's own text kind and the new
        // value.
        EXPECT_EQ (control (c.parameter).getValueText(), ParDes::getValueText (control (c.parameter).getValueTextKind(), c.value));
    }
}

TEST_F (SeqPanelTest, AnotherPanelsControlIsShownAndMirroredOnTheOwnOne)
{
    auto& tables = state().parameterTables();
    auto foreignControl = [&] (int index)
    {
        // A control built outside the page, using the processor's own range and text kind for that
        // parameter.
        auto c = std::make_unique<QevCont> (processor.get());
        c->setup (index, "x", 0, 16, 65, 40, tables.paramMin[index], tables.paramMax[index],
                  QevContKind::knob, tables.paramTextKind[index], 0);
        return c;
    };

    auto tempo = foreignControl (101);
    // Updating the outside control also sets the page's own control 101 to the same value and
    // text.
    panel->updateControl (tempo.get(), 120);
    EXPECT_EQ (tempo->getShownValue(), 120);
    EXPECT_EQ (control (101).getShownValue(), 120);
    EXPECT_EQ (control (101).getValueText(), ParDes::getValueText (444, 120));

    // A parameter without a control here changes only the control passed.
    auto unison = foreignControl (95);
    // Parameter 95 has no control on the page, so none of the page's controls may take the value
    // 1.
    panel->updateControl (unison.get(), 1);
    EXPECT_EQ (unison->getShownValue(), 1);

    for (int i = 0; i < SeqPanel::numControls; ++i)
        EXPECT_NE (panel->getControlAt (i)->getShownValue(), 1) << i;

    // A null control is accepted: the test expects no crash.
    panel->updateControl (nullptr, 5);
}

TEST_F (SeqPanelTest, StepValuesReachTheirTrack)
{
    struct Case { int parameter; int track; int step; };

    // For example, 170 - 120 = 50, and 50 / 16 = 3 with remainder 2, which gives track 3, step 2.
    const Case cases[] = { { 120, 0, 0 }, { 135, 0, 15 }, { 136, 1, 0 }, { 170, 3, 2 }, { 183, 3, 15 } };

    int value = 10;

    for (const auto& c : cases)
    {
        // The pre-increment gives each case its own value, from 11 upwards, so a value that
        // reaches the wrong step cannot pass.
        panel->showStepValue (c.parameter, ++value);
        EXPECT_EQ (track (c.track).getShownValue (c.step), value) << c.parameter;
    }

    // Parameters below 120, above 183, or negative must reach no step. The check for 99 at the end
    // covers them.
    for (const int outside : { 119, 184, -1, 300 })
        panel->showStepValue (outside, 99);

    // The same through the general entry, which also reaches the panel's own controls.
    panel->showParameterValue (183, 44);
    EXPECT_EQ (track (3).getShownValue (15), 44);
    // Through this general entry, a destination value also updates the notes display of the track
    // it belongs to.
    panel->showParameterValue (108, 2);
    EXPECT_EQ (control (108).getShownValue(), 2);
    EXPECT_TRUE (track (1).isShowingNotes());

    // Parameters outside both ranges, such as 111 and 119, are ignored here too.
    for (const int elsewhere : { 95, 100, 111, 119, 184 })
        panel->showParameterValue (elsewhere, 99);

    for (int t = 0; t < 4; ++t)
        for (int s = 0; s < 16; ++s)
            EXPECT_NE (track (t).getShownValue (s), 99);
}

TEST_F (SeqPanelTest, RefreshShowsTheEditBufferEvenWhereValuesAreUnchanged)
{
    // Values for the page's eight controls, plus four steps at the edges of tracks 0, 1 and 3.
    const std::pair<int, int> bytes[] = {
        { 101, 120 }, { 102, 5 }, { 105, 2 }, { 106, 1 }, { 107, 2 }, { 108, 9 }, { 109, 0 }, { 110, 3 },
        { 120, 7 }, { 135, 127 }, { 136, 126 }, { 183, 125 },
    };

    for (const auto& [index, value] : bytes)
        state().bankStore().setEditBufferByte (index, value);

    // Control 101 already holds 120, but with different text, so only a refresh that rewrites the
    // text unconditionally passes.
    control (101).setValue (120, "stale");
    panel->refreshFromEditBuffer (state().bankStore().pluginBank().getEditBuffer());

    for (const int index : { 101, 102, 105, 106, 107, 108, 109, 110 })
    {
        // The expected values are read back from the edit buffer rather than from the list above.
        const int expected = state().bankStore().pluginBank().getEditBufferByte (index);
        EXPECT_EQ (control (index).getShownValue(), expected) << index;
        EXPECT_EQ (control (index).getValueText(), ParDes::getValueText (control (index).getValueTextKind(), expected)) << index;
    }

    // The notes display follows the refreshed destinations: 2 and 3 show notes, while 9 and 0 do
    // not.
    EXPECT_TRUE (track (0).isShowingNotes());
    EXPECT_FALSE (track (1).isShowingNotes());
    EXPECT_FALSE (track (2).isShowingNotes());
    EXPECT_TRUE (track (3).isShowingNotes());

    EXPECT_EQ (track (0).getShownValue (0), 7);
    EXPECT_EQ (track (0).getShownValue (15), 127);
    EXPECT_EQ (track (1).getShownValue (0), 126);
    EXPECT_EQ (track (3).getShownValue (15), 125);

    // A refresh sends nothing.
    EXPECT_TRUE (edits().empty());
    // A refresh sends no edit to the processor and no message to the port.
    EXPECT_TRUE (sent().empty());
}

//==============================================================================
TEST_F (SeqPanelTest, TheMiniatureEditorSitsInTheFreeCornerOfTheNormalView)
{
    juce::Component owner, editor;
    // The page is placed at y = 23, so the editor's bounds in the owner are the page's miniature
    // bounds moved down by 23.
    arrange (owner, editor, 700);
    panel->layoutNormal (1.0f);
    // The page's (700, 200) becomes (700, 223) in the owner.
    EXPECT_EQ (editor.getBounds(), Rect (700, 223, 456, 264));
    EXPECT_TRUE (editor.isVisible());

    panel->showExpandedView (3);
    EXPECT_FALSE (editor.isVisible());
    // In the expanded view the editor is hidden and moved wholly left of the owner's origin.
    EXPECT_LT (editor.getRight(), 0);

    panel->showNormalView();
    EXPECT_EQ (editor.getBounds(), Rect (700, 223, 456, 264));
    EXPECT_TRUE (editor.isVisible());

    panel->setBounds (0, 23, 1012, 554);
    panel->layoutNormal (smallWindowScale);
    // At the small scale, the page's (594, 169) becomes (594, 192).
    EXPECT_EQ (editor.getBounds(), Rect (594, 192, 387, 224));

    // Gone before the page: nothing is placed any more.
    panel->setMiniatureEditor (nullptr);
    panel->layoutNormal (1.0f);
    // With no editor set, a layout leaves the former editor where it was.
    EXPECT_EQ (editor.getBounds(), Rect (594, 192, 387, 224));
    // The fixture-owned page is detached from this local owner before the owner goes out of scope.
    owner.removeChildComponent (panel.get());
}

//==============================================================================
TEST_F (SeqPanelTest, SnapshotsOfBothViews)
{
    const std::pair<int, int> bytes[] = { { 101, 120 }, { 102, 4 }, { 105, 1 }, { 106, 1 },
                                          { 107, 1 }, { 108, 9 }, { 109, 14 }, { 110, 0 } };

    for (const auto& [index, value] : bytes)
        state().bankStore().setEditBufferByte (index, value);

    // The formula takes each step value modulo 126, so the steps vary between tracks and stay
    // within 0 to 125.
    for (int t = 0; t < 4; ++t)
        for (int s = 0; s < 16; ++s)
            state().bankStore().setEditBufferByte (120 + 16 * t + s, (s * (17 + 9 * t) + 11 * t) % 126);

    // Two steps get values the formula never produces: track 0 step 12 gets 126, and track 1 step
    // 7 gets 127.
    state().bankStore().setEditBufferByte (120 + 12, 126);
    state().bankStore().setEditBufferByte (136 + 7, 127);

    // A stand-in for the miniature editor panel, so the picture shows the whole page.
    juce::Component owner;
    struct Placeholder : public juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff5a6066));
            g.setColour (juce::Colours::white);
            g.drawText ("editor panel", getLocalBounds(), juce::Justification::centred);
        }
    } miniature;

    arrange (owner, miniature, 680);
    panel->layoutNormal (1.0f);
    // The bytes reach the page only through a refresh, since writing the edit buffer alone does
    // not update it.
    panel->refreshFromEditBuffer (state().bankStore().pluginBank().getEditBuffer());

    const auto normal = WidgetTest::snapshot (*panel);
    WidgetTest::writeArtifact (normal, "SeqPanel-normal.png");
    WidgetTest::writeArtifact (WidgetTest::snapshot (owner), "SeqPanel-normal-with-editor.png");

    // Pixels at known places: open panel at x = 900, the left box at x = 100, and the two page
    // edges.
    EXPECT_EQ (normal.getPixelAt (900, 300), panelYellow);
    EXPECT_EQ (normal.getPixelAt (100, 300), boxColour);
    EXPECT_NE (normal.getPixelAt (5, 300), panelYellow);       // the wood sides
    EXPECT_NE (normal.getPixelAt (1186, 300), panelYellow);
    // White text must be found on the box colour within this area at the left of the page.
    EXPECT_FALSE (WidgetTest::textBounds (normal, { 47, 170, 120, 16 }, boxColour, juce::Colours::white).isEmpty());

    panel->showExpandedView (1);
    const auto expanded = WidgetTest::snapshot (*panel);
    WidgetTest::writeArtifact (expanded, "SeqPanel-expanded.png");

    EXPECT_EQ (expanded.getPixelAt (300, 90), panelYellow);
    EXPECT_EQ (expanded.getPixelAt (363 + 5, 70), juce::Colour (0xff2e3236));   // the large track's empty slot
    EXPECT_EQ (expanded.getPixelAt (82, 300), boxColour);
    EXPECT_FALSE (WidgetTest::textBounds (expanded, { 91, 4, 140, 16 }, boxColour, juce::Colours::white).isEmpty());

    // Too small for the wood.
    panel->showNormalView();
    // A 476 by 263 page at scale 0.4. Here the yellow reaches x = 3, where the larger layout had
    // the wood edge.
    panel->setBounds (0, 23, 476, 263);
    panel->layoutNormal (0.4f);
    const auto small = WidgetTest::snapshot (*panel);
    WidgetTest::writeArtifact (small, "SeqPanel-small.png");
    EXPECT_EQ (small.getPixelAt (3, 100), panelYellow);

    owner.removeChildComponent (panel.get());
}
