// The preset list: rows of plug-in bank slots, press reports and copying programs in.
#include "library/Plugin_File.h"

#include "core/access/PresetBank.h"
#include "model/Bank_Program.h"

#include <array>

Plugin_File::Plugin_File (PresetBank& presetsToUse)
    : presets (presetsToUse)
{
    juce::Array<int> slots;

    // The rows are fixed once here, one per slot. Names and categories are fetched through
    // getRecordName and getRecordCategory when the list asks, so a change of the bank needs only a
    // repaint.
    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        slots.add (slot);

    setRows (slots);
}

Plugin_File::~Plugin_File() = default;

void Plugin_File::addListener (PlugFileListener* listener)        { listeners.add (listener); }
void Plugin_File::removeListener (PlugFileListener* listener)     { listeners.remove (listener); }

//==============================================================================
juce::String Plugin_File::getRecordName (int record) const
{
    return presets.getPresets().getProgramName (record);
}

int Plugin_File::getRecordCategory (int record) const
{
    return presets.getPresets().getProgramCategory (record);
}

int Plugin_File::columnAt (int x) noexcept
{
    int left = 0;

    for (int column = 0; column < (int) std::size (columnWidths); ++column)
    {
        const int right = left + columnWidths[column];

        // Both comparisons are strict, so x on a border matches nothing. For example, x = 50 fails
        // 50 < 50 in column 0 and 50 > 50 in column 1, giving -1; x = 120 gives column 1.
        if (x > left && x < right)
            return column;

        left = right;
    }

    return -1;
}

void Plugin_File::rowPressed (const juce::MouseEvent& e)
{
    // A listener handling rowSelected may delete the list; the safe pointer turns null then, so
    // the second announcement below is never made on a deleted object.
    const juce::Component::SafePointer<Plugin_File> alive (this);

    listeners.call (*this, [] (PlugFileListener& l) { l.listChanged (PresetListPress::rowSelected); });

    if (alive == nullptr)
        return;

    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        // The second report tells a press in the number or name columns from one past them. For
        // example, x = 300 lies right of 230, so columnAt gives -1 and categoryMenu is sent.
        const auto press = columnAt (e.x) >= 0 ? PresetListPress::columnMenu : PresetListPress::categoryMenu;
        listeners.call (*this, [press] (PlugFileListener& l) { l.listChanged (press); });
    }
}

void Plugin_File::doubleClicked()
{
    listeners.call (*this, [] (PlugFileListener& l) { l.listDoubleClicked(); });
}

//==============================================================================
void Plugin_File::copyProgramsFrom (const ProgramBank& source, int n)
{
    // Neither repaints nor tells the listeners, so a caller that shows the result has to repaint
    // the list itself.
    presets.copyIntoSlots (source, n);
}
