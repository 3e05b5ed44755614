// The controller state's event queue and listeners, and the host changes it collects.
#include "engine/StateTestSupport.h"

#include <functional>
#include <thread>
#include <utility>

namespace
{
struct CountingListener : public MidiCntrStateListener
{
    // Each call appends this listener's id to the shared order list, so a test can see which
    // listener ran first. It also adds the events to what this listener has heard.
    void midiCntrStateChanged (const std::vector<StateEvent>& events) override
    {
        if (order != nullptr)
            order->push_back (id);

        heard.insert (heard.end(), events.begin(), events.end());
        ++calls;
    }

    int id = 0;
    // This is shared between listeners, and is null when order is not tracked.
    std::vector<int>* order = nullptr;
    int calls = 0;
    std::vector<StateEvent> heard;
};

struct HostChangeWatcher : public juce::ChangeListener
{
    // Each call counts one change message, however many host changes lie behind it.
    void changeListenerCallback (juce::ChangeBroadcaster*) override    { ++calls; }
    int calls = 0;
};
} // namespace

TEST (StateEventFields, EachKindCarriesItsOwnFieldsInWholeBytes)
{
    const auto e = StateEvent::noteOn (16, 60, 100);

    EXPECT_EQ (e.kind(), StateEventKind::noteOn);
    const auto* note = e.get<StateEvent::NoteOn>();
    ASSERT_NE (note, nullptr);
    EXPECT_EQ (note->channel, 16);          // channel 16 stays 16
    EXPECT_EQ (note->note, 60);
    EXPECT_EQ (note->velocity, 100);
    EXPECT_EQ (e.get<StateEvent::NoteOff>(), nullptr) << "an event carries its own kind's fields only";
    // The text format is the kind's name, then "ch", the channel, "#" with the note, and "=" with
    // the velocity.
    EXPECT_EQ (e.toString(), "noteOn ch 16 #60 = 100");

    const auto p = StateEvent::parameterChanged (183, 255);
    ASSERT_NE (p.get<StateEvent::ParameterChanged>(), nullptr);
    EXPECT_EQ (p.get<StateEvent::ParameterChanged>()->index, 183);
    EXPECT_EQ (p.get<StateEvent::ParameterChanged>()->value, 255);
    EXPECT_NE (p, StateEvent::parameterChanged (183, 254));
    // Equality covers the kind as well as the fields: a controller with the same two numbers
    // differs from a parameter change.
    EXPECT_NE (p, StateEvent::controller (0, 183, 255));
    EXPECT_EQ (StateEvent (StateEvent::SynthOnline {}), StateEvent (StateEvent::SynthOnline {}));
    EXPECT_NE (StateEvent (StateEvent::SynthOnline {}), StateEvent (StateEvent::SynthOffline {}));

    // Controller 1 counts as the mod wheel; controller 7 does not.
    EXPECT_TRUE (StateEvent::controller (3, 1, 64).get<StateEvent::Controller>()->isModWheel());
    EXPECT_FALSE (StateEvent::controller (3, 7, 64).get<StateEvent::Controller>()->isModWheel());

    EXPECT_EQ (StateEvent::keyPressed (UiKey::digit, 7).toString(), "uiKey digit 7");
    // For any key but digit, the digit reads 0 whatever was passed (7 here).
    EXPECT_EQ (StateEvent::keyPressed (UiKey::f7, 7).get<StateEvent::KeyPressed>()->digit, 0)
        << "only a digit key carries a digit";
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

    state.eventHub().addMidiCntrStateListener (&first);
    state.eventHub().addMidiCntrStateListener (&second);
    // The first listener is added a second time, yet it is still called once per dispatch, as the
    // order below shows.
    state.eventHub().addMidiCntrStateListener (&first);

    state.eventHub().postEvent (StateEvent::EditBufferLoaded {});
    // Posting only queues the event. Listeners are called by dispatchPendingEvents alone.
    EXPECT_TRUE (order.empty()) << "posting calls nobody";
    EXPECT_TRUE (state.eventHub().hasPendingEvents());

    state.eventHub().dispatchPendingEvents();
    // The order is 2 then 1: listeners are called from the last added back, and the duplicate add
    // of the first brings no extra call.
    EXPECT_EQ (order, (std::vector<int> { 2, 1 })) << "the last added first, each once";

    // One drain for all: each listener hears the event, and nothing is left.
    const std::vector<StateEvent> loaded { StateEvent::EditBufferLoaded {} };
    EXPECT_EQ (first.heard, loaded);
    EXPECT_EQ (second.heard, loaded) << "a second listener hears what the first heard";
    // A dispatch drains the queue for all listeners, so nothing is left for takeEvents.
    EXPECT_TRUE (state.eventHub().takeEvents().empty());
    EXPECT_FALSE (state.eventHub().hasPendingEvents());
    state.eventHub().dispatchPendingEvents();
    EXPECT_EQ (order.size(), 2u) << "nothing waits, nobody is called";

    state.eventHub().removeMidiCntrStateListener (&second);
    state.eventHub().postEvent (StateEvent::EditBufferLoaded {});
    state.eventHub().dispatchPendingEvents();
    // With the second listener removed, only the first is called, and one id is appended.
    EXPECT_EQ (order, (std::vector<int> { 2, 1, 1 }));

    // The listeners are declared after the state, so they are destroyed before it. Each is removed
    // while still alive.
    state.eventHub().removeMidiCntrStateListener (&first);
}

