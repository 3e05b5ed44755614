// What the editor may do with the plug-in's own bank of 128 presets, the host's programs.
#pragma once

#include "model/Bank_Program.h"
#include "model/ProgramImage.h"

#include <juce_core/juce_core.h>

/** The preset bank: the plug-in bank whose 128 slots the host sees as its programs, the slot
    the host sees as current, and the preset states the host stores (PluginState.h), which
    the preset bank page also reads and writes as files.

    The slots are read through the model's bank, read-only; every change is one of the calls
    below.

    Message thread only.
*/
class PresetBank
{
public:
    virtual ~PresetBank() = default;

    /** The slots to read: names, categories and programs. */
    virtual const ProgramBank& getPresets() const = 0;

    /** The current slot; when the host never chose one, slot 0 becomes current. */
    virtual int getCurrentSlot() = 0;

    /** Slot 0..127 becomes current and is recalled into the edit buffer, as when the host
        chooses a program; the host is told that its program changed.
    */
    virtual void selectSlot (int slot) = 0;

    /** The current slot is recalled into the edit buffer (the editor hears editBufferLoaded).
        A slot beyond the bank changes nothing.
    */
    virtual void recallCurrentSlot() = 0;

    /** Renames slot 0..127 (an empty name keeps the old one) and writes its category (when
        it is 0..255). When it is the current slot, the edit buffer takes the same name and
        category, and the editor hears editBufferLoaded. The host is told either way.
    */
    virtual void renameSlot (int slot, const juce::String& name, int category) = 0;

    /** The program goes into slot 0..127, which becomes current (selectSlot). */
    virtual void storeAndSelect (int slot, const ProgramImage::Bytes& program) = 0;

    /** Slots 0..count - 1 of the source (at most 128) go into the same slots here; the
        source may be this bank itself. When the current slot is one of them, it becomes the
        edit buffer in the same step (the editor hears editBufferLoaded).
    */
    virtual void copyIntoSlots (const ProgramBank& source, int count) = 0;

    /** Tells the host that its current program, or a program's name, changed. */
    virtual void tellHostProgramChanged() = 0;

    //==============================================================================
    // The preset states as the host stores them (PluginState.h).

    /** The current program as a SinglePresetState, then whatever the host's block adds. */
    virtual juce::MemoryBlock getPresetState() = 0;

    /** The preset bank as a PluginBankState, then whatever the host's block adds. */
    virtual juce::MemoryBlock getPresetBankState() = 0;

    /** Takes a SinglePresetState, as the host's program state. */
    virtual void loadPresetState (const juce::MemoryBlock& state) = 0;

    /** Takes a PluginBankState, as the host's state. */
    virtual void loadPresetBankState (const juce::MemoryBlock& state) = 0;
};
