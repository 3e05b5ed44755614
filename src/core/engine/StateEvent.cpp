// The controller state's events: comparing them and their readable form.
#include "core/engine/StateEvent.h"

#include <cstring>

// The variant must hold exactly one payload per kind, with refreshAll as the last kind; adding a
// kind without a payload, or the reverse, stops the build here.
static_assert (std::variant_size_v<StateEvent::Payload> == (size_t) StateEventKind::refreshAll + 1,
               "one payload for each kind");
// Checks one fixed point of the order: if a kind or payload is moved or added before uiKey,
// KeyPressed no longer sits at that index and the build fails.
static_assert (std::is_same_v<std::variant_alternative_t<(size_t) StateEventKind::uiKey, StateEvent::Payload>,
                              StateEvent::KeyPressed>,
               "the kinds follow the payloads' order");

// The switch has no default, so a compiler can warn about a kind left out. A value cast from
// outside the enum falls through to "unknown".
const char* getStateEventKindName (StateEventKind kind) noexcept
{
    switch (kind)
    {
        case StateEventKind::noteOn:                    return "noteOn";
        case StateEventKind::noteOff:                   return "noteOff";
        case StateEventKind::controller:                return "controller";
        case StateEventKind::pitchWheel:                return "pitchWheel";
        case StateEventKind::parameterChanged:          return "parameterChanged";
        case StateEventKind::globalParameterChanged:    return "globalParameterChanged";
        case StateEventKind::bankTransferEnded:         return "bankTransferEnded";
        case StateEventKind::hostProgramChanged:        return "hostProgramChanged";
        case StateEventKind::editBufferLoaded:          return "editBufferLoaded";
        case StateEventKind::synthOnline:               return "synthOnline";
        case StateEventKind::synthOffline:              return "synthOffline";
        case StateEventKind::bankTransferProgress:      return "bankTransferProgress";
        case StateEventKind::programStored:             return "programStored";
        case StateEventKind::uiKey:                     return "uiKey";
        case StateEventKind::settingsChanged:           return "settingsChanged";
        case StateEventKind::refreshAll:                return "refreshAll";
    }

    return "unknown";
}

// Events of different kinds are never equal. Once the indices match, get_if on the other payload
// yields the same type as mine.
bool StateEvent::operator== (const StateEvent& other) const noexcept
{
    if (payload.index() != other.payload.index())
        return false;

    return std::visit ([&other] (const auto& mine)
    {
        using P = std::decay_t<decltype (mine)>;

        // Every payload is made of single bytes: no padding lies between its fields.
        static_assert (alignof (P) == 1);

        // Empty payloads carry no bytes to compare, so two events of such a kind are always equal.
        if constexpr (std::is_empty_v<P>)
            return true;
        else
            return std::memcmp (&mine, std::get_if<P> (&other.payload), sizeof (P)) == 0;
    }, payload);
}

// For example, a NoteOn on channel 1 with note 60 and velocity 100 reads "noteOn ch 1 #60 = 100".
// A pitch wheel shows only its msb.
juce::String StateEvent::toString() const
{
    const juce::String name (getStateEventKindName (kind()));
    const auto n = [] (int value) { return juce::String (value); };

    return std::visit ([&] (const auto& p) -> juce::String
    {
        using P = std::decay_t<decltype (p)>;

        if constexpr (std::is_same_v<P, NoteOn>)
            return name + " ch " + n (p.channel) + " #" + n (p.note) + " = " + n (p.velocity);
        else if constexpr (std::is_same_v<P, NoteOff>)
            return name + " ch " + n (p.channel) + " #" + n (p.note);
        else if constexpr (std::is_same_v<P, Controller>)
            return name + " ch " + n (p.channel) + " #" + n (p.number) + " = " + n (p.value);
        else if constexpr (std::is_same_v<P, PitchWheel>)
            return name + " ch " + n (p.channel) + " = " + n (p.msb);
        else if constexpr (std::is_same_v<P, ParameterChanged>)
            return name + " #" + n (p.index) + " = " + n (p.value);
        else if constexpr (std::is_same_v<P, GlobalParameterChanged>)
            return name + " row " + n (p.row);
        else if constexpr (std::is_same_v<P, BankTransferProgress>)
            return name + " bank " + n (p.bank) + " program " + n (p.program);
        else if constexpr (std::is_same_v<P, KeyPressed>)
        {
            // The key is clamped to the last name, so key 2 reads "F8" and any key from 4 up reads
            // "digit", followed by the digit.
            static constexpr const char* keyNames[] = { "none", "F7", "F8", "F9", "digit" };
            return name + " " + keyNames[juce::jmin ((size_t) p.key, std::size (keyNames) - 1)] + " " + n (p.digit);
        }
        else
            return name;
    }, payload);
}
