// The preset list: the slots of the plug-in bank as a scrolling list.
#pragma once

#include "widgets/ListenerArray.h"

#include "library/PlugFileListener.h"
#include "library/ScrollingProgramList.h"

class PresetBank;
class ProgramBank;

/** The list on the preset bank page: one row per slot of the plug-in bank (the host's
    programs), each with its number, its 16-character name and its sound category.

    The rows never change; what they show is read from the bank whenever the list paints,
    so a repaint is all a change of the bank needs. A press selects a row and tells the
    listeners (PresetListPress::rowSelected), a right-button or ctrl press then also says
    where in the row it was (columnMenu or categoryMenu), and a double click is passed on.

    selectRow() follows the host's current program without telling anyone;
    copyProgramsFrom() fills the first slots of the plug-in bank from another bank.

    Message thread only.
*/
class Plugin_File : public ScrollingProgramList
{
public:

    /** The columns that a right-button or ctrl press tells apart: 0 < x < 50 the number,
        50 < x < 230 the name.
    */
    static constexpr int columnWidths[] = { 50, 180 };

    explicit Plugin_File (PresetBank& presets);
    ~Plugin_File() override;

    /** Adds a listener; one already in the list is not added again. */
    void addListener (PlugFileListener* listener);
    void removeListener (PlugFileListener* listener);

    /** The column under x (0 or 1), or -1 when x lies on a border or right of the last. */
    static int columnAt (int x) noexcept;

    /** Writes the first n slots of the source bank (n clamped to 0..128; zeros where the
        source's data ends) into the same slots of the plug-in bank; the other slots keep
        what they hold. Nothing is repainted or announced.
    */
    void copyProgramsFrom (const ProgramBank& source, int n);

protected:
    juce::String getRecordName (int record) const override;
    int getRecordCategory (int record) const override;
    void rowPressed (const juce::MouseEvent&) override;
    void doubleClicked() override;

private:

    PresetBank& presets;

    ListenerArray<PlugFileListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Plugin_File)
};
