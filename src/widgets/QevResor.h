// The four piano-key pictures, one set shared by every key on screen.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

/** The four piano-key pictures. Every key that exists holds the same set, which goes with
    the last of them.
*/
class QevResor
{
public:
    QevResor();

    /** The set the keys on screen share, made when none is held. Message thread, or a thread
        that holds the message manager's lock.
    */
    static std::shared_ptr<const QevResor> getShared();

    const juce::Image whiteKeyUp;     // 25x152
    const juce::Image whiteKeyDown;   // 25x152
    const juce::Image blackKeyUp;     // 16x100
    const juce::Image blackKeyDown;   // 16x100

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevResor)
};
