// The plug-in's own connection to the X server, as JUCE keeps it: round trips, the events
// waiting in it, and the pictures it sent through shared memory.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the tests need of JUCE's side of the X connection to decide, without waiting for
    time to pass, that what the plug-in painted is on the screen.

    JUCE's Linux windows paint in two steps that both depend on the server. A window sends
    its picture through shared memory and paints nothing more until it has read the
    server's report that the copy is done: until then performAnyPendingRepaintsNow() does
    nothing at all. It reads that report only at the next tick of its repaint timer. And a
    window learns that the server uncovered or enlarged it (after a resize, or a dialog
    that closed over it) only from an event, which it reads when its run loop sees the
    connection has news; a round trip moves every waiting event into Xlib's queue, where
    the run loop no longer sees it. Message thread only.
*/
namespace PeerConnection
{
    /** Waits for the server's answer to a request sent now on the plug-in's connection:
        the server has then handled everything the plug-in asked before (its pictures are on
        the screen), and every event it had for the plug-in by then is in the connection.
        False when the plug-in has no display.
    */
    bool roundTrip();

    /** Hands JUCE every event waiting in the connection, as its run loop does when the
        connection has news: uncovered and enlarged areas are marked for repainting, keys
        and focus changes delivered, reports of finished copies taken.
    */
    void readEvents();

    /** How many events wait in Xlib's queue of the connection, unread: after a round trip,
        every one the server had for the plug-in.
    */
    int eventsWaiting();

    /** Takes the server's reports that it finished copying the window's earlier pictures,
        and nothing else, as the window's repaint timer does before it paints. True when no
        copy is outstanding any more, so that a repaint now paints; after a round trip it
        always is.
    */
    bool takeFinishedCopies (juce::ComponentPeer& peer);

    /** How many of the window's pictures the server has not yet reported copied. */
    int copiesOutstanding (juce::ComponentPeer& peer);
}
