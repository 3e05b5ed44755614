// The host's timing as block processing last saw it: the sample rate, the block size, the clock.
#pragma once

#include <atomic>

/** A host sample rate in whole hertz with its sample-rate code (sampleRateCodeFor), kept
    together so that no reader sees the rate of one change and the code of another.
*/
struct HostSampleRate
{
    int hertz = 44100;
    int code = 0;

    /** The rate the host gives, truncated to whole hertz (truncateSampleRate), with its code. */
    static HostSampleRate fromHost (double hostRate) noexcept;
};

/** What block processing learns of the host, for the rest of the plug-in to read.

    The host's thread that prepares and processes blocks writes (prepareToPlay and
    processBlock, which the host never runs at once); any thread reads. Each value is one
    lock-free atomic word, so the audio thread neither allocates nor waits here.
*/
class HostTiming
{
public:
    HostSampleRate getSampleRate() const noexcept           { return sampleRate.load(); }
    void setSampleRate (HostSampleRate rate) noexcept       { sampleRate.store (rate); }

    /** The largest block prepareToPlay announced, then the size of the latest block. */
    int getBlockSize() const noexcept                       { return blockSize.load(); }
    void setBlockSize (int numSamples) noexcept             { blockSize.store (numSamples); }

    /** Whether the instrument's MIDI clock has produced messages (the controller build has
        no clock and never notes it).
    */
    bool hasClockRun() const noexcept                       { return clockRan.load(); }
    void noteClockRan() noexcept                            { clockRan.store (true); }

private:
    std::atomic<HostSampleRate> sampleRate { HostSampleRate() };
    std::atomic<int> blockSize { 0 };
    std::atomic<bool> clockRan { false };
};
