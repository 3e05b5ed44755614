// The envelope editor: one four-stage envelope with handles to drag.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <limits>

/** The envelope editor: one four-stage envelope (attack, decay, sustain, release) drawn as
    a filled outline over a dotted grid, edited by dragging three handles.

    Handle 0 is the attack peak (drag sideways for attack), handle 1 the sustain segment
    (sideways for decay, up and down for sustain) and handle 2 the end of the release
    (sideways for release). A right press or a control-press asks the owner for the pop-up
    page of the envelope's section.

    The editor knows nothing of parameters: the owner writes the four values with setValue()
    and, when a change message arrives, reads getChangeCode() and the values back. A drag's
    changes come as asynchronous change messages (several may arrive as one); its release
    comes as a synchronous one (released) that takes the place of any still on its way, so
    that the owner hears the last values and the end of the drag at the release, in that
    order, and nothing of the drag after. Geometry is designed for 226 x 82 pixels and
    multiplied by scale.
*/
class Envel : public juce::Component,
              public juce::ChangeBroadcaster
{
public:
    enum Stage { attack = 0, decay, sustain, release, numStages };

    /** What the last change message told the owner. */
    enum class ChangeCode
    {
        none,
        valuesChanged,          // a drag changed one or more values
        released,               // the hand let go of the handle it held (values may have changed too)
        popupRequested          // right press or control-press
    };

    static constexpr int unscaledWidth = 226;
    static constexpr int unscaledHeight = 82;

    Envel();
    ~Envel() override;

    //==============================================================================
    /** Stores a value written by the owner (not limited to 0..127), rebuilds the outline and
        repaints, or only marks the editor while repaints are disabled.
    */
    void setValue (Stage stage, float value);
    float getValue (Stage stage) const noexcept     { return values[(size_t) stage]; }

    /** While disabled, setValue() only marks the editor; enabling repaints it once if marked. */
    void setRepaintEnabled (bool enabled);
    bool isRepaintPending() const noexcept          { return repaintPending; }

    /** Recomputes the five corners from the values and rebuilds the outline path. */
    void updatePath();

    /** The handle under a point in component pixels: 0, 1, 2, or -1 for none. When handles
        overlap, handle 0 wins over handle 2, and handle 2 over handle 1.
    */
    int findHandle (int x, int y) const noexcept;

    /** Corner 0..4 of the outline, in unscaled pixels. */
    juce::Point<float> getCorner (int index) const noexcept   { return corners[(size_t) index]; }

    ChangeCode getChangeCode() const noexcept       { return changeCode; }

    /** True from a press on a handle until the next press; the value text shows meanwhile. */
    bool isDragging() const noexcept                { return dragging; }

    /** True from a press on a handle until its release: the hand holds the envelope. */
    bool isHeld() const noexcept                    { return held; }
    const juce::String& getValueText() const noexcept   { return valueText; }

    //==============================================================================
    /** Set by the owner right after construction (0, 1 or 2); the editor never reads it. */
    int envelopeIndex = 0;

    /** Multiplies all drawn geometry; the owner sets it, then the bounds. */
    float scale = 1.0f;

    /** Upper limits that a drag gives the sustain and the three times. */
    int sustainMaximum = 127;
    int timeMaximum = 127;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    static constexpr float pixelsPerUnit = 48.0f / 127.0f;
    static constexpr float graphLeft = 16.0f;
    static constexpr float graphTop = 16.0f;
    static constexpr float graphHeight = 54.0f;
    static constexpr float sustainSpan = 100.0f;     // the sustain segment's length in value units
    static constexpr float handleTolerance = 7.0f;

    /** The time stage that handle 0, 1 or 2 drags sideways. */
    static Stage timeStageOfHandle (int handle) noexcept;

    bool applyHorizontalDrag (int x);
    bool applyVerticalDrag (int y);

    std::array<float, numStages> values { 30.0f, 30.0f, 30.0f, 30.0f };
    std::array<float, numStages> dragStartValues {};
    std::array<juce::Point<float>, 5> corners;
    juce::Path outline;

    ChangeCode changeCode = ChangeCode::none;
    bool repaintEnabled = true;
    bool repaintPending = false;

    juce::String valueText;
    bool dragging = false;
    bool held = false;
    int grabbedHandle = -1;
    juce::Point<int> dragStart;

    // Kept from one drag to the next; a drag event only counts a direction in which the
    // pointer moved since the last one.
    juce::Point<int> lastDrag { std::numeric_limits<int>::min(), std::numeric_limits<int>::min() };

    juce::Image backgroundImage;
    juce::Image sheenImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Envel)
};
