// The library button at the left end of the application bar.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The library button at the left end of the application bar: three black bars on the
    bar's amber. It reaches 4 pixels past the bar's top-left corner (36 x 36 at (-4, -4)),
    so that a press in the very corner of the editor still finds it.

    Releasing the mouse after a press on it, wherever the release happens, sets released and
    sends a change message; the owner then opens the library window.
    Message thread only.
*/
class AppSetBarBut : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    static constexpr int size = 36;
    static constexpr int offset = -4;       // its place in the bar, both ways

    AppSetBarBut();

    /** True once a press on the button has been released. */
    bool released = false;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};
