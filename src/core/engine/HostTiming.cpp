// The host's timing: a host sample rate taken in whole hertz with its code.
#include "core/engine/HostTiming.h"

#include "core/engine/MidiDelay.h"

static_assert (std::atomic<HostSampleRate>::is_always_lock_free);

HostSampleRate HostSampleRate::fromHost (double hostRate) noexcept
{
    const int hertz = truncateSampleRate (hostRate);
    return { hertz, sampleRateCodeFor (hertz) };
}