TEST_F (StateEvents, AListenerRemovedDuringADispatchIsNotCalled)
{
    struct Remover : public MidiCntrStateListener
    {
        // The remover takes the victim out from inside a dispatch.
        void midiCntrStateChanged (const std::vector<StateEvent>&) override    { hub->removeMidiCntrStateListener (victim); }
        EventHub* hub = nullptr;
        MidiCntrStateListener* victim = nullptr;
    };

    MidiCntrState state (options());
    CountingListener victim;
    Remover remover;
    remover.victim = &victim;
    remover.hub = &state.eventHub();

    state.eventHub().addMidiCntrStateListener (&victim);
    // Added last, the remover is called first, so the victim is gone before its turn comes.
    state.eventHub().addMidiCntrStateListener (&remover);     // called first
    state.eventHub().postEvent (StateEvent::noteOn (1, 60, 100));
    state.eventHub().dispatchPendingEvents();

    EXPECT_EQ (victim.calls, 0);
    state.eventHub().removeMidiCntrStateListener (&remover);
}

TEST_F (StateEvents, UiKeys)
{
    struct Case { UiKey key; int digit; bool queued; };
    // Digits 0 to 9 are queued, while 10, -1 and the key none are dropped. f7 with digit 9 is
    // queued but carries 0.
    const Case cases[] = {
        { UiKey::f9, 0, true }, { UiKey::f7, 9, true }, { UiKey::f8, 0, true },
        { UiKey::digit, 0, true }, { UiKey::digit, 3, true }, { UiKey::digit, 9, true },
        { UiKey::digit, 10, false }, { UiKey::digit, -1, false }, { UiKey::none, 0, false },
    };

    MidiCntrState state (options());
    auto& hub = state.eventHub();
    CountingListener ui;
    hub.addMidiCntrStateListener (&ui);

    for (auto& c : cases)
    {
        const auto what = StateEvent::keyPressed (c.key, c.digit).toString();
        const int callsBefore = ui.calls;
        hub.postUiEvent (c.key, c.digit);
        hub.dispatchPendingEvents();
        // Clearing what was heard leaves each case looking at its own events only.
        const auto events = std::exchange (ui.heard, {});

        if (! c.queued)
        {
            EXPECT_TRUE (events.empty()) << what;
            // A refused key is neither queued nor followed by a listener call.
            EXPECT_EQ (ui.calls, callsBefore) << what;
        }
        else
        {
            ASSERT_EQ (events.size(), 1u) << what;
            EXPECT_EQ (events[0], StateEvent::keyPressed (c.key, c.digit)) << what;
            ASSERT_NE (events[0].get<StateEvent::KeyPressed>(), nullptr) << what;
            EXPECT_EQ (events[0].get<StateEvent::KeyPressed>()->key, c.key) << what;
            // Only a digit key keeps its digit; every other key carries 0.
            EXPECT_EQ (events[0].get<StateEvent::KeyPressed>()->digit, c.key == UiKey::digit ? c.digit : 0) << what;
            EXPECT_EQ (ui.calls, callsBefore + 1) << what;
        }
    }

    hub.removeMidiCntrStateListener (&ui);
}

