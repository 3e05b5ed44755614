// The event hub: posting and dispatching events, the listener lists and the host changes.
#include "core/engine/EventHub.h"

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

void EventHub::addStateListener (stateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        stateListeners.addIfNotAlreadyThere (listener);
    }

    updateDispatchTimer();
}

void EventHub::removeStateListener (stateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        stateListeners.removeFirstMatchingValue (listener);
    }

    updateDispatchTimer();
}

int EventHub::countListeners() const
{
    const juce::ScopedLock sl (listenerLock);
    return midiCntrStateListeners.size() + stateListeners.size();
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

    events.post (makeUiKeyEvent (key, digit));
    uiEventsPosted = true;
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

void EventHub::dispatchPendingEvents()
{
    if (hooks.beforeDispatch != nullptr)
        hooks.beforeDispatch();

    // Called from the last added to the first; a listener may remove itself or another one
    // while it is called, and a removed one is not called any more.
    const auto callEach = [this] (auto& list, auto&& call)
    {
        auto copy = [&] { const juce::ScopedLock sl (listenerLock); return list; }();

        for (int i = copy.size(); --i >= 0;)
        {
            auto* listener = copy.getUnchecked (i);
            const bool stillRegistered = [&] { const juce::ScopedLock sl (listenerLock); return list.contains (listener); }();

            if (stillRegistered)
                call (*listener);
        }
    };

    if (uiEventsPosted.exchange (false))
        callEach (stateListeners, [] (stateListener& l) { l.stateChanged(); });

    const bool ownerHasNews = hooks.hasOwnerNews != nullptr && hooks.hasOwnerNews();

    if (events.hasPending() || ownerHasNews)
        callEach (midiCntrStateListeners, [] (MidiCntrStateListener& l) { l.midiCntrStateChanged(); });
}

//==============================================================================
void EventHub::queueHostChange (int index, int value)
{
    {
        const juce::ScopedLock sl (hostChangeLock);
        hostChanges.add ((HostChange) ((juce::int64) index * 65536 + value));
    }

    sendChangeMessage();
}

juce::Array<HostChange> EventHub::takeHostChanges()
{
    juce::Array<HostChange> taken;

    const juce::ScopedLock sl (hostChangeLock);
    taken.swapWith (hostChanges);
    return taken;
}
