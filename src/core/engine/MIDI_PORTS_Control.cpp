// The port lists, opening and closing ports, and handing MIDI to the selected output.
#include "core/engine/MIDI_PORTS_Control.h"

// The queue is the last member built, so everything deliverBlock touches exists before the queue's
// thread can call it. The lambda is its only way to reach this object.
MIDI_PORTS_Control::MIDI_PORTS_Control (MidiPortBackend& b)
    : backend (b),
      sendQueue (std::make_unique<MidiSendQueue> ([this] (const juce::MidiBuffer& messages, double startTimeMs,
                                                          double samplesPerSecond, MidiSendQueue::BlockKind kind)
                                                  {
                                                      deliverBlock (messages, startTimeMs, samplesPerSecond, kind);
                                                  }))
{
}

MIDI_PORTS_Control::~MIDI_PORTS_Control()
{
    // Reset before any port closes: the queue hands what is still queued to the output, which
    // needs the output still open. Once it is gone, no hand-over can run alongside the closes
    // below.
    sendQueue.reset();
    // An unselected direction has index -1, which closeDevice ignores.
    closeDevice (true, getSelectedInput());
    closeDevice (false, getSelectedOutput());
}

juce::Array<juce::MidiDeviceInfo> MIDI_PORTS_Control::getAvailableDevices (bool isInput) const
{
    return isInput ? backend.getInputDevices() : backend.getOutputDevices();
}

MIDI_PORTS_Control::DetachedPort MIDI_PORTS_Control::detachPortLocked (bool isInput, int index)
{
    DetachedPort port;

    // getObjectPointer gives null for any index outside the list, -1 included, so detaching an
    // unselected index yields an empty port.
    if (auto* entry = listFor (isInput).getObjectPointer (index))
    {
        if (isInput)
            port.input = std::move (entry->input);
        else
            port.output = std::move (entry->output);
    }

    return port;
}

void MIDI_PORTS_Control::refreshDeviceList (bool isInput)
{
    const auto devices = getAvailableDevices (isInput);

    // Only the message thread changes the lists, so the new list is built without the lock;
    // the lock covers the swap. The old list is released after the lock: entries that are
    // not carried over close their ports as they go.
    auto& list = listFor (isInput);

    // Compared position by position: the same devices in a new order count as changed and rebuild
    // the list.
    const bool unchanged = list.size() == devices.size()
        && std::equal (devices.begin(), devices.end(), list.begin(),
                       [] (const juce::MidiDeviceInfo& d, MidiDeviceListEntry* e) { return e->info == d; });

    if (unchanged)
        return;

    EntryList fresh;

    for (auto& device : devices)
    {
        MidiDeviceListEntry::Ptr carried;

        for (auto* entry : list)
        {
            // The contains test keeps two equal device infos from sharing one old entry. The
            // second takes the next equal old entry, or else a new one.
            if (entry->info == device && ! fresh.contains (entry))
            {
                carried = entry;
                break;
            }
        }

        // A new entry starts with no port open.
        fresh.add (carried != nullptr ? carried : new MidiDeviceListEntry (device));
    }

    // fresh is declared before the lock, so after the swap it holds the old list and is destroyed
    // after the lock is released. Dropped entries therefore close their ports outside it.
    const juce::ScopedLock sl (lock);
    auto& selected = isInput ? selectedInput : selectedOutput;
    // The raw pointer stays valid after the swap because fresh still references the old entries.
    auto* selectedEntry = list.getObjectPointer (selected);

    list.swapWith (fresh);

    if (selectedEntry != nullptr)
    {
        selected = list.indexOf (selectedEntry);

        // The selected device has gone: selected is now -1, and senders see the direction closed.
        if (selected < 0)
            (isInput ? inputOpen : outputOpen) = false;
    }
}

