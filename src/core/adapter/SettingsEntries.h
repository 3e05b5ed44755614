// Writing one entry of the controller state's settings list, as the editor's settings choices do.
#pragma once

#include "core/engine/SettingsList.h"

namespace SettingsEntries
{
    /** Entry `index` becomes the text; a list too short for it gets the text appended at its
        end instead (the rule the settings file has always followed). The caller may hold
        the list's lock to write several entries as one.
    */
    inline void write (SettingsList& settings, int index, const juce::String& text)
    {
        const juce::ScopedLock sl (settings.getLock());

        if (index < settings.size())
            settings.setItem (index, text);
        else
            settings.appendItems (1, text);
    }

    inline void write (SettingsList& settings, int index, int value)
    {
        write (settings, index, juce::String (value));
    }
}
