// MIDI devices inside the process: scripted lists, captured sends and delivery to open inputs.
#include "support/InProcessMidiBackend.h"

class InProcessMidiBackend::Input : public MidiInputPort
{
public:
    // Registers itself with the backend as soon as it is built, so the isInput queries and
    // deliver() see it even before start(). Taking inputLock keeps the add from racing a delivery
    // that is walking openInputs.
    Input (InProcessMidiBackend& b, const juce::String& id, juce::MidiInputCallback* cb)
        : backend (b), identifier (id), callback (cb)
    {
        const juce::ScopedLock sl (backend.inputLock);
        backend.openInputs.add (this);
    }

    // Unregistering takes inputLock, which deliver() holds while callbacks run. Destruction
    // therefore waits for any delivery in progress, and afterwards no callback can reach this
    // input. onInputClosed runs after the lock's scope has ended.
    ~Input() override
    {
        {
            const juce::ScopedLock sl (backend.inputLock);
            backend.openInputs.removeFirstMatchingValue (this);
        }

        if (backend.onInputClosed)
            backend.onInputClosed (identifier);
    }

    void start() override
    {
        // Holding inputLock means start() cannot flip the flag halfway through a delivery. A
        // delivery already running either sees the input as stopped or waits for this call.
        const juce::ScopedLock sl (backend.inputLock);
        started = true;
    }

    void stop() override
    {
        // stop() returns only after any delivery underway has finished. A delivery that begins
        // afterwards skips this input, so its callback is not called again.
        const juce::ScopedLock sl (backend.inputLock);
        started = false;
    }

    InProcessMidiBackend& backend;
    const juce::String identifier;
    juce::MidiInputCallback* const callback;
    bool started = false;   // guarded by the backend's inputLock
};

class InProcessMidiBackend::Output : public MidiOutputPort
{
public:
    Output (InProcessMidiBackend& b, const juce::String& id) : backend (b), identifier (id)
    {
        const juce::ScopedLock sl (backend.outputLock);
        backend.openOutputs.add (this);
    }

    ~Output() override
    {
        const juce::ScopedLock sl (backend.outputLock);
        backend.openOutputs.removeFirstMatchingValue (this);
    }

    // Copies each message out of the buffer into one SentBlock tagged with this port's identifier
    // and the caller's timing, then hands it to the backend's log. Nothing is routed to open
    // inputs.
    void sendBlockOfMessages (const juce::MidiBuffer& messages, double startTimeMs,
                              double samplesPerSecond) override
    {
        SentBlock block { identifier, startTimeMs, samplesPerSecond, {} };

        for (const auto metadata : messages)
            block.messages.push_back (metadata.getMessage());

        backend.record (std::move (block));
    }

    InProcessMidiBackend& backend;
    const juce::String identifier;
};

//==============================================================================
InProcessMidiBackend::~InProcessMidiBackend()
{
    // Every port must be closed before the backend goes.
    jassert (openInputs.isEmpty() && openOutputs.isEmpty());
}

juce::MidiDeviceInfo InProcessMidiBackend::makeDevice (const juce::String& name, const juce::String& identifier)
{
    return juce::MidiDeviceInfo (name, identifier);
}

void InProcessMidiBackend::setInputDevices (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    const juce::ScopedLock sl (deviceLock);
    // Replacing the list affects only later device queries and open checks. Ports that are already
    // open stay open and registered.
    inputDevices = devices;
}

void InProcessMidiBackend::setOutputDevices (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    const juce::ScopedLock sl (deviceLock);
    outputDevices = devices;
}

void InProcessMidiBackend::makeOpeningFail (const juce::String& identifier)
{
    const juce::ScopedLock sl (deviceLock);
    // addIfNotAlreadyThere keeps the list free of duplicates. No call here removes an identifier
    // again.
    failingIdentifiers.addIfNotAlreadyThere (identifier);
}

juce::Array<juce::MidiDeviceInfo> InProcessMidiBackend::getInputDevices()
{
    const juce::ScopedLock sl (deviceLock);
    return inputDevices;
}

juce::Array<juce::MidiDeviceInfo> InProcessMidiBackend::getOutputDevices()
{
    const juce::ScopedLock sl (deviceLock);
    return outputDevices;
}

