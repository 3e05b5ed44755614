// The preset list: rows of plug-in bank slots, press reports and copying programs in.
#include "library/Plugin_File.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "model/Bank_Program.h"

#include <array>

Plugin_File::Plugin_File (VelkorAudioProcessor& processor)
    : bank (*processor.getMidiCntrState().pluginBank)
{
    juce::Array<int> slots;

    for (int slot = 0; slot < numRows; ++slot)
        slots.add (slot);

    setRows (slots);
}

Plugin_File::~Plugin_File() = default;

void Plugin_File::addListener (PlugFileListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void Plugin_File::removeListener (PlugFileListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.removeFirstMatchingValue (listener);
}

template <typename Callback>
void Plugin_File::callListeners (Callback&& callback)
{
    // A listener may close the page that owns the list: stop as soon as that has happened.
    const juce::Component::SafePointer<Plugin_File> alive (this);

    for (int i = listeners.size(); --i >= 0;)
    {
        if (i >= listeners.size())
            continue;

        callback (*listeners.getUnchecked (i));

        if (alive == nullptr)
            return;
    }
}

//==============================================================================
juce::String Plugin_File::getRecordName (int record) const
{
    return bank.getProgramName (record);
}

int Plugin_File::getRecordCategory (int record) const
{
    return bank.getProgramCategory (record);
}

int Plugin_File::columnAt (int x) noexcept
{
    int left = 0;

    for (int column = 0; column < (int) std::size (columnWidths); ++column)
    {
        const int right = left + columnWidths[column];

        if (x > left && x < right)
            return column;

        left = right;
    }

    return -1;
}

void Plugin_File::rowPressed (const juce::MouseEvent& e)
{
    const juce::Component::SafePointer<Plugin_File> alive (this);

    callListeners ([] (PlugFileListener& l) { l.listChanged (rowSelectedCode, 0); });

    if (alive == nullptr)
        return;

    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        const int code = columnAt (e.x) >= 0 ? columnMenuCode : categoryMenuCode;
        callListeners ([code] (PlugFileListener& l) { l.listChanged (code, 0); });
    }
}

void Plugin_File::doubleClicked()
{
    callListeners ([] (PlugFileListener& l) { l.listDoubleClicked (0, 0); });
}

//==============================================================================
void Plugin_File::copyProgramsFrom (const Bank_Program& source, int n)
{
    const int count = juce::jlimit (0, numRows, n);

    for (int slot = 0; slot < count; ++slot)
    {
        // Through a copy of its own, so the source may be the plug-in bank itself.
        std::array<juce::uint8, ProgramImage::size> image {};
        source.copyProgram (slot, image.data(), image.size());
        bank.setProgram (slot, image.data(), image.size());
    }
}
