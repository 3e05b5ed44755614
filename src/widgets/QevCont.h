// The parameter control: a knob, switch or value list for one synth parameter.
#pragma once

#include "model/ParameterSink.h"
#include "widgets/QevContListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The looks of a QevCont. */
enum class QevContKind
{
    none,               // not set up yet: draws nothing
    list,               // value text in a box, label below; a click opens the list of values
    toggleSwitch,       // lamp at the left, label to its right; a press on the lamp toggles
    knob,               // film-strip knob with the value text, label below; dragged
    centredSwitch       // lamp in the middle, label below; a press on the lamp toggles
};

/** The control for one synth parameter: a knob, a switch or a list of values.

    What the user does becomes an edit sent to the parameter sink (which stores it, tells the
    host and the synth, and posts the parameter-changed event); the control never changes what
    it shows by itself. Its owner answers the event with setValue(), giving the value's text.
    A knob's drag is one gesture, from its first change to the release; a chosen list item is
    a gesture of its own; a toggle or a wheel step is a value on its own.

    A popup click (right button, or any button with the control key) is reported to the
    listeners with the parameter index and the section, and does nothing else.

    A list's menu of values opens asynchronously (an editor must not run a modal loop: the
    host may close it meanwhile); a control deleted while its menu is open ignores the choice.

    Geometry is given unscaled and multiplied by the scale. Message thread only.
*/
class QevCont : public juce::Component
{
public:
    /** Height of the list's box, in unscaled pixels: only presses and releases on it open
        the list.
    */
    static constexpr int listBoxHeight = 18;

    /** Width of the list box's right end with its arrow, in unscaled pixels: the value text
        stays left of it.
    */
    static constexpr int listEndCapWidth = 14;

    /** The switch picture's size, in unscaled pixels: each half of its strip (off, on). A
        switch narrower than the picture shows it smaller, whole.
    */
    static constexpr int switchWidth = 37;
    static constexpr int switchHeight = 20;

    /** A control whose edits go to the sink; without one (nullptr) it only shows values. */
    explicit QevCont (ParameterSink* sink);
    ~QevCont() override;

    /** Called once by the owner. The control's bounds begin 16 pixels above y, so that the
        knob and the lamps line up with the label rows of the owner's table.
    */
    void setup (int paramIndex, const juce::String& label, int x, int y, int width, int height,
                int min, int max, QevContKind kind, int valueTextKind, int extra);

    /** Shows a value (clamped to the range) with its text. A value equal to the one shown
        changes nothing, not even the text.
    */
    void setValue (int value, const juce::String& valueText);

    /** Adds a listener for popup clicks; one already in the list is not added again. */
    void addListener (QevContListener* listener);

    /** Sets the scale and the bounds to the unscaled geometry times the scale. */
    void setScale (float newScale);

    /** Moves the control: new unscaled geometry (x, top, width, height), applied at the
        current scale. Panels with more than one view place their controls with it.
    */
    void setGeometry (juce::Rectangle<float> unscaledGeometry);

    /** A new label; the control repaints, or is marked while its repaints are disabled. */
    void setLabel (const juce::String& newLabel);
    float getScale() const noexcept                         { return scale; }

    /** The next setValue() applies even when its value equals the one shown: owners call
        this before they refresh all their controls.
    */
    void forgetShownValue() noexcept                        { shownValue = -1; }

    /** While disabled, setValue() only marks the control; enabling it repaints the control
        once if it was marked.
    */
    void setRepaintEnabled (bool enabled);
    bool isRepaintPending() const noexcept                  { return repaintPending; }

    //==============================================================================
    /** The list popup: one item per value from 0 to the maximum whose text exists (values
        below the minimum are left out), under the id value + 1.
    */
    juce::PopupMenu buildValueMenu() const;

    /** Applies what the list popup returned: an item id edits the parameter, 0 (dismissed)
        does nothing.
    */
    void applyValueMenuResult (int menuResult);

    /** Right button, or the control key with any button. */
    static bool isPopupClick (const juce::ModifierKeys& mods) noexcept;

    //==============================================================================
    int getParameterIndex() const noexcept                  { return paramIndex; }
    QevContKind getKind() const noexcept                    { return kind; }
    int getValueTextKind() const noexcept                   { return valueTextKind; }
    int getMinimum() const noexcept                         { return minimum; }
    int getMaximum() const noexcept                         { return maximum; }
    int getExtra() const noexcept                           { return extra; }
    int getShownValue() const noexcept                      { return shownValue; }
    int getKnobFrame() const noexcept                       { return knobFrame; }
    const juce::String& getLabel() const noexcept           { return label; }
    const juce::String& getValueText() const noexcept       { return valueText; }
    juce::Rectangle<float> getGeometry() const noexcept     { return geometry; }
    bool isDragging() const noexcept                        { return dragging; }
    bool isListArmed() const noexcept                       { return listArmed; }

    //==============================================================================
    // The owner's data, written right after setup.

    /** The editor section (0..9) reported with a popup click. */
    int section = 0;

    /** Which envelope display mirrors this parameter; the control never reads it. */
    int envelopeLink = 0;

    /** The parameter's NRPN number; the control never reads it. */
    int nrpnNumber = 0;

    /** When set, paint fills the control with the background colour first. */
    bool fillBackground = false;
    juce::Colour backgroundColour;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    static constexpr int knobFramePitch = 49;     // film-strip frames: 47x47, one every 49 pixels
    static constexpr int knobFrameSize = 47;

    int clampToRange (int value) const noexcept;

    /** Film-strip frame of a value already in the range. */
    int knobFrameFor (int value) const noexcept;

    /** Hands a new value, limited to the range, to the sink. */
    void edit (int value);

    /** A value in a gesture of its own. */
    void editInOwnGesture (int value);

    void toggle();
    void showValueMenu();

    void paintList (juce::Graphics&, float s);
    void paintSwitch (juce::Graphics&, float s);
    void paintKnob (juce::Graphics&, float s);
    void paintCentredSwitch (juce::Graphics&, float s);

    ParameterSink* const sink;
    juce::Array<QevContListener*> listeners;
    juce::CriticalSection listenerLock;

    int valueTextKind = 0;
    int shownValue = -1;
    int paramIndex = 0;
    int minimum = 0, maximum = 0;
    juce::String label;
    juce::Rectangle<float> geometry;
    bool repaintEnabled = true;
    bool repaintPending = false;

    juce::Image knobStrip, knobShadow, listBackground, listEndCap, listField, switchStrip;

    int dragStartValue = 0;
    int width = 0, height = 0;
    QevContKind kind = QevContKind::none;
    int extra = 0;
    juce::String valueText;
    bool dragging = false;
    bool dragGestureOpen = false;     // a change of this drag has begun a gesture
    bool listArmed = false;
    int knobFrame = 0;
    int pressX = 0, pressY = 0;
    int range = 0;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevCont)
};
