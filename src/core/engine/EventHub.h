// The event hub: what the controller state's threads hand each other (events for the editor,
// notes and parameter changes for the host) and the editor's listeners.
#pragma once

#include "core/engine/HostNoteQueue.h"
#include "core/engine/HostParameterIndex.h"
#include "core/engine/MidiCntrStateListener.h"
#include "core/engine/StateEventQueue.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** A pending change for the host: a parameter (HostParameterIndex) and its value in the
    parameter's own range.
*/
struct HostChange
{
    int index = 0;
    int value = 0;

    bool operator== (const HostChange& other) const noexcept   { return index == other.index && value == other.value; }
    bool operator!= (const HostChange& other) const noexcept   { return ! operator== (other); }
};

/** The meeting point of the MIDI input, audio and message threads.

    Events are posted from any thread and never call anyone: the message thread looks for
    them (eventDispatchHz) while a listener is registered, takes them from the queue and
    hands each listener the same events, at most maxEventsPerDispatch at a time, so that a
    burst (a host that changes programs from its threads, a bank arriving) never holds the
    message thread for long. Notes from the synth wait for the host's next
    block; parameter changes for the host wait for the processor, which hears of them as
    this hub's change message.
*/
class EventHub : public juce::ChangeBroadcaster,
                 private juce::Timer
{
public:
    /** How often the message thread looks for posted events while someone listens. */
    static constexpr int eventDispatchHz = 60;

    /** The most events one dispatch hands the listeners; what is left waits, in order, for
        the next dispatch.
    */
    static constexpr int maxEventsPerDispatch = 256;

    /** What the hub's owner adds to every dispatch (message thread). */
    struct DispatchHooks
    {
        /** Called first: work the message thread owes the owner (a file to save). */
        std::function<void()> beforeDispatch;

        /** Whether the owner has news of its own for the MidiCntrStateListeners (file notices). */
        std::function<bool()> hasOwnerNews;
    };

    explicit EventHub (DispatchHooks hooks = {});
    ~EventHub() override;

    //==============================================================================
    /** Message thread. */
    void addMidiCntrStateListener (MidiCntrStateListener* listener);
    void removeMidiCntrStateListener (MidiCntrStateListener* listener);

    /** How many listeners are registered. */
    int countListeners() const;

    //==============================================================================
    /** Queues an event. Any thread, the audio thread too: it never allocates, locks or waits
        for another thread (StateEventQueue).
    */
    void postEvent (const StateEvent& event) noexcept        { events.post (event); }

    /** Queues a computer-keyboard key (a digit 0..9 with UiKey::digit; another digit, or
        UiKey::none, queues nothing). The listeners hear of it at the next dispatch, as of
        every event. Any thread.
    */
    void postUiEvent (UiKey key, int digit = 0) noexcept;

    /** Every event not yet handed to the listeners, oldest first: those a capped dispatch
        left, then the queued ones, leaving both empty (see StateEventQueue for what an
        overflow leaves). The message thread, for a drain of its own while no listener is
        registered (the dispatch drains the queue for every listener).
    */
    std::vector<StateEvent> takeEvents();

    /** Whether events wait in the queue. Any thread. */
    bool hasPendingEvents() const noexcept              { return events.hasPending(); }

    /** What the message thread does eventDispatchHz times a second while someone listens:
        the owner's beforeDispatch, then, when events or the owner's news wait, hands the
        oldest waiting events (at most maxEventsPerDispatch; the queue is drained once the
        events taken from it before are all handed on) to every listener, the same to each,
        the last added first. Tests call it instead of waiting for the timer.
    */
    void dispatchPendingEvents();

    /** Stops the dispatch timer for good: the owner is shutting down. Message thread. */
    void stopDispatching();

    //==============================================================================
    /** Notes a HostChange and sends this hub's change message. One value waits per
        parameter: a newer one replaces it and moves it behind the others, so the changes
        that wait never outgrow the parameters, however long no message loop takes them. An
        index that is no host parameter is dropped. MIDI input and message threads; it never
        allocates.
    */
    void queueHostChange (int index, int value);

    /** Takes every pending HostChange: each parameter once, with its newest value, in the
        order of the newest values. Message thread.
    */
    juce::Array<HostChange> takeHostChanges();

    /** The notes from the synth for the host: the MIDI input thread adds, block processing
        takes (see HostNoteQueue).
    */
    HostNoteQueue& getHostNotes() noexcept              { return hostNotes; }

private:
    void timerCallback() override;
    void updateDispatchTimer();

    const DispatchHooks hooks;
    bool dispatchStopped = false;                                 // message thread

    // The event queue and the notes for the host are fixed rings: any thread posts without
    // allocating, one thread drains (the message thread, and block processing). Full rings
    // keep the newest state, not the oldest.
    StateEventQueue events;
    HostNoteQueue hostNotes;

    // What the last drain took and no listener has heard yet: from undispatched on, oldest
    // first. Message thread.
    std::vector<StateEvent> drained;
    size_t undispatched = 0;

    // The listener list is the message thread's; listenerLock only keeps a test thread that
    // registers from elsewhere safe.
    mutable juce::CriticalSection listenerLock;
    juce::Array<MidiCntrStateListener*> midiCntrStateListeners;   // listenerLock

    // The MIDI input and message threads note changes, the message thread takes them all.
    // Per parameter: its newest value, and when it came (0: nothing waits); the counter
    // gives each change its turn.
    juce::CriticalSection hostChangeLock;
    std::array<int, HostParameterIndex::count> pendingHostValues {};       // hostChangeLock
    std::array<juce::uint64, HostParameterIndex::count> pendingHostTurns {};   // hostChangeLock
    juce::uint64 nextHostTurn = 1;                                              // hostChangeLock

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EventHub)
};
