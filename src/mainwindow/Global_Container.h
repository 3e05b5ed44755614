// The global settings panel: the synth's eighteen global settings on one dark panel.
#pragma once

#include "mainwindow/GlbCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SynthGlobals;

/** The global settings panel: one GlbCont per row of kGlobalSettingsTable on a dark,
    rounded panel with the title "Global Settings:", the captions of the value boxes and
    switches, and a close box at its top left.

    The controls show what the plug-in holds; the owner repaints a row when the
    synth reports a new value (showValue). A press on the close box calls onClose; the
    panel never closes itself.

    Message thread only.
*/
class Global_Container : public juce::Component
{
public:
    /** The close box: presses at x and y from closeBoxStart to closeBoxEnd, both included. */
    static constexpr int closeBoxStart = 9;
    static constexpr int closeBoxEnd = 24;

    explicit Global_Container (SynthGlobals& globals);
    ~Global_Container() override;

    /** Called when the close box is pressed. */
    std::function<void()> onClose;

    /** The control of a row, or nullptr outside 0..17. */
    GlbCont* getControl (int row) const noexcept;

    /** Repaints the control of a row the synth changed; other rows are ignored. */
    void showValue (int row);

    /** Repaints every control (after a whole global dump). */
    void showAllValues();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    SynthGlobals& globals;

    juce::OwnedArray<GlbCont> controls;
    juce::Image panelImage;
    const juce::Image closeImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Global_Container)
};
