// Where typed keys go after the application bar: a press on a bar button or a menu of the bar
// leaves them with the computer-keyboard player strip, and Return presses nothing again.
#include "mainwindow/AppBar.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/ProgramCommands.h"
#include "panels/KeyBrd.h"
#include "panels/KeyPlayClass.h"
#include "widgets/VelkorLookAndFeel.h"

#include "widgets/WidgetTestSupport.h"
#include "window/ScreenGrab.h"
#include "window/WindowTestSupport.h"

namespace
{
    class BarFocus : public WindowTest::EditorWithoutAboutTest
    {
    protected:
        /** Types the key into the window; true when a note went to the synth. */
        bool playsANote (juce::Component& window, juce::juce_wchar key)
        {
            backend->clearSentBlocks();
            WindowTest::typeKey (window, juce::KeyPress (key, juce::ModifierKeys(), key));

            if (! state->synthLink().ports().waitForQueuedBlocks())
                return false;

            for (const auto& m : backend->getSentMessages())
                if (m.isNoteOn())
                    return true;

            return false;
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };

    /** A part of the bar that a musician presses, what the press opens and what it sends. */
    struct BarPart
    {
        const char* name;
        std::function<juce::Component& (MainComp&)> find;
        bool opensMenu;
        std::function<bool (MainComp&)> opened;     // what the press shows besides a menu, or null
        std::vector<MessageBytes> sent = {};        // what the press sends the synth
    };

    // Recv asks the synth for its edit buffer: SysEx start, the maker, the synth, the request, end.
    const MessageBytes editBufferRequest { 0xF0, 0x01, 0x27, 0x06, 0xF7 };

    juce::Component& commandButton (MainComp& main, int id)
    {
        return *main.getAppBar()->getCommandButton (id);
    }

    const BarPart barParts[] = {
        { "FILE", [] (MainComp& m) -> juce::Component& { return commandButton (m, ProgramCommands::fileButtonId); }, true, nullptr },
        { "EDIT", [] (MainComp& m) -> juce::Component& { return commandButton (m, ProgramCommands::editButtonId); }, true, nullptr },
        { "Send", [] (MainComp& m) -> juce::Component& { return commandButton (m, ProgramCommands::sendButtonId); }, true, nullptr },
        { "Chan:", [] (MainComp& m) -> juce::Component& { return m.getChannelLabel(); }, true, nullptr },
        { "Recv", [] (MainComp& m) -> juce::Component& { return commandButton (m, ProgramCommands::receiveButtonId); }, false, nullptr,
          { editBufferRequest } },
        { "BANK", [] (MainComp& m) -> juce::Component& { return commandButton (m, AppBar::bankButtonId); }, false,
          [] (MainComp& m) { return m.isBankBrowserShown(); } },
        { "WRITE", [] (MainComp& m) -> juce::Component& { return commandButton (m, AppBar::writeButtonId); }, false,
          [] (MainComp& m) { return m.isWriteDialogShown(); } },
    };
}

TEST_F (BarFocus, KeysTypedAfterTheBarsButtonsAndMenusReachThePlayerStripAndReturnPressesNothing)
{
    WindowTest::OpenEditor open { *processor };
    ASSERT_TRUE (open.showFocused());
    auto* editor = open.window.get();

    auto& main = *editor->getMainComp();
    auto& strip = main.getKeyboardDrawer()->getPlayer();

    for (const auto& part : barParts)
    {
        SCOPED_TRACE (part.name);

        // The musician clicks the drawer strip, then the bar.
        strip.grabKeyboardFocus();
        ASSERT_TRUE (strip.hasKeyboardFocus (false));

        auto& pressed = part.find (main);
        const auto desktopBefore = WindowTest::desktopComponents();
        backend->clearSentBlocks();
        WindowTest::clickThroughWindow (pressed, pressed.getLocalBounds().getCentre());
        MessagePump::dispatchPending();
        EXPECT_EQ (sentBytes (state->synthLink().ports()), part.sent) << "what the press sends the synth";

        if (part.opensMenu)
        {
            auto* menu = WindowTest::openMenuSince (desktopBefore);
            ASSERT_NE (menu, nullptr) << "the press opens the menu";
            menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            MessagePump::dispatchPending();
            ASSERT_EQ (WindowTest::openMenuSince (desktopBefore), nullptr);
        }

        if (part.opened != nullptr)
        {
            ASSERT_TRUE (part.opened (main));
        }

        EXPECT_TRUE (strip.hasKeyboardFocus (false)) << "the keys stay with the player strip";
        EXPECT_FALSE (main.getAppBar()->hasKeyboardFocus (true)) << "no part of the bar holds the keys";

        EXPECT_TRUE (playsANote (*editor, 'z')) << "a typed key plays its note";
        strip.releaseHeldNotes();

        if (juce::String (part.name) == "FILE")
        {
            // The picture as a person sees it once the plug-in has read what the server told it.
            ScreenGrab::wake (*editor);
            MessagePump::dispatchPending();
            ScreenGrab::paintNow (*editor);
            WidgetTest::writeArtifact (ScreenGrab::grabWindow (*editor), "keys-after-file-menu.png");
        }

        // Return neither reopens the menu nor presses the button (nor opens MIDI setup): it
        // sends the synth nothing, not even Recv's request again.
        takeSentBytes (state->synthLink().ports());
        WindowTest::typeKey (*editor, juce::KeyPress (juce::KeyPress::returnKey));
        MessagePump::dispatchPending();
        EXPECT_EQ (WindowTest::openMenuSince (desktopBefore), nullptr) << "Return opened a menu";
        EXPECT_EQ (main.getMidiSetupPanel(), nullptr) << "Return opened MIDI setup";
        EXPECT_EQ (sentBytes (state->synthLink().ports()), std::vector<MessageBytes>()) << "Return sent the synth something";

        if (part.opened != nullptr)
        {
            EXPECT_TRUE (part.opened (main)) << "Return pressed the button again";

            // A second press closes what the first opened; the keys still stay.
            WindowTest::clickThroughWindow (pressed, pressed.getLocalBounds().getCentre());
            MessagePump::dispatchPending();
            EXPECT_FALSE (part.opened (main));
            EXPECT_TRUE (strip.hasKeyboardFocus (false));
        }

        juce::PopupMenu::dismissAllActiveMenus();
        MessagePump::dispatchPending();
    }
}
