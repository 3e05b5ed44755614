// The growing waits between the retries of a save that failed.
#include "core/engine/RetryBackoff.h"

RetryBackoff::RetryBackoff (Clock clockToUse)
{
    setClock (std::move (clockToUse));
}

void RetryBackoff::setClock (Clock clockToUse)
{
    // A null clock falls back to the millisecond counter, so clock() is always callable.
    clock = clockToUse != nullptr ? std::move (clockToUse) : [] { return juce::Time::getMillisecondCounterHiRes(); };
}

bool RetryBackoff::isDue() const
{
    return failed && clock() >= retryAtMs;
}

bool RetryBackoff::isWaiting() const
{
    return failed && clock() < retryAtMs;
}

void RetryBackoff::tried (SaveOutcome outcome)
{
    if (outcome != SaveOutcome::failed)
    {
        reset();
        return;
    }

    failed = true;
    // Example: failures at 0, 1000 and 3000 ms set retries for 1000, 3000 and 7000; the wait
    // doubles up to 60000 ms and then stays there.
    retryAtMs = clock() + waitMs;
    waitMs = juce::jmin (waitMs * 2.0, longestWaitMs);
}

void RetryBackoff::reset() noexcept
{
    failed = false;
    waitMs = firstWaitMs;
    retryAtMs = 0.0;
}
