// The interface through which a sequencer track asks its owner to open it large.
#pragma once

/** Told by a SeqClass when the user asks to open its track: a click on a small preview
    track, or the track's "Edit" button. Never used to delete anything.
*/
class SeqClassListener
{
public:
    virtual ~SeqClassListener() = default;

    /** code is SeqClass::openTrackCode, value the track number 0..3, extra 0. */
    virtual void seqClassEvent (int code, int value, int extra) = 0;
};
