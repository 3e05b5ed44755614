// The note one key of a keyboard holds while it is down, and the MIDI channel it went out on.
#pragma once

#include <optional>

/** What a key that plays the synth holds while it is down (a letter of the computer keyboard,
    a key on screen): the note it played and the MIDI channel that note went out on, so that
    its release silences exactly that note, wherever the octave or the channel has gone since.

    A key holds one note at most: a press while it holds one (the computer keyboard's
    auto-repeat, a second press) plays nothing. Only notes 0..127 are played.

    It sends nothing itself: its owner sends the note that press() and release() hand back.
    Used by one thread, its owner's.
*/
class HeldNote
{
public:
    /** A note on a MIDI channel. */
    struct Note
    {
        int channel = 1;        // 1..16
        int number = 0;         // 0..127

        bool operator== (const Note& other) const noexcept
        {
            return channel == other.channel && number == other.number;
        }
    };

    static constexpr int highestNote = 127;

    /** The key goes down to play a note on a channel: the note to switch on, which the key
        holds from now on. Nothing when the key holds a note already or the note lies
        outside 0..127.
    */
    std::optional<Note> press (int channel, int note) noexcept
    {
        if (held.has_value() || note < 0 || note > highestNote)
            return std::nullopt;

        held = Note { channel, note };
        return held;
    }

    /** The key goes up: the note to switch off, handed out once; nothing when the key holds
        none.
    */
    std::optional<Note> release() noexcept
    {
        auto note = held;
        held.reset();
        return note;
    }

    bool isHeld() const noexcept            { return held.has_value(); }

    /** The note the key holds, or -1. */
    int getNote() const noexcept            { return held.has_value() ? held->number : -1; }

private:
    std::optional<Note> held;
};
