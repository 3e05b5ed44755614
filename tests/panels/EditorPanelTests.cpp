// The editor panel with a real processor whose output is an in-process port: layout at the
// editor's widths, popup requests, envelope edits on the wire, deferred repaints and a picture.
#include "adapter/ProcessorTestSupport.h"
#include "core/adapter/EditorSize.h"
#include "widgets/WidgetTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "panels/EditorPanel.h"
#include "widgets/Palette.h"

#include <limits>
#include <map>
#include <vector>

using namespace WidgetTest;

namespace
{
    // A right click and a control-click are the two ways to ask for a section's popup. A plain
    // left click is not one, as the popup cases check.
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto controlClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                  | juce::ModifierKeys::ctrlModifier);

    // Amber is the panel between sections. sectionGrey is the fill of each frame and of every
    // control's background. The pixel checks compare against both colours exactly.
    const juce::Colour amber = Palette::panelAmber;
    const juce::Colour sectionGrey (0xff3c4146);

    // Each test gets a new EditorPanel on the fixture's processor, with a counter listening for
    // its change messages, which carry section requests.
    class EditorPanelTest : public ProcessorWithOutputTest
    {
    protected:
        void SetUp() override
        {
            ProcessorWithOutputTest::SetUp();

            // After a fatal failure in the base fixture there is no processor to build the panel
            // on.
            if (HasFatalFailure())
                return;

            panel = std::make_unique<EditorPanel> (*processor);
            panel->addChangeListener (&requests);
            // Events already queued and bytes already sent are drained, so each test sees only
            // what it causes itself.
            state().eventHub().takeEvents();
            takeSentBytes (state().synthLink().ports());
        }

        void TearDown() override
        {
            panel.reset();
        }

        /** The change messages the panel sent since the last call, delivered now. */
        int deliveredRequests()
        {
            // Change messages are asynchronous, so the pending ones are dispatched first.
            // std::exchange returns the count and resets it to zero, so each call reports only
            // what arrived since the call before.
            panel->dispatchPendingMessages();
            return std::exchange (requests.count, 0);
        }

        /** Gives every envelope the same values through the edit buffer, as a new program. */
        void showEnvelopes (int attack, int decay, int sustain, int release)
        {
            // Writes all three envelopes through the bank store's edit buffer, then refreshes the
            // panel from the plugin bank's copy. Controls and envelopes both end up showing the
            // values.
            for (const auto& envelope : kEditorEnvelopes)
            {
                const int values[] = { attack, decay, sustain, release };

                for (size_t stage = 0; stage < 4; ++stage)
                    state().bankStore().setEditBufferByte (envelope.parameters[stage], values[stage]);
            }

            panel->refreshAllControls (state().bankStore().pluginBank().getEditBuffer());
        }

        /** What the event consumer does with the parameter events queued so far. */
        void answerParameterEvents()
        {
            // Only ParameterChanged events are passed to the panel; events of other kinds are
            // ignored.
            for (const auto event : state().eventHub().takeEvents())
                if (const auto* changed = event.get<StateEvent::ParameterChanged>())
                    panel->showParameterValue (changed->index, changed->value);
        }

        // Keeps the shared look and feel alive for the whole fixture, so the panel and the
        // snapshots draw with it.
        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::unique_ptr<EditorPanel> panel;
        ChangeCounter requests;
    };
}

