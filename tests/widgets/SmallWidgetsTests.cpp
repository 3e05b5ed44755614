// The small widgets: check box, millisecond slider, LED switch, labels and the transfer overlay.
#include "resources/EmbeddedImages.h"
#include "widgets/Check_But.h"
#include "widgets/ProgBar.h"
#include "widgets/RateSlider.h"
#include "widgets/RenameCnt.h"
#include "widgets/SwitchLED.h"

#include "WidgetTestSupport.h"

#include <iterator>
#include <memory>
#include <vector>

using namespace WidgetTest;

namespace
{

    // Counts the change messages of one broadcaster for as long as it lives.
    struct CountedChanges
    {
        explicit CountedChanges (juce::ChangeBroadcaster& b) : broadcaster (b)  { broadcaster.addChangeListener (&counter); }
        ~CountedChanges()                                                      { broadcaster.removeChangeListener (&counter); }

        int delivered()
        {
            broadcaster.dispatchPendingMessages();
            return counter.count;
        }

        juce::ChangeBroadcaster& broadcaster;
        ChangeCounter counter;
    };

    // True when the snapshot shows the picture's area `source` at `destination`.
    bool showsPicture (const juce::Image& shot, juce::Point<int> destination,
                       const juce::Image& picture, juce::Rectangle<int> source)
    {
        for (int y = 0; y < source.getHeight(); ++y)
            for (int x = 0; x < source.getWidth(); ++x)
                if (channelDistance (shot.getPixelAt (destination.x + x, destination.y + y),
                                     picture.getPixelAt (source.getX() + x, source.getY() + y)) > 2)
                    return false;

        return true;
    }

    void type (juce::TextEditor& editor, const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            editor.keyPressed (juce::KeyPress ((int) *p, juce::ModifierKeys(), *p));
    }

    class SmallWidgetsTest : public WidgetFixture {};
}

#if ! VELKOR_CONTROLLER_BUILD

TEST_F (SmallWidgetsTest, CheckButTogglesOnThePressAndShowsThePressedPictureUntilTheRelease)
{
    const auto on = EmbeddedImages::get ("CheckButOn");
    const auto off = EmbeddedImages::get ("CheckButOff");
    const auto held = EmbeddedImages::get ("CheckButPressed");
    const juce::Rectangle<int> whole (0, 0, 20, 11);

    Check_But box;
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    CountedChanges changes (box);
    EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, off, whole));

    const bool expectedTicks[] = { true, false };
    int presses = 0;

    for (const bool ticked : expectedTicks)
    {
        box.mouseDown (mouseAt (box, 10, 8));
        EXPECT_EQ (box.ticked, ticked);
        EXPECT_EQ (changes.delivered(), ++presses);
        EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, held, whole));

        box.mouseUp (mouseAt (box, 10, 8));
        EXPECT_EQ (box.ticked, ticked);
        EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, ticked ? on : off, whole));
    }

    // The owner sets the state itself without a change message.
    box.ticked = true;
    box.repaint();
    EXPECT_EQ (changes.delivered(), presses);
    EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, on, whole));
}

TEST_F (SmallWidgetsTest, CheckButLabelIsDrawnBesideTheBoxInTheOwnersGraphics)
{
    struct Case { const char* label; float height; };
    const Case cases[] = { { "Clock ON/OFF", 14.0f },
                           { "THRU: Host -> MIDI Out Port", 13.0f },
                           { "THRU: MIDI In Port -> Host, and a caption much too long for three hundred pixels", 13.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::Component panel;
        panel.setSize (500, 60);
        Check_But box;
        panel.addAndMakeVisible (box);
        box.setBounds (40, 20, 300, 18);
        box.label = c.label;
        box.labelColour = juce::Colour (0xffffffff);
        box.labelFontHeight = c.height;

        juce::Image image (juce::Image::ARGB, 500, 60, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff000000));
            box.drawLabel (g);
        }

        const auto ink = textBounds (image, image.getBounds(), juce::Colour (0xff000000), box.labelColour);
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR (ink.getX(), 70, 2);
        EXPECT_GE (ink.getY(), 20);
        EXPECT_LE (ink.getBottom(), 35);
        EXPECT_LE (ink.getRight(), 370);
    }
}

