// The application bar along the editor's top edge, and its library button.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application bar: an orange strip whose children (the library button, the command
    buttons, the channel label and the status label) its owner creates and places; the bar
    owns them from then on.
*/
class AppBar : public juce::Component,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int height = 23;

    AppBar();
    ~AppBar() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};

/** The library button at the bar's left end: three black bars. A release after a press on it
    sets its code to 128 and sends the change message.
*/
class AppSetBarBut : public juce::Component,
                     public juce::ChangeBroadcaster
{
public:
    static constexpr int releasedCode = 128;

    AppSetBarBut() = default;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int code = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppSetBarBut)
};
