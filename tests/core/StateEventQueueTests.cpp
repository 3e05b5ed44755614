/*
 * Tests the state's event queue: how an event's fields pack into one StateEvent word, the order
 * and uniqueness of listener calls, which UI codes get queued, and that events and host changes
 * posted from two threads each arrive once and in order. It also tests how many events wait when
 * no listener is registered. The listener structs only count or record their calls. The tests post
 * through the state and read back with takeEvents or takeHostChanges.
 */
#include "StateTestSupport.h"

#include <thread>

namespace
{
// Counts its calls and, when given a vector, appends its id to it, so a test can read the order in
// which listeners were called; the atomics let a test read the counts while another thread calls
// it.
struct CountingListener : public MidiCntrStateListener
{
    void midiCntrStateChanged (MidiCntrState*) override
    {
        if (order != nullptr)
            order->push_back (id);

        // The test sets this only once removal has returned, so any call counted here came after
        // it.
        if (removed)
            ++callsAfterRemoval;

        ++calls;
    }

    int id = 0;
    std::vector<int>* order = nullptr;
    std::atomic<int> calls { 0 };
    std::atomic<bool> removed { false };
    std::atomic<int> callsAfterRemoval { 0 };
};

struct UiListener : public stateListener
{
    void stateChanged() override    { ++calls; }
    int calls = 0;
};

struct HostChangeWatcher : public juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override    { ++calls; }
    int calls = 0;
};
} // namespace

TEST (StateEventWord, FieldsEnterTheWordAsDescribed)
{
    const auto e = makeStateEvent (NoteOn, 16, 60, 100);

    // The expected word is written out by hand, 16 shifted to bit 44 plus 60 times 65536 plus 100,
    // so any change to how the fields are packed fails here.
    EXPECT_EQ (e, ((StateEvent) 16 << 44) + 60 * 65536 + 100);
    EXPECT_EQ (stateEventKind (e), 16);
    EXPECT_EQ (stateEventB (e), 0);         // channel 16 keeps only its low four bits
    EXPECT_EQ (stateEventC (e), 60);
    EXPECT_EQ (stateEventD (e), 100);

    // C here is 183, more than seven bits, and it still comes back whole.
    const auto p = makeStateEvent (ParameterChanged, 3, 183, 127);
    EXPECT_EQ (stateEventKind (p), 23);
    EXPECT_EQ (stateEventB (p), 3);
    EXPECT_EQ (stateEventC (p), 183);
}

using StateEvents = ControllerStateTest;

TEST_F (StateEvents, ListenersAreCalledLastAddedFirstAndNotTwice)
{
    MidiCntrState state (options());
    std::vector<int> order;
    CountingListener first, second;
    first.id = 1;
    second.id = 2;
    first.order = second.order = &order;

    state.addMidiCntrStateListener (&first);
    state.addMidiCntrStateListener (&second);
    // Adding first a second time neither adds it again nor moves it: the calls below stay one per
    // listener, newest first.
    state.addMidiCntrStateListener (&first);
    state.postEvent (EditBufferLoaded, 0, 0, 0);

    EXPECT_EQ (order, (std::vector<int> { 2, 1 }));

    state.removeMidiCntrStateListener (&second);
    state.postEvent (EditBufferLoaded, 0, 0, 0);
    EXPECT_EQ (order, (std::vector<int> { 2, 1, 1 }));

    state.removeMidiCntrStateListener (&first);
    // Calling the listeners leaves the events queued, so both posts are still there for
    // takeEvents.
    EXPECT_EQ (state.takeEvents().size(), 2u);
}

TEST_F (StateEvents, UiEventCodes)
{
    struct Case { int code; int digit; int queuedD; };   // -1: nothing queued
    // 623 to 625 queue their own code whatever the digit, 726 with digit 3 queues 729, and 700 and
    // 622 queue nothing.
    const Case cases[] = {
        { 623, 0, 623 }, { 624, 9, 624 }, { 625, 0, 625 }, { 726, 3, 729 }, { 700, 5, -1 }, { 622, 0, -1 },
    };

    MidiCntrState state (options());
    UiListener ui;
    CountingListener other;
    state.addStateListener (&ui);
    state.addMidiCntrStateListener (&other);

    for (auto& c : cases)
    {
        const int callsBefore = ui.calls;
        state.postUiEvent (c.code, c.digit);
        const auto events = state.takeEvents();

        if (c.queuedD < 0)
        {
            EXPECT_TRUE (events.empty()) << c.code;
            EXPECT_EQ (ui.calls, callsBefore) << c.code;
        }
        else
        {
            ASSERT_EQ (events.size(), 1u) << c.code;
            EXPECT_EQ (events[0], makeStateEvent (UiEvent, 0, 0, c.queuedD)) << c.code;
            EXPECT_EQ (events[0] & 0xffff, (StateEvent) c.queuedD) << c.code;
            // A queued UI event calls the UI listener once; the check after the loop shows that a
            // MIDI-state listener hears none of them.
            EXPECT_EQ (ui.calls, callsBefore + 1) << c.code;
        }
    }

    EXPECT_EQ (other.calls, 0);
    state.removeStateListener (&ui);
    state.removeMidiCntrStateListener (&other);
}

