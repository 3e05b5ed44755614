// What the main window may do with the plug-in's preferences and learn about its files.
#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's own preferences as the main window uses them: the MIDI channel, the window
    size to open with, the folder that holds the settings, library and preset files, and the
    problems met with the plug-in's own files. Message thread only.
*/
class PluginSettings
{
public:
    virtual ~PluginSettings() = default;

    /** The MIDI channel 1..16 everything goes out on. */
    virtual int getMidiChannel() const = 0;

    /** Channel 1..16 takes effect and is kept in the settings; any other changes nothing. */
    virtual void setMidiChannel (int channel) = 0;

    /** The editor's size, kept in the settings for the next start. */
    virtual void rememberWindowSize (int width, int height) = 0;

    /** Whether the settings file could not be used at start, so the defaults stand. */
    virtual bool wereSettingsDefaulted() const = 0;

    /** The folder of the plug-in's files: settings, bank data, library and preset files. */
    virtual juce::File getFilesFolder() const = 0;

    /** What the user has yet to hear of the plug-in's own files. */
    struct FileNews
    {
        /** The problems met with the files and what merges of kept changes did, one
            paragraph each; each file and problem comes once in the plug-in's life.
        */
        juce::StringArray notices;

        /** That changes kept by instances that ended still wait for the files' folder, one
            paragraph each: told apart, since it stops being true once they are merged.
        */
        juce::StringArray waiting;

        /** That they wait, told before, is no longer so: where it still shows, it closes. */
        bool waitingOver = false;
    };

    /** Everything new since the last call, leaving nothing. */
    virtual FileNews takeFileNews() = 0;
};