//==============================================================================
TEST_F (EditorPanelTest, BuildsOneControlPerParameterFromTheTable)
{
    // The panel owns a control for every index from 0 up to numEditorControls - 1, including
    // indices with no table row, so a control's position matches its parameter.
    ASSERT_EQ (panel->getNumControls(), numEditorControls);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 1191, 700));
    EXPECT_TRUE (panel->isOpaque());

    for (int i = 0; i < numEditorControls; ++i)
    {
        SCOPED_TRACE (i);
        const auto& control = *panel->getControl (i);
        EXPECT_EQ (control.getParentComponent(), panel.get());
        EXPECT_TRUE (control.isOpaque());
        EXPECT_TRUE (control.fillBackground);
        EXPECT_EQ (control.backgroundColour, sectionGrey);
        // Only the track destinations 108 to 110 are hidden. Every other control is visible, even
        // those with empty bounds.
        EXPECT_EQ (control.isVisible(), i < 108 || i > 110);

        if (const auto* row = findEditorControlSpec (i))
        {
            EXPECT_EQ (control.getParameterIndex(), i);
            EXPECT_EQ (control.section, row->section);
            // At construction the bounds are the table's area, lifted by 16.
            EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (row->x, row->y - 16, row->width, row->height));
            EXPECT_EQ (control.getMaximum(), row->maximum);
        }
        else
        {
            // 99, 100 and 111..114: kept in their places, but nothing to show.
            EXPECT_TRUE (control.getBounds().isEmpty());
            EXPECT_EQ (control.section, EditorSection::none);
        }
    }

    for (int n = 0; n < 3; ++n)
    {
        const auto& e = kEditorEnvelopes[(size_t) n];
        EXPECT_EQ (panel->getEnvelope (n)->envelopeIndex, n);
        EXPECT_EQ (panel->getEnvelope (n)->getBounds(), juce::Rectangle<int> (e.x, e.y, e.width, e.height));
    }

    // getEnvelope answers null outside 0..2.
    EXPECT_EQ (panel->getEnvelope (3), nullptr);
    EXPECT_EQ (panel->getEnvelope (-1), nullptr);
    EXPECT_EQ (panel->getSequencerButton().getId(), 98);
    EXPECT_EQ (panel->getSequencerButton().getBounds(), juce::Rectangle<int> (910, 20, 96, 24));
    EXPECT_EQ (panel->getDisplay().getBounds(), juce::Rectangle<int> (696, 100, 180, 43));
}

