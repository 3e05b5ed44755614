// The 64-bit words of the controller state's event queue and their kinds.
#pragma once

#include <juce_core/juce_core.h>

/** One word of the controller state's event queue: kind * 2^44 + b * 2^28 + c * 2^16 + d.

    Only the low four bits of b enter the word (a channel 16 is stored as 0). Readers take
    the kind from bits 44 and up, c from bits 16..23 and d from bits 0..7.
*/
using StateEvent = juce::uint64;

/** Every kind of event that the controller state queues for the editor. */
enum StateEventKind : int
{
    NoteOn                  = 16,   // b channel, c note, d velocity
    NoteOff                 = 17,   // b channel, c note
    Controller              = 18,   // b channel, c controller, d value
    PitchWheel              = 19,   // b channel, d the value's MSB
    ParameterChanged        = 23,   // c parameter index, d value
    GlobalParameterChanged  = 24,   // d global setting row
    BankTransferEnded       = 25,
    HostProgramChanged      = 32,
    EditBufferLoaded        = 33,
    SynthOnline             = 34,
    SynthOffline            = 35,
    BankTransferProgress    = 37,   // c bank 0..2, d program 0..127
    ProgramStored           = 39,
    UiEvent                 = 40,   // d the code
    RefreshAll              = 41    // events were dropped while nobody drained: show everything anew
};

constexpr StateEvent makeStateEvent (int kind, int b, int c, int d) noexcept
{
    return (StateEvent) ((juce::int64) kind * ((juce::int64) 1 << 44)
                         + (juce::int64) (b & 15) * ((juce::int64) 1 << 28)
                         + (juce::int64) c * 65536
                         + (juce::int64) d);
}

constexpr int stateEventKind (StateEvent e) noexcept   { return (int) (e >> 44); }
constexpr int stateEventB (StateEvent e) noexcept      { return (int) ((e >> 28) & 15); }
constexpr int stateEventC (StateEvent e) noexcept      { return (int) ((e >> 16) & 255); }
constexpr int stateEventD (StateEvent e) noexcept      { return (int) (e & 255); }
