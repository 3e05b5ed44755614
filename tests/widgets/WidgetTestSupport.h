// Helpers for the widget tests: synthetic mouse events and pixel checks on software snapshots
// (the tests run without any display).
#pragma once

#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace WidgetTest
{
    inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y,
                                     juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                     int clicks = 1)
    {
        const juce::Point<float> position (x, y);
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &c, &c, now, position, now, clicks, false);
    }

    inline juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    inline int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs ((int) a.getRed() - (int) b.getRed()),
                           std::abs ((int) a.getGreen() - (int) b.getGreen()),
                           std::abs ((int) a.getBlue() - (int) b.getBlue()),
                           std::abs ((int) a.getAlpha() - (int) b.getAlpha()));
    }

    /** The smallest rectangle holding every pixel of the area that differs from the
        background by more than the threshold (empty when there is none).
    */
    inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area,
                                           juce::Colour background, int threshold = 40)
    {
        juce::Rectangle<int> ink;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (channelDistance (image.getPixelAt (x, y), background) > threshold)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                        : ink.getUnion ({ x, y, 1, 1 });

        return ink;
    }

    /** The bounds of the text drawn in textColour over the background: the pixels that the
        text covers by half or more.
    */
    inline juce::Rectangle<int> textBounds (const juce::Image& image, juce::Rectangle<int> area,
                                            juce::Colour background, juce::Colour textColour)
    {
        return inkBounds (image, area, background, channelDistance (textColour, background) / 2);
    }

    /** Every widget test draws text with the plug-in's fonts. */
    class WidgetFixture : public ::testing::Test
    {
    protected:
        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };

    /** Counts the change messages a widget sends. */
    struct ChangeCounter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override    { ++count; }
        int count = 0;
    };

    /** Keeps a rendered picture as a test artefact for a person to look at. */
    inline void writeArtifact (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File file (juce::String (VELKOR_TEST_ARTIFACTS) + "/" + fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
