// When a save that failed is tried again: after a wait that grows with every failure.
#pragma once

#include "core/engine/StateFileGuard.h"

#include <functional>

/** The waits between the retries of a save that failed (a full disk, an I/O error), so that
    a file that cannot be written is not written again at every dispatch: the first retry
    comes after firstWaitMs, each further one after twice the wait before, up to
    longestWaitMs. A save that went through, or a new change the user made, ends the waits.

    A save postponed because another instance held the folder costs no write and is not
    waited for: it failed nothing.

    Not thread-safe: its owner keeps it on one thread (the message thread).
*/
class RetryBackoff
{
public:
    static constexpr double firstWaitMs = 1000.0;
    static constexpr double longestWaitMs = 60000.0;

    /** Milliseconds from any fixed point, never going back. */
    using Clock = std::function<double()>;

    /** The clock is juce::Time::getMillisecondCounterHiRes unless a test gives its own. */
    explicit RetryBackoff (Clock clockToUse = {});

    void setClock (Clock clockToUse);

    /** Whether the last try failed and its wait is over: a retry may go now. */
    bool isDue() const;

    /** Whether the last try failed and its wait is not over yet: no retry now. */
    bool isWaiting() const;

    /** What a try gave: a failure starts the next wait; anything else ends the waits. */
    void tried (SaveOutcome outcome);

    /** A new change: the next try may go at once, and a failure then waits firstWaitMs. */
    void reset() noexcept;

private:
    Clock clock;
    bool failed = false;
    double waitMs = firstWaitMs;        // after the next failure
    double retryAtMs = 0.0;
};