TEST_F (StateEvents, EventsFromTwoThreadsAllArriveOnceAndInOrder)
{
    // Together less than the queue holds, so that none is merged whatever the drain's pace.
    constexpr int perThread = StateEventQueue::capacity / 2 - 10;

    MidiCntrState state (options());

    // Each thread uses its own controller number (1 or 2) and counts its posts in the value. The
    // value wraps at 256, so post 256 carries 0.
    auto poster = [&state] (int c)
    {
        for (int i = 0; i < perThread; ++i)
            state.eventHub().postEvent (StateEvent::controller (1, c, i & 0xff));
    };

    // Only the drainer thread touches received until it is joined; after that, the main thread
    // does.
    std::vector<StateEvent> received;
    std::atomic<bool> done { false };

    std::thread a (poster, 1), b (poster, 2);
    std::thread drainer ([&]
    {
        while (! done)
        {
            auto some = state.eventHub().takeEvents();
            received.insert (received.end(), some.begin(), some.end());
        }
    });

    a.join();
    b.join();
    done = true;
    drainer.join();

    // Events posted after the drainer's last take are collected here.
    auto rest = state.eventHub().takeEvents();
    received.insert (received.end(), rest.begin(), rest.end());

    ASSERT_EQ (received.size(), (size_t) 2 * perThread);

    // Indexed by controller number 1 or 2, this holds the value each thread should send next. The
    // comparison uses & 0xff to match the wrapped values.
    int next[3] = {};

    for (auto e : received)
    {
        const auto* moved = e.get<StateEvent::Controller>();
        ASSERT_NE (moved, nullptr);
        const int c = moved->number;
        // Each thread's values must arrive in posting order with none lost or repeated, whatever
        // the interleaving between the threads.
        ASSERT_EQ (moved->value, next[c] & 0xff) << "thread " << c;
        ++next[c];
    }
}

TEST_F (StateEvents, AFullQueueKeepsTheNewestStateInsteadOfTheOldestEvents)
{
    MidiCntrState state (options());
    constexpr int capacity = StateEventQueue::capacity;

    // Values are mixed over parameters 0 to 99, so exactly one ring's worth of events is held, and
    // in order.
    for (int i = 0; i < capacity; ++i)
        state.eventHub().postEvent (StateEvent::parameterChanged (i % 100, i & 0x7f));

    // Nothing more fits: parameters keep their newest values, anything else becomes one
    // refresh of everything.
    state.eventHub().postEvent (StateEvent::parameterChanged (5, 1));
    state.eventHub().postEvent (StateEvent::noteOn (1, 60, 100));
    state.eventHub().postEvent (StateEvent::parameterChanged (183, 9));
    state.eventHub().postEvent (StateEvent::parameterChanged (5, 2));
    state.eventHub().postEvent (StateEvent::BankTransferEnded {});

    const auto events = state.eventHub().takeEvents();
    // Five overflowing posts become three events: two parameters, and one refreshAll standing for
    // the note on and the transfer end.
    ASSERT_EQ (events.size(), (size_t) capacity + 3);

    for (int i = 0; i < capacity; ++i)
        ASSERT_EQ (events[(size_t) i], StateEvent::parameterChanged (i % 100, i & 0x7f)) << i;

    // The refreshAll comes first, before the kept parameter values.
    EXPECT_EQ (events[(size_t) capacity], StateEvent (StateEvent::RefreshAll {}));
    // Parameter 5 carries its later value 2, not 1. It still comes ahead of 183, the order in
    // which each first overflowed, even though its value 2 was posted after 183's 9.
    EXPECT_EQ (events[(size_t) capacity + 1], StateEvent::parameterChanged (5, 2));
    EXPECT_EQ (events[(size_t) capacity + 2], StateEvent::parameterChanged (183, 9));

    // Drained, it takes events in order again.
    state.eventHub().postEvent (StateEvent::noteOn (16, 60, 1));
    state.eventHub().postEvent (StateEvent::noteOff (16, 60));
    EXPECT_EQ (state.eventHub().takeEvents(), (std::vector<StateEvent> { StateEvent::noteOn (16, 60, 1),
                                                                          StateEvent::noteOff (16, 60) }));
    EXPECT_TRUE (state.eventHub().takeEvents().empty());
}

