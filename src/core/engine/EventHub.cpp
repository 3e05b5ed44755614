// The event hub: posting and dispatching events, the listener lists and the host changes.
#include "core/engine/EventHub.h"

#include <algorithm>
#include <vector>

EventHub::EventHub (DispatchHooks hooksToUse)
    : hooks (std::move (hooksToUse))
{
}

EventHub::~EventHub()
{
    stopTimer();
}

//==============================================================================
void EventHub::addMidiCntrStateListener (MidiCntrStateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        midiCntrStateListeners.addIfNotAlreadyThere (listener);
    }

    updateDispatchTimer();
}

void EventHub::removeMidiCntrStateListener (MidiCntrStateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        midiCntrStateListeners.removeFirstMatchingValue (listener);
    }

    updateDispatchTimer();
}

int EventHub::countListeners() const
{
    const juce::ScopedLock sl (listenerLock);
    return midiCntrStateListeners.size();
}

void EventHub::updateDispatchTimer()
{
    const bool anyListener = countListeners() > 0 && ! dispatchStopped;

    if (anyListener && ! isTimerRunning())
        startTimerHz (eventDispatchHz);
    else if (! anyListener && isTimerRunning())
        stopTimer();
}

//==============================================================================
void EventHub::postUiEvent (UiKey key, int digit) noexcept
{
    if (key == UiKey::none || (key == UiKey::digit && ! juce::isPositiveAndNotGreaterThan (digit, 9)))
        return;

    events.post (StateEvent::keyPressed (key, digit));
}

void EventHub::stopDispatching()
{
    dispatchStopped = true;
    stopTimer();
}

void EventHub::timerCallback()
{
    dispatchPendingEvents();
}

std::vector<StateEvent> EventHub::takeEvents()
{
    std::vector<StateEvent> taken (drained.begin() + (std::ptrdiff_t) undispatched, drained.end());
    drained.clear();
    undispatched = 0;

    const auto queued = events.takeAll();
    taken.insert (taken.end(), queued.begin(), queued.end());
    return taken;
}

void EventHub::dispatchPendingEvents()
{
    if (hooks.beforeDispatch != nullptr)
        hooks.beforeDispatch();

    const bool ownerHasNews = hooks.hasOwnerNews != nullptr && hooks.hasOwnerNews();
    const bool leftFromLastDrain = undispatched < drained.size();

    if (! leftFromLastDrain && ! events.hasPending() && ! ownerHasNews)
        return;

    // Called from the last added to the first; a listener may remove itself or another one
    // while it is called, and a removed one is not called any more.
    const auto copy = [this] { const juce::ScopedLock sl (listenerLock); return midiCntrStateListeners; }();

    // Without a listener the events wait for a drain of someone's own.
    if (copy.isEmpty())
        return;

    // One drain for all: every listener hears of every event. The queue is drained again
    // only when the listeners heard all that the last drain took, so the order holds.
    if (! leftFromLastDrain)
    {
        drained = events.takeAll();
        undispatched = 0;
    }

    const auto first = drained.begin() + (std::ptrdiff_t) undispatched;
    const auto count = std::min (drained.size() - undispatched, (size_t) maxEventsPerDispatch);
    const std::vector<StateEvent> batch (first, first + (std::ptrdiff_t) count);
    undispatched += count;

    for (int i = copy.size(); --i >= 0;)
    {
        auto* listener = copy.getUnchecked (i);
        const bool stillRegistered = [&] { const juce::ScopedLock sl (listenerLock); return midiCntrStateListeners.contains (listener); }();

        if (stillRegistered)
            listener->midiCntrStateChanged (batch);
    }
}

//==============================================================================
void EventHub::queueHostChange (int index, int value)
{
    if (! juce::isPositiveAndBelow (index, HostParameterIndex::count))
        return;

    {
        const juce::ScopedLock sl (hostChangeLock);
        const auto slot = (size_t) index;

        pendingHostValues[slot] = value;
        pendingHostTurns[slot] = nextHostTurn++;
    }

    sendChangeMessage();
}

juce::Array<HostChange> EventHub::takeHostChanges()
{
    // Room for every parameter, made before the lock: the MIDI input thread never waits
    // for an allocation.
    std::vector<std::pair<juce::uint64, HostChange>> waiting;
    waiting.reserve ((size_t) HostParameterIndex::count);

    {
        const juce::ScopedLock sl (hostChangeLock);

        for (size_t slot = 0; slot < pendingHostTurns.size(); ++slot)
        {
            if (pendingHostTurns[slot] != 0)
            {
                waiting.push_back ({ pendingHostTurns[slot], { (int) slot, pendingHostValues[slot] } });
                pendingHostTurns[slot] = 0;
            }
        }
    }

    std::sort (waiting.begin(), waiting.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::Array<HostChange> taken;
    taken.ensureStorageAllocated ((int) waiting.size());

    for (const auto& change : waiting)
        taken.add (change.second);

    return taken;
}
