// A pair of MIDI cables inside the process that carry bytes no faster than the MIDI wire does.
#pragma once

#include "core/engine/MidiPortBackend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** One direction of a MIDI cable: messages go out one after the other, each arriving when its
    last byte would have crossed a 31250-baud line (ten bits a byte: bytesPerSecond). Arrivals
    are handed to the receiver on the cable's own thread, in order.
*/
class MidiCable
{
public:
    static constexpr double bytesPerSecond = 3125.0;

    using Receiver = std::function<void (const juce::MidiMessage&)>;

    explicit MidiCable (Receiver receiverToUse);
    ~MidiCable();

    /** Puts the message on the line behind whatever is still on it. Any thread. */
    void send (const juce::MidiMessage& message);

    /** The bytes sent so far. */
    long long getBytesSent() const;

private:
    using Clock = std::chrono::steady_clock;

    struct InFlight
    {
        Clock::time_point arrival;
        juce::MidiMessage message;
    };

    void run();

    const Receiver receiver;

    mutable std::mutex lock;
    std::condition_variable wake;
    std::deque<InFlight> line;
    Clock::time_point lineFreeAt {};
    long long bytesSent = 0;
    bool quit = false;

    std::thread thread;
};

/** MIDI devices for one synth at the far end of a pair of MidiCables: one input ("Synth In")
    and one output ("Synth Out"). What the plug-in sends to the output reaches `toSynth`; what
    the synth puts on its own cable (sendToPlugin) reaches the open, started input.
*/
class MidiWireBackend : public MidiPortBackend
{
public:
    explicit MidiWireBackend (std::function<void (const juce::MidiMessage&)> toSynth);

    /** The plug-in's ports must be closed first. */
    ~MidiWireBackend() override;

    /** The synth sends a message to the plug-in. Any thread. */
    void sendToPlugin (const juce::MidiMessage& message)     { fromSynth.send (message); }

    long long getBytesToSynth() const                         { return toSynth.getBytesSent(); }
    long long getBytesToPlugin() const                        { return fromSynth.getBytesSent(); }

    juce::Array<juce::MidiDeviceInfo> getInputDevices() override;
    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;
    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    class Input;
    class Output;

    void deliver (const juce::MidiMessage& message);

    // The open input and whether it is started; held while its callback runs, so that a
    // stopped input is never called again.
    std::mutex inputLock;
    juce::MidiInputCallback* inputCallback = nullptr;
    bool inputStarted = false;

    // The cable to the synth goes first, so that nothing the synth answers meanwhile finds
    // the other cable gone.
    MidiCable fromSynth;
    MidiCable toSynth;
};