bool MIDI_PORTS_Control::openDevice (bool isInput, int index, juce::MidiInputCallback* callback)
{
    // An input needs a callback to report to; an output ignores it.
    jassert (! isInput || callback != nullptr);

    MidiDeviceListEntry::Ptr entry;

    {
        DetachedPort previous, replaced;

        {
            const juce::ScopedLock sl (lock);
            auto& selected = isInput ? selectedInput : selectedOutput;

            // The target entry's port is taken too, so whatever it held, the entry starts empty
            // before the new open.
            previous = detachPortLocked (isInput, selected);
            replaced = detachPortLocked (isInput, index);
            // Cleared before the device opens, so senders stop queueing during the open. A failure
            // below leaves this closed and unselected state.
            selected = -1;
            (isInput ? inputOpen : outputOpen) = false;
            // The Ptr keeps the entry alive past the lock. operator[] gives null for an index
            // outside the list.
            entry = listFor (isInput)[index];
        }
        // previous and replaced are closed here, outside the lock.
    }

    if (entry == nullptr || entry->info.identifier.isEmpty())
        return false;

    DetachedPort opened;

    if (isInput)
    {
        opened.input = backend.openInput (entry->info.identifier, callback);

        if (opened.input == nullptr)
            return false;

        // Started before being published, so isInputOpen never reports an input that is not yet
        // started.
        opened.input->start();
    }
    else
    {
        opened.output = backend.openOutput (entry->info.identifier);

        if (opened.output == nullptr)
            return false;
    }

    const juce::ScopedLock sl (lock);
    // Looked up again under the lock, since the entry's position, or its presence, is only certain
    // here.
    const int position = listFor (isInput).indexOf (entry);

    if (position < 0)
        return false;   // the port is closed with `opened`, after the lock

    if (isInput)
    {
        entry->input = std::move (opened.input);
        selectedInput = position;
        inputOpen = true;
    }
    else
    {
        entry->output = std::move (opened.output);
        selectedOutput = position;
        outputOpen = true;
    }

    return true;
}

void MIDI_PORTS_Control::closeDevice (bool isInput, int index)
{
    DetachedPort closing;

    const juce::ScopedLock sl (lock);

    // Range is checked under the lock, so a concurrent refresh cannot change the size between
    // check and detach.
    if (! juce::isPositiveAndBelow (index, listFor (isInput).size()))
        return;

    closing = detachPortLocked (isInput, index);

    // Only the open flag drops. The selected index stays, so deliverBlock refuses blocks while
    // getSelected still names the entry.
    if (index == (isInput ? selectedInput : selectedOutput))
        (isInput ? inputOpen : outputOpen) = false;
}

int MIDI_PORTS_Control::getNumEntries (bool isInput) const
{
    const juce::ScopedLock sl (lock);
    return listFor (isInput).size();
}

juce::MidiDeviceInfo MIDI_PORTS_Control::getEntryInfo (bool isInput, int index) const
{
    const juce::ScopedLock sl (lock);

    if (auto* entry = listFor (isInput).getObjectPointer (index))
        return entry->info;

    return {};
}

int MIDI_PORTS_Control::findEntry (bool isInput, const juce::String& identifier) const
{
    // An empty identifier is rejected before taking the lock, so it never matches an entry whose
    // info is empty.
    if (identifier.isEmpty())
        return -1;

    const juce::ScopedLock sl (lock);
    const auto& list = listFor (isInput);

    for (int i = 0; i < list.size(); ++i)
        if (list.getObjectPointerUnchecked (i)->info.identifier == identifier)
            return i;

    return -1;
}

int MIDI_PORTS_Control::getSelectedInput() const
{
    const juce::ScopedLock sl (lock);
    return selectedInput;
}

int MIDI_PORTS_Control::getSelectedOutput() const
{
    const juce::ScopedLock sl (lock);
    return selectedOutput;
}

bool MIDI_PORTS_Control::isInputOpen() const noexcept
{
    return inputOpen.load();
}

bool MIDI_PORTS_Control::isOutputOpen() const noexcept
{
    return outputOpen.load();
}

bool MIDI_PORTS_Control::sendBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond)
{
    // The open flag is read without the lock. pushWaitingForRoom gives up after roomTimeoutMs and
    // then returns false.
    return isOutputOpen() && sendQueue->pushWaitingForRoom (messages, startTimeMs, samplesPerSecond, roomTimeoutMs);
}

