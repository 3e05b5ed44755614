// The MIDI settings the MIDI setup panel may change: the ports to the synth, the SysEx size, the instrument's thru, clock and latency.
#pragma once

#include "core/engine/MidiDelayMode.h"

#include <juce_audio_devices/juce_audio_devices.h>

/** The MIDI settings: the input and output to the synth, the SysEx size the ports file keeps,
    and the instrument build's clock, thru and latency settings.

    A choice takes effect at once and is kept in the plug-in's settings; the ports file and
    the settings file are written when asked. Message thread only.
*/
class MidiSettings
{
public:
    virtual ~MidiSettings() = default;

    //==============================================================================
    // The ports.

    /** The devices of one direction as the system lists them now. */
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) const = 0;

    /** Whether a port is open in that direction. */
    virtual bool isPortOpen (bool isInput) const = 0;

    /** The identifier of the device open in that direction; empty when none is. */
    virtual juce::String getOpenDeviceIdentifier (bool isInput) const = 0;

    /** Closes the port in use in that direction, then opens the device (an empty identifier
        stands for "NONE"); its name goes into the port names that savePortSettings keeps
        for the next start. Returns whether a port is open now.
    */
    virtual bool choosePort (bool isInput, const juce::MidiDeviceInfo& device) = 0;

    /** 0 for the default SysEx size, 1 for 256 bytes. */
    virtual int getSysexSizeChoice() const = 0;
    virtual void setSysexSizeChoice (int choice) = 0;

    /** Writes the port names and the SysEx size choice to the ports file. */
    virtual void savePortSettings() = 0;

    //==============================================================================
    // The instrument's switches: each setter also keeps the choice in the settings.

    virtual bool isClockOn() const = 0;
    virtual void setClockOn (bool on) = 0;
    virtual bool isThruHostToSynth() const = 0;
    virtual void setThruHostToSynth (bool on) = 0;
    virtual bool isThruSynthToHost() const = 0;
    virtual void setThruSynthToHost (bool on) = 0;

    //==============================================================================
    // The instrument's latency (MidiDelayMode.h).

    /** Whether the host is Logic, which offers the fixed latency choices. */
    virtual bool isHostLogic() const = 0;

    /** The host's sample rate as a code 0..5 (0 for a rate the settings do not know). */
    virtual int getSampleRateCode() const = 0;

    virtual int getMidiDelayMode() const = 0;

    /** The user delays in ms: one per sample-rate code, then the USER mode's. */
    virtual juce::Array<int> getUserDelays() const = 0;

    /** The mode and the user delays (as many as getUserDelays gives; missing ones are 0)
        take effect and are kept in the settings, the first start's latency defaults counting
        as set.
    */
    virtual void setLatency (int mode, const juce::Array<int>& userDelays) = 0;

    //==============================================================================
    /** Asks the synth for its global parameters; until they come, it counts as off-line. */
    virtual void requestGlobalParameters() = 0;

    /** Writes the settings file, when this instance changed something in it. */
    virtual void saveSettings() = 0;
};