std::unique_ptr<MidiInputPort> InProcessMidiBackend::openInput (const juce::String& identifier,
                                                                juce::MidiInputCallback* callback)
{
    {
        // An identifier opens only if it is not marked failing and appears in the scripted input
        // list; otherwise the result is nullptr. The deviceLock scope ends before the Input is
        // built, so deviceLock is never held while inputLock is taken.
        const juce::ScopedLock sl (deviceLock);

        if (failingIdentifiers.contains (identifier)
             || ! std::any_of (inputDevices.begin(), inputDevices.end(),
                               [&] (auto& d) { return d.identifier == identifier; }))
            return nullptr;
    }

    // The Input registers itself here, so onInputOpened below already sees isInputOpen() true and
    // isInputStarted() false.
    auto input = std::make_unique<Input> (*this, identifier, callback);

    if (onInputOpened)
        onInputOpened (identifier);

    return input;
}

std::unique_ptr<MidiOutputPort> InProcessMidiBackend::openOutput (const juce::String& identifier)
{
    {
        const juce::ScopedLock sl (deviceLock);

        // Same check as for inputs, against the output list. Outputs have no open or close hook.
        if (failingIdentifiers.contains (identifier)
             || ! std::any_of (outputDevices.begin(), outputDevices.end(),
                               [&] (auto& d) { return d.identifier == identifier; }))
            return nullptr;
    }

    return std::make_unique<Output> (*this, identifier);
}

int InProcessMidiBackend::deliver (const juce::MidiMessage& message)
{
    const juce::ScopedLock sl (inputLock);
    int delivered = 0;

    // Open but stopped inputs are skipped and not counted. Each callback gets a null source and
    // runs on this thread with inputLock held, so a callback that sends through an output takes
    // outputLock inside inputLock, the allowed order.
    for (auto* input : openInputs)
    {
        if (input->started)
        {
            input->callback->handleIncomingMidiMessage (nullptr, message);
            ++delivered;
        }
    }

    return delivered;
}

void InProcessMidiBackend::record (SentBlock block)
{
    const juce::ScopedLock sl (outputLock);
    // Blocks keep arrival order across all outputs, not per device.
    sentBlocks.push_back (std::move (block));
}

std::vector<InProcessMidiBackend::SentBlock> InProcessMidiBackend::getSentBlocks() const
{
    const juce::ScopedLock sl (outputLock);
    return sentBlocks;
}

std::vector<juce::MidiMessage> InProcessMidiBackend::getSentMessages() const
{
    const juce::ScopedLock sl (outputLock);
    std::vector<juce::MidiMessage> messages;

    // Flattens every block's messages in send order. Device identifiers and block timing are not
    // kept.
    for (auto& block : sentBlocks)
        messages.insert (messages.end(), block.messages.begin(), block.messages.end());

    return messages;
}

void InProcessMidiBackend::clearSentBlocks()
{
    const juce::ScopedLock sl (outputLock);
    sentBlocks.clear();
}

bool InProcessMidiBackend::isInputOpen (const juce::String& identifier) const
{
    const juce::ScopedLock sl (inputLock);
    // True if any open input has this identifier, started or not. Opening the same identifier
    // twice gives two entries, and closing one leaves the other.
    return std::any_of (openInputs.begin(), openInputs.end(),
                        [&] (auto* i) { return i->identifier == identifier; });
}

bool InProcessMidiBackend::isInputStarted (const juce::String& identifier) const
{
    const juce::ScopedLock sl (inputLock);
    return std::any_of (openInputs.begin(), openInputs.end(),
                        [&] (auto* i) { return i->identifier == identifier && i->started; });
}

bool InProcessMidiBackend::isOutputOpen (const juce::String& identifier) const
{
    const juce::ScopedLock sl (outputLock);
    return std::any_of (openOutputs.begin(), openOutputs.end(),
                        [&] (auto* o) { return o->identifier == identifier; });
}

int InProcessMidiBackend::getNumOpenInputs() const
{
    const juce::ScopedLock sl (inputLock);
    return openInputs.size();
}

int InProcessMidiBackend::getNumOpenOutputs() const
{
    const juce::ScopedLock sl (outputLock);
    return openOutputs.size();
}
