// What the tests that open real menus on the X server share: a plug-in with its synth output
// open, a focused window, the menu that opened and a pick from it.
#pragma once

#include "engine/StateTestSupport.h"
#include "support/MessagePump.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace WindowTest
{
    /** Puts the window on the screen and gives it the keyboard focus. JUCE's menus close at
        once while none of the process's windows has the focus (another application in
        front); a host's window has it while the user clicks. The focus is taken at once:
        the window is mapped before the X server is asked for it (there is no window manager
        under Xvfb to delay the mapping).
    */
    inline bool showFocused (juce::Component& window)
    {
        window.setWantsKeyboardFocus (true);
        window.addToDesktop (0);
        window.setVisible (true);
        window.grabKeyboardFocus();
        return juce::Process::isForegroundProcess();
    }

    /** The same for a window that is on the desktop already (the library window): brings
        it to the front with the keyboard focus.
    */
    inline bool focusWindow (juce::Component& window)
    {
        window.toFront (true);
        window.grabKeyboardFocus();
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

    /** The visible desktop window that was not there before: the menu that opened, or null. */
    inline juce::Component* openMenuSince (const juce::Array<juce::Component*>& before)
    {
        for (auto* c : desktopComponents())
            if (! before.contains (c) && c->isVisible())
                return c;

        return nullptr;
    }

    /** Picks item n (1 = the first) of an open menu with the keyboard, as a person does. */
    inline void chooseItem (juce::Component& menu, int n)
    {
        for (int i = 0; i < n; ++i)
            menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));

        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    /** Runs the message loop until the condition holds. What it waits for comes from the X
        server (a focus change, an event another client caused), so it may come a little later
        on a busy machine: the loop gives up only after a generous bound, and returns as soon
        as the condition holds.
    */
    inline bool pumpUntil (const std::function<bool()>& condition)
    {
        const auto giveUpAt = juce::Time::getMillisecondCounter() + 20000;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > giveUpAt)
                return false;

            if (MessagePump::dispatchPending() == 0)
                juce::Thread::yield();
        }

        return true;
    }

    /** Delivers messages one at a time until the condition holds, and stops at once: what
        later messages would bring (the server's notices of what a closed window uncovered,
        which the plug-in may not read for seconds) has not happened yet. Gives up, as
        pumpUntil does, only after a generous bound.
    */
    inline bool stepUntil (const std::function<bool()>& condition)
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

        VelkorAudioProcessor& processor;
        std::unique_ptr<VelkorAudioProcessorEditor> window { dynamic_cast<VelkorAudioProcessorEditor*> (processor.createEditorIfNeeded()) };
    };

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

        std::unique_ptr<VelkorAudioProcessor> processor;
        MidiCntrState* state = nullptr;
    };
}
