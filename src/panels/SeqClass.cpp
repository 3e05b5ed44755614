// One track of the step sequencer: hit tests, mouse editing and painting.
#include "panels/SeqClass.h"

#include "model/ParameterSink.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <cmath>
#include <utility>

namespace
{
    // The track is designed for 522 x 155 pixels; u and v are those units at the current size.
    constexpr float designWidth = 522.0f;
    constexpr float designHeight = 155.0f;

    // The value range spans the height less the button strip and the margins, in v units.
    constexpr float topStripHeight = 15.0f;     // presses above this edit reset and rest
    constexpr float levelTopY = 23.0f;          // where a drag reaches the highest level
    constexpr float boxTopOffset = 17.0f;       // value box of the highest level
    constexpr float reservedHeight = 30.0f;     // height not used by the value range
    constexpr float bottomMargin = 5.0f;

    const char* const noteNames[] = { "C", "C+", "C#", "C#+", "D", "D+", "D#", "D#+", "E", "E+", "F", "F+",
                                      "F#", "F#+", "G", "G+", "G#", "G#+", "A", "A+", "A#", "A#+", "B", "B+" };

    /** The largest value the plug-in takes for the track's steps: rest exists on the
        first track only.
    */
    int highestStepValue (const ParameterSink* sink, int track)
    {
        if (sink == nullptr)
            return SeqClass::restValue;

        const int scale = sink->getParameterScale (SeqClass::firstStepParameter + SeqClass::numSteps * track);
        return juce::jlimit (SeqClass::resetValue, SeqClass::restValue, scale);
    }
}

SeqClass::SeqClass (ParameterSink* sinkToUse, int trackNumber)
    : sink (sinkToUse),
      track (trackNumber),
      highestValue (highestStepValue (sinkToUse, trackNumber)),
      background (EmbeddedImages::get ("SequencerBackground"))
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    setOpaque (true);
}

SeqClass::~SeqClass()
{
    // A drag cut off by the editor closing lets go of its gestures.
    letGoOfSteps();
}

void SeqClass::addListener (SeqClassListener* listener)
{
    listeners.add (listener);
}

void SeqClass::requestOpen()
{
    const int trackNumber = track;
    listeners.call (*this, [trackNumber] (SeqClassListener& l) { l.trackOpenRequested (trackNumber); });
}

//==============================================================================
void SeqClass::setStepValue (int step, int value)
{
    if (! juce::isPositiveAndBelow (step, numSteps))
        return;

    value = juce::jlimit (0, restValue, value);

    if (value == shownValues[(size_t) step])
        return;

    shownValues[(size_t) step] = value;

    // A drag compares with what the step holds now, so that dragging back to the level the
    // step had before someone else changed it is sent.
    lastDragged[(size_t) step] = value;
    repaintStep (step);
}

void SeqClass::setSteps (const std::array<juce::uint8, numSteps>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
    {
        const int value = juce::jmin ((int) values[i], restValue);
        shownValues[i] = value;
        lastDragged[i] = value;
    }

    repaint();
}

int SeqClass::getShownValue (int step) const noexcept
{
    return juce::isPositiveAndBelow (step, numSteps) ? shownValues[(size_t) step] : -1;
}

//==============================================================================
void SeqClass::setUnscaledBounds (juce::Rectangle<float> unscaledBounds)
{
    unscaledRect = unscaledBounds;
    applyBounds();
}

void SeqClass::setScale (float newScale)
{
    scale = newScale;
    applyBounds();
}

void SeqClass::applyBounds()
{
    scaledRect = { unscaledRect.getX() * scale, unscaledRect.getY() * scale,
                   unscaledRect.getWidth() * scale, unscaledRect.getHeight() * scale };

    stepWidth = (int) (scaledRect.getWidth() * 0.0625f);
    unitX = scaledRect.getWidth() / designWidth;
    unitY = scaledRect.getHeight() / designHeight;

    setBounds ((int) scaledRect.getX(), (int) scaledRect.getY(), (int) scaledRect.getWidth(), (int) scaledRect.getHeight());
    repaint();
}

void SeqClass::setTrackMode (TrackMode newMode)
{
    if (trackMode == newMode)
        return;

    trackMode = newMode;
    repaint();
}

void SeqClass::setQuantize (bool shouldQuantize)
{
    quantize = shouldQuantize;
}

void SeqClass::setNoteDisplay (bool showNotes)
{
    if (noteDisplay == showNotes)
        return;

    noteDisplay = showNotes;
    repaint();
}

//==============================================================================
int SeqClass::stepAt (float x) const noexcept
{
    if (stepWidth <= 0 || ! (x > 0.0f) || x >= (float) (numSteps * stepWidth))
        return -1;

    const int step = (int) (x / (float) stepWidth);

    // A border between two steps belongs to neither.
    if (x <= (float) (step * stepWidth))
        return -1;

    return juce::jlimit (0, numSteps - 1, step);
}

