// The events on their way from the controller state to the editor: one small struct per kind, and what each carries.
#pragma once

#include "core/engine/MidiControllers.h"

#include <juce_core/juce_core.h>

#include <ostream>
#include <type_traits>
#include <variant>

/** Every kind of event that the controller state queues for the editor, in the order of
    StateEvent::Payload's alternatives.
*/
enum class StateEventKind : juce::uint8
{
    noteOn,
    noteOff,
    controller,
    pitchWheel,
    parameterChanged,
    globalParameterChanged,
    bankTransferEnded,
    hostProgramChanged,
    editBufferLoaded,
    synthOnline,
    synthOffline,
    bankTransferProgress,
    programStored,
    uiKey,
    settingsChanged,
    refreshAll
};

/** The computer-keyboard keys that the keyboard player passes on as events. */
enum class UiKey : juce::uint8
{
    none,
    f7,
    f8,
    f9,
    digit       // 0..9, in the event's digit
};

namespace StateEventPayloads
{
    /** Whether P is one of the variant's types. */
    template <typename P, typename Variant> struct IsOneOf : std::false_type {};
    template <typename P, typename... Ts> struct IsOneOf<P, std::variant<Ts...>> : std::disjunction<std::is_same<P, Ts>...> {};
}

/** One event of the controller state's queue: its kind is the type of what it carries.

    Each payload is a struct of a few bytes, so the whole event copies as one small value and
    the queue's ring holds it without allocating.
*/
struct StateEvent
{
    /** A note from the synth or the host. */
    struct NoteOn           { juce::uint8 channel = 0, note = 0, velocity = 0; };
    struct NoteOff          { juce::uint8 channel = 0, note = 0; };

    /** A controller from the synth or the host (the modulation wheel among them). */
    struct Controller
    {
        juce::uint8 channel = 0, number = 0, value = 0;

        /** Whether it is the modulation wheel, which the keyboard drawer shows. */
        constexpr bool isModWheel() const noexcept          { return number == MidiControllers::modWheel; }
    };

    /** The pitch wheel's position: the most significant 7 bits of its 14-bit value. */
    struct PitchWheel       { juce::uint8 channel = 0, msb = 0; };

    /** A synth parameter (an edit-buffer byte, by index) took a value. */
    struct ParameterChanged { juce::uint8 index = 0, value = 0; };

    /** A global parameter of the synth changed: its row of the global settings table. */
    struct GlobalParameterChanged { juce::uint8 row = 0; };

    struct BankTransferEnded {};
    struct HostProgramChanged {};
    struct EditBufferLoaded {};
    struct SynthOnline {};
    struct SynthOffline {};

    /** A bank transfer reached this program of this bank (0..2, 0..127). */
    struct BankTransferProgress { juce::uint8 bank = 0, program = 0; };

    struct ProgramStored {};

    /** A command key of the computer keyboard; digit 0..9 only for UiKey::digit. */
    struct KeyPressed       { UiKey key = UiKey::none; juce::uint8 digit = 0; };

    /** The plug-in's settings changed without the editor (kept changes of an instance that
        ended were merged): show the MIDI channel, the switches, the latency and the SysEx
        size as the plug-in holds them now.
    */
    struct SettingsChanged {};

    /** Events were dropped while nobody drained: show everything anew, the settings too. */
    struct RefreshAll {};

    using Payload = std::variant<NoteOn, NoteOff, Controller, PitchWheel, ParameterChanged,
                                 GlobalParameterChanged, BankTransferEnded, HostProgramChanged,
                                 EditBufferLoaded, SynthOnline, SynthOffline, BankTransferProgress,
                                 ProgramStored, KeyPressed, SettingsChanged, RefreshAll>;

    Payload payload { RefreshAll {} };

    constexpr StateEvent() noexcept = default;

    /** An event of the payload's kind. */
    template <typename P, typename = std::enable_if_t<StateEventPayloads::IsOneOf<P, Payload>::value>>
    constexpr StateEvent (P p) noexcept : payload (p) {}

    /** The events that carry numbers; each number is taken as one byte. */
    static constexpr StateEvent noteOn (int channel, int note, int velocity) noexcept              { return NoteOn { byte (channel), byte (note), byte (velocity) }; }
    static constexpr StateEvent noteOff (int channel, int note) noexcept                           { return NoteOff { byte (channel), byte (note) }; }
    static constexpr StateEvent controller (int channel, int number, int value) noexcept           { return Controller { byte (channel), byte (number), byte (value) }; }
    static constexpr StateEvent pitchWheel (int channel, int msb) noexcept                         { return PitchWheel { byte (channel), byte (msb) }; }
    static constexpr StateEvent parameterChanged (int index, int value) noexcept                   { return ParameterChanged { byte (index), byte (value) }; }
    static constexpr StateEvent globalParameterChanged (int row) noexcept                          { return GlobalParameterChanged { byte (row) }; }
    static constexpr StateEvent bankTransferProgress (int bank, int program) noexcept              { return BankTransferProgress { byte (bank), byte (program) }; }

    /** A command key; the digit counts for UiKey::digit alone. */
    static constexpr StateEvent keyPressed (UiKey key, int digit = 0) noexcept
    {
        return KeyPressed { key, byte (key == UiKey::digit ? digit : 0) };
    }

    StateEventKind kind() const noexcept                { return (StateEventKind) payload.index(); }

    /** The payload when the event is of that kind, otherwise nullptr. */
    template <typename P>
    const P* get() const noexcept                       { return std::get_if<P> (&payload); }

    bool operator== (const StateEvent& other) const noexcept;
    bool operator!= (const StateEvent& other) const noexcept    { return ! operator== (other); }

    /** A readable form for test failures and the debugger, e.g. "noteOn ch 2 #60 = 100". */
    juce::String toString() const;

private:
    static constexpr juce::uint8 byte (int value) noexcept     { return (juce::uint8) value; }
};

static_assert (std::is_trivially_copyable_v<StateEvent>, "the event ring copies events as plain bytes");
static_assert (sizeof (StateEvent) <= 8, "an event stays a few bytes");

const char* getStateEventKindName (StateEventKind kind) noexcept;

inline std::ostream& operator<< (std::ostream& out, const StateEvent& event)
{
    return out << event.toString().toStdString();
}

inline std::ostream& operator<< (std::ostream& out, StateEventKind kind)
{
    return out << getStateEventKindName (kind);
}