TEST_F (EditorPanelTest, ScalePlacesEveryChildForTheEditorsWidth)
{
    using R = juce::Rectangle<int>;

    // Each unscaled coordinate times width / EditorSize::unscaledWidth, truncated.
    struct Case { int width; R osc1Freq, lfo4Amount, pushItNote, track2Dest, envelope3, button, display; };

    // Each expected rectangle is the unscaled one times width / 1191, truncated. Osc 1 Freq at
    // width 1012: 42, 26, 65, 64 times 0.8497 give 35.7, 22.1, 55.2, 54.4, hence 35, 22, 55, 54. A
    // negative y truncates toward zero: -2016 times 452/1191 is about -765.1, giving -765.
    const Case cases[] = {
        { 1191, { 42, 26, 65, 64 }, { 1090, 513, 65, 62 }, { 1102, 198, 45, 32 }, { 1174, -2016, 110, 32 },
                { 362, 496, 226, 82 }, { 932, 20, 96, 24 }, { 696, 100, 180, 43 } },
        { 1012, { 35, 22, 55, 54 }, { 926, 435, 55, 52 }, { 936, 168, 38, 27 }, { 997, -1713, 93, 27 },
                { 307, 421, 192, 69 }, { 791, 16, 81, 20 }, { 591, 84, 152, 36 } },
        {  452, { 15, 9, 24, 24 }, { 413, 194, 24, 23 }, { 418, 75, 17, 12 }, { 445, -765, 41, 12 },
                { 137, 188, 85, 31 }, { 353, 7, 36, 9 }, { 264, 37, 68, 16 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const float s = (float) c.width / (float) EditorSize::unscaledWidth;
        panel->setScale (s);

        EXPECT_EQ (panel->getBounds(), R (0, 0, 1191, 700));   // the owner's to set
        EXPECT_EQ (panel->getControl (0)->getBounds(), c.osc1Freq);
        EXPECT_EQ (panel->getControl (59)->getBounds(), c.lfo4Amount);
        EXPECT_EQ (panel->getControl (96)->getBounds(), c.pushItNote);
        EXPECT_EQ (panel->getControl (108)->getBounds(), c.track2Dest);
        // The scale is passed on to the control as well, not only applied to its bounds.
        EXPECT_FLOAT_EQ (panel->getControl (0)->getScale(), s);

        // The other track destinations stay where the table put them; the controls without
        // a row stay empty.
        EXPECT_EQ (panel->getControl (109)->getBounds(), R (1174, -2016, 110, 32));
        EXPECT_EQ (panel->getControl (110)->getBounds(), R (1174, -2016, 110, 32));

        for (const int empty : { 99, 100, 111, 114 })
            EXPECT_TRUE (panel->getControl (empty)->getBounds().isEmpty()) << empty;

        EXPECT_EQ (panel->getEnvelope (2)->getBounds(), c.envelope3);
        EXPECT_FLOAT_EQ (panel->getEnvelope (2)->scale, s);
        EXPECT_EQ (panel->getSequencerButton().getBounds(), c.button);
        EXPECT_EQ (panel->getDisplay().getBounds(), c.display);
        EXPECT_FLOAT_EQ (panel->getDisplay().scale, s);
    }

    // A scale that is no size at all leaves the layout as it was.
    for (const float bad : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        // setScale rejects zero, negative and NaN values. The scale from the last case, 452/1191,
        // and its layout both stay in force.
        panel->setScale (bad);
        EXPECT_FLOAT_EQ (panel->getScale(), 452.0f / 1191.0f);
        EXPECT_EQ (panel->getControl (0)->getBounds(), R (15, 9, 24, 24));
    }
}

TEST_F (EditorPanelTest, WoodenSidesOnlyFromHalfSize)
{
    struct Case { float scale; int width; bool wood; };

    // The wood is drawn from scale 0.5 upward; at 0.49 both edges show plain amber. The widths are
    // 1191 times the scale, rounded. A height of 300 is enough to reach row 120.
    const Case cases[] = {
        { 1.0f, 1191, true },
        { 1012.0f / 1191.0f, 1012, true },
        { 0.5f, 596, true },
        { 0.49f, 584, false },
        { 452.0f / 1191.0f, 452, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        panel->setScale (c.scale);
        panel->setSize (c.width, 300);
        const auto image = snapshot (*panel);

        // Left of every section, beside both edges.
        for (const int x : { 3, c.width - 4 })
        {
            // x 3 and width - 4 lie outside every section frame at each of these scales. Without
            // wood, those pixels show the panel's amber.
            const auto pixel = image.getPixelAt (x, 120);
            EXPECT_EQ (pixel == amber, ! c.wood) << x << ": " << pixel.toString();
        }
    }
}

//==============================================================================
TEST_F (EditorPanelTest, PopupClicksOnTheFreeAreaAskForTheSectionUnderThem)
{
    struct Case { float scale; int x, y; juce::ModifierKeys mods; int section; };

    // A frame's edges do not count as inside. The filter frame at x 35 with width 562 answers from
    // x 36 to 596 and from y 166. At scale 0.5 the sequencer frame, unscaled 907 to 1157, spans
    // about 453.5 to 578.5, so x 500 finds it and 1150 does not. (1100, 310) lies between PUSH
    // IT!, which ends at 305, and ASSIGN, which starts at 318.
    const Case cases[] = {
        { 1.0f,   35, 200, rightButton, -1 },            // the frame's left edge itself
        { 1.0f,   36, 200, rightButton, 0 },
        { 1.0f,  596, 200, rightButton, 0 },
        { 1.0f,  597, 200, rightButton, -1 },
        { 1.0f,  100, 165, rightButton, -1 },
        { 1.0f,  100, 166, rightButton, 0 },
        { 1.0f,   36, 200, controlClick, 0 },
        { 1.0f,   36, 200, leftButton, -1 },             // a plain click is no request
        { 1.0f,  603, 200, rightButton, -1 },            // between two sections
        { 1.0f, 1150,  10, rightButton, 6 },             // the sequencer's free corner
        { 1.0f, 1100, 470, rightButton, 9 },
        { 1.0f, 1100, 310, rightButton, -1 },            // between PUSH IT! and ASSIGN
        { 1.0f,  700, 600, controlClick, 5 },
        { 1.0f,    5,   5, rightButton, -1 },
        { 0.5f,   17, 100, rightButton, -1 },            // section 0 begins at 17.5
        { 0.5f,   18, 100, rightButton, 0 },
        { 0.5f,  500,  10, rightButton, 6 },
        { 0.5f, 1150,  10, rightButton, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " at " + juce::String (c.x) + ", " + juce::String (c.y));
        panel->setScale (c.scale);
        // Any earlier request is delivered and discarded first, so the count below covers only
        // this click. sectionBefore lets a miss be checked as leaving the last request unchanged.
        deliveredRequests();
        const int sectionBefore = panel->getRequestedSection();

        panel->mouseDown (mouseAt (*panel, (float) c.x, (float) c.y, c.mods));

        if (c.section < 0)
        {
            EXPECT_EQ (deliveredRequests(), 0);
            EXPECT_EQ (panel->getRequestedSection(), sectionBefore);
        }
        else
        {
            EXPECT_EQ (deliveredRequests(), 1);
            EXPECT_EQ (panel->getRequestedSection(), c.section);
        }
    }
}

TEST_F (EditorPanelTest, PopupClicksOnControlsAndEnvelopesAskForTheirSection)
{
    struct Case { int control, section; };
    const Case cases[] = {
        { 20, 0 }, { 33, 1 }, { 62, 2 }, { 71, 3 }, { 84, 4 },
        { 45, 5 }, { 101, 6 }, { 0, 7 }, { 96, 8 }, { 95, 9 },
    };

    for (const auto& c : cases)
    {
        auto& control = *panel->getControl (c.control);
        // Even sections are asked for with a right click and odd ones with a control-click, so
        // both triggers are tested across the cases.
        control.mouseDown (mouseAt (control, 5.0f, 5.0f, c.section % 2 == 0 ? rightButton : controlClick));
        EXPECT_EQ (deliveredRequests(), 1) << c.control;
        EXPECT_EQ (panel->getRequestedSection(), c.section) << c.control;
    }

    // An envelope asks for its own section wherever it is clicked.
    for (int n = 0; n < 3; ++n)
    {
        auto& envelope = *panel->getEnvelope (n);
        envelope.mouseDown (mouseAt (envelope, 200.0f, 5.0f, rightButton));
        // The envelope passes its click on through a message of its own. That message is
        // dispatched here, before the panel's requests are counted.
        envelope.dispatchPendingMessages();
        EXPECT_EQ (deliveredRequests(), 1) << n;
        EXPECT_EQ (panel->getRequestedSection(), n);
    }

    // No section: nothing.
    panel->popupClicked (107, EditorSection::none);
    panel->popupClicked (20, EditorSection::count);
    EXPECT_EQ (deliveredRequests(), 0);
    // Still 2, from the last envelope clicked above.
    EXPECT_EQ (panel->getRequestedSection(), 2);

    // Requests before the owner hears them merge: the owner acts on the last one.
    panel->getControl (20)->mouseDown (mouseAt (*panel->getControl (20), 5.0f, 5.0f, rightButton));
    panel->getControl (101)->mouseDown (mouseAt (*panel->getControl (101), 5.0f, 5.0f, rightButton));
    // Two clicks before one dispatch give a single delivered change message. The panel reports the
    // later section: 6 for the tempo, not 0 for the filter frequency.
    EXPECT_EQ (deliveredRequests(), 1);
    EXPECT_EQ (panel->getRequestedSection(), 6);
}

//==============================================================================
TEST_F (EditorPanelTest, EnvelopeDragsSendOnlyTheParametersThatChanged)
{
    // Every envelope shows attack 10, decay 20, sustain 64, release 30: the peak handle at
    // (19.8, 16), the sustain segment from x 27.3 to 65.1 at y 45.8, the release end at
    // (76.5, 70). 1.5 pixels of drag are one step. An envelope ignores a drag coordinate
    // equal to the one of its last drag, even from an earlier gesture, so no case repeats
    // the last position of the case before it.
    struct Step { int parameter, value; };
    // sent pairs each changed parameter with its new value. nrpns gives, in the same order, the
    // number each one goes out under on the wire, which is not the parameter index.
    struct Case
    {
        const char* what;
        int envelope;
        juce::Point<int> press;
        std::vector<juce::Point<int>> drags;
        std::vector<Step> sent;
        std::vector<int> nrpns;
    };

    // Amplifier sustain: dragging 15 pixels up is ten steps, so sustain goes from 64 to 74. Filter
    // attack 15 pixels right goes from 10 to 20. Envelope 3 release 15 pixels left goes from 30 to
    // 20. The diagonal drag, 15 right and 16 up, sends decay 30 and sustain 75.
    const Case cases[] = {
        { "amplifier sustain up",      1, { 45, 46 }, { { 45, 31 } },             { { 38, 74 } },             { 35 } },
        { "filter attack longer",      0, { 20, 16 }, { { 35, 16 } },             { { 28, 20 } },             { 23 } },
        { "envelope 3 release shorter", 2, { 76, 70 }, { { 61, 70 } },            { { 69, 20 } },             { 64 } },
        { "amplifier decay and sustain", 1, { 45, 46 }, { { 60, 30 } },           { { 37, 30 }, { 38, 75 } }, { 34, 35 } },
        { "there and back again",      1, { 45, 46 }, { { 45, 31 }, { 45, 46 } }, {},                         {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        showEnvelopes (10, 20, 64, 30);
        state().eventHub().takeEvents();
        takeSentBytes (state().synthLink().ports());

        auto& envelope = *panel->getEnvelope (c.envelope);
        envelope.mouseDown (mouseAt (envelope, (float) c.press.x, (float) c.press.y));

        for (const auto& d : c.drags)
            envelope.mouseDrag (mouseAt (envelope, (float) d.x, (float) d.y));

        // Edits leave the envelope only when its pending message is dispatched, so all drags of a
        // case go out together. That is why the drag that returns to its start sends nothing.
        envelope.dispatchPendingMessages();

        std::vector<MessageBytes> expected;

        for (size_t i = 0; i < c.sent.size(); ++i)
            for (const auto& m : nrpnMessages (c.nrpns[i], c.sent[i].value))
                expected.push_back (m);

        // The wire must carry the NRPN messages of the changed parameters only, in the order of
        // sent.
        EXPECT_EQ (takeSentBytes (state().synthLink().ports()), expected);

        for (const auto& step : c.sent)
        {
            EXPECT_EQ (state().bankStore().pluginBank().getEditBufferByte (step.parameter), step.value);

            // The control follows only when the edit comes back as an event.
            EXPECT_NE (panel->getControl (step.parameter)->getShownValue(), step.value);
        }

        // Stands in for the event consumer: the panel's controls now follow the edit buffer.
        answerParameterEvents();

        for (const auto& step : c.sent)
            EXPECT_EQ (panel->getControl (step.parameter)->getShownValue(), step.value);

        // A drag asks for no popup.
        EXPECT_EQ (deliveredRequests(), 0);
        // Ends the gesture, so the next case presses afresh. The envelope still remembers this
        // case's last drag coordinate.
        envelope.mouseUp (mouseAt (envelope, 0.0f, 0.0f));
    }
}

TEST_F (EditorPanelTest, ValuesReachTheControlAndItsEnvelopeClampedToTheRange)
{
    struct Case { int parameter, value, shown; float envelopeValue; int envelope; Envel::Stage stage; };

    // Values are clamped to the control's 0..127 range before they reach the control, its text and
    // its envelope stage: 200 and 255 show 127, and -5 shows 0.
    const Case cases[] = {
        { 30, 100, 100, 100.0f, 0, Envel::sustain },
        { 36, 0, 0, 0.0f, 1, Envel::attack },
        { 38, 200, 127, 127.0f, 1, Envel::sustain },     // a byte beyond the range
        { 69, 255, 127, 127.0f, 2, Envel::release },
        { 69, -5, 0, 0.0f, 2, Envel::release },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " = " + juce::String (c.value));
        // Clears what the control showed, so that no value left by the case before affects this
        // one.
        panel->getControl (c.parameter)->forgetShownValue();
        panel->showParameterValue (c.parameter, c.value);

        const auto& control = *panel->getControl (c.parameter);
        EXPECT_EQ (control.getShownValue(), c.shown);
        EXPECT_EQ (control.getValueText(), juce::String (c.shown));
        EXPECT_FLOAT_EQ (panel->getEnvelope (c.envelope)->getValue (c.stage), c.envelopeValue);
    }

    // Other values reach their control alone, with their own text.
    panel->showParameterValue (101, 120);
    EXPECT_EQ (panel->getControl (101)->getValueText(), "120 bpm");
    // Parameter 25, whose range is 0..254, shows 127 as "0" through its own text kind.
    panel->showParameterValue (25, 127);
    EXPECT_EQ (panel->getControl (25)->getValueText(), "0");

    // Indices outside the panel's controls change nothing.
    panel->showParameterValue (-1, 5);
    panel->showParameterValue (115, 5);
    // Each call must simply return without any effect on the panel.
    panel->showParameterValue (136, 5);
}

TEST_F (EditorPanelTest, RefreshShowsTheWholeEditBuffer)
{
    // Each byte is its index modulo 100, so most parameters read their own index; control 20 shows
    // 20.
    juce::Array<juce::uint8> image;

    for (int i = 0; i < 256; ++i)
        image.add ((juce::uint8) (i % 100));

    image.set (101, 140);       // tempo 30..250
    image.set (31, 250);        // filter release, beyond its range
    panel->refreshAllControls (image);

    EXPECT_EQ (panel->getControl (20)->getShownValue(), 20);
    EXPECT_EQ (panel->getControl (101)->getShownValue(), 140);
    // 250 is beyond the filter release's 0..127, so it shows 127 both in the control and in
    // envelope 0's release stage.
    EXPECT_EQ (panel->getControl (31)->getShownValue(), 127);
    EXPECT_EQ (panel->getControl (13)->getShownValue(), 3);     // glide mode 0..3
    EXPECT_FLOAT_EQ (panel->getEnvelope (0)->getValue (Envel::release), 127.0f);
    // Envelope 2 reads its attack from parameter 66, whose byte is 66.
    EXPECT_FLOAT_EQ (panel->getEnvelope (2)->getValue (Envel::attack), 66.0f);

    // A short image reads as zeros past its end.
    image.resize (10);
    // Only bytes 0 to 9 remain. 9 keeps its value, 20 reads zero, and the amp sustain at 38 reads
    // zero.
    panel->refreshAllControls (image);
    EXPECT_EQ (panel->getControl (9)->getShownValue(), 9);
    EXPECT_EQ (panel->getControl (20)->getShownValue(), 0);
    // The tempo reads zero and is raised to its minimum, 30.
    EXPECT_EQ (panel->getControl (101)->getShownValue(), 30);
    EXPECT_FLOAT_EQ (panel->getEnvelope (1)->getValue (Envel::sustain), 0.0f);
}

//==============================================================================
TEST_F (EditorPanelTest, CoveredPanelRepaintsEachChangedControlOnceWhenResumed)
{
    // Every control and envelope gets a RepaintCounter as its cached image, counting into repaints
    // by component, so the test sees which children were repainted.
    std::map<juce::Component*, int> repaints;

    for (int i = 0; i < panel->getNumControls(); ++i)
        panel->getControl (i)->setCachedComponentImage (new RepaintCounter (repaints[panel->getControl (i)]));

    for (int n = 0; n < 3; ++n)
        panel->getEnvelope (n)->setCachedComponentImage (new RepaintCounter (repaints[panel->getEnvelope (n)]));

    // Reports each component repainted at least once since the last call as 1 and resets all
    // counts. Several repaints of one component therefore count once.
    const auto repainted = [&repaints]
    {
        std::map<juce::Component*, int> result;

        for (auto& [component, count] : repaints)
            if (std::exchange (count, 0) > 0)
                result[component] = 1;

        return result;
    };

    repainted();     // taking a cached image repaints once

    // Builds the expected map for a given set of components, in the form repainted() returns.
    const auto only = [] (std::initializer_list<juce::Component*> components)
    {
        std::map<juce::Component*, int> result;

        for (auto* c : components)
            result[c] = 1;

        return result;
    };

    panel->showParameterValue (20, 50);
    EXPECT_EQ (repainted(), only ({ panel->getControl (20) }));

    // While repaint is off, values still land but nothing is repainted.
    panel->setRepaintEnabled (false);
    EXPECT_FALSE (panel->isRepaintEnabled());
    panel->showParameterValue (20, 99);
    panel->showParameterValue (38, 90);
    panel->showParameterValue (41, panel->getControl (41)->getShownValue());    // unchanged: not marked
    EXPECT_EQ (repainted(), only ({}));

    // The values are there already; only the drawing waits.
    EXPECT_EQ (panel->getControl (20)->getShownValue(), 99);
    EXPECT_EQ (panel->getControl (20)->getValueText(), "99");
    EXPECT_FLOAT_EQ (panel->getEnvelope (1)->getValue (Envel::sustain), 90.0f);

    // Resuming repaints each component changed while suspended: controls 20 and 38, and envelope
    // 1, which shows parameter 38 as its sustain.
    panel->setRepaintEnabled (true);
    EXPECT_EQ (repainted(), only ({ panel->getControl (20), panel->getControl (38), panel->getEnvelope (1) }));
    EXPECT_FALSE (panel->getControl (20)->isRepaintPending());

    // Enabling again while already enabled repaints nothing.
    panel->setRepaintEnabled (true);
    EXPECT_EQ (repainted(), only ({}));

    // Suspending again flushes what was marked meanwhile, and stays suspended.
    panel->setRepaintEnabled (false);
    panel->showParameterValue (21, 7);
    // The second disable repaints 21, marked since the first, yet repaint stays off, so the change
    // to 8 waits for the next enable.
    panel->setRepaintEnabled (false);
    EXPECT_EQ (repainted(), only ({ panel->getControl (21) }));
    panel->showParameterValue (21, 8);
    EXPECT_EQ (repainted(), only ({}));
    panel->setRepaintEnabled (true);
    EXPECT_EQ (repainted(), only ({ panel->getControl (21) }));
}

//==============================================================================
TEST_F (EditorPanelTest, PictureOfThePanel)
{
    // Shows the processor's current edit buffer and gives the display a program name, so the
    // pictures show a real program.
    panel->refreshAllControls (state().bankStore().pluginBank().getEditBuffer());
    panel->getDisplay().setProgram (0, 0, 0, state().bankStore().pluginBank().getEditBufferName(), "- Not Assigned -");

    struct Case { int width; const char* file; };

    for (const auto& c : { Case { 1191, "editor-panel-1191.png" }, Case { 1012, "editor-panel-1012.png" },
                           Case { 452, "editor-panel-452.png" } })
    {
        const float s = (float) c.width / (float) EditorSize::unscaledWidth;
        panel->setScale (s);
        // The height is 680 scaled, truncated, less 23: 657 at full width, and 554 at 1012.
        panel->setSize (c.width, (int) (680.0f * s) - 23);
        // Writes a picture for each width; only the full-size snapshot below is checked.
        writeArtifact (snapshot (*panel), c.file);
    }

    panel->setScale (1.0f);
    panel->setSize (1191, 657);
    const auto image = snapshot (*panel);

    // The panel between its sections, a section's free area and the wooden side.
    EXPECT_EQ (image.getPixelAt (603, 200), amber);
    // Inside the envelope 3 frame, in an area with no control.
    EXPECT_EQ (image.getPixelAt (400, 470), sectionGrey);
    EXPECT_GT (image.getPixelAt (10, 300).getRed(), image.getPixelAt (10, 300).getBlue());
    EXPECT_NE (image.getPixelAt (10, 300), amber);

    // The titles, in white on the sections, from eight pixels inside the frame.
    const auto filterTitle = textBounds (image, { 36, 166, 200, 20 }, sectionGrey, juce::Colours::white);
    // The filter title starts at about x 43, eight pixels inside the frame's left edge at 35, with
    // two pixels of tolerance.
    EXPECT_NEAR (filterTitle.getX(), 43, 2);
    EXPECT_NEAR (filterTitle.getBottom(), 181, 2);
    EXPECT_GT (filterTitle.getWidth(), 100);
    // The sequencer frame's title is empty, so no white text appears in its corner.
    EXPECT_TRUE (textBounds (image, { 908, 3, 20, 14 }, sectionGrey, juce::Colours::white).isEmpty());

    // The tagline under the display, centred on it.
    const auto taglineInk = textBounds (image, { 672, 144, 228, 18 }, amber, juce::Colour (0xff0d0d0d));
    EXPECT_FALSE (taglineInk.isEmpty());
    // 786 is the display's centre: 696 plus half its width of 180.
    EXPECT_NEAR (taglineInk.getCentreX(), 786, 3);

    // The logo above the display, the wordmark in the corner of envelope 3.
    EXPECT_FALSE (inkBounds (image, { 704, 0, 163, 90 }, amber).isEmpty());
    // The second area lies in envelope 3's lower corner, inside its section frame.
    EXPECT_FALSE (inkBounds (image, { 412, 580, 179, 52 }, sectionGrey).isEmpty());
}
