// What the tests that open real menus on the X server share: a plug-in with its synth output
// open, a focused window, the menu that opened and a pick from it.
#pragma once

#include "engine/StateTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"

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
