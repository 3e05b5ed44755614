// What the tests that open real windows, menus and dialogs on the X server share: a plug-in
// with its synth output open, its editor or library window shown with the keys, the window
// that opened since, a child found by what it shows, and a pick from a menu.
#pragma once

#include "engine/StateTestSupport.h"
#include "library/LibraryPageTestSupport.h"
#include "support/MessagePump.h"
#include "window/ScreenGrab.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "model/ProgramImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace WindowTest
{
    /** Puts the window on the screen and gives it the keyboard focus. JUCE's menus close at
        once while none of the process's windows has the focus (another application in
        front); a host's window has it while the user clicks. The focus is taken at once:
        the window is mapped before the X server is asked for it (there is no window manager
        under Xvfb to delay the mapping). And the window has read the server's notice that it
        has the focus, as it has long before a person clicks or types: read later, the notice
        would hand the keys back to the window from whatever took them since.
    */
    inline bool showFocused (juce::Component& window)
    {
        window.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
        window.grabKeyboardFocus();
        ScreenGrab::wake (window);
        return juce::Process::isForegroundProcess();
    }

    /** The same for a window that is on the desktop already (the library window): brings
        it to the front with the keyboard focus, the notice of it read.
    */
    inline bool focusWindow (juce::Component& window)
    {
        window.toFront (true);
        window.grabKeyboardFocus();
        ScreenGrab::wake (window);
        return juce::Process::isForegroundProcess();
    }

    inline juce::Array<juce::Component*> desktopComponents()
    {
        juce::Array<juce::Component*> result;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            result.add (desktop.getComponent (i));

        return result;
    }

    /** The visible desktop window of that type that was not there before, or null. */
    template <typename WindowType>
    WindowType* windowSince (const juce::Array<juce::Component*>& before)
    {
        for (auto* c : desktopComponents())
            if (auto* w = dynamic_cast<WindowType*> (c); w != nullptr && ! before.contains (c) && w->isVisible())
                return w;

        return nullptr;
    }

    /** The visible desktop window that was not there before: the menu that opened, or null. */
    inline juce::Component* openMenuSince (const juce::Array<juce::Component*>& before)
    {
        return windowSince<juce::Component> (before);
    }

    /** The child of that type whose predicate holds, searched through the whole tree. */
    template <typename ChildType>
    ChildType* findChild (juce::Component& parent, const std::function<bool (ChildType&)>& matches)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* c = dynamic_cast<ChildType*> (child); c != nullptr && matches (*c))
                return c;

            if (auto* found = findChild<ChildType> (*child, matches))
                return found;
        }

        return nullptr;
    }

    /** The framework button with that text (a message box's OK, a file dialog's Save), or null. */
    inline juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
    {
        return findChild<juce::TextButton> (parent, [&text] (juce::TextButton& b) { return b.getButtonText() == text; });
    }

    /** Two pictures, one above the other, for one artefact. */
    inline juce::Image sheetOf (const juce::Image& top, const juce::Image& bottom)
    {
        juce::Image sheet (juce::Image::RGB, juce::jmax (top.getWidth(), bottom.getWidth()),
                           top.getHeight() + bottom.getHeight(), true);
        juce::Graphics g (sheet);
        g.drawImageAt (top, 0, 0);
        g.drawImageAt (bottom, 0, top.getHeight());
        return sheet;
    }

    /** What the window showed before a menu or dialog opened over it and with it, and where
        that lies over the window.
    */
    struct PicturesOver
    {
        juce::Image before, with;
        juce::Rectangle<int> area;
    };

    /** Pictures the window as the server shows it, opens a menu or dialog of that type over it
        through `open`, and checks that the server shows it there: the popup and the pictures.
    */
    template <typename PopupType>
    void openOver (juce::Component& window, const std::function<void()>& open, PopupType*& popup, PicturesOver& pictures)
    {
        ScreenGrab::paintNow (window);
        pictures.before = ScreenGrab::grabWindow (window);
        ASSERT_TRUE (pictures.before.isValid());

        const auto desktopBefore = desktopComponents();
        open();
        MessagePump::dispatchPending();

        popup = windowSince<PopupType> (desktopBefore);
        ASSERT_NE (popup, nullptr) << "it opens, as a window of the plug-in's own";
        ScreenGrab::paintNow (*popup);

        pictures.area = window.getLocalArea (nullptr, popup->getScreenBounds()).getIntersection (window.getLocalBounds());
        ASSERT_FALSE (pictures.area.isEmpty());
        pictures.with = ScreenGrab::grabWindow (window);
        ASSERT_GT (ScreenGrab::countDifferences (pictures.before, pictures.with, pictures.area), pictures.area.getWidth())
            << "it shows over the window";
    }

    /** Picks item n (1 = the first) of an open menu with the keyboard, as a person does. */
    inline void chooseItem (juce::Component& menu, int n)
    {
        for (int i = 0; i < n; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    /** Delivers messages one at a time until the condition holds, and stops at once. What it
        waits for comes from the X server (a focus change, an event another client caused), so
        it may come a little later on a busy machine: the loop gives up only after a generous
        bound. Stopping at once matters where the condition is a moment that later messages
        end: JUCE's menu timer closes a menu soon after the process loses the focus (and the
        keys go back where they were), and the server's notices of what a closed window
        uncovered (which a plug-in whose pointer stays still may not read for seconds) have
        not been read yet.
    */
    inline bool pumpUntil (const std::function<bool()>& condition)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 20000;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > giveUpAt)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::yield();
        }

        return true;
    }

    /** A press and release of the left mouse button at a point of the component, handed to
        its window as the X server hands them over: the framework's own handling runs (the
        keyboard focus that a click moves, a framework button's click), not just the
        component's mouse callbacks.
    */
    inline void clickThroughWindow (juce::Component& component, juce::Point<int> position)
    {
        auto* peer = component.getPeer();

        if (peer == nullptr)
            return;

        const auto at = peer->getComponent().getLocalPoint (&component, position).toFloat();
        const auto time = juce::Time::currentTimeMillis();
        using Source = juce::MouseInputSource;

        peer->handleMouseEvent (Source::InputSourceType::mouse, at, juce::ModifierKeys(), Source::defaultPressure,
                                Source::defaultOrientation, time);
        peer->handleMouseEvent (Source::InputSourceType::mouse, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                Source::defaultPressure, Source::defaultOrientation, time + 1);
        peer->handleMouseEvent (Source::InputSourceType::mouse, at, juce::ModifierKeys(), Source::defaultPressure,
                                Source::defaultOrientation, time + 2);
    }

    /** A key typed into the window, as the X server hands it over. */
    inline bool typeKey (juce::Component& window, const juce::KeyPress& key)
    {
        auto* peer = window.getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }

    /** The processor's editor window, open while this lives, as a host keeps it. */
    struct OpenEditor
    {
        explicit OpenEditor (VelkorAudioProcessor& p) : processor (p) {}
        ~OpenEditor()   { processor.editorBeingDeleted (window.get()); }

        /** Puts the window near the screen's top left with the keyboard focus (showFocused),
            and delivers what that brought. False when the processor made no editor or the
            process did not get the focus.
        */
        bool showFocused()
        {
            if (window == nullptr)
                return false;

            window->setTopLeftPosition (10, 10);
            const bool focused = WindowTest::showFocused (*window);
            MessagePump::dispatchPending();
            return focused;
        }

        VelkorAudioProcessor& processor;
        std::unique_ptr<VelkorAudioProcessorEditor> window { dynamic_cast<VelkorAudioProcessorEditor*> (processor.createEditorIfNeeded()) };
    };

    /** A settings folder of the test's own, made at once (a test writes a user file into it
        before the plug-in starts), removed with what the plug-in left in it.
    */
    struct TempSettings
    {
        TempSettings()  { folder.createDirectory(); }

        TempFolder temp;
        const juce::File folder = temp.root.getChildFile ("VelkorSettings");
    };

    /** Writes the default library into the settings folder, cut short inside its second
        record (the first holds "Saved Pad"): the library window tells of it in a message box.
    */
    inline bool writeLibraryCutShort (const juce::File& settingsFolder)
    {
        juce::MemoryBlock bytes ("Mopho  Libr >", 13);
        juce::uint8 image[256] = {};
        ProgramImage::writeName (image, sizeof (image), "Saved Pad");
        bytes.append (image, sizeof (image));
        bytes.append (image, 100);
        return settingsFolder.getChildFile ("mdskLib.m_l").replaceWithData (bytes.getData(), bytes.getSize());
    }

    /** The library window's parts with the plug-in's own PRESET BANK page, as the editor
        makes it (without following the current program when the page shows).
    */
    inline LibraryWindowParts withPresetPage (VelkorAudioProcessor& processor, LibraryWindowParts parts = {})
    {
        parts.makePresetPage = [&processor] (std::function<void()>)
        {
            auto& controller = processor.getEditorController();
            auto page = std::make_unique<Plugin_Bank> (controller.presets(), controller.programs(),
                                                       controller.settings().getFilesFolder());
            LibraryWindowPage made;
            made.doneButton = &page->getDoneButton();
            made.component = std::move (page);
            return made;
        };

        return parts;
    }

    /** The plug-in's library window made of the parts. */
    inline std::unique_ptr<Lib_Manager_Win> makeLibraryWindow (VelkorAudioProcessor& processor, LibraryWindowParts parts)
    {
        return std::make_unique<Lib_Manager_Win> (libraryAccess (processor.getEditorController()), std::move (parts));
    }

    /** Shows the library window in front with the keyboard focus, and delivers what that
        brought; false when the process did not get the focus.
    */
    inline bool showInFront (Lib_Manager_Win& window)
    {
        window.showWindow();
        const bool focused = focusWindow (window);
        MessagePump::dispatchPending();
        return focused;
    }

    /** A plug-in whose synth output port is open, so that what a menu's choice sends reaches
        the test synthesizer's port.
    */
    class SynthOutputTest : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            backend->setOutputDevices ({ device ("Synth Out", "out-1") });
            processor = std::make_unique<VelkorAudioProcessor> (options());
            state = &processor->getMidiCntrState();
            state->synthLink().choosePort (false, 1);
            ASSERT_TRUE (state->synthLink().ports().isOutputOpen());
        }

        /** No menu stays open for the next test. */
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            MessagePump::dispatchPending();
        }

        std::unique_ptr<VelkorAudioProcessor> processor;
        MidiCntrState* state = nullptr;
    };

    /** The same, for the editor as a musician sees it after its first opening: without the
        About panel over it.
    */
    class EditorWithoutAboutTest : public SynthOutputTest
    {
    protected:
        void SetUp() override
        {
            SynthOutputTest::SetUp();
            processor->setAboutShown (true);
        }
    };
}
