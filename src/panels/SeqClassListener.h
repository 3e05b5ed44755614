// The interface through which a sequencer track asks its owner to open it large.
#pragma once

/** Told by a SeqClass when the user asks to open its track: a click on a small preview
    track, or the track's "Edit" button. Never used to delete anything.
*/
class SeqClassListener
{
public:
    virtual ~SeqClassListener() = default;

    /** The user asked to open track 0..3 large. */
    virtual void trackOpenRequested (int track) = 0;
};
