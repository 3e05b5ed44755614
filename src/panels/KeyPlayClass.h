// The strip that plays the synth from the computer keyboard.
#pragma once

#include "model/HeldNote.h"
#include "panels/KeyPlayListener.h"
#include "widgets/ListenerArray.h"
#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class NotePlayer;

/** Plays the synth from the computer keyboard while it has the keyboard focus (a click gives
    it the focus).

    Z S X D C V G B H N J M play one octave from the base note; O and P move the octave, U and
    I the velocity, space silences every note. F7, F8, F9 and, on the keyboard drawer, the
    digits become command keys the editor hears of (NotePlayer). Each action is reported for
    750 ms in a one-line text.

    Every letter key remembers the note it played, so its release silences that note whatever
    the octave is by then. Losing the focus and deleting the strip silence every note still
    held. Mouse presses, drags and releases go to the listeners, so the owner can drag the
    strip as a handle. Message thread only.
*/
class KeyPlayClass : public juce::Component,
                     private juce::Timer
{
public:
    /** Where the strip stands, which decides what the digits do. */
    enum class Place
    {
        keyboardDrawer,         // the digits post events
        libraryWindow           // the digits do nothing
    };

    static constexpr int numLetterKeys = 12;
    static constexpr int statusMilliseconds = 750;

    /** Answers whether the key with this key code is down now. */
    using KeyDownFunction = std::function<bool (int keyCode)>;

    KeyPlayClass (NotePlayer& player, Place place);

    /** Silences every note still held. */
    ~KeyPlayClass() override;

    void addListener (KeyPlayListener* listener);
    void removeListener (KeyPlayListener* listener);

    /** Replaces the question the strip asks when a key goes up (by default the system's key
        state); tests answer it themselves.
    */
    void setKeyDownFunction (KeyDownFunction function);

    /** Sends a note-off for every note a letter key still holds, and forgets them. */
    void releaseHeldNotes();

    /** The note that a letter key (0 for Z .. 11 for M) holds, or -1. */
    int getHeldNote (int letterKey) const noexcept;

    bool isNoteHeld (int note) const noexcept;
    int getVelocity() const noexcept                { return velocity; }
    int getBaseNote() const noexcept                { return baseNote; }
    Place getPlace() const noexcept                 { return place; }
    const juce::String& getText() const noexcept    { return text; }

    /** The semitone a key code plays (0..11), or -1 for any other key. Either case. */
    static int semitoneForKey (int keyCode) noexcept;

    /** "C", "C#" ... "B" followed by the octave number note / 12: "C3" for note 36. */
    static juce::String noteName (int note);

    float textHeight = 12.0f;
    juce::Colour backgroundColour { Palette::black };
    juce::Colour textColour { Palette::white };

    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Clears the text; the timer calls it 750 ms after the last report. */
    void timerCallback() override;

private:
    void playLetterKey (int semitone);
    void allNotesOff();
    void changeOctave (int step);
    void changeVelocity (int step);
    void showText (const juce::String& newText);
    bool isLetterKeyDown (int semitone) const;

    /** Calls one mouse callback on every listener, the last added first. */
    template <typename Callback>
    void callListeners (const juce::MouseEvent& e, Callback callback);

    NotePlayer& player;
    const Place place;

    ListenerArray<KeyPlayListener> listeners;

    KeyDownFunction isKeyDown;

    int velocity = 100;
    int baseNote = 36;
    juce::String text;

    // The note each letter key holds, with the channel it went out on.
    std::array<HeldNote, numLetterKeys> heldNotes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyPlayClass)
};
