// The listener list that the editor's widgets keep: no duplicates, the last added called first, and no call after the owner is gone.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A component's listeners. Adding and removing take the list's lock and add no duplicate.
    call() tells each listener from the last added to the first; a listener may remove
    itself or another one, or delete the owner (a page that closes on a click): the calls
    stop as soon as the owner is gone.
*/
template <typename ListenerType>
class ListenerArray
{
public:
    void add (ListenerType* listener)
    {
        const juce::ScopedLock sl (lock);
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

        for (int i = listeners.size(); --i >= 0;)
        {
            if (i >= listeners.size())
                continue;

            callback (*listeners.getUnchecked (i));

            if (alive == nullptr)
                return;     // this list went with its owner
        }
    }

private:
    juce::CriticalSection lock;
    juce::Array<ListenerType*> listeners;
};
