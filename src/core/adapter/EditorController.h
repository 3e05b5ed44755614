// What the editor's pages ask of the plug-in, behind one small interface.
#pragma once

#include "model/ParameterSink.h"

#include <juce_core/juce_core.h>

class MidiCntrState;

/** The plug-in as the editor's panels, library pages and main-window helpers see it: the
    controller state (whose services reach the synth, the banks and the settings), the sink
    for parameter edits, the plug-in's preset states, and what the editor keeps across its
    windows. The processor implements it; only the editor and the main component know the
    processor itself.

    Message thread only.
*/
class EditorController : public ParameterSink
{
public:
    ~EditorController() override = default;

    /** The controller state; it lives as long as the plug-in. */
    virtual MidiCntrState& getMidiCntrState() noexcept = 0;

    /** Whether this is the instrument build rather than the controller build. */
    virtual bool isInstrument() const noexcept = 0;

    //==============================================================================
    // Programs and preset states, as the host stores them (PluginState.h).

    /** Makes slot 0..127 of the plug-in bank current and recalls it into the edit buffer. */
    virtual void selectProgram (int slot) = 0;

    /** Tells the host that the current program, or its name, changed. */
    virtual void tellHostProgramChanged() = 0;

    /** The current program as a SinglePresetState, then whatever the host's block adds. */
    virtual void getPresetState (juce::MemoryBlock& destData) = 0;

    /** The plug-in bank as a PluginBankState, then whatever the host's block adds. */
    virtual void getPresetBankState (juce::MemoryBlock& destData) = 0;

    /** Takes a SinglePresetState, as the host's program state. */
    virtual void loadPresetState (const void* data, int sizeInBytes) = 0;

    /** Takes a PluginBankState, as the host's state. */
    virtual void loadPresetBankState (const void* data, int sizeInBytes) = 0;

    //==============================================================================
    // What the editor keeps across its windows.

    /** The editor's scale (its width over its unscaled width), as its last layout left it. */
    virtual float getEditorScale() const noexcept = 0;
    virtual void setEditorScale (float scale) noexcept = 0;

    /** Whether an editor of this instance has shown the About panel. */
    virtual bool isAboutShown() const noexcept = 0;
    virtual void setAboutShown (bool shown) noexcept = 0;

    /** The bank browser's "Use Loaded Data" switch. */
    virtual bool isUsingLoadedData() const noexcept = 0;
    virtual void setUsingLoadedData (bool use) noexcept = 0;
};
