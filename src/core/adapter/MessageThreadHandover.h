// Lets a thread of the host's stand in for the plug-in's message thread for the length of one task.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** On Linux the framework's VST3 wrapper runs a message thread of its own until the host
    lends it a run loop (when it opens an editor), while the host calls the plug-in on a
    thread of its own. The wrapper passes what the plug-in tells the host straight on only
    from the message thread: from any other thread it keeps it for the next process() call,
    and a host that saves in between stores values that disagree with the plug-in's state.

    A handover lets the calling thread stand in for the message thread for the length of one
    task, much as the wrapper moves the message thread to the host's thread for good once it
    is lent a run loop. The message thread waits, parked in a message of its own, while the
    caller works as the message thread; before the caller returns, the message thread takes
    its place back. What the task tells the host, the host hears at once, on its own thread.

    The wait is bounded: a message thread that is itself waiting for the host (inside a call
    into it) never leaves the caller stuck, the task is simply not run.
*/
namespace MessageThreadHandover
{
    /** Runs the task on the calling thread in the place of the message thread, which must be
        the thread `messageThread`, and returns true. On the message thread itself the task
        just runs. Returns false, having run nothing, when there is no message manager, when
        the thread that picks up the handover message is not `messageThread`, or when none
        picks it up within limitMs. Never call it on the audio thread: it waits.
    */
    bool run (juce::Thread::ThreadID messageThread, const std::function<void()>& task, int limitMs);
}
