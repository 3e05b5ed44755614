// MIDI cables that keep the wire's pace, and the devices at their ends.
#include "MidiWire.h"

// The thread starts in the initialiser list; it is declared last, so every member it reads exists
// before run begins.
MidiCable::MidiCable (Receiver receiverToUse)
    : receiver (std::move (receiverToUse)), thread ([this] { run(); })
{
}

MidiCable::~MidiCable()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Set under the lock and then notified, so run sees it whether it is waiting or about to
        // wait; messages still on the line are never delivered.
        quit = true;
    }

    wake.notify_all();
    thread.join();
}

void MidiCable::send (const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto size = message.getRawDataSize();
        // The time the message holds the line: a 3-byte controller takes 3 / 3125 s = 0.96 ms, a
        // 300-byte dump 96 ms.
        const auto transmission = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (size / bytesPerSecond));

        // An idle line starts from now, a busy one queues behind its last message: two 3-byte
        // sends at once arrive 0.96 ms and 1.92 ms later.
        lineFreeAt = std::max (Clock::now(), lineFreeAt) + transmission;
        line.push_back ({ lineFreeAt, message });
        // Counted when queued, not when delivered.
        bytesSent += size;
    }

    wake.notify_all();
}

long long MidiCable::getBytesSent() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return bytesSent;
}

void MidiCable::run()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        if (quit)
            return;

        if (line.empty())
        {
            // The loop rechecks after every wake, so spurious wakeups and quit are both handled.
            wake.wait (guard);
            continue;
        }

        const auto arrival = line.front().arrival;

        if (Clock::now() < arrival)
        {
            // Arrival times never decrease along the line, so a send during this wait never needs
            // an earlier wake-up than the front's arrival.
            wake.wait_until (guard, arrival);
            continue;
        }

        // Copied before the pop, since the front is gone once popped.
        const auto message = line.front().message;
        line.pop_front();

        // The receiver may send on this or the other cable.
        guard.unlock();
        receiver (message);
        guard.lock();
    }
}

//==============================================================================
class MidiWireBackend::Input : public MidiInputPort
{
public:
    Input (MidiWireBackend& b, juce::MidiInputCallback* callback) : backend (b)
    {
        const std::lock_guard<std::mutex> guard (backend.inputLock);
        // Only one callback is kept; opening a second input replaces the first one's.
        backend.inputCallback = callback;
    }

    ~Input() override
    {
        const std::lock_guard<std::mutex> guard (backend.inputLock);
        backend.inputCallback = nullptr;
        backend.inputStarted = false;
    }

    void start() override
    {
        const std::lock_guard<std::mutex> guard (backend.inputLock);
        backend.inputStarted = true;
    }

    void stop() override
    {
        const std::lock_guard<std::mutex> guard (backend.inputLock);
        backend.inputStarted = false;
    }

private:
    MidiWireBackend& backend;
};

class MidiWireBackend::Output : public MidiOutputPort
{
public:
    explicit Output (MidiWireBackend& b) : backend (b) {}

    // Both time arguments are ignored.
    void sendBlockOfMessages (const juce::MidiBuffer& messages, double, double) override
    {
        // The plug-in hands over what is due now; the cable keeps the pace.
        for (const auto metadata : messages)
            backend.toSynth.send (metadata.getMessage());
    }

private:
    MidiWireBackend& backend;
};

MidiWireBackend::MidiWireBackend (std::function<void (const juce::MidiMessage&)> synthReceiver)
    : fromSynth ([this] (const juce::MidiMessage& m) { deliver (m); }),
      toSynth (std::move (synthReceiver))
{
}

MidiWireBackend::~MidiWireBackend() = default;

void MidiWireBackend::deliver (const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> guard (inputLock);

    // Messages arriving before start, after stop or with no input open are dropped.
    if (inputCallback != nullptr && inputStarted)
        inputCallback->handleIncomingMidiMessage (nullptr, message);
}

juce::Array<juce::MidiDeviceInfo> MidiWireBackend::getInputDevices()
{
    return { juce::MidiDeviceInfo ("Synth In", "wire-in") };
}

juce::Array<juce::MidiDeviceInfo> MidiWireBackend::getOutputDevices()
{
    return { juce::MidiDeviceInfo ("Synth Out", "wire-out") };
}

std::unique_ptr<MidiInputPort> MidiWireBackend::openInput (const juce::String& identifier, juce::MidiInputCallback* callback)
{
    // Only the identifiers listed above open; any other gives nullptr.
    return identifier == "wire-in" ? std::make_unique<Input> (*this, callback) : nullptr;
}

std::unique_ptr<MidiOutputPort> MidiWireBackend::openOutput (const juce::String& identifier)
{
    return identifier == "wire-out" ? std::make_unique<Output> (*this) : nullptr;
}