bool SeqClass::isInTopStrip (float y) const noexcept
{
    return y < topStripHeight * unitY;
}

int SeqClass::levelAt (float y) const noexcept
{
    if (! (unitY > 0.0f))
        return -1;

    // In double and limited before it becomes an int: far outside the track, or on a track
    // only a few pixels high, the quotient is far beyond what an int holds.
    const double level = (double) highestLevel - ((double) y / (double) unitY - (double) levelTopY);

    if (! std::isfinite (level))
        return -1;

    return (int) juce::jlimit (0.0, (double) highestLevel, level);
}

int SeqClass::quantized (int value) noexcept
{
    if (value <= 0)
        return 0;

    // Reset and rest are not levels: quantizing must not turn a rest into a reset.
    if (value > highestLevel)
        return value;

    return value - (value % 2);
}

juce::String SeqClass::noteName (int value)
{
    value = juce::jlimit (0, highestLevel, value);
    return juce::String (noteNames[value % 24]) + juce::String (value / 24);
}

juce::String SeqClass::valueText (int value) const
{
    return noteDisplay ? noteName (value) : juce::String (value);
}

//==============================================================================
void SeqClass::sendStep (int step, int value, StepEdit edit)
{
    value = juce::jlimit (0, highestValue, value);
    auto& sent = lastSent[(size_t) step];

    if (value != sent)
        sent = quantize ? quantized (value) : value;

    if (sink == nullptr)
        return;

    const int index = firstStepParameter + numSteps * track + step;

    if (edit == StepEdit::strip)
    {
        sink->setParameterAsOneEdit (index, sent);
        return;
    }

    if (edit == StepEdit::drag && ! heldSteps[(size_t) step])
    {
        heldSteps[(size_t) step] = true;
        sink->beginParameterGesture (index);
    }

    sink->setParameterValue (index, sent);
}

void SeqClass::letGoOfSteps()
{
    if (sink == nullptr)
        return;

    for (int step = 0; step < numSteps; ++step)
        if (std::exchange (heldSteps[(size_t) step], false))
            sink->endParameterGesture (firstStepParameter + numSteps * track + step);
}

void SeqClass::cycleStep (int step)
{
    const int shown = shownValues[(size_t) step];

    if (shown == restValue)
    {
        sendStep (step, savedValues[(size_t) step], StepEdit::strip);
    }
    else if (shown == resetValue)
    {
        sendStep (step, highestValue == restValue ? restValue : savedValues[(size_t) step], StepEdit::strip);
    }
    else
    {
        savedValues[(size_t) step] = shown;
        sendStep (step, resetValue, StepEdit::strip);
    }
}

void SeqClass::repaintStep (int step)
{
    // The value box may reach a pixel into the next column at small sizes.
    repaint (step * stepWidth, 0, stepWidth + 1, getHeight());
}

//==============================================================================
void SeqClass::mouseDown (const juce::MouseEvent& e)
{
    // A drag whose release never came has ended all the same.
    letGoOfSteps();
    dragging = false;

    if (trackMode == TrackMode::preview)
    {
        requestOpen();
        return;
    }

    currentStep = stepAt (e.position.x);

    if (currentStep < 0)
        return;

    if (isInTopStrip (e.position.y))
    {
        cycleStep (currentStep);
        return;
    }

    // The value changes only once the mouse moves.
    dragging = true;
}

void SeqClass::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const int level = levelAt (e.position.y);

    if (level < 0)
        return;

    int step = currentStep;

    if (drawMode == DrawMode::pen)
    {
        step = stepAt (e.position.x);
        currentStep = step;
    }

    if (step < 0 || level == lastDragged[(size_t) step])
        return;

    lastDragged[(size_t) step] = level;
    sendStep (step, level, StepEdit::drag);
}

void SeqClass::mouseUp (const juce::MouseEvent&)
{
    letGoOfSteps();
}

void SeqClass::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int step = stepAt (e.position.x);
    currentStep = step;

    if (step < 0 || wheel.deltaY == 0.0f)
        return;

    const int increment = quantize ? 2 : 1;
    const int shown = shownValues[(size_t) step];
    int value = shown;

    if (wheel.deltaY > 0.0f && shown + increment <= highestValue)
        value = shown + increment;
    else if (wheel.deltaY < 0.0f && shown - increment >= 0)
        value = shown - increment;

    // With no room to step, quantizing may still settle an odd level on the even one below.
    if (value == shown && (! quantize || shown > highestLevel))
        return;

    value = juce::jlimit (0, highestValue, value);

    if (quantize)
        value = quantized (value);

    // At either end of the range the wheel has nothing to change and nothing to send.
    if (value == shown)
        return;

    shownValues[(size_t) step] = value;
    lastDragged[(size_t) step] = value;
    repaintStep (step);
    sendStep (step, value, StepEdit::wheel);
}

