// One track of the step sequencer: sixteen steps drawn as bars and edited with the mouse.
#pragma once

#include "panels/SeqClassListener.h"
#include "widgets/ListenerArray.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class ParameterSink;

/** The editor of one of the synth's four sequencer tracks.

    Each step holds 0..125 (a level, or a pitch in two values per semitone), 126 (reset: the
    track starts again from step 1) or, on the first track only, 127 (rest): the synth's
    other tracks have no rest, and their parameters end at 126. A step is program byte and
    parameter 120 + 16 x track + step.

    The small button strip along the top cycles a step through reset and rest and back to the
    level it had; a press in the body followed by a drag sets levels (in Sliders mode only the
    pressed step, in Pen mode whichever step is under the mouse); the wheel steps a value up or
    down, through reset and rest above 125. Every edit goes through the sink, which
    stores it, tells the host and sends it to the synth. A press on the strip is one edit of
    its own; a drag holds the gesture of each step it sets from the step's first value until
    the release (or until the track goes, mid-drag), however long the hand keeps still; a
    wheel step is a value on its own; what is drawn changes only when the
    owner passes the value back (setStepValue, setSteps), except for the wheel, which shows
    its new value at once.

    A track in preview mode (a small track beside a large one) edits nothing when clicked: it
    asks its listeners to open it instead.

    Geometry is given unscaled (designed for 522 x 155) and multiplied by the scale. Message
    thread only.
*/
class SeqClass : public juce::Component
{
public:
    static constexpr int numSteps = 16;
    static constexpr int firstStepParameter = 120;
    static constexpr int highestLevel = 125;
    static constexpr int resetValue = 126;
    static constexpr int restValue = 127;

    enum class TrackMode
    {
        normal,             // one of four stacked tracks, editable
        expanded,           // the one large track, editable, with a finer grid
        preview             // a small track beside the large one: a click asks to open it
    };

    enum class DrawMode
    {
        sliders,            // a drag sets only the pressed step
        pen                 // a drag sets whichever step is under the mouse
    };

    SeqClass (ParameterSink* sink, int track);
    ~SeqClass() override;

    /** Adds a listener; one already in the list is not added again. */
    void addListener (SeqClassListener* listener);

    /** Asks every listener to open this track, the last added first. */
    void requestOpen();

    //==============================================================================
    /** Shows a value (clamped to 0..127) on one step; repaints that step's column when the
        value changed. Steps outside 0..15 are ignored.
    */
    void setStepValue (int step, int value);

    /** Shows all sixteen values at once (values above 127 show as 127); they also become the
        values the next drag compares with. Repaints the whole track.
    */
    void setSteps (const std::array<juce::uint8, numSteps>& values);

    int getShownValue (int step) const noexcept;

    //==============================================================================
    /** The unscaled rectangle of the track inside its owner; the bounds become it times the
        scale.
    */
    void setUnscaledBounds (juce::Rectangle<float> unscaledBounds);
    juce::Rectangle<float> getUnscaledBounds() const noexcept   { return unscaledRect; }

    /** A new scale, applied to the stored unscaled rectangle at once. */
    void setScale (float newScale);
    float getScale() const noexcept                 { return scale; }

    void setTrackMode (TrackMode newMode);
    TrackMode getTrackMode() const noexcept         { return trackMode; }

    void setDrawMode (DrawMode newMode)             { drawMode = newMode; }
    DrawMode getDrawMode() const noexcept           { return drawMode; }

    /** While set, new values are made even (levels only) and the wheel steps by 2. */
    void setQuantize (bool shouldQuantize);
    bool isQuantizing() const noexcept              { return quantize; }

    /** While set, levels are shown as note names (the track drives a pitch). Repaints when
        the setting changes.
    */
    void setNoteDisplay (bool showNotes);
    bool isShowingNotes() const noexcept            { return noteDisplay; }

    int getTrack() const noexcept                   { return track; }

    /** 127 when the track's steps can rest, else 126. */
    int getHighestValue() const noexcept            { return highestValue; }
    int getCurrentStep() const noexcept             { return currentStep; }
    bool isDragging() const noexcept                { return dragging; }

    /** Width of one step in pixels, at the current scale. */
    int getStepWidth() const noexcept               { return stepWidth; }

    //==============================================================================
    /** The step under an x position in the track, or -1: a position on a border between two
        steps, at or left of 0, or at or right of the last step's end hits none.
    */
    int stepAt (float x) const noexcept;

    /** True for a y position in the strip of step buttons along the top. */
    bool isInTopStrip (float y) const noexcept;

    /** The level that a drag to this y position sets: 125 at the top of the range, one less
        per vertical unit below it, limited to 0..125. -1 while the track has no height.
    */
    int levelAt (float y) const noexcept;

    /** What quantizing makes of a value: levels are lowered to an even number (0 at most),
        reset and rest stay as they are.
    */
    static int quantized (int value) noexcept;

    /** The name of a level as a note with its octave, two values per semitone: 0 "C0",
        1 "C+0", 2 "C#0" ... 125 "D+5".
    */
    static juce::String noteName (int value);

    /** The text in a step's value box: the note name, or the number. */
    juce::String valueText (int value) const;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    /** Where a step's new value comes from, which says its gesture at the host. */
    enum class StepEdit
    {
        strip,      // one edit of its own
        drag,       // inside the step's gesture, which the drag holds until the release
        wheel       // a value on its own, whose gesture the sink ends after a pause
    };

    /** Hands a step's new value to the sink: the value the step last sent becomes the
        new one (made even while quantizing) when it differs, and is sent either way.
    */
    void sendStep (int step, int value, StepEdit edit);

    /** Ends the gestures the drag holds. */
    void letGoOfSteps();

    /** The top-strip press: reset, then rest where the track has one, then back to the
        level the step had.
    */
    void cycleStep (int step);

    void repaintStep (int step);
    void applyBounds();

    void paintStepButton (juce::Graphics&, int step, int cellWidth, int cellHeight) const;
    void paintLevel (juce::Graphics&, int step, int cellWidth, int cellHeight, float unit) const;

    ParameterSink* const sink;
    const int track;
    const int highestValue;

    ListenerArray<SeqClassListener> listeners;

    std::array<int, numSteps> shownValues {};
    std::array<int, numSteps> lastDragged {};
    std::array<int, numSteps> lastSent {};
    std::array<int, numSteps> savedValues {};
    std::array<bool, numSteps> heldSteps {};     // the drag holds the step's gesture

    bool noteDisplay = false;
    bool quantize = false;
    DrawMode drawMode = DrawMode::sliders;
    TrackMode trackMode = TrackMode::normal;
    int currentStep = -1;
    bool dragging = false;

    float scale = 1.0f;
    juce::Rectangle<float> unscaledRect;
    juce::Rectangle<float> scaledRect;
    int stepWidth = 0;
    float unitX = 0.0f;     // scaled width / 522
    float unitY = 0.0f;     // scaled height / 155

    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqClass)
};
