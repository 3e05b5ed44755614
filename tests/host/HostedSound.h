// The sounds a test gives a hosted bundle, and whether the host's values are those of the sound it holds.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"
#include "HostState.h"

#include <cmath>
#include <vector>

/** A whole value of each of our parameters, as the host sets and reads them. */
struct ParameterValues
{
    static int scaleOf (juce::AudioProcessorParameter& p)    { return juce::jmax (1, p.getNumSteps() - 1); }

    /** Value `seed` picks for every sound parameter, within its range. */
    static ParameterValues forSound (juce::AudioPluginInstance& plugin, int seed)
    {
        ParameterValues v;

        for (int i = 0; i < 184; ++i)
        {
            const int scale = scaleOf (*plugin.getParameters()[i]);
            v.values.push_back ({ i, (i * 37 + seed) % (scale + 1), scale });
        }

        return v;
    }

    /** The parameters that are no part of a program, at values `seed` picks. */
    static ParameterValues forTheRest (juce::AudioPluginInstance& plugin, int seed)
    {
        ParameterValues v;

        for (int i : { 184, 185, 186, 192, 217, 300, 313, 373, 440, 441, 442 })
        {
            const int scale = scaleOf (*plugin.getParameters()[i]);
            v.values.push_back ({ i, (i * 13 + seed * 1001) % (scale + 1), scale });
        }

        return v;
    }

    void setIn (juce::AudioPluginInstance& plugin) const
    {
        for (const auto& e : values)
            plugin.getParameters()[e.index]->setValueNotifyingHost ((float) e.value / (float) e.scale);
    }

    /** The first parameter whose value the host does not see, or -1. */
    int firstDifferenceIn (juce::AudioPluginInstance& plugin) const
    {
        for (const auto& e : values)
            if (std::abs (plugin.getParameters()[e.index]->getValue() - (float) e.value / (float) e.scale) > 1.0e-6f)
                return e.index;

        return -1;
    }

    struct Entry { int index; int value; int scale; };
    std::vector<Entry> values;
};

/** The first sound parameter whose value the host holds is not that of the sound in our
    saved bytes, or -1 when the host agrees with them all.
*/
inline int firstSoundParameterTheHostMisreads (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& ours)
{
    if (ours.getSize() != bankStateSize)
        return 0;

    for (int i = 0; i < 184; ++i)
    {
        auto& p = *plugin.getParameters()[i];
        const int scale = ParameterValues::scaleOf (p);
        const int byte = (juce::uint8) ours[currentProgramOffset + (size_t) i];

        if (std::abs (p.getValue() - (float) juce::jmin (byte, scale) / (float) scale) > 1.0e-6f)
            return i;
    }

    return -1;
}

/** Whether the host's values of the sound parameters are those of the sound the plug-in
    holds, as its saved state shows it: a replaced sound reaches the host from the plug-in's
    own message loop, so tests wait for this before they set values of their own.
*/
inline bool hostSeesTheEditedSound (juce::AudioPluginInstance& plugin)
{
    return firstSoundParameterTheHostMisreads (plugin, HostState (plugin).ours()) == -1;
}

/** Waits until the host has heard of the sound the plug-in holds. The plug-in reports from
    its own message thread, whose reports JUCE's hosting queues and hands back to the plug-in
    at its next state call or timer: one more state call delivers them before the test sets
    values of its own, which they would otherwise overwrite.
*/
inline bool waitUntilTheHostSeesTheEditedSound (juce::AudioPluginInstance& plugin)
{
    if (! BundleLoader::waitForTheBundle ([&] { return hostSeesTheEditedSound (plugin); }))
        return false;

    const HostState flushed (plugin);
    return hostSeesTheEditedSound (plugin);
}

/** Gives the preset bank's slot a sound of its own (the values forSound picks with the slot
    as its seed) through a restored state, and returns that sound. The current slot stays as
    it was.
*/
inline ParameterValues storeSoundInSlot (juce::AudioPluginInstance& plugin, int slot)
{
    auto sound = ParameterValues::forSound (plugin, slot);
    HostState state (plugin);
    auto edited = state.ours();

    for (const auto& e : sound.values)
        edited[slotsOffset + 256 * (size_t) slot + (size_t) e.index] = (char) e.value;

    state.setOurs (edited);
    state.restoreInto (plugin);
    return sound;
}
