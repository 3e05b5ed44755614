// Times constructing and destroying the instrument processor whose files are all in place.
#pragma once

/** Mean milliseconds to construct a processor and to destroy it again, with nothing changed
    and after one changed setting (which the destruction saves).
*/
struct LifecycleFigures
{
    int count = 0;
    double constructMs = 0.0;
    double destroyMs = 0.0;
    double destroyAfterChangeMs = 0.0;
};

/** A first processor makes the settings, ports and bank data files in a temporary settings
    folder; then `count` processors are constructed on that folder and destroyed without a
    change, each one timed, and `count` more are destroyed after one setting (the MIDI
    channel) changed. The folder goes afterwards.
*/
LifecycleFigures timeProcessorLifecycle (int count);
