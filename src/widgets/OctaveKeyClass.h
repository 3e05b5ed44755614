// The octave strip over the on-screen keys, which sets the octave they play.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The octave strip over the on-screen keys: a miniature of the whole keyboard on which
    everything outside the band of notes that the keys play is darkened.

    Pressing or dragging on it picks the band's lowest octave, one octave left of the mouse,
    and hands that octave (0..6) to the owner. The keyboard drawer sets the scale
    with the bounds, and the base note when it builds the strip. Message thread only.
*/
class OctaveKeyClass : public juce::Component,
                       public juce::ChangeBroadcaster
{
public:
    static constexpr int stripWidth = 269;
    static constexpr int stripHeight = 18;

    /** Strip units of one octave of the picture. */
    static constexpr int octaveWidth = 25;

    /** Receives each octave the user picks. */
    using OctaveChosen = std::function<void (int octave)>;

    explicit OctaveKeyClass (OctaveChosen octaveChosen);
    ~OctaveKeyClass() override;

    /** The x position, in strip units, of note n's key in the picture (notes below 0 count
        as 0).
    */
    static int stripPosition (int note) noexcept;

    float scale = 1.0f;

    /** The band's lowest note: 0, 12, ... 72. */
    int baseNote = 0;

    /** How many notes the band holds. */
    int span = 65;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void chooseOctaveAt (int x);

    const OctaveChosen octaveChosen;
    const juce::Image stripImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OctaveKeyClass)
};
