// What the X server shows of a window, and the system's keyboard focus, seen from outside the plug-in.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The X server as a person sees it, through a connection of the test's own: the pictures
    come from the server, not from the plug-in's painting, so a picture that the plug-in
    left behind (a closed menu's) shows in them.
*/
namespace ScreenGrab
{
    /** The pixels that the screen shows where the window is, whatever lies over it (a menu,
        another window). Invalid when there is no display.
    */
    juce::Image grabWindow (juce::Component& window);

    /** Makes the server handle everything the plug-in asked of it so far (a round trip on
        the plug-in's own connection), so that a grab shows it.
    */
    void settle (juce::Component& window);

    /** Paints whatever the window has waiting now, as its repaint timer would, and settles. */
    void paintNow (juce::Component& window);

    /** Takes the system's keyboard focus away from every window of the plug-in, as a window
        manager does when it gives the focus to another window.
    */
    void focusElsewhere();

    /** Sends the window a message that means nothing, so that the plug-in reads the events
        waiting for it (its run loop reads them only when its connection has news). The
        next MessagePump::dispatchPending() handles them.
    */
    void wake (juce::Component& window);

    /** Types the text into the window as the X server hands keys over: a press and a
        release of each character's key (letters, digits and spaces), sent after everything
        the plug-in asked of the server so far, so they arrive after any focus change that
        caused. The plug-in reads them on its next MessagePump::dispatchPending().
    */
    void typeText (juce::Component& window, const juce::String& text);

    /** How many pixels of the area differ between two pictures by more than the tolerance in
        some colour channel. A part of a window repainted on its own may blend the edges of
        shapes that its border cuts one step differently: a tolerance of a few steps ignores
        that, and no picture left behind.
    */
    int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0);

    /** The smallest rectangle of the area that holds every pixel that differs so (for messages). */
    juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                                           int tolerance = 0);
}
