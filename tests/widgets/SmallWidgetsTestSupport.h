// Helpers of the small widgets' tests: change counting and picture comparison.
#pragma once

#include "WidgetTestSupport.h"

namespace WidgetTest
{
    /** Counts the change messages of one broadcaster for as long as it lives. */
    struct CountedChanges
    {
        explicit CountedChanges (juce::ChangeBroadcaster& b) : broadcaster (b)  { broadcaster.addChangeListener (&counter); }
        ~CountedChanges()                                                      { broadcaster.removeChangeListener (&counter); }

        int delivered()
        {
            broadcaster.dispatchPendingMessages();
            return counter.count;
        }

        juce::ChangeBroadcaster& broadcaster;
        ChangeCounter counter;
    };

    /** True when the snapshot shows the picture's area `source` at `destination`. */
    inline bool showsPicture (const juce::Image& shot, juce::Point<int> destination,
                              const juce::Image& picture, juce::Rectangle<int> source)
    {
        for (int y = 0; y < source.getHeight(); ++y)
            for (int x = 0; x < source.getWidth(); ++x)
                if (channelDistance (shot.getPixelAt (destination.x + x, destination.y + y),
                                     picture.getPixelAt (source.getX() + x, source.getY() + y)) > 2)
                    return false;

        return true;
    }

    class SmallWidgetsTest : public WidgetFixture {};
}
