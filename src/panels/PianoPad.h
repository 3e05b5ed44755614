// The on-screen keyboard: 65 keys and the overlay that plays them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

#include "panels/KeyOverlay.h"
#include "panels/PianoKey.h"

class NotePlayer;

/** The on-screen keyboard of the drawer: five octaves from C and C to E of a sixth (38 white
    and 27 black keys) under the overlay that takes the mouse.

    The keys play base octave * 12 + their index. Notes that the synth or the host plays can
    be shown on the keys; they follow the base octave when the owner calls refreshLitKeys().
    Deleting the pad silences every key still down. Message thread only.
*/
class PianoPad : public juce::Component
{
public:
    static constexpr int numKeys = 65;
    static constexpr int numWhiteKeys = 38;

    explicit PianoPad (NotePlayer& player);
    ~PianoPad() override;

    /** Lays the keys and the overlay out at the scale; the pad keeps its stored position. */
    void setScale (float s);

    /** Whether key i of an octave (0 = C .. 11 = B) is black. */
    static bool isBlackSemitone (int semitone) noexcept;

    /** Releases every key that is down. */
    void releaseAllKeys();

    /** Shows a note (0..127) played elsewhere as down or up on its key; sends nothing. */
    void showNote (int note, bool isOn);

    /** Puts out every note shown from elsewhere. */
    void clearShownNotes();

    /** Lights the keys again for the shown notes after the base octave changed. */
    void refreshLitKeys();

    PianoKey& getKey (int index)                    { return *keys[(size_t) index]; }
    KeyOverlay& getOverlay() noexcept               { return *overlay; }
    float getScale() const noexcept                 { return scale; }

    /** The pad's unscaled place in the drawer; its width follows from the keys. */
    juce::Rectangle<int> geometry { 210, 20, 950, 151 };

    void paint (juce::Graphics&) override;

private:
    NotePlayer& player;
    float scale = 1.0f;

    // The overlay is made before the keys and deleted after them.
    std::unique_ptr<KeyOverlay> overlay;
    std::array<std::unique_ptr<PianoKey>, numKeys> keys;
    std::array<bool, 128> shownNotes {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoPad)
};