#endif

TEST_F (SmallWidgetsTest, ProgBarPutsItsBlockInTheMiddleOfTheOwner)
{
    struct Case { int width, height, x0, y0; };
    const Case cases[] = { { 1191, 700, 395, 330 }, { 1000, 601, 300, 280 }, { 399, 39, 0, 0 }, { 300, 20, -50, -10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        ProgBar overlay (c.width, c.height);

        EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (overlay.x0, c.x0);
        EXPECT_EQ (overlay.y0, c.y0);
        EXPECT_EQ (overlay.bar.getBounds(), juce::Rectangle<int> (c.x0, c.y0, 384, 24));
        EXPECT_EQ (overlay.fill.getBounds(), juce::Rectangle<int> (c.x0, c.y0, 0, 24));
        EXPECT_EQ (overlay.label.getBounds(), juce::Rectangle<int> (c.x0, c.y0 + 40, 88, 24));
        EXPECT_EQ (overlay.cancelButton.getBounds(), juce::Rectangle<int> (c.x0 + 319, c.y0 + 40, 60, 24));
        EXPECT_EQ (overlay.label.getText(), "-");
        EXPECT_EQ (overlay.cancelButton.getId(), 999);
        EXPECT_EQ (overlay.value, 0);
    }
}

TEST_F (SmallWidgetsTest, ProgBarStepFillsThreePixelsPerProgramAndShowsTheLocation)
{
    struct Case { int bank, program; const char* label; int value; };
    const Case cases[] = { { 0, 0, "A:1", 0 },
                           { 1, 9, "B:10", 9 },
                           { 2, 127, "C:128", 127 },
                           { 0, 128, "A:129", 127 },
                           { 1, 1000, "B:1001", 127 },
                           { 2, -5, "C:-4", 0 } };

    ProgBar overlay (1191, 700);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        overlay.showStep (c.bank, c.program);

        EXPECT_EQ (overlay.value, c.value);
        EXPECT_EQ (overlay.label.getText(), c.label);
        EXPECT_EQ (overlay.fill.getBounds(), juce::Rectangle<int> (395, 330, 3 * c.value, 24));
    }
}

TEST_F (SmallWidgetsTest, ProgBarDimsTheOwnerAndFramesBarAndLabel)
{
    ProgBar overlay (600, 300);   // block at (100, 130)
    auto image = snapshot (overlay);

    const auto veil = image.getPixelAt (10, 10);
    EXPECT_EQ (veil.getAlpha(), 0x55);
    EXPECT_EQ (veil.getRed(), 0);

    const juce::Colour frame (0xff050606);
    EXPECT_LE (channelDistance (image.getPixelAt (102, 182), frame), 2);   // behind the label, left of "-"
    EXPECT_EQ (image.getPixelAt (100, 170).getAlpha(), 0x55);              // outside the label's rounded corner
    // The framework draws the buttons in their colours, slightly desaturated.
    const juce::Colour barColour (0xff767681), fillColour (0xff37a6c8);
    const auto isBar = [&] (juce::Colour c) { return channelDistance (c, barColour) < channelDistance (c, fillColour); };
    EXPECT_TRUE (isBar (image.getPixelAt (200, 142)));

    overlay.showStep (0, 127);
    image = snapshot (overlay);
    EXPECT_FALSE (isBar (image.getPixelAt (200, 142)));
    EXPECT_FALSE (isBar (image.getPixelAt (478, 142)));
    EXPECT_TRUE (isBar (image.getPixelAt (482, 142)));
}

#if ! VELKOR_CONTROLLER_BUILD

