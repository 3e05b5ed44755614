// The controller state's event queue and listeners, and the host changes it collects.
#include "engine/StateTestSupport.h"

#include <thread>

namespace
{
struct CountingListener : public MidiCntrStateListener
{
    void midiCntrStateChanged (MidiCntrState*) override
    {
        if (order != nullptr)
            order->push_back (id);

        ++calls;
    }

    int id = 0;
    std::vector<int>* order = nullptr;
    int calls = 0;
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

    EXPECT_EQ (e, ((StateEvent) 16 << 44) + 60 * 65536 + 100);
    EXPECT_EQ (stateEventKind (e), 16);
    EXPECT_EQ (stateEventB (e), 0);         // channel 16 keeps only its low four bits
    EXPECT_EQ (stateEventC (e), 60);
    EXPECT_EQ (stateEventD (e), 100);

    const auto p = makeStateEvent (ParameterChanged, 3, 183, 127);
    EXPECT_EQ (stateEventKind (p), 23);
    EXPECT_EQ (stateEventB (p), 3);
    EXPECT_EQ (stateEventC (p), 183);
}

using StateEvents = ControllerStateTest;

TEST_F (StateEvents, ListenersHearOfEventsOnlyWhenTheMessageThreadDispatches)
{
    MidiCntrState state (options());
    std::vector<int> order;
    CountingListener first, second;
    first.id = 1;
    second.id = 2;
    first.order = second.order = &order;

    state.addMidiCntrStateListener (&first);
    state.addMidiCntrStateListener (&second);
    state.addMidiCntrStateListener (&first);

    state.postEvent (EditBufferLoaded, 0, 0, 0);
    EXPECT_TRUE (order.empty()) << "posting calls nobody";
    EXPECT_TRUE (state.hasPendingEvents());

    state.dispatchPendingEvents();
    EXPECT_EQ (order, (std::vector<int> { 2, 1 })) << "the last added first, each once";

    EXPECT_EQ (state.takeEvents().size(), 1u);
    EXPECT_FALSE (state.hasPendingEvents());
    state.dispatchPendingEvents();
    EXPECT_EQ (order.size(), 2u) << "nothing waits, nobody is called";

    state.removeMidiCntrStateListener (&second);
    state.postEvent (EditBufferLoaded, 0, 0, 0);
    state.dispatchPendingEvents();
    EXPECT_EQ (order, (std::vector<int> { 2, 1, 1 }));

    state.removeMidiCntrStateListener (&first);
}

TEST_F (StateEvents, AListenerRemovedDuringADispatchIsNotCalled)
{
    struct Remover : public MidiCntrStateListener
    {
        void midiCntrStateChanged (MidiCntrState* s) override    { s->removeMidiCntrStateListener (victim); }
        MidiCntrStateListener* victim = nullptr;
    };

    MidiCntrState state (options());
    CountingListener victim;
    Remover remover;
    remover.victim = &victim;

    state.addMidiCntrStateListener (&victim);
    state.addMidiCntrStateListener (&remover);     // called first
    state.postEvent (NoteOn, 1, 60, 100);
    state.dispatchPendingEvents();

    EXPECT_EQ (victim.calls, 0);
    state.removeMidiCntrStateListener (&remover);
}

TEST_F (StateEvents, UiEventCodes)
{
    struct Case { int code; int digit; int queuedD; };   // -1: nothing queued
    const Case cases[] = {
        { 623, 0, 623 }, { 624, 9, 624 }, { 625, 0, 625 }, { 726, 3, 729 }, { 700, 5, -1 }, { 622, 0, -1 },
    };

    MidiCntrState state (options());
    UiListener ui;
    state.addStateListener (&ui);

    for (auto& c : cases)
    {
        const int callsBefore = ui.calls;
        state.postUiEvent (c.code, c.digit);
        state.dispatchPendingEvents();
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
            EXPECT_EQ (ui.calls, callsBefore + 1) << c.code;
        }
    }

    state.removeStateListener (&ui);
}

TEST_F (StateEvents, EventsFromTwoThreadsAllArriveOnceAndInOrder)
{
    // Together less than the queue holds, so that none is merged whatever the drain's pace.
    constexpr int perThread = StateEventQueue::capacity / 2 - 10;

    MidiCntrState state (options());

    auto poster = [&state] (int c)
    {
        for (int i = 0; i < perThread; ++i)
            state.postEvent (Controller, 1, c, i & 0xff);
    };

    std::vector<StateEvent> received;
    std::atomic<bool> done { false };

    std::thread a (poster, 1), b (poster, 2);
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

    int next[3] = {};

    for (auto e : received)
    {
        ASSERT_EQ (stateEventKind (e), Controller);
        const int c = stateEventC (e);
        ASSERT_EQ (stateEventD (e), next[c] & 0xff) << "thread " << c;
        ++next[c];
    }
}

TEST_F (StateEvents, AFullQueueKeepsTheNewestStateInsteadOfTheOldestEvents)
{
    MidiCntrState state (options());
    constexpr int capacity = StateEventQueue::capacity;

    for (int i = 0; i < capacity; ++i)
        state.postEvent (ParameterChanged, 0, i % 100, i & 0x7f);

    // Nothing more fits: parameters keep their newest values, anything else becomes one
    // refresh of everything.
    state.postEvent (ParameterChanged, 0, 5, 1);
    state.postEvent (NoteOn, 1, 60, 100);
    state.postEvent (ParameterChanged, 0, 183, 9);
    state.postEvent (ParameterChanged, 0, 5, 2);
    state.postEvent (BankTransferEnded, 0, 0, 0);

    const auto events = state.takeEvents();
    ASSERT_EQ (events.size(), (size_t) capacity + 3);

    for (int i = 0; i < capacity; ++i)
        ASSERT_EQ (events[(size_t) i], makeStateEvent (ParameterChanged, 0, i % 100, i & 0x7f)) << i;

    EXPECT_EQ (events[(size_t) capacity], makeStateEvent (RefreshAll, 0, 0, 0));
    EXPECT_EQ (events[(size_t) capacity + 1], makeStateEvent (ParameterChanged, 0, 5, 2));
    EXPECT_EQ (events[(size_t) capacity + 2], makeStateEvent (ParameterChanged, 0, 183, 9));

    // Drained, it takes events in order again.
    state.postEvent (NoteOn, 16, 60, 1);
    state.postEvent (NoteOff, 16, 60, 0);
    EXPECT_EQ (state.takeEvents(), (std::vector<StateEvent> { makeStateEvent (NoteOn, 0, 60, 1),
                                                               makeStateEvent (NoteOff, 0, 60, 0) }));
    EXPECT_TRUE (state.takeEvents().empty());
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
        const int index = (int) (word / 65536), value = (int) (word % 65536);
        ASSERT_TRUE (index == 184 || index == 441);
        ASSERT_EQ (value, index == 184 ? next184++ : next441++);
    }

    state.dispatchPendingMessages();
    EXPECT_EQ (watcher.calls, 1);   // many changes, one change message
    state.removeChangeListener (&watcher);
}
