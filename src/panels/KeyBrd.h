// The keyboard drawer along the bottom of the editor.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "panels/KeyPlayClass.h"
#include "panels/KeyPlayListener.h"
#include "panels/PianoPad.h"
#include "widgets/OctaveKeyClass.h"
#include "widgets/VelIndClass.h"
#include "widgets/WheelCnt.h"

class NotePlayer;

/** The keyboard drawer: a strip as wide as the unscaled editor and unscaledHeight tall along
    the bottom of the editor with the on-screen keys, the pitch and modulation wheels, the
    velocity bar, the octave strip and the computer-keyboard strip.

    Closed, only its 20-pixel handle shows at the bottom of the editor. The handle, and the
    computer-keyboard strip on it, pull the drawer up; on release it snaps open or closed, or
    stays where it is when pulled higher than open, and sends a change message (its owner then
    brings it to the front again).

    Closing the drawer, hiding it and deleting it silence every note its keys and the
    computer-keyboard strip still hold. Notes and wheels from the synth or the host are shown
    through the show... methods, which send nothing. Message thread only.
*/
class KeyBrd : public juce::Component,
               public KeyPlayListener,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int unscaledHeight = 172;
    static constexpr int openTop = 528;
    static constexpr int handleHeight = 20;

    /** The drawer is never pulled higher than this (in pixels, not scaled). */
    static constexpr int highestTop = 23;

    explicit KeyBrd (NotePlayer& notePlayer);
    ~KeyBrd() override;

    /** Lays the drawer and its children out at the scale and closes it; then brings it to
        the front of its parent.
    */
    void setScale (float s);
    float getScale() const noexcept             { return scale; }

    /** Puts the drawer in front of its siblings (and keeps it there). */
    void bringToFront();

    /** The drawer's top when closed and when open, at the current scale. Closed, the
        handle's bottom is the window's: its height rounded, as the editor rounds it.
    */
    int getClosedTop() const noexcept;
    int getOpenTop() const noexcept             { return (int) ((float) openTop * scale); }
    bool isClosed() const noexcept              { return getY() == getClosedTop(); }

    /** Snaps to the closed or the open position by the drawer's current top, or leaves it
        where it is when it is higher than that; sends nothing.
    */
    void snap();

    /** Sends a note-off for every note the keys and the computer-keyboard strip hold. */
    void releaseAllNotes();

    /** Shows a note played by the synth or the host on its key (when the keys reach it). */
    void showNoteOn (int note);
    void showNoteOff (int note);

    /** Puts out every key lit by showNoteOn. */
    void clearShownNotes();

    /** Moves a wheel to a position the synth or the host reports (limited to 0..127); sends
        nothing and tells the host nothing.
    */
    void showModWheel (int value);
    void showPitchWheel (int value);

    VelIndClass& getVelocityBar() noexcept      { return velocityBar; }
    PianoPad& getPad() noexcept                 { return pad; }
    WheelCnt& getPitchWheel() noexcept          { return pitchWheel; }
    WheelCnt& getModWheel() noexcept            { return modWheel; }
    OctaveKeyClass& getOctaveStrip() noexcept   { return octaveStrip; }
    KeyPlayClass& getPlayer() noexcept          { return player; }
    bool isDragging() const noexcept            { return dragging; }

    // KeyPlayListener: the computer-keyboard strip is a second handle.
    void keyPlayMouseDown (int x, int y) override;
    void keyPlayMouseDrag (int x, int y) override;
    void keyPlayMouseUp (int x, int y) override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    /** Relights the keys for shown notes after a press or drag on the octave strip. */
    struct OctaveWatcher : public juce::MouseListener
    {
        explicit OctaveWatcher (PianoPad& p) : pad (p) {}
        void mouseDown (const juce::MouseEvent&) override   { pad.refreshLitKeys(); }
        void mouseDrag (const juce::MouseEvent&) override   { pad.refreshLitKeys(); }
        PianoPad& pad;
    };

    void startDrag (int y);
    void dragTo (int y);
    void moveTop (int top);
    void finishDrag();

    NotePlayer& notePlayer;
    float scale = 1.0f;

    const juce::Image handleImage;
    const juce::Image wheelWellImage;

    bool dragging = false;
    int dragStartY = 0;

    // Children, made in this order.
    VelIndClass velocityBar;
    PianoPad pad;
    WheelCnt pitchWheel;
    WheelCnt modWheel;
    OctaveKeyClass octaveStrip;
    KeyPlayClass player;

    OctaveWatcher octaveWatcher { pad };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyBrd)
};
