// What the connection check may do: ask the synth again and again, and learn whether it answered.
#pragma once

/** Whether the synth answers, and the connection check that looks for it: while the check
    runs, the step that reached the synth is kept in the settings when the answer comes.

    Message thread only.
*/
class ConnectionCheck
{
public:
    virtual ~ConnectionCheck() = default;

    /** Whether the synth answered the last request for its global parameters. */
    virtual bool isSynthOnline() const = 0;

    virtual bool isCheckRunning() const = 0;
    virtual void setCheckRunning (bool running) = 0;

    /** The step the check is at: its round and the attempt within it, both from 1. */
    virtual void setCheckStep (int round, int attempt) = 0;

    /** Asks the synth for its global parameters; until they come, it counts as off-line. */
    virtual void requestGlobalParameters() = 0;
};
