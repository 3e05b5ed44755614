// Where the editor's controls send their edits of synth parameters.
#pragma once

/** Where a control sends the edits of its synth parameter, and where it reads
    the parameter's range. The plug-in's implementation stores each value in the edit buffer,
    tells the host and sends the value to the synth; the control shows the value when its
    owner hands it back.

    A gesture groups the values of one movement of the user's (a drag) for the host. A
    gesture begun here is held by the hand: it stays open, however long the hand keeps still,
    until endParameterGesture, whether the hand took hold before the first value or after it.
    Values set outside an explicit gesture make one of their own that closes a short pause
    after the last of them; endParameterGesture closes a gesture at once, and a gesture that
    has already closed by itself makes it do nothing.

    setParameterValue takes the synth's parameters only and ignores any other index. A
    gesture can be held on any of the host's parameters: the wheels send their values by
    other ways (the note player), but hold their gestures here, by the host's index.

    Message thread only.
*/
class ParameterSink
{
public:
    virtual ~ParameterSink() = default;

    /** The user begins to move the parameter. */
    virtual void beginParameterGesture (int index) = 0;

    /** A new value, in the parameter's own range (0..getParameterScale). */
    virtual void setParameterValue (int index, int value) = 0;

    /** The user has let go of the parameter. */
    virtual void endParameterGesture (int index) = 0;

    /** The largest value of the parameter. */
    virtual int getParameterScale (int index) const noexcept = 0;

    /** A new value as one edit of its own for the host: a gesture begun, the value set and
        the gesture ended at once (a click, a menu choice).
    */
    void setParameterAsOneEdit (int index, int value)
    {
        beginParameterGesture (index);
        setParameterValue (index, value);
        endParameterGesture (index);
    }
};
