// The transparent layer over the on-screen keys that takes the mouse and picks the key meant.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PianoKey;

/** Lies over all keys of the on-screen keyboard, takes the mouse and decides which key is
    meant.

    Above the bottom of the black keys the key is the rightmost whose hit area starts at or
    left of the mouse; a white key after a black one starts its hit area 2 pixels (scaled)
    right of the black key, so the black key wins where it is drawn and just beyond. Below
    the black keys only white keys count.

    A press plays the key under the mouse and makes it the current key; sliding onto another
    key releases the current one on the first drag event there and plays the new one on the
    next. A release silences every key. Message thread only.
*/
class KeyOverlay : public juce::Component
{
public:
    /** The keys in key order; not owned, they outlive the overlay's use of them. */
    explicit KeyOverlay (juce::Array<PianoKey*> keys);
    ~KeyOverlay() override;

    /** The index of the key at (x, y) in the overlay's coordinates, or -1. */
    int chooseKey (int x, int y) const;

    /** Releases every key that is down. */
    void releaseAllKeys();

    int getCurrentKey() const noexcept      { return currentKey; }
    int getNumKeys() const noexcept         { return keys.size(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    juce::Array<PianoKey*> keys;
    int currentKey = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeyOverlay)
};