TEST_F (SmallWidgetsTest, RateSliderDragSetsWholeMillisecondsFromThePointer)
{
    // 164 pixels for 1000 ms: v = (x - 18) * 1000 / 164 truncated, 0 left of the track and
    // 1000 right of it. Checked against exact integer arithmetic over and past the track.
    RateSlider slider;
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 200, 18));
    CountedChanges changes (slider);

    slider.value = 300.0f;
    slider.mouseDown (mouseAt (slider, 50, 9));
    EXPECT_TRUE (slider.isDragging());
    EXPECT_EQ (slider.value, 300.0f);
    EXPECT_EQ (changes.delivered(), 0);

    const std::pair<int, float> spotChecks[] = { { 100, 500.0f }, { 182, 1000.0f }, { 51, 201.0f }, { 10, 0.0f },
                                                 { 18, 0.0f }, { 19, 6.0f }, { 181, 993.0f }, { 5000, 1000.0f } };

    for (const auto& [x, expected] : spotChecks)
    {
        slider.mouseDrag (mouseAt (slider, (float) x, 9));
        EXPECT_EQ (slider.value, expected) << "x " << x;
    }

    // Messages sent before delivery arrive as one.
    int delivered = changes.delivered();
    EXPECT_EQ (delivered, 1);

    for (int x = -40; x <= 240; ++x)
    {
        const int expected = x < 18 ? 0 : juce::jmin (1000, (x - 18) * 1000 / 164);
        slider.mouseDrag (mouseAt (slider, (float) x, 9));
        ASSERT_EQ (slider.value, (float) expected) << "x " << x;

        // Every drag event sends a message, also when the value stays at a bound.
        ASSERT_EQ (changes.delivered(), ++delivered) << "x " << x;
    }

    slider.mouseUp (mouseAt (slider, 240, 9));
    EXPECT_TRUE (slider.isDragging());
}

