// MIDI devices that exist only inside the process, for tests and tools.
#pragma once

#include "core/engine/MidiPortBackend.h"

#include <functional>
#include <vector>

/** MIDI devices that exist only inside the process, for tests and tools.

    The device lists are whatever the owner scripts. Every block sent to an open output is
    captured with its timing, and deliver() hands a message to every started input's
    callback as the system's MIDI thread would, on the calling thread.

    Delivery holds the backend's input lock while the callbacks run, and closing an input
    takes the same lock: a callback is never running once its input has been stopped or
    destroyed, which is what the system's inputs promise as well.
*/
class InProcessMidiBackend : public MidiPortBackend
{
public:
    /** One block handed to an output. Each message keeps its sample position as its
        timestamp.
    */
    struct SentBlock
    {
        juce::String deviceIdentifier;
        double startTimeMs = 0;
        double samplesPerSecond = 0;
        std::vector<juce::MidiMessage> messages;
    };

    InProcessMidiBackend() = default;
    ~InProcessMidiBackend() override;

    static juce::MidiDeviceInfo makeDevice (const juce::String& name, const juce::String& identifier);

    void setInputDevices (const juce::Array<juce::MidiDeviceInfo>& devices);
    void setOutputDevices (const juce::Array<juce::MidiDeviceInfo>& devices);

    /** Opening a device with this identifier fails from now on. */
    void makeOpeningFail (const juce::String& identifier);

    /** Hands the message to every open and started input; returns how many took it. */
    int deliver (const juce::MidiMessage& message);

    /** Every block sent so far, in order, and the sum of their messages. */
    std::vector<SentBlock> getSentBlocks() const;
    std::vector<juce::MidiMessage> getSentMessages() const;
    void clearSentBlocks();

    bool isInputOpen (const juce::String& identifier) const;
    bool isInputStarted (const juce::String& identifier) const;
    bool isOutputOpen (const juce::String& identifier) const;
    int getNumOpenInputs() const;
    int getNumOpenOutputs() const;

    /** Called on the opening thread each time an input has been opened, before it starts,
        and on the closing thread each time one has been destroyed, after it has stopped.
    */
    std::function<void (const juce::String& identifier)> onInputOpened, onInputClosed;

    //==============================================================================
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override;
    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;

private:
    class Input;
    class Output;

    void record (SentBlock block);

    // Lock order: inputLock may be held while outputLock is taken (a callback that sends),
    // never the other way round.
    juce::CriticalSection inputLock, outputLock, deviceLock;

    juce::Array<juce::MidiDeviceInfo> inputDevices, outputDevices;
    juce::StringArray failingIdentifiers;
    juce::Array<Input*> openInputs;
    juce::Array<Output*> openOutputs;
    std::vector<SentBlock> sentBlocks;

    JUCE_DECLARE_NON_COPYABLE (InProcessMidiBackend)
};
