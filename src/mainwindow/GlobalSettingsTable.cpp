// The global settings table and the texts of the global values.
#include "mainwindow/GlobalSettingsTable.h"

// The fields are caption, maximum, x, y, width, height, text kind, NRPN and control. For example,
// COARSE (max 24, kind 1) shows value 12 as "0". FINE (max 100, kind 2) shows value 50 as "0".
const GlobalSettingRow kGlobalSettingsTable[numGlobalSettings] =
{
    { "COARSE",              24,  44,  50,  64, 65,  1, 384, GlobalControlKind::knob },
    { "FINE",               100, 114,  50,  64, 65,  2, 385, GlobalControlKind::knob },
    { "MIDI CHANNEL:",       16, 340,  50, 100, 30,  3, 386, GlobalControlKind::list },
    { "MIDI CLOCK MODE",      3, 142, 128, 100, 30,  4, 388, GlobalControlKind::list },
    { "MIDI PARAM SEND",      2, 142, 162, 100, 30,  6, 390, GlobalControlKind::list },
    { "MIDI PARAM RECV",      3, 142, 196, 100, 30,  7, 391, GlobalControlKind::list },
    { "MIDI CONTROLLER ENA",  1, 172, 230,  40, 30,  8, 394, GlobalControlKind::toggle },
    { "MIDI SYSEX ENABLE",    1, 172, 264,  40, 30,  8, 395, GlobalControlKind::toggle },
    { "MIDI OUT SELECT",      1, 384, 128, 100, 30, 10, 406, GlobalControlKind::list },
    { "POLY CHAIN",           6, 384, 162, 100, 30, 52, 387, GlobalControlKind::list },
    { "LOCAL CONTROL",        1, 370,  78, 100, 30,  8, 389, GlobalControlKind::toggle },
    { "AUDIO OUTPUT",         1, 626, 230, 100, 30, 16, 400, GlobalControlKind::list },
    { "POT MODE",             2, 626, 128, 100, 30, 11, 404, GlobalControlKind::list },
    { "DUMPER POLARITY",      3, 626, 162, 100, 30, 71, 397, GlobalControlKind::list },
    { "PEDAL",                3, 626, 196, 100, 30, 12, 396, GlobalControlKind::list },
    { "PRESSURE ENA",         1, 414, 196,  40, 30,  8, 393, GlobalControlKind::toggle },
    { "PRESSURE CURVE",       3, 384, 230, 100, 30, 51, 399, GlobalControlKind::list },
    { "VELOCITY CURVE",       3, 384, 264, 100, 30, 50, 398, GlobalControlKind::list },
};

const GlobalSettingRow* globalSettingRow (int row) noexcept
{
    // Any index outside 0..numGlobalSettings-1 gives nullptr instead of reading past the table.
    return juce::isPositiveAndBelow (row, numGlobalSettings) ? &kGlobalSettingsTable[row] : nullptr;
}

namespace
{
// N is the length of the text array, so each list's size bounds its own lookup. A value past the
// end shows as its number.
template <size_t N>
juce::String textOrNumber (const char* const (&texts)[N], int value)
{
    return juce::isPositiveAndBelow (value, (int) N) ? juce::String (texts[value]) : juce::String (value);
}
} // namespace

// Each case matches the textKind column of the table. The three toggle rows and LOCAL CONTROL all
// share kind 8, whose texts are OFF and ON.
juce::String globalValueText (int textKind, int value)
{
    static const char* const clockModes[]    = { "INTERNAL", "INT + SEND", "EXTERNAL", "EXT + SEND" };
    static const char* const paramSend[]     = { "NRPN", "CC", "OFF" };
    static const char* const paramReceive[]  = { "ALL", "NRPN", "CC", "OFF" };
    static const char* const offOn[]         = { "OFF", "ON" };
    static const char* const outSelect[]     = { "MIDI OUT", "MIDI THRU" };
    static const char* const potModes[]      = { "RELATIVE", "PASSTHRU", "JUMP" };
    static const char* const pedals[]        = { "FOOT CNTRL", "BREATH", "EXPRESSION", "VOLUME", "LP FILTER", "LP F. HALFf" };
    static const char* const audioOutputs[]  = { "STEREO", "MONO" };
    static const char* const polyChain[]     = { "OFF", "OUT 1", "OUT 4", "OUT 5", "OUT 8", "OUT 12", "OUT 16" };
    static const char* const dumperModes[]   = { "SUST OPEN", "SUST CLOSED", "ARP LATCH OP", "ARP LATCH CL" };

    switch (textKind)
    {
        // An offset kind: COARSE maps 0..24 to -12..12.
        case 1:  return juce::String (value - 12);
        // FINE maps 0..100 to -50..50.
        case 2:  return juce::String (value - 50);

        case 3:
            if (value == 0)
                return "ALL CHANNELS";

            // For example, 5 gives "CHANNEL 5", while 17 or more gives an empty text. That empty
            // text is why buildValueMenu() skips such values.
            return juce::isPositiveAndNotGreaterThan (value, 16) ? "CHANNEL " + juce::String (value) : juce::String();

        case 4:  return textOrNumber (clockModes, value);
        case 6:  return textOrNumber (paramSend, value);
        case 7:  return textOrNumber (paramReceive, value);
        case 8:  return textOrNumber (offOn, value);
        case 10: return textOrNumber (outSelect, value);
        case 11: return textOrNumber (potModes, value);
        case 12: return textOrNumber (pedals, value);
        case 16: return textOrNumber (audioOutputs, value);

        case 50:
        case 51:
            // Values 0..3 show as CURVE 1..4, and anything else as its number.
            return juce::isPositiveAndBelow (value, 4) ? "CURVE " + juce::String (value + 1) : juce::String (value);

        case 52: return textOrNumber (polyChain, value);
        case 71: return textOrNumber (dumperModes, value);
        default: return juce::String (value);
    }
}