TEST_F (SmallWidgetsTest, RateSliderPressesSelectTrackOrEnd)
{
    struct Case { int x; bool minus, plus, dragging; };
    const Case cases[] = { { 0, true, false, false }, { 17, true, false, false }, { 18, false, false, true },
                           { 182, false, false, true }, { 183, false, true, false }, { 199, false, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        RateSlider slider;
        slider.mouseDown (mouseAt (slider, (float) c.x, 9));

        EXPECT_EQ (slider.isMinusHeld(), c.minus);
        EXPECT_EQ (slider.isPlusHeld(), c.plus);
        EXPECT_EQ (slider.isDragging(), c.dragging);
        EXPECT_EQ (slider.isTimerRunning(), ! c.dragging);

        if (! c.dragging)
        {
            EXPECT_EQ (slider.getTimerInterval(), 100);
        }

        slider.mouseUp (mouseAt (slider, (float) c.x, 9));
        EXPECT_FALSE (slider.isMinusHeld() || slider.isPlusHeld() || slider.isTimerRunning());
        EXPECT_EQ (slider.isDragging(), c.dragging);
    }
}

TEST_F (SmallWidgetsTest, RateSliderEndsStepByOneAndKeepReportingAtTheBounds)
{
    struct Case { int x; float start; std::vector<float> afterTicks; };
    const Case cases[] = { { 190, 0.0f, { 1.0f, 2.0f, 3.0f } },
                           { 190, 998.0f, { 999.0f, 1000.0f, 1000.0f, 1000.0f } },
                           { 5, 2.0f, { 1.0f, 0.0f, 0.0f } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + " from " + juce::String (c.start));
        RateSlider slider;
        CountedChanges changes (slider);
        slider.value = c.start;
        slider.mouseDown (mouseAt (slider, (float) c.x, 9));
        EXPECT_EQ (slider.value, c.start);

        int ticks = 0;

        for (const auto expected : c.afterTicks)
        {
            slider.timerCallback();
            EXPECT_EQ (slider.value, expected);
            EXPECT_EQ (changes.delivered(), ++ticks);
        }

        slider.mouseUp (mouseAt (slider, (float) c.x, 9));
    }
}

TEST_F (SmallWidgetsTest, RateSliderHeldEndStepsWithTheTimerUntilTheRelease)
{
    RateSlider slider;
    CountedChanges changes (slider);

    // A click released before the first tick changes nothing, and nothing ticks later.
    slider.mouseDown (mouseAt (slider, 190, 9));
    EXPECT_TRUE (slider.isTimerRunning());
    slider.mouseUp (mouseAt (slider, 190, 9));
    EXPECT_FALSE (slider.isTimerRunning());
    MessagePump::dispatchPending();
    EXPECT_EQ (slider.value, 0.0f);
    EXPECT_EQ (changes.delivered(), 0);

    // Held: one step per tick of its timer, until the release.
    slider.mouseDown (mouseAt (slider, 190, 9));

    for (int tick = 0; tick < 4; ++tick)
        slider.timerCallback();

    EXPECT_EQ (slider.value, 4.0f);
    slider.mouseUp (mouseAt (slider, 190, 9));
    EXPECT_FALSE (slider.isTimerRunning());
    EXPECT_EQ (slider.value, 4.0f);
}

TEST_F (SmallWidgetsTest, RateSliderCoversTheTrackBeyondTheValueAndShowsIt)
{
    const auto background = EmbeddedImages::get ("RateSliderBackground");
    const auto pressedEnds = EmbeddedImages::get ("RateSliderPressed");
    const juce::Colour black (0xff000000), textColour (0xfffff2ff);

    struct Case { float value; int coverFrom; const char* text; };
    const Case cases[] = { { 0.0f, 18, "0 ms" }, { 500.0f, 100, "500 ms" }, { 1000.0f, 182, "1000 ms" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        RateSlider slider;
        slider.value = c.value;
        const auto image = snapshot (slider);

        // Rows 1 and 16 of the track: picture up to the value, black from there to x 181.
        for (const int y : { 1, 16 })
        {
            if (c.coverFrom > 18)
            {
                EXPECT_TRUE (showsPicture (image, { 18, y }, background, { 18, y, c.coverFrom - 18, 1 }));
            }

            for (int x = c.coverFrom; x < 182; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), black) << x;
        }

        EXPECT_TRUE (showsPicture (image, { 0, 0 }, background, { 0, 0, 18, 18 }));
        EXPECT_TRUE (showsPicture (image, { 182, 0 }, background, { 182, 0, 18, 18 }));

        // The value text, centred in (28, 0, 140, 18); on the black cover it stands out alone.
        if (c.value == 0.0f)
        {
            const auto ink = textBounds (image, { 28, 2, 140, 14 }, black, textColour);
            ASSERT_FALSE (ink.isEmpty());
            EXPECT_NEAR (ink.getCentreX(), 98, 3);
        }
    }

    // Held ends are drawn from the pressed picture.
    for (const int x : { 5, 190 })
    {
        RateSlider slider;
        slider.mouseDown (mouseAt (slider, (float) x, 9));
        const auto image = snapshot (slider);
        const int end = x < 18 ? 0 : 182;
        EXPECT_TRUE (showsPicture (image, { end, 0 }, pressedEnds, { end, 0, 18, 18 })) << x;
        EXPECT_TRUE (showsPicture (image, { 182 - end, 0 }, background, { 182 - end, 0, 18, 18 })) << x;
        slider.mouseUp (mouseAt (slider, (float) x, 9));
    }
}

#endif

TEST_F (SmallWidgetsTest, RenameCntStartsFromTheNameWithoutTrailingBlanks)
{
    struct Case { const char* name; const char* field; };
    const Case cases[] = { { "Lead Synth      ", "Lead Synth" },
                           { "Pad   x         ", "Pad   x" },
                           { "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP" },
                           { "                ", "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenameCnt box (c.name);

        EXPECT_EQ (box.textField.getText(), c.field);
        EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 180, 43));
        EXPECT_EQ (box.textField.getBounds(), juce::Rectangle<int> (0, 0, 180, 24));
        EXPECT_EQ (box.cancelButton.getBounds(), juce::Rectangle<int> (0, 26, 50, 18));
        EXPECT_EQ (box.okButton.getBounds(), juce::Rectangle<int> (130, 26, 50, 18));
        EXPECT_EQ (box.okButton.getId(), 1111);
        EXPECT_EQ (box.cancelButton.getId(), 1113);
        EXPECT_TRUE (box.okButton.isVisible() && box.cancelButton.isVisible() && box.textField.isVisible());
        EXPECT_FALSE (box.textField.isMultiLine());
    }
}