TEST_F (StateEvents, EventsFromTwoThreadsAllArriveOnceAndInOrder)
{
    constexpr int perThread = 5000;     // more than the queue keeps without a listener

    MidiCntrState state (options());
    CountingListener reader;
    // With a listener registered the queue keeps every event, so all 10000 must arrive.
    state.addMidiCntrStateListener (&reader);

    auto poster = [&state] (int c)
    {
        for (int i = 0; i < perThread; ++i)
            state.postEvent (Controller, 1, c, i);
    };

    std::vector<StateEvent> received;
    std::atomic<bool> done { false };

    std::thread a (poster, 1), b (poster, 2);
    // Drains while both threads still post, so taking races with posting.
    std::thread drainer ([&]
    {
        while (! done)
        {
            auto some = state.takeEvents();
            received.insert (received.end(), some.begin(), some.end());
        }
    });

    a.join();
    b.join();
    done = true;
    drainer.join();

    auto rest = state.takeEvents();
    received.insert (received.end(), rest.begin(), rest.end());

    ASSERT_EQ (received.size(), (size_t) 2 * perThread);
    EXPECT_EQ (reader.calls, 2 * perThread);

    // Indexed by C, which is 1 or 2 for the two threads, so slot 0 stays unused; each thread's
    // values must come back as 0, 1, 2 and so on, however the two threads interleave.
    int next[3] = {};

    for (auto e : received)
    {
        const int c = stateEventC (e);
        const int i = (int) (e & 0xffff);
        ASSERT_EQ (i, next[c]) << "thread " << c;
        ++next[c];
    }

    state.removeMidiCntrStateListener (&reader);
}

TEST_F (StateEvents, AListenerIsNotCalledOnceItsRemovalHasReturned)
{
    MidiCntrState state (options());
    CountingListener listener;
    state.addMidiCntrStateListener (&listener);

    std::atomic<bool> stop { false };
    std::thread poster ([&] { while (! stop) state.postEvent (NoteOn, 1, 60, 100); });

    // Waits until the other thread is calling the listener steadily, so removal happens while
    // calls are in flight.
    while (listener.calls < 100)
        std::this_thread::yield();

    state.removeMidiCntrStateListener (&listener);
    listener.removed = true;

    // With the other thread still posting, these posts from this thread would also reach the
    // listener if removal had not taken hold.
    for (int i = 0; i < 1000; ++i)
        state.postEvent (NoteOff, 1, 60, 0);

    stop = true;
    poster.join();

    EXPECT_EQ (listener.callsAfterRemoval, 0);
}

TEST_F (StateEvents, WithoutAListenerOnlyTheNewestEventsWait)
{
    MidiCntrState state (options());
    const int total = MidiCntrState::maxEventsWithoutListener + 500;

    for (int i = 0; i < total; ++i)
        state.postEvent (Controller, 1, 7, i);

    const auto events = state.takeEvents();
    // The oldest 500 are dropped: the first event kept holds value 500 and the last total - 1.
    ASSERT_EQ (events.size(), (size_t) MidiCntrState::maxEventsWithoutListener);
    EXPECT_EQ (events.front() & 0xffff, (StateEvent) 500);
    EXPECT_EQ (events.back() & 0xffff, (StateEvent) (total - 1));

    // A few events wait for the next reader, in order.
    state.postEvent (NoteOn, 16, 60, 1);
    state.postEvent (NoteOff, 16, 60, 0);
    // Channel 16 comes back as B 0, as in the packing test.
    EXPECT_EQ (state.takeEvents(), (std::vector<StateEvent> { makeStateEvent (NoteOn, 0, 60, 1),
                                                               makeStateEvent (NoteOff, 0, 60, 0) }));
    // Taking events empties the queue.
    EXPECT_TRUE (state.takeEvents().empty());
}

TEST_F (StateEvents, AUiListenerAloneAlsoKeepsEveryEvent)
{
    MidiCntrState state (options());
    UiListener ui;
    // A UI listener alone also lifts the limit: all of twice maxEventsWithoutListener posts stay.
    state.addStateListener (&ui);

    for (int i = 0; i < MidiCntrState::maxEventsWithoutListener * 2; ++i)
        state.postEvent (Controller, 1, 7, i);

    EXPECT_EQ (state.takeEvents().size(), (size_t) MidiCntrState::maxEventsWithoutListener * 2);
    state.removeStateListener (&ui);
}

TEST_F (StateEvents, HostChangesFromTwoThreadsAreDrainedWithoutLoss)
{
    constexpr int perThread = 3000;

    MidiCntrState state (options());
    HostChangeWatcher watcher;
    state.addChangeListener (&watcher);

    juce::Array<HostChange> drained;
    std::atomic<bool> done { false };

    auto queuer = [&state] (int index)
    {
        for (int v = 0; v < perThread; ++v)
            state.queueHostChange (index, v);
    };

    std::thread a (queuer, 184), b (queuer, 441);
    std::thread drainer ([&] { while (! done) drained.addArray (state.takeHostChanges()); });

    a.join();
    b.join();
    done = true;
    drainer.join();
    drained.addArray (state.takeHostChanges());

    ASSERT_EQ (drained.size(), 2 * perThread);

    int next184 = 0, next441 = 0;

    for (auto word : drained)
    {
        // Each change is packed as index times 65536 plus value; with values below 3000 the two
        // parts never mix.
        const int index = (int) (word / 65536), value = (int) (word % 65536);
        ASSERT_TRUE (index == 184 || index == 441);
        ASSERT_EQ (value, index == 184 ? next184++ : next441++);
    }

    // Delivers the change messages sent while changes were queued; the test expects a single
    // callback however many changes came.
    state.dispatchPendingMessages();
    EXPECT_EQ (watcher.calls, 1);   // many changes, one change message
    state.removeChangeListener (&watcher);
}