bool MIDI_PORTS_Control::sendBlock (const MidiSendQueue::Event* events, int numEvents,
                                    double startTimeMs, double samplesPerSecond)
{
    return isOutputOpen() && sendQueue->pushWaitingForRoom (events, numEvents, startTimeMs, samplesPerSecond,
                                                            roomTimeoutMs);
}

bool MIDI_PORTS_Control::sendNow (const juce::MidiBuffer& messages)
{
    // With 1000 samples per second, sample positions are milliseconds. A message at position 0
    // goes out at now(), and one at 5 goes out 5 ms later.
    return sendBlock (messages, now(), 1000.0);
}

void MIDI_PORTS_Control::forgetSentNrpn() noexcept
{
    // In the queue's order, so that it follows every change queued before it; when the queue
    // is full, the next block handed over forgets instead.
    if (! sendQueue->push (nullptr, 0, now(), 1000.0, MidiSendQueue::BlockKind::nrpnRegistersUnknown))
        nrpnRegisters.forget();
}

bool MIDI_PORTS_Control::deliverBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond,
                                       MidiSendQueue::BlockKind kind)
{
    // Held for the whole hand-over, so a port change waits until the block has reached the device.
    const juce::ScopedLock sl (lock);

    // The forget marker is handled even with no output open, so it takes effect whatever the port
    // state.
    if (kind == MidiSendQueue::BlockKind::nrpnRegistersUnknown)
    {
        nrpnRegisters.forget();
        return true;
    }

    // A block queued before its output closed is dropped here. The queue gets false back.
    if (! outputOpen)
        return false;

    auto* entry = outputs.getObjectPointer (selectedOutput);

    if (entry == nullptr || entry->output == nullptr)
        return false;

    nrpnRegisters.takeOutput (entry->info.identifier);

    if (kind != MidiSendQueue::BlockKind::parameterNrpn)
    {
        nrpnRegisters.takePlainBlock (messages, startTimeMs, samplesPerSecond);
        entry->output->sendBlockOfMessages (messages, startTimeMs, samplesPerSecond);
        return true;
    }

    // A parameter change: only the controllers the synth does not hold yet.
    const int numHeld = nrpnRegisters.numAlreadyHeld (messages, startTimeMs);

    if (numHeld == 0)
    {
        // Nothing to skip, so the original buffer goes out without a copy.
        entry->output->sendBlockOfMessages (messages, startTimeMs, samplesPerSecond);
        return true;
    }

    // A member reused across blocks, so clearing keeps its storage and a hand-over need not
    // reallocate.
    shortenedBlock.clear();
    int index = 0;

    for (const auto metadata : messages)
        if (index++ >= numHeld)
            shortenedBlock.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    // When every controller is already held, nothing is sent, and the change still counts as
    // delivered.
    if (! shortenedBlock.isEmpty())
        entry->output->sendBlockOfMessages (shortenedBlock, startTimeMs, samplesPerSecond);

    return true;
}

bool MIDI_PORTS_Control::queueBlock (const juce::MidiBuffer& messages, double startTimeMs,
                                     double samplesPerSecond) noexcept
{
    // push does not wait for room: a full queue returns false at once, which keeps this usable
    // from the audio thread.
    return isOutputOpen() && sendQueue->push (messages, startTimeMs, samplesPerSecond);
}

bool MIDI_PORTS_Control::queueBlock (const MidiSendQueue::Event* events, int numEvents,
                                     double startTimeMs, double samplesPerSecond,
                                     MidiSendQueue::BlockKind kind) noexcept
{
    return isOutputOpen() && sendQueue->push (events, numEvents, startTimeMs, samplesPerSecond, kind);
}

MidiSendQueue::DeferredWakes MIDI_PORTS_Control::deferWakes() noexcept
{
    // The returned object holds a reference to this queue, so it must not outlive this object.
    return MidiSendQueue::DeferredWakes (*sendQueue);
}

bool MIDI_PORTS_Control::waitForQueuedBlocks (int timeoutMs) const
{
    // Waits on the queue's own signal and takes no lock of this class.
    return sendQueue->waitUntilHandedOver (timeoutMs);
}