TEST_F (SmallWidgetsTest, RenameCntRefusesTheSeventeenthTypedCharacter)
{
    struct Case { const char* name; const char* typed; const char* field; };
    const Case cases[] = { { "", "Sequenced Bass Line", "Sequenced Bass L" },
                           { "Lead", " Saw\xc3\xa9 \xe2\x82\xac 123456789", "Lead Saw\xc3\xa9 \xe2\x82\xac 1234" },
                           { "ABCDEFGHIJKLMNOP", "Q", "ABCDEFGHIJKLMNOP" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        RenameCnt box (c.name);
        box.textField.moveCaretToEnd();
        type (box.textField, juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (box.textField.getText(), juce::String::fromUTF8 (c.field));
    }
}

TEST_F (SmallWidgetsTest, RenameCntFillsItselfDark)
{
    RenameCnt box ("Lead");
    const auto image = snapshot (box);
    EXPECT_EQ (image.getPixelAt (90, 34), juce::Colour (0xff221414));
    EXPECT_EQ (image.getPixelAt (179, 42), juce::Colour (0xff221414));
}

TEST_F (SmallWidgetsTest, RenameCntMayBeDeletedByItsOwnerFromEitherButton)
{
    // The write dialog reads the field on OK and deletes the box on OK and on Cancel, from
    // inside the button's click. Run under AddressSanitizer.
    struct WriteDialog : public qevbutChangeListener
    {
        void qevbutChanged (QevBut* b) override
        {
            if (b->getId() == RenameCnt::okButtonId)
                name = box->textField.getText();

            ++answers;
            box.reset();
        }

        std::unique_ptr<RenameCnt> box;
        juce::String name = "unchanged";
        int answers = 0;
    };

    for (const bool ok : { true, false })
    {
        SCOPED_TRACE (ok ? "OK" : "Cancel");
        WriteDialog dialog;
        dialog.box = std::make_unique<RenameCnt> ("Lead            ");
        dialog.box->okButton.addChangeListener (&dialog);
        dialog.box->cancelButton.addChangeListener (&dialog);
        dialog.box->textField.moveCaretToEnd();
        type (dialog.box->textField, "Pad");

        auto& button = ok ? dialog.box->okButton : dialog.box->cancelButton;
        auto* face = dynamic_cast<juce::Button*> (button.getChildComponent (0));
        ASSERT_NE (face, nullptr);
        face->triggerClick();
        MessagePump::dispatchPending();

        EXPECT_EQ (dialog.box, nullptr);
        EXPECT_EQ (dialog.answers, 1);
        EXPECT_EQ (dialog.name, ok ? "LeadPad" : "unchanged");
    }
}

TEST_F (SmallWidgetsTest, SwitchLEDTogglesOnThePressAndShowsItsFrame)
{
    const auto strip = EmbeddedImages::get ("LedStrip");
    ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 28, 9));

    SwitchLED led;
    led.caption = "Use Loaded Data";
    led.textColour = juce::Colour (0xfffefefe);
    led.fontHeight = 10.0f;
    led.setBounds (10, 10, 100, 30);
    CountedChanges changes (led);

    EXPECT_TRUE (showsPicture (snapshot (led), { 0, 5 }, strip, { 0, 0, 14, 9 }));

    const bool states[] = { true, false, true };
    int presses = 0;

    for (const bool on : states)
    {
        led.mouseDown (mouseAt (led, 50, 10));
        EXPECT_EQ (led.on, on);
        EXPECT_EQ (changes.delivered(), ++presses);

        // On: the right half of the strip, from x 15 (13 columns, the strip ends there).
        const auto image = snapshot (led);
        EXPECT_TRUE (showsPicture (image, { 0, 5 }, strip, on ? juce::Rectangle<int> (15, 0, 13, 9)
                                                              : juce::Rectangle<int> (0, 0, 14, 9)));
    }
}

TEST_F (SmallWidgetsTest, SwitchLEDCaptionStandsRightOfTheLed)
{
    SwitchLED led;
    led.caption = "Use Loaded Data";
    led.textColour = juce::Colour (0xfffefefe);
    led.fontHeight = 10.0f;
    led.setSize (100, 30);

    juce::Image image (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff000000));
        led.paintEntireComponent (g, true);
    }

    const auto ink = textBounds (image, { 15, 0, 85, 30 }, juce::Colour (0xff000000), led.textColour);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getX(), 20, 2);
    EXPECT_NEAR ((float) (ink.getY() + ink.getBottom()) * 0.5f, 9.0f, 1.5f);
    EXPECT_LE (ink.getRight(), 100);
}
