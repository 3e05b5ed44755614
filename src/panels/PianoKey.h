// One key of the on-screen keyboard.
#pragma once

#include "model/HeldNote.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class NotePlayer;
class QevResor;

/** One key of the on-screen keyboard. It draws itself up or down and plays its note when the
    overlay above the keys presses it; it takes no mouse events itself.

    A press sends a note-on with the drawer's fixed velocity, or with a velocity from the
    height of the click when that is 5 or less, and remembers the note and channel, so that
    the release silences exactly that note whatever the octave is by then. A key also lights
    for notes that the synth or the host plays.

    The look follows 20 ms after a press and 30 ms after a release, through the key's timer,
    and only when it must change. Message thread only.
*/
class PianoKey : public juce::Component,
                 private juce::Timer
{
public:
    enum class Type
    {
        white,
        black
    };

    /** Unscaled sizes of the keys. */
    static constexpr int whiteKeyWidth = 25;
    static constexpr int whiteKeyHeight = 152;
    static constexpr int blackKeyWidth = 16;
    static constexpr int blackKeyHeight = 100;

    static constexpr int pressLookDelayMs = 20;
    static constexpr int releaseLookDelayMs = 30;

    PianoKey (NotePlayer& player, int keyNumber, Type type);
    ~PianoKey() override;

    /** Plays the key. y is the click's height in pixels from the top of the keyboard; it
        counts only when the velocity comes from the height. Nothing for a key already
        pressed, a note above 127 or, for the height velocity, a click below the key.
    */
    void press (float y);

    /** Silences the note the press played; nothing when the key is not pressed. */
    void release();

    /** Lights the key (or puts it out) for a note played elsewhere; sends nothing. */
    void setLit (bool shouldBeLit);

    /** The velocity a press at height y plays, from the state's fixed velocity or, when that
        is 5 or less, from the height; -1 when a click so low plays nothing.
    */
    int velocityFor (float y) const;

    int getKeyNumber() const noexcept       { return keyNumber; }
    Type getType() const noexcept           { return type; }
    bool isBlack() const noexcept           { return type == Type::black; }
    bool isPressed() const noexcept         { return held.isHeld(); }
    bool isLit() const noexcept             { return lit; }

    /** Whether the key shows itself down: pressed here or lit from outside. */
    bool looksDown() const noexcept         { return isPressed() || lit; }

    /** Whether the key last painted itself down. */
    bool isDrawnDown() const noexcept       { return drawnDown; }

    /** The note the current press plays, or -1. */
    int getPlayingNote() const noexcept     { return held.getNote(); }

    float scale = 1.0f;

    /** The key's place in the pad, and where its hit area starts in the upper zone. */
    juce::Rectangle<float> keyArea;
    float hitX = 0.0f;

    void paint (juce::Graphics&) override;

    /** Brings the look up to date; the timer calls it after a press or release. */
    void timerCallback() override;

private:
    NotePlayer& player;
    const std::shared_ptr<const QevResor> images;
    const int keyNumber;
    const Type type;

    HeldNote held;                  // the note a press plays, with its channel
    bool lit = false;
    bool drawnDown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKey)
};