//==============================================================================
void SeqClass::paint (juce::Graphics& g)
{
    const float w = scaledRect.getWidth();
    const float h = scaledRect.getHeight();
    const float u = unitX, v = unitY;

    g.drawImage (background, 0, 0, (int) w, (int) h, 0, 0, background.getWidth(), background.getHeight());

    // Grid: a line every 24 levels, or every three v units on the large track, with a line
    // down the middle of each step there.
    g.setColour (Palette::sequencerGrid);

    if (w - 6.0f * u > 3.0f * u)
    {
        const bool expanded = trackMode == TrackMode::expanded;
        const int first = expanded ? 12 : 24, last = expanded ? 177 : 144, every = expanded ? 3 : 24;

        for (int r = first; r <= last; r += every)
            g.fillRect (juce::Rectangle<float> (3.0f * u, (float) (int) ((float) r * v + 4.0f * v), w - 9.0f * u, 1.0f));
    }

    if (trackMode == TrackMode::expanded && w - 6.0f * u > 30.0f * u)
    {
        for (int i = 0; i < numSteps; ++i)
        {
            const int x = (int) ((float) (i * stepWidth + stepWidth / 2) + 2.0f * u);
            g.fillRect (juce::Rectangle<float> ((float) x, 30.0f * u, 1.0f, w - 36.0f * u));
        }
    }

    const int cellWidth = (int) (w / (float) numSteps - 2.0f * u);
    const int cellHeight = (int) (13.0f * v);
    const float unit = (h - reservedHeight * v) / (float) highestLevel;

    for (int step = 0; step < numSteps; ++step)
    {
        paintStepButton (g, step, cellWidth, cellHeight);

        if (shownValues[(size_t) step] <= highestLevel)
            paintLevel (g, step, cellWidth, cellHeight, unit);
    }
}

void SeqClass::paintStepButton (juce::Graphics& g, int step, int cellWidth, int cellHeight) const
{
    const int w = (int) (30.0f * unitX), h = cellHeight;

    if (w <= 0 || h <= 0 || cellWidth <= 0)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (step * stepWidth + 1, (int) (2.0f * unitY));
    g.reduceClipRegion (0, 0, cellWidth, cellHeight);

    g.setColour (Palette::sequencerCellEdge);
    g.drawRect (0, 0, w, h);
    g.setColour (Palette::sequencerButtonInner);
    g.drawRect (1, 1, w - 2, h - 2);
    g.setColour (Palette::sequencerButtonShade);
    g.fillRect (2, h - 1, w - 3, 1);
    g.fillRect (w - 2, 2, 1, h - 3);

    const int value = shownValues[(size_t) step];
    g.setFont (Fonts::sans (11.0f * unitX));
    g.setColour (value >= resetValue ? Palette::sequencerLitText : Palette::sequencerUnlitText);
    g.drawText (value == restValue ? "OFF" : "RST", 0, 0, w, h, juce::Justification::centred, false);
}

void SeqClass::paintLevel (juce::Graphics& g, int step, int cellWidth, int cellHeight, float unit) const
{
    const float u = unitX, v = unitY;
    const float h = scaledRect.getHeight();
    const int value = shownValues[(size_t) step];

    const int top = (int) (boxTopOffset * v + (float) (int) ((float) (highestLevel - value) * unit));
    const int x = (int) ((float) (step * stepWidth) + u);

    // The bar from below the value box down to the bottom margin.
    const int barTop = top + cellHeight;
    const int barHeight = (int) h - barTop - (int) (bottomMargin * v);

    if (cellWidth > 0 && barHeight > 0)
    {
        g.setColour (Palette::sequencerBarFill);
        g.fillRect (x, barTop, cellWidth, barHeight);
        g.setColour (Palette::black);
        g.drawRect (x, barTop, cellWidth, barHeight);
    }

    if (cellWidth <= 0 || cellHeight <= 0)
        return;

    // Too small for a legible number: a plain block marks the value.
    if (u < 0.2f)
    {
        g.setColour (Palette::sequencerBoxInner);
        g.fillRect (x, top, cellWidth, cellHeight);
        return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (x, top);
    const int bw = cellWidth, bh = cellHeight;

    g.setColour (Palette::sequencerCellEdge);
    g.drawRect (0, 0, bw, bh);
    g.setColour (Palette::sequencerBoxInner);
    g.drawRect (1, 1, bw - 2, bh - 2);
    g.setColour (Palette::sequencerBoxShade);
    g.fillRect (2, bh - 2, bw - 3, 1);
    g.fillRect (bw - 2, 2, 1, bh - 3);
    g.setColour (Palette::sequencerBoxFill);
    g.fillRect (2, 2, bw - 4, bh - 4);

    g.setColour (Palette::white);
    g.setFont (Fonts::sans (11.0f * u));
    g.drawText (valueText (value), 0, 0, bw, bh, juce::Justification::centred, false);
}
