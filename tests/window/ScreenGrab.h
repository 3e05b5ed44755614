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

    /** Paints what the window has marked for repainting now, as its repaint timer does on
        its next tick, and settles; the plug-in reads none of the server's events (an area
        that a closed dialog uncovered is repainted only if the plug-in marked it itself).
        The window's earlier pictures are first reported copied, which a window waits for
        before it paints again: the timer's tick is taken now, not waited for.
    */
    void paintWaiting (juce::Component& window);

    /** What a person sees once the plug-in has caught up with the server: it reads every
        event the server has for it (that the window grew, or that a part of it was
        uncovered), delivers what that posted, paints what is marked (paintWaiting) and
        settles. Nothing is left to chance or time: a grab afterwards shows the window as it
        is now.
    */
    void paintNow (juce::Component& window);

    /** Takes the system's keyboard focus away from every window of the plug-in, as a window
        manager does when it gives the focus to another window.
    */
    void focusElsewhere();

    /** Makes the plug-in read now every event that the server has for it: those that the
        test caused through its own connection (a focus change) and those that the plug-in's
        own requests caused, as its run loop does when the connection has news. The window
        names whose plug-in.
    */
    void wake (juce::Component& window);

    /** Types the text into the window as the X server hands keys over: a press and a
        release of each character's key (letters, digits and spaces), sent after everything
        the plug-in asked of the server so far, so they arrive after any focus change that
        caused. The plug-in has read them when this returns (wake).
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
