// What the tests that open real menus on the X server share: a focused window and the menu that opened.
#pragma once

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
}
