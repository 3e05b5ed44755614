// The events on their way from the controller state to the editor, and their kinds.
#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

/** Every kind of event that the controller state queues for the editor. */
enum class StateEventKind : juce::uint8
{
    noteOn,                     // channel, number the note, value the velocity
    noteOff,                    // channel, number the note
    controller,                 // channel, number the controller, value its value
    pitchWheel,                 // channel, value the wheel's MSB
    parameterChanged,           // number the parameter index, value its value
    globalParameterChanged,     // value the global setting's row
    bankTransferEnded,
    hostProgramChanged,
    editBufferLoaded,
    synthOnline,
    synthOffline,
    bankTransferProgress,       // number the bank 0..2, value the program 0..127
    programStored,
    uiKey,                      // key the computer-keyboard key, value the digit of UiKey::digit
    refreshAll                  // events were dropped while nobody drained: show everything anew
};

/** The computer-keyboard keys that the keyboard player passes on as events. */
enum class UiKey : juce::uint8
{
    none,
    f7,
    f8,
    f9,
    digit       // 0..9, in the event's value
};

/** One event of the controller state's queue: a kind and the few small numbers it carries.

    Every field is a byte, so that the whole event copies as one small value; what each
    field means depends on the kind (see StateEventKind). Fields a kind does not use are 0.
*/
struct StateEvent
{
    StateEventKind kind = StateEventKind::refreshAll;
    juce::uint8 channel = 0;        // MIDI channel 1..16
    juce::uint8 number = 0;         // a note, controller, parameter index or bank
    juce::uint8 value = 0;          // a velocity, value, wheel MSB, global row, program or digit
    UiKey key = UiKey::none;

    constexpr bool operator== (const StateEvent& other) const noexcept
    {
        return kind == other.kind && channel == other.channel && number == other.number
                && value == other.value && key == other.key;
    }

    constexpr bool operator!= (const StateEvent& other) const noexcept    { return ! operator== (other); }

    /** A readable form for test failures and the debugger, e.g. "noteOn ch 2 #60 = 100". */
    juce::String toString() const;
};

/** An event of any kind but uiKey. Each number is taken as one byte. */
constexpr StateEvent makeStateEvent (StateEventKind kind, int channel = 0, int number = 0, int value = 0) noexcept
{
    return { kind, (juce::uint8) channel, (juce::uint8) number, (juce::uint8) value, UiKey::none };
}

/** A computer-keyboard key; digit only for UiKey::digit. */
constexpr StateEvent makeUiKeyEvent (UiKey key, int digit = 0) noexcept
{
    return { StateEventKind::uiKey, 0, 0, (juce::uint8) (key == UiKey::digit ? digit : 0), key };
}

const char* getStateEventKindName (StateEventKind kind) noexcept;

inline std::ostream& operator<< (std::ostream& out, const StateEvent& event)
{
    return out << event.toString().toStdString();
}

inline std::ostream& operator<< (std::ostream& out, StateEventKind kind)
{
    return out << getStateEventKindName (kind);
}
