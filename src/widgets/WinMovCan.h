// The caption-button strip of a window without a system title bar: its close button.
#pragma once

#include "widgets/ListenerArray.h"
#include "widgets/winToolListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The caption-button strip of a window that draws its own title strip (the library window):
    a red round close button at its left end, drawn from the WindowButtons picture, with the
    cross of WindowButtonsHover over it while the mouse is over the strip.

    Releasing the mouse after a press on the strip, wherever the release happens, asks every
    listener to close the window (winToolListener::windowCloseRequested), the last added
    first, with the strip as sender. The window's own buttons that close it (DONE) ask the
    same through requestClose. Message thread only.
*/
class WinMovCan : public juce::Component
{
public:
    static constexpr int defaultWidth = 70;
    static constexpr int defaultHeight = 22;

    /** The close button's piece of the pictures, and where the strip draws it. */
    static constexpr int buttonWidth = 16;
    static constexpr int buttonHeight = 17;
    static constexpr int buttonTop = 2;

    WinMovCan();
    ~WinMovCan() override;

    /** Adds a listener; one already in the list is not added again. */
    void addListener (winToolListener* listener);
    void removeListener (winToolListener* listener);

    /** Asks every listener to close the window, with this strip as sender, the last added
        first. A listener may delete the strip: the calls then stop.
    */
    void requestClose();

    bool isHovering() const noexcept        { return hovering; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    ListenerArray<winToolListener> listeners;

    const juce::Image buttons;
    const juce::Image buttonsHover;
    bool hovering = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WinMovCan)
};
