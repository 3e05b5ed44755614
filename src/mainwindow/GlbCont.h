// One control of the global settings panel: a knob, a switch or a value box with its list.
#pragma once

#include "mainwindow/GlobalSettingsTable.h"
#include "mainwindow/MenuPresenter.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SynthGlobals;

/** One global setting of the synth on the global settings panel: a knob, a two-state
    switch or a value box with a popup list, by its row of kGlobalSettingsTable.

    It shows the value that the plug-in holds for its row (byte `row` of the
    synth's global values, from the global dump and incoming global NRPNs) and stores every
    change there at once, sending it to the synth as the row's NRPN (nothing goes out while
    the MIDI output is closed). A knob follows drags (right and up raise the value) and the
    wheel; a switch toggles on a press; a value box shows its list on the release of a press.
    The wheel works on every kind. Nothing is sent when a value stays the same.

    Message thread only.
*/
class GlbCont : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    /** The knob film strip's frames are 47 pixels square, 49 pixels apart. */
    static constexpr int knobFrameSize = 47;
    static constexpr int knobFrameStep = 49;

    explicit GlbCont (SynthGlobals& globals);
    ~GlbCont() override;

    /** Takes row 0..17 of the table: its range, kinds, pictures and bounds. Other rows are
        ignored.
    */
    void setSettingIndex (int row);

    int getRow() const noexcept                         { return row; }
    int getMaxValue() const noexcept                    { return maxValue; }
    GlobalControlKind getControlKind() const noexcept   { return controlKind; }
    int getTextKind() const noexcept                    { return textKind; }

    /** The value the plug-in holds for the row (0 while there is no row). */
    int getValue() const noexcept;

    /** The value limited to 0..max is stored and sent, unless the state holds it already. */
    void changeValue (int newValue);

    /** A nonzero value becomes 0, zero becomes 1 (at most the maximum). */
    void toggleSwitch();

    //==============================================================================
    // The value list of a value box, built and applied apart.

    /** Value v under id v + 1 with its text, for v = 0 .. max; values without a text are
        left out. Nothing is ticked.
    */
    juce::PopupMenu buildValueMenu() const;

    /** Id r > 0 chooses value r - 1 (at most the maximum); 0 (dismissed) changes nothing. */
    void applyValueMenuResult (int result);

    /** How the list is put up; tests replace it. */
    MenuPresenter menuPresenter = makeAsyncMenuPresenter();

    //==============================================================================
    /** The knob film strip's frame (0..60) for a value of a knob with that maximum. */
    static int knobFrameFor (int value, int maxValue) noexcept;

    /** Draws the row's caption into the panel's picture, left-justified at the control's
        position in the panel moved left by `offset`.
    */
    void drawCaption (juce::Graphics& g, int offset) const;

    bool isDragging() const noexcept                    { return dragging; }
    bool isListArmed() const noexcept                   { return listArmed; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    void paintValueBox (juce::Graphics&, int value) const;
    void paintSwitch (juce::Graphics&, int value) const;
    void paintKnob (juce::Graphics&, int value) const;

    SynthGlobals& globals;

    int row = -1;
    int maxValue = 0;
    GlobalControlKind controlKind = GlobalControlKind::list;
    int textKind = 0;
    int nrpn = 0;

    juce::Point<int> downPosition;
    int dragStartValue = 0;
    bool dragging = false;
    bool listArmed = false;

    juce::Image knobStrip, knobShadow, switchStrip, valueBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlbCont)
};