TEST_F (StateEvents, HostChangesFromTwoThreadsAreDrainedWithTheNewestValueOfEach)
{
    // Each thread sets its own parameter (184 or 441) to 0 through 2999, in rising order.
    constexpr int perThread = 3000;

    MidiCntrState state (options());
    HostChangeWatcher watcher;
    state.eventHub().addChangeListener (&watcher);

    juce::Array<HostChange> drained;
    std::atomic<bool> done { false };

    auto queuer = [&state] (int index)
    {
        for (int v = 0; v < perThread; ++v)
            state.eventHub().queueHostChange (index, v);
    };

    std::thread a (queuer, 184), b (queuer, 441);
    // The drainer takes batches while the two threads are still queueing. Each batch is appended
    // to drained.
    std::thread drainer ([&] { while (! done) drained.addArray (state.eventHub().takeHostChanges()); });

    a.join();
    b.join();
    done = true;
    drainer.join();
    // This final take collects whatever the threads queued after the drainer stopped.
    drained.addArray (state.eventHub().takeHostChanges());

    // Each drain gives a parameter once at most; values only ever move on, and the last
    // value of each arrives.
    int last184 = -1, last441 = -1;

    for (auto change : drained)
    {
        ASSERT_TRUE (change.index == 184 || change.index == 441);
        auto& last = change.index == 184 ? last184 : last441;
        // The values of each parameter must rise strictly across all batches, so no older value
        // arrives after a newer one.
        ASSERT_GT (change.value, last);
        last = change.value;
    }

    // The last value queued, 2999, must arrive for both parameters.
    EXPECT_EQ (last184, perThread - 1);
    EXPECT_EQ (last441, perThread - 1);

    state.eventHub().dispatchPendingMessages();
    EXPECT_EQ (watcher.calls, 1);   // many changes, one change message
    state.eventHub().removeChangeListener (&watcher);
}

TEST_F (StateEvents, HostChangesKeepOneValuePerParameterWhenNothingTakesThem)
{
    // A flood from the synth while no message loop runs: what waits never outgrows the
    // parameters, and a take gives each once, with its newest value, in the order of the
    // newest values.
    MidiCntrState state (options());
    auto& hub = state.eventHub();

    // Three parameters are each set 200000 times with nothing taken, to show that what waits stays
    // bounded.
    for (int i = 0; i < 200000; ++i)
    {
        hub.queueHostChange (HostParameterIndex::pitchBend, i % 16384);
        hub.queueHostChange (HostParameterIndex::modWheel, i % 128);
        hub.queueHostChange (7, i % 200);
    }

    hub.queueHostChange (HostParameterIndex::modWheel, 5);
    hub.queueHostChange (-1, 3);                                // no host parameter: dropped
    hub.queueHostChange (HostParameterIndex::count, 3);

    const auto taken = hub.takeHostChanges();
    // The pitch bend ends on 199999 % 16384 = 3391 and parameter 7 on 199999 % 200 = 199. The mod
    // wheel, set again to 5 at the end, comes last. Indices -1 and count are outside the
    // parameters, so they leave nothing.
    EXPECT_EQ (taken, (juce::Array<HostChange> { HostChange { HostParameterIndex::pitchBend, 199999 % 16384 },
                                                 HostChange { 7, 199999 % 200 },
                                                 HostChange { HostParameterIndex::modWheel, 5 } }));
    // A take empties the waiting changes.
    EXPECT_TRUE (hub.takeHostChanges().isEmpty());

    // Every parameter at once fits as well.
    for (int index = HostParameterIndex::count; --index >= 0;)
        hub.queueHostChange (index, index);

    const auto all = hub.takeHostChanges();
    ASSERT_EQ (all.size(), HostParameterIndex::count);
    EXPECT_EQ (all.getFirst(), (HostChange { HostParameterIndex::count - 1, HostParameterIndex::count - 1 }));
    EXPECT_EQ (all.getLast(), (HostChange { 0, 0 }));
}

