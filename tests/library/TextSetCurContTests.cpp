// The destination-slot chooser: its layout, the slot menu, the slot it proposes and reports,
// and how it looks.
#include "PresetBankTestSupport.h"

#include "library/TextSetCurCont.h"

using namespace PresetBankTest;
using WidgetTest::mouseAt;

namespace
{
    /** Writes the answers a chooser gives: "ok:<slot>" or "cancel", with its name. */
    struct AnswerRecorder : public textSetCurListener
    {
        // The recorder keeps a reference to the caller's array, so that array must outlive it; the
        // prefix lets several recorders share one log and still be told apart.
        explicit AnswerRecorder (juce::StringArray& out, juce::String prefix = {})
            : log (out), name (std::move (prefix)) {}

        // Each answer is appended, so the log's order is the order in which the chooser called its
        // listeners.
        void slotChosen (int slot) override     { log.add (name + "ok:" + juce::String (slot)); }
        void slotCancelled() override           { log.add (name + "cancel"); }

        juce::StringArray& log;
        juce::String name;
    };

    class ChooserTest : public PresetBankFixture
    {
    protected:
        // The base fixture runs first so the processor and its presets exist; the chooser is built
        // on the presets the editor controller holds.
        void SetUp() override
        {
            PresetBankFixture::SetUp();
            chooser = std::make_unique<TextSetCurCont> (processor->getEditorController().presets().getPresets());
        }

        // The chooser goes before the base TearDown, so it never outlives the processor whose
        // presets it was given.
        void TearDown() override
        {
            chooser.reset();
            PresetBankFixture::TearDown();
        }

        std::unique_ptr<TextSetCurCont> chooser;
    };
}

TEST_F (ChooserTest, LaysItselfOutCentredForItsWidth)
{
    // Before any setBounds, the chooser has already sized itself to 600 by 400.
    EXPECT_EQ (chooser->getBounds(), juce::Rectangle<int> (0, 0, 600, 400));

    // Worked by hand: each 280-wide field sits at (width - 280) / 2, and the two 100-wide buttons,
    // 20 apart, start at (width - 220) / 2; for 1000 that gives 360, then 390 and 390 + 120 = 510.
    struct Case { int width; int field; int box; int ok; int cancel; };
    const Case cases[] = {
        { 1000, 360, 360, 390, 510 },
        { 600,  160, 160, 190, 310 },
        { 501,  110, 110, 140, 260 },       // halves truncate toward zero
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // The height stays 600 in every case, and the expected y positions (64, 140, 256) are the
        // same at each width.
        chooser->setBounds (0, 0, c.width, 600);

        EXPECT_EQ (chooser->textEditor.getBounds(), juce::Rectangle<int> (c.field, 64, 280, 24));
        EXPECT_EQ (chooser->getSlotBox(), juce::Rectangle<int> (c.box, 140, 280, 30));
        EXPECT_EQ (chooser->getOkButton().getBounds(), juce::Rectangle<int> (c.ok, 256, 100, 34));
        EXPECT_EQ (chooser->getCancelButton().getBounds(), juce::Rectangle<int> (c.cancel, 256, 100, 34));
        EXPECT_TRUE (chooser->getOkButton().isVisible());
        EXPECT_TRUE (chooser->getCancelButton().isVisible());
    }

    // The ids alone do not make an answer; the test below shows a foreign button with id 1201 is
    // ignored.
    EXPECT_EQ (chooser->getOkButton().getCaption(), "OK");
    EXPECT_EQ (chooser->getOkButton().getId(), 1201);
    EXPECT_EQ (chooser->getCancelButton().getCaption(), "CANCEL");
    EXPECT_EQ (chooser->getCancelButton().getId(), 1202);
}

