// A list control opening its real value menu on the X server: the menu is asynchronous, a
// chosen item reaches the processor and the synth port, and a control that goes away while
// its menu is open hears nothing.
#include "engine/StateTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "model/ParDes.h"
#include "widgets/PopupHelpers.h"
#include "widgets/QevCont.h"

#include "support/MessagePump.h"
#include "window/WindowTestSupport.h"


namespace
{
    constexpr int lfo1Shape = 43;       // list 0..4, value-text kind 38, NRPN 38

    // Shows a focused window with one list control for the LFO 1 shape; the processor, state and
    // backend come from SynthOutputTest.
    class QevContMenu : public WindowTest::SynthOutputTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SynthOutputTest::SetUp();

            // Stops here when the base set-up failed, because the control below needs its
            // processor.
            if (HasFatalFailure())
                return;

            control = std::make_unique<QevCont> (processor.get());
            // A list control for parameter 43 with values 0 to 4, whose texts come from value-text
            // kind 38.
            control->setup (lfo1Shape, "LFO 1 Shape", 20, 36, 120, 40, 0, 4, QevContKind::list, 38, 0);
            // Starts by showing value 0 with its matching text.
            control->setValue (0, ParDes::getValueText (38, 0));

            // Away from the pointer, which Xvfb keeps in the middle of the screen.
            window.setBounds (40, 40, 200, 100);
            window.addChildComponent (*control);
            control->setVisible (true);
            ASSERT_TRUE (WindowTest::showFocused (window));

            // Recorded after the window shows, so only windows that open later count as menus.
            desktopBefore = WindowTest::desktopComponents();
            // Clears what the set-up sent, so that each test sees only the messages its own clicks
            // cause.
            backend->clearSentBlocks();
        }

        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            MessagePump::dispatchPending();
        }

        /** The menu window that opened since the set-up, or null. */
        juce::Component* openMenu() const     { return WindowTest::openMenuSince (desktopBefore); }

        // Calls the control's press and release handlers directly, at x 30 and the given y values
        // with the left button, then pumps messages, because the menu opens asynchronously.
        void click (int pressY, int releaseY)
        {
            const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
            auto source = juce::Desktop::getInstance().getMainMouseSource();
            const auto now = juce::Time::getCurrentTime();

            const auto event = [&] (int y)
            {
                const juce::Point<float> p (30.0f, (float) y);
                return juce::MouseEvent (source, p, mods, 1.0f, 0, 0, 0, 0, control.get(), control.get(),
                                         now, p, now, 1, false);
            };

            control->mouseDown (event (pressY));
            control->mouseUp (event (releaseY));
            MessagePump::dispatchPending();
        }

        // This parameter's byte in the plug-in bank's edit buffer, where a choice from the menu
        // lands.
        int editBufferByte()    { return state->bankStore().pluginBank().getEditBufferByte (lfo1Shape); }

        juce::Component window;
        std::unique_ptr<QevCont> control;
        juce::Array<juce::Component*> desktopBefore;
    };
}

TEST_F (QevContMenu, AClickOnTheBoxOpensTheValueMenuAndTheChoiceIsSent)
{
    state->bankStore().setEditBufferByte (lfo1Shape, 0);

    click (5, 5);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &PopupHelpers::makePopupMenuLookAndFeel());
    EXPECT_EQ (editBufferByte(), 0) << "nothing happens before a choice";

    // Down three times from nothing highlighted: the third item, "Sawtooth".
    WindowTest::chooseItem (*menu, 3);
    MessagePump::dispatchPending();

    EXPECT_EQ (openMenu(), nullptr);
    // The third item is value 2, because values start at 0.
    EXPECT_EQ (editBufferByte(), 2);

    std::vector<std::vector<int>> sent;

    // Waits until the ports have sent their queued blocks, so the list of messages is complete.
    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());

    for (const auto& m : backend->getSentMessages())
        sent.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

    // One NRPN as MIDI control changes on channel 1: controllers 99 and 98 select parameter 0/38,
    // then controllers 6 and 38 send the value 0/2.
    EXPECT_EQ (sent, (std::vector<std::vector<int>> { { 0xb0, 0x63, 0 }, { 0xb0, 0x62, 38 },
                                                      { 0xb0, 0x06, 0 }, { 0xb0, 0x26, 2 } }));
}

TEST_F (QevContMenu, PressOrReleaseBelowTheBoxOpensNothing)
{
    // Press and release must both fall in the box: a release at y 18 or a press at y 25 opens
    // nothing, while 17 for both opens the menu.
    click (5, 18);
    EXPECT_EQ (openMenu(), nullptr);

    click (25, 5);
    EXPECT_EQ (openMenu(), nullptr);

    click (17, 17);
    EXPECT_NE (openMenu(), nullptr);
}

TEST_F (QevContMenu, ADismissedMenuChangesNothing)
{
    // Starts at 1 so that any change the menu made would show.
    state->bankStore().setEditBufferByte (lfo1Shape, 1);

    click (5, 5);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MessagePump::dispatchPending();

    EXPECT_EQ (openMenu(), nullptr);
    EXPECT_EQ (editBufferByte(), 1);
    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());
    // No message went to the synth either.
    EXPECT_TRUE (backend->getSentMessages().empty());
}

TEST_F (QevContMenu, AControlDeletedWhileItsMenuIsOpenHearsNothing)
{
    state->bankStore().setEditBufferByte (lfo1Shape, 1);

    click (5, 5);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);

    // Highlights the first item, value 0, which differs from the stored 1, so if the deleted
    // control heard the Return key the byte would change.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    control.reset();                    // the host closed the editor
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessagePump::dispatchPending();

    EXPECT_EQ (editBufferByte(), 1);
    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());
    EXPECT_TRUE (backend->getSentMessages().empty());
}