TEST (StateEventQueue, AnEventWhosePostIsUnderWayKeepsTheQueuePendingUntilADrainTakesIt)
{
    // A drain comes while a post has claimed its slot and not yet written its event, and a
    // second post has gone in whole behind it. The drain takes what lies before the slot and
    // leaves the queue pending, so that the next dispatch takes the two, in order.
    StateEventQueue queue;
    // The hook acts only once it is armed, and clearing the flag on entry makes it run just once.
    // This also covers the post the hook itself makes, which passes the same step.
    bool armed = false;
    std::vector<StateEvent> firstDrain;
    bool pendingAfterTheFirstDrain = false;

    queue.setTestHook ([&] (StateEventQueue::Step step)
    {
        if (step != StateEventQueue::Step::claimedNotFilled || ! std::exchange (armed, false))
            return;

        // Posted inside the hook, the 62 goes in whole, behind the 61 whose slot is claimed but
        // still empty.
        queue.post (StateEvent::noteOn (1, 62, 100));
        // The drain stops at the empty claimed slot, taking only the 60 posted earlier.
        firstDrain = queue.takeAll();
        pendingAfterTheFirstDrain = queue.hasPending();
    });

    queue.post (StateEvent::noteOn (1, 60, 100));
    // The hook is armed only after the first post, so it fires during the post of 61.
    armed = true;
    queue.post (StateEvent::noteOn (1, 61, 100));

    EXPECT_EQ (firstDrain, std::vector<StateEvent> { StateEvent::noteOn (1, 60, 100) });
    EXPECT_TRUE (pendingAfterTheFirstDrain) << "an event is on its way: a dispatch must come";
    EXPECT_TRUE (queue.hasPending());
    // The next drain takes the 61 and then the 62, in the order their slots were claimed.
    EXPECT_EQ (queue.takeAll(), (std::vector<StateEvent> { StateEvent::noteOn (1, 61, 100), StateEvent::noteOn (1, 62, 100) }));
    EXPECT_FALSE (queue.hasPending());
}

TEST (StateEventQueue, NothingOlderComesAfterANewerStateWhenTheRingIsFull)
{
    // An event posted while the ring is full, a drain at an unlucky moment of its post, and
    // a newer event that shows the same: the editor is left with the newer one.
    using Step = StateEventQueue::Step;
    const auto fillTheRing = [] (StateEventQueue& queue, int numEvents)
    {
        for (int i = 0; i < numEvents; ++i)
            queue.post (StateEvent::parameterChanged (7, i & 0x7f));
    };

    // What the editor shows last of parameter 5 and of key 60 after a list of events: a
    // refreshAll shows the newest state, as it stands.
    struct Shown
    {
        int parameter5 = -1;
        bool key60Held = false;
    };

    // This plays a list of events as an editor would. A refreshAll replaces everything with the
    // given newest state, as it stands at the end.
    const auto show = [] (const std::vector<StateEvent>& events, Shown newest)
    {
        Shown shown;

        for (const auto& event : events)
        {
            if (const auto* parameter = event.get<StateEvent::ParameterChanged>())
            {
                if (parameter->index == 5)
                    shown.parameter5 = parameter->value;
            }
            else if (const auto* noteOn = event.get<StateEvent::NoteOn>())
            {
                // A note on for key 60 marks it held; a note off for key 60 clears it.
                shown.key60Held = shown.key60Held || noteOn->note == 60;
            }
            else if (const auto* noteOff = event.get<StateEvent::NoteOff>())
            {
                shown.key60Held = shown.key60Held && noteOff->note != 60;
            }
            else if (event.kind() == StateEventKind::refreshAll)
            {
                shown = newest;
            }
        }

        return shown;
    };

    struct Case
    {
        const char* what;
        StateEvent older, newer;
        Shown newest;
        Step step;
        bool newerDuringTheOldersPost;      // else after it
    };

    // In the first case the ring is filled beforehand and the older post is refused. The other two
    // cases fill the ring from inside the hook, while the older event holds a claimed slot. In the
    // third case the newest state has parameter 5 never shown and key 60 released.
    const Case cases[] = {
        { "the ring refused a value, a drain made room before the table took it, and a newer value fit",
          StateEvent::parameterChanged (5, 1), StateEvent::parameterChanged (5, 2), { 2, false }, Step::refused, false },
        { "a value's poster was held up in its slot while the ring filled, a newer value overflowed and a drain came",
          StateEvent::parameterChanged (5, 1), StateEvent::parameterChanged (5, 2), { 2, false }, Step::claimedNotFilled, true },
        { "a note on's poster was held up in its slot while the ring filled, its note off became a refreshAll and a drain came",
          StateEvent::noteOn (1, 60, 100), StateEvent::noteOff (1, 60), { -1, false }, Step::claimedNotFilled, true },
    };

    for (const auto& c : cases)
    {
        StateEventQueue queue;
        std::vector<StateEvent> drained;
        bool armed = false;

        queue.setTestHook ([&] (Step step)
        {
            if (step != c.step || ! std::exchange (armed, false))
                return;

            if (c.newerDuringTheOldersPost)
            {
                // One slot is already claimed by the older post, so capacity - 1 fillers fill the
                // ring, and the newer event then overflows.
                fillTheRing (queue, StateEventQueue::capacity - 1);
                queue.post (c.newer);
            }

            // The hook drains at the chosen step, before the older post has finished.
            drained = queue.takeAll();
        });

        if (! c.newerDuringTheOldersPost)
            fillTheRing (queue, StateEventQueue::capacity);

        armed = true;
        queue.post (c.older);
        // If armed is still set, the hook never reached its step and the case tested nothing.
        EXPECT_FALSE (armed) << c.what;

        if (! c.newerDuringTheOldersPost)
            queue.post (c.newer);

        // Two drains collect both what the older post leaves and anything a drain kept pending
        // because a slot was still claimed.
        for (int i = 0; i < 2; ++i)
        {
            const auto more = queue.takeAll();
            drained.insert (drained.end(), more.begin(), more.end());
        }

        const auto shown = show (drained, c.newest);
        EXPECT_EQ (shown.parameter5, c.newest.parameter5) << c.what;
        EXPECT_EQ (shown.key60Held, c.newest.key60Held) << c.what;
    }
}