TEST_F (ChooserTest, SlotMenuListsEverySlotByNumberAndName)
{
    // The last slot's stored name has trailing blanks; the menu shows it as name16 ("Last") gives
    // it, like every other entry.
    setSlot (127, program (5, "Last  "));
    const auto menu = chooser->buildSlotMenu();

    int count = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++count)
    {
        const auto& item = it.getItem();
        ASSERT_FALSE (item.isSeparator);
        EXPECT_TRUE (item.isEnabled);
        EXPECT_FALSE (item.isTicked);
        // Item ids are 1000 plus the zero-based slot, so slot 0 is 1000 and slot 127 is 1127;
        // applySlotMenu reads results with the same offset.
        EXPECT_EQ (item.itemID, 1000 + count);

        // The number without leading zeros, four spaces and all 16 characters of the name.
        const auto name = count == 127 ? name16 ("Last") : name16 ("Preset " + juce::String (count + 1));
        // For example, count 9 gives "10" followed by four spaces and the 16-character name of
        // Preset 10.
        EXPECT_EQ (item.text, juce::String (count + 1) + "    " + name);
    }

    // 128 items, slots 0 through 127, and the loop proves none is a separator.
    EXPECT_EQ (count, 128);
}

TEST_F (ChooserTest, MenuResultsChooseOnlyTheirOwnSlots)
{
    // Slots are zero-based in the API but shown one-based, so slot 9 reads "10".
    chooser->setChosenSlot (9);
    const auto slotTen = "10    " + name16 ("Preset 10");
    EXPECT_EQ (chooser->getSlotText(), slotTen);

    // Dismissed, or anything the menu does not hold, changes nothing.
    for (int result : { 0, -1, 999, 1128, 5000 })
    {
        // 0 is what a dismissed menu returns; 999 and 1128 lie just below and just above the id
        // range 1000 to 1127.
        chooser->applySlotMenu (result);
        EXPECT_EQ (chooser->getChosenSlot(), 9) << result;
        EXPECT_EQ (chooser->getSlotText(), slotTen) << result;
    }

    // 1127 is the top of the range: slot 127, shown as 128.
    chooser->applySlotMenu (1127);
    EXPECT_EQ (chooser->getChosenSlot(), 127);
    EXPECT_EQ (chooser->getSlotText(), "128    " + name16 ("Preset 128"));

    chooser->applySlotMenu (1000);
    EXPECT_EQ (chooser->getChosenSlot(), 0);
    EXPECT_EQ (chooser->getSlotText(), "1    " + name16 ("Preset 1"));
}

TEST_F (ChooserTest, AProposedSlotIsKeptWithinTheBank)
{
    struct Case { int proposed; int chosen; };
    // Proposals outside 0 to 127 are clamped to the nearer end: 128 and 1000 become 127, -1 and
    // -300 become 0.
    const Case cases[] = { { 0, 0 }, { 64, 64 }, { 127, 127 }, { 128, 127 }, { 1000, 127 }, { -1, 0 }, { -300, 0 } };

    for (const auto& c : cases)
    {
        chooser->setChosenSlot (c.proposed);
        EXPECT_EQ (chooser->getChosenSlot(), c.chosen) << c.proposed;
        // The slot text is rebuilt from the clamped slot, so its leading number is always chosen +
        // 1.
        EXPECT_TRUE (chooser->getSlotText().startsWith (juce::String (c.chosen + 1) + "    ")) << c.proposed;
    }
}

TEST_F (ChooserTest, OkReportsTheChosenSlotAndCancelReportsNothingChosen)
{
    juce::StringArray log;
    // first is registered twice; the log below shows it answered once per click, and second is
    // called before first.
    AnswerRecorder first (log, "first "), second (log, "second ");
    chooser->addListener (&first);
    chooser->addListener (&second);
    chooser->addListener (&first);

    // OK without the menu reports the proposed slot.
    chooser->setChosenSlot (17);
    // The click is delivered on mouseDown, with no mouseUp needed.
    chooser->getOkButton().mouseDown (mouseAt (chooser->getOkButton(), 10, 10));
    EXPECT_EQ (log, juce::StringArray ({ "second ok:17", "first ok:17" }));
    log.clear();

    // Menu result 1042 is slot 42, and OK then reports 42 rather than the earlier 17.
    chooser->applySlotMenu (1042);
    chooser->getOkButton().mouseDown (mouseAt (chooser->getOkButton(), 10, 10));
    chooser->getCancelButton().mouseDown (mouseAt (chooser->getCancelButton(), 10, 10));
    EXPECT_EQ (log, juce::StringArray ({ "second ok:42", "first ok:42", "second cancel", "first cancel" }));
    log.clear();

    // A button the chooser does not own, even with OK's id, is no answer.
    LibBut stranger ("OK", 1201);
    // The chooser matches the button itself, not its caption or id, so this call produces no
    // answer.
    chooser->buttonClicked (&stranger, 1201);
    EXPECT_TRUE (log.isEmpty());

    // The chooser never hides itself.
    chooser->setVisible (true);
    chooser->getOkButton().mouseDown (mouseAt (chooser->getOkButton(), 10, 10));
    EXPECT_TRUE (chooser->isVisible());
}

