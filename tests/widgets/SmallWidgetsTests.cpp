// The small widgets: LED switch, rename box and the transfer overlay. The check box and the
// millisecond slider, which only the instrument build shows, are tested in InstrumentWidgetsTests.cpp.
#include "resources/EmbeddedImages.h"
#include "widgets/ProgBar.h"
#include "widgets/RenameCnt.h"
#include "widgets/SwitchLED.h"

#include "SmallWidgetsTestSupport.h"

#include <memory>

using namespace WidgetTest;

namespace
{
    // Sends each character as its own key press with no modifiers, so the text goes through the
    // editor's typing path and any limit the editor puts on typed input applies to every
    // character.
    void type (juce::TextEditor& editor, const juce::String& text)
    {
        // The char pointer steps by whole characters rather than bytes, so a multi-byte UTF-8
        // character reaches the editor as one key press.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            editor.keyPressed (juce::KeyPress ((int) *p, juce::ModifierKeys(), *p));
    }
}

TEST_F (SmallWidgetsTest, ProgBarPutsItsBlockInTheMiddleOfTheOwner)
{
    struct Case { int width, height, x0, y0; };
    // The expected origins match x0 = (width - 400) / 2 and y0 = (height - 40) / 2 with C++
    // division truncating toward zero. 1191 x 700 gives 791 / 2 = 395 and 660 / 2 = 330; 399 x 39
    // gives -1 / 2 = 0 and -1 / 2 = 0; 300 x 20 gives -50 and -10, so an owner smaller than the
    // block pushes it past the top left.
    const Case cases[] = { { 1191, 700, 395, 330 }, { 1000, 601, 300, 280 }, { 399, 39, 0, 0 }, { 300, 20, -50, -10 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        ProgBar overlay (c.width, c.height);

        EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (overlay.x0, c.x0);
        EXPECT_EQ (overlay.y0, c.y0);
        // The fill starts on the bar's left edge with zero width. The cancel button spans x0 + 319
        // to x0 + 379, which stays inside the 384-pixel bar.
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
    // The value is clamped to 0..127, but the label is not: the bank index becomes the letter and
    // the program is shown plus one. So 1000 still reads "B:1001" and -5 reads "C:-4".
    const Case cases[] = { { 0, 0, "A:1", 0 },
                           { 1, 9, "B:10", 9 },
                           { 2, 127, "C:128", 127 },
                           { 0, 128, "A:129", 127 },
                           { 1, 1000, "B:1001", 127 },
                           { 2, -5, "C:-4", 0 } };

    // One overlay serves every case in order, so each step must replace the previous value. The
    // last case proves it: -5 after 127 gives 0, not 122.
    ProgBar overlay (1191, 700);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        overlay.showStep (c.bank, c.program);

        EXPECT_EQ (overlay.value, c.value);
        EXPECT_EQ (overlay.label.getText(), c.label);
        // For 1191 x 700 the block starts at (395, 330). The fill is 3 pixels per value, so 127
        // gives 381 pixels, which fits within the 384-pixel bar.
        EXPECT_EQ (overlay.fill.getBounds(), juce::Rectangle<int> (395, 330, 3 * c.value, 24));
    }
}

TEST_F (SmallWidgetsTest, ProgBarDimsTheOwnerAndFramesBarAndLabel)
{
    ProgBar overlay (600, 300);   // block at (100, 130)
    auto image = snapshot (overlay);

    // (10, 10) lies outside the block, so it shows only the veil: black at alpha 0x55.
    const auto veil = image.getPixelAt (10, 10);
    EXPECT_EQ (veil.getAlpha(), 0x55);
    EXPECT_EQ (veil.getRed(), 0);

    const juce::Colour frame (0xff050606);
    EXPECT_LE (channelDistance (image.getPixelAt (102, 182), frame), 2);   // behind the label, left of "-"
    EXPECT_EQ (image.getPixelAt (100, 170).getAlpha(), 0x55);              // outside the label's rounded corner
    // The framework draws the buttons in their colours, slightly desaturated.
    const juce::Colour barColour (0xff767681), fillColour (0xff37a6c8);
    // A pixel is classified by whichever of the two colours it is nearer to, so the check survives
    // the framework's shading.
    const auto isBar = [&] (juce::Colour c) { return channelDistance (c, barColour) < channelDistance (c, fillColour); };
    // (200, 142) is inside the bar, which spans x 100..483 and y 130..153. With a value of 0 the
    // fill is empty there.
    EXPECT_TRUE (isBar (image.getPixelAt (200, 142)));

    // 127 fills 381 pixels from x 100, covering columns 100..480. So 478 is fill and 482 is one of
    // the three bar columns left uncovered.
    overlay.showStep (0, 127);
    image = snapshot (overlay);
    EXPECT_FALSE (isBar (image.getPixelAt (200, 142)));
    EXPECT_FALSE (isBar (image.getPixelAt (478, 142)));
    EXPECT_TRUE (isBar (image.getPixelAt (482, 142)));
}

TEST_F (SmallWidgetsTest, RenameCntStartsFromTheNameWithoutTrailingBlanks)
{
    struct Case { const char* name; const char* field; };
    // Only trailing blanks are removed; inner runs of blanks stay. The name is also cut to 16
    // characters, so the 19-letter name loses "QRS" and an all-blank name leaves the field empty.
    const Case cases[] = { { "Lead Synth      ", "Lead Synth" },
                           { "Pad   x         ", "Pad   x" },
                           { "ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOP" },
                           { "                ", "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenameCnt box (c.name);

        EXPECT_EQ (box.textField.getText(), c.field);
        // The layout is the same whatever the name.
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
    // The limit counts characters, not UTF-8 bytes. "Lead" plus the 21 typed characters keeps 16,
    // so the two-byte and three-byte characters count once each and the input stops after "1234".
    // A full 16-character name refuses any further key.
    const Case cases[] = { { "", "Sequenced Bass Line", "Sequenced Bass L" },
                           { "Lead", " Saw\xc3\xa9 \xe2\x82\xac 123456789", "Lead Saw\xc3\xa9 \xe2\x82\xac 1234" },
                           { "ABCDEFGHIJKLMNOP", "Q", "ABCDEFGHIJKLMNOP" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        RenameCnt box (c.name);
        // Puts the caret after the given name, so the typed characters are appended to it.
        box.textField.moveCaretToEnd();
        type (box.textField, juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (box.textField.getText(), juce::String::fromUTF8 (c.field));
    }
}

TEST_F (SmallWidgetsTest, RenameCntFillsItselfDark)
{
    RenameCnt box ("Lead");
    const auto image = snapshot (box);
    // (90, 34) is in the gap between the two buttons, below the text field.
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
            // The field is read only for OK, before the box is destroyed. This leaves name at
            // "unchanged" for Cancel.
            if (b->getId() == RenameCnt::okButtonId)
                name = box->textField.getText();

            ++answers;
            // Destroys the box, and with it the button whose click is still being delivered. The
            // test passes only if nothing touches them after this callback returns.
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
        // The constructor drops the twelve trailing blanks, so the field holds "Lead" and typing
        // "Pad" gives the "LeadPad" expected for OK.
        dialog.box = std::make_unique<RenameCnt> ("Lead            ");
        dialog.box->okButton.addChangeListener (&dialog);
        dialog.box->cancelButton.addChangeListener (&dialog);
        dialog.box->textField.moveCaretToEnd();
        type (dialog.box->textField, "Pad");

        auto& button = ok ? dialog.box->okButton : dialog.box->cancelButton;
        // Clicks the framework button that is the first child of the widget, the way a user click
        // arrives, rather than calling the listener directly.
        auto* face = dynamic_cast<juce::Button*> (button.getChildComponent (0));
        ASSERT_NE (face, nullptr);
        face->triggerClick();
        // Delivers anything the click posted to the message queue before the box and the answer
        // count are checked.
        MessagePump::dispatchPending();

        EXPECT_EQ (dialog.box, nullptr);
        EXPECT_EQ (dialog.answers, 1);
        EXPECT_EQ (dialog.name, ok ? "LeadPad" : "unchanged");
    }
}

TEST_F (SmallWidgetsTest, SwitchLEDTogglesOnThePressAndShowsItsFrame)
{
    const auto strip = EmbeddedImages::get ("LedStrip");
    // The strip is 28 x 9: columns 0..13 hold the off picture and columns 15..27 the on picture.
    ASSERT_EQ (strip.getBounds(), juce::Rectangle<int> (0, 0, 28, 9));

    SwitchLED led;
    led.caption = "Use Loaded Data";
    led.textColour = juce::Colour (0xfffefefe);
    led.fontHeight = 10.0f;
    led.setBounds (10, 10, 100, 30);
    // Registered before the first press, so every change message caused by a press is counted.
    CountedChanges changes (led);

    // A new switch is off and draws the left 14 columns of the strip at (0, 5).
    EXPECT_TRUE (showsPicture (snapshot (led), { 0, 5 }, strip, { 0, 0, 14, 9 }));

    const bool states[] = { true, false, true };
    int presses = 0;

    for (const bool on : states)
    {
        // The state flips on the press itself, with no release needed; the three presses give on,
        // off, on.
        led.mouseDown (mouseAt (led, 50, 10));
        EXPECT_EQ (led.on, on);
        // delivered() dispatches pending messages first, so the count rises by exactly one per
        // press.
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

    // Paints on opaque black so the near-white caption pixels can be told apart from the
    // background.
    juce::Image image (juce::Image::ARGB, 100, 30, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff000000));
        led.paintEntireComponent (g, true);
    }

    // Searches only from x 15, to the right of the 14-column LED, so the LED's own pixels are not
    // taken for text.
    const auto ink = textBounds (image, { 15, 0, 85, 30 }, juce::Colour (0xff000000), led.textColour);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR (ink.getX(), 20, 2);
    // The caption's vertical centre should lie within 1.5 pixels of 9, level with the LED drawn
    // from y 5 to y 13.
    EXPECT_NEAR ((float) (ink.getY() + ink.getBottom()) * 0.5f, 9.0f, 1.5f);
    EXPECT_LE (ink.getRight(), 100);
}
