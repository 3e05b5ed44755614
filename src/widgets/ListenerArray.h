// The listener list that the editor's widgets keep: no duplicates, the last added called first, and no call after the owner is gone.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component's listeners. Adding and removing take the list's lock; a listener already in
    the list, or none at all, is not added.

    call() tells each listener from the last added to the first, going through the list as
    it stood when the call began. A listener may remove itself or another one (a removed
    listener is not called any more), add one (it hears the next call), or delete the owner
    (a page that closes on a click): the calls stop as soon as the owner is gone. The lock
    is never held across a listener's callback.
*/
template <typename ListenerType>
class ListenerArray
{
public:
    void add (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);

        if (listener != nullptr)
            listeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
        listeners.removeFirstMatchingValue (listener);
    }

    template <typename Callback>
    void call (juce::Component& owner, Callback&& callback)
    {
        const juce::Component::SafePointer<juce::Component> alive (&owner);
        const auto toCall = [this]
        {
            const juce::ScopedLock sl (lock);
            return listeners;
        }();

        for (int i = toCall.size(); --i >= 0;)
        {
            auto* listener = toCall.getUnchecked (i);

            if (! contains (listener))
                continue;   // taken off by an earlier listener

            callback (*listener);

            if (alive == nullptr)
                return;     // this list went with its owner
        }
    }

private:
    bool contains (ListenerType* listener) const
    {
        const juce::ScopedLock sl (lock);
        return listeners.contains (listener);
    }

    juce::CriticalSection lock;
    juce::Array<ListenerType*> listeners;
};
