// The octave strip: the miniature keyboard, its marked range and dragging it.
#include "widgets/OctaveKeyClass.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Palette.h"

namespace
{
    // Where semitones 0..11 of an octave sit in the strip picture, in strip units.
    constexpr int kOctaveKeyOffsets[12] = { 0, 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };

    // Strip units of one white key.
    constexpr float whiteKeyWidth = 3.573f;

    constexpr int highestOctave = 6;
}

OctaveKeyClass::OctaveKeyClass (OctaveChosen whenChosen)
    : octaveChosen (std::move (whenChosen)), stripImage (EmbeddedImages::get ("OctaveStrip"))
{
    jassert (octaveChosen != nullptr);
    setSize (stripWidth, stripHeight);
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

OctaveKeyClass::~OctaveKeyClass() = default;

int OctaveKeyClass::stripPosition (int note) noexcept
{
    note = juce::jmax (0, note);
    return kOctaveKeyOffsets[note % 12] + octaveWidth * (note / 12);
}

void OctaveKeyClass::mouseDown (const juce::MouseEvent& e)
{
    chooseOctaveAt (e.x);
}

void OctaveKeyClass::mouseDrag (const juce::MouseEvent& e)
{
    chooseOctaveAt (e.x);
}

void OctaveKeyClass::chooseOctaveAt (int x)
{
    if (x < 0 || x > getWidth())
        return;

    // The band starts one octave left of the mouse and snaps to a whole octave.
    const float position = (float) x / scale - (float) octaveWidth;
    const float whiteKeys = position / whiteKeyWidth;
    const int octave = juce::jlimit (0, highestOctave, (int) (whiteKeys / 7.0f));

    baseNote = 12 * octave;
    repaint();
    octaveChosen (octave);
}

void OctaveKeyClass::paint (juce::Graphics& g)
{
    const float s = scale;
    const int h = (int) (18.0f * s);

    g.setColour (Palette::black);
    g.drawImage (stripImage, 0, 0, (int) (269.0f * s), h, 0, 0, stripWidth, stripHeight);

    g.setColour (Palette::octaveBandShade);

    const int bandEnd = juce::jmax (0, (int) ((float) stripPosition (baseNote + span) * s));
    g.fillRect (bandEnd, 0, juce::roundToInt (270.0f * s), h);
    g.fillRect (0, 0, (int) ((float) stripPosition (baseNote) * s), h);
}