TEST (StateEventQueue, AnOverflowedValueStoredLateNeverReplacesANewerOne)
{
    // Poster A finds the ring full, reads the add position and is pre-empted. Meanwhile the
    // ring drains, C posts 20, the ring fills again and B's 30 goes into the table. A's
    // store comes last, with the oldest stamp: the editor still ends on 30.
    using Step = StateEventQueue::Step;
    StateEventQueue queue;
    const auto fillTheRing = [&queue] (int numEvents)
    {
        for (int i = 0; i < numEvents; ++i)
            queue.post (StateEvent::parameterChanged (7, i & 0x7f));
    };

    std::vector<StateEvent> drained;
    bool armed = false;

    // The hook fires when A's post has been refused because the ring is full. Inside it: a drain,
    // C's 20, enough fillers to fill the ring again, and B's 30, which overflows.
    queue.setTestHook ([&] (Step step)
    {
        if (step != Step::refused || ! std::exchange (armed, false))
            return;

        drained = queue.takeAll();
        queue.post (StateEvent::parameterChanged (5, 20));                 // C
        fillTheRing (StateEventQueue::capacity - 1);
        queue.post (StateEvent::parameterChanged (5, 30));                 // B
    });

    // The ring is filled first, so A's post is refused and the hook runs.
    fillTheRing (StateEventQueue::capacity);
    armed = true;
    queue.post (StateEvent::parameterChanged (5, 10));                     // A
    // The hook must have run, or the sequence above never happened.
    ASSERT_FALSE (armed);

    for (int i = 0; i < 2; ++i)
    {
        const auto more = queue.takeAll();
        drained.insert (drained.end(), more.begin(), more.end());
    }

    std::vector<int> parameter5;

    for (const auto& event : drained)
        if (const auto* parameter = event.get<StateEvent::ParameterChanged>(); parameter != nullptr && parameter->index == 5)
            parameter5.push_back (parameter->value);

    // Parameter 5 shows C's 20 and then B's 30. A's 10, stored last but the oldest, never appears,
    // so the editor ends on 30.
    EXPECT_EQ (parameter5, (std::vector<int> { 20, 30 }));
}
