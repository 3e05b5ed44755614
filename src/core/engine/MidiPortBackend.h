// The interfaces of a source of MIDI devices and of the open input and output ports.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** An open MIDI input. Messages reach the callback it was opened with, on the backend's
    MIDI thread, between start() and stop(). Destroying it stops it first; once stop() or
    the destructor has returned the callback is not running and is not called again.
*/
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
};

/** An open MIDI output with its own sending thread. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    /** Hands the messages over for sending: the message at sample position p goes out at
        startTimeMs + 1000 * p / samplesPerSecond on the millisecond counter. Safe from any
        thread; it does not wait for the messages to go out.
    */
    virtual void sendBlockOfMessages (const juce::MidiBuffer& messages, double startTimeMs,
                                      double samplesPerSecond) = 0;
};

/** Where the plug-in's MIDI ports come from: the system's MIDI devices, or a scripted set of
    devices inside the process.

    Device lists and opening are used on the message thread only.
*/
class MidiPortBackend
{
public:
    virtual ~MidiPortBackend() = default;

    /** The devices now available, in the system's order. */
    virtual juce::Array<juce::MidiDeviceInfo> getInputDevices() = 0;
    virtual juce::Array<juce::MidiDeviceInfo> getOutputDevices() = 0;

    /** Opens the input with that identifier (not yet started), or returns null. */
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                                      juce::MidiInputCallback* callback) = 0;

    /** Opens the output with that identifier, its sending thread running, or returns null. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) = 0;
};