TEST_F (ChooserTest, AListenerMayDeleteTheChooserFromItsAnswer)
{
    juce::StringArray log;
    AnswerRecorder later (log, "later ");

    // Deleter resets the fixture's own pointer, destroying the chooser while it is still calling
    // out.
    struct Deleter : public textSetCurListener
    {
        std::unique_ptr<TextSetCurCont>& owner;
        explicit Deleter (std::unique_ptr<TextSetCurCont>& o) : owner (o) {}
        void slotChosen (int) override      { owner.reset(); }
        void slotCancelled() override       {}
    } deleter (chooser);

    chooser->addListener (&later);
    // deleter is added last, so it is called first; later is never reached because the chooser is
    // gone.
    chooser->addListener (&deleter);

    auto& ok = chooser->getOkButton();
    ok.mouseDown (mouseAt (ok, 10, 10));

    // The pointer is null, so TearDown's reset does nothing further.
    EXPECT_EQ (chooser, nullptr);
    EXPECT_TRUE (log.isEmpty());
}

TEST_F (ChooserTest, LooksLikeADialogWithItsSlotBox)
{
    // At width 500 the slot box sits at (500 - 280) / 2 = 110.
    chooser->setBounds (0, 0, 500, 600);
    chooser->textEditor.setText ("Warm Pad", false);
    // 1004 chooses slot 4, so the box shows "5" and a name to be found in the image.
    chooser->applySlotMenu (1004);

    const auto image = WidgetTest::snapshot (*chooser);
    WidgetTest::writeArtifact (image, "PresetSlotChooser.png");

    const juce::Colour background (0xff191919);
    const auto box = chooser->getSlotBox();

    EXPECT_EQ (image.getPixelAt (5, 5), background);
    // Three pixels into the box is its black fill.
    EXPECT_EQ (image.getPixelAt (box.getX() + 3, box.getY() + 3), juce::Colour (0xff000000));

    // The white frame one pixel outside the box, three below it.
    EXPECT_EQ (image.getPixelAt (box.getX() - 1, box.getY() + 10), juce::Colour (0xffffffff));
    EXPECT_EQ (image.getPixelAt (box.getRight(), box.getY() + 10), juce::Colour (0xffffffff));
    // getRight and getBottom are one past the box, so these sample the columns and rows just
    // outside it.
    EXPECT_EQ (image.getPixelAt (box.getX() + 10, box.getBottom() + 2), juce::Colour (0xffffffff));

    // The slot text inside the box, the two captions above and between the fields.
    const auto slotText = WidgetTest::textBounds (image, box, juce::Colour (0xff000000), juce::Colour (0xffffffff));
    EXPECT_TRUE (box.contains (slotText));
    // More than 60 pixels of ink shows the number and name were drawn, not a stray pixel.
    EXPECT_GT (slotText.getWidth(), 60);

    const auto caption = WidgetTest::textBounds (image, { 20, 24, 460, 30 }, background, juce::Colour (0xffffffff));
    EXPECT_FALSE (caption.isEmpty());
    // 250 is the middle of the 500-wide chooser, so the caption is centred within 3 pixels.
    EXPECT_NEAR (caption.getCentreX(), 250, 3);

    const auto replace = WidgetTest::textBounds (image, { 20, 100, 460, 30 }, background, juce::Colour (0xffffffff));
    EXPECT_FALSE (replace.isEmpty());
    // The second caption ends above the slot box.
    EXPECT_LT (replace.getBottom(), box.getY());
}
