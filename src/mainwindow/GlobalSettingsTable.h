// The synth's global settings as the global settings panel shows them: rows, captions and value texts.
#pragma once

#include <juce_core/juce_core.h>

/** How a global setting is edited. */
enum class GlobalControlKind
{
    list = 0,       // a value box with a popup list of the values
    toggle = 1,     // a two-state switch
    knob = 3
};

/** One global setting: row r of the table is byte r of the synth's global values. */
struct GlobalSettingRow
{
    const char* caption;
    int maxValue;                   // the minimum is 0
    int x, y, width, height;        // inside the global settings panel
    int textKind;                   // how globalValueText writes a value
    int nrpn;                       // the NRPN that carries the setting to the synth
    GlobalControlKind control;
};

constexpr int numGlobalSettings = 18;

/** The rows, in the order of the synth's global dump. */
extern const GlobalSettingRow kGlobalSettingsTable[numGlobalSettings];

/** The row of a table index, or nullptr outside 0..17. */
const GlobalSettingRow* globalSettingRow (int row) noexcept;

/** The text of a value under a text kind of the table. A value that a kind does not name
    shows as its number; the channel kind (3) shows nothing above 16. Any value is safe,
    including bytes straight from the synth.
*/
juce::String globalValueText (int textKind, int value);
