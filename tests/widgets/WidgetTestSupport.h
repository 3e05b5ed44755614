// Helpers for the widget tests: synthetic mouse events and pixel checks on software snapshots
// (the tests run without any display).
#pragma once

#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>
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

    /** A wheel turn of deltaY (positive: away from the user). */
    inline juce::MouseWheelDetails wheelDelta (float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        return wheel;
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

    /** Stands in for a component's cached image to count its repaints. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        explicit RepaintCounter (int& countToUse) : count (countToUse) {}

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                               { ++count; return true; }
        bool invalidate (const juce::Rectangle<int>&) override      { ++count; return true; }
        void releaseResources() override {}

        int& count;
    };

    /** Counts the change messages a widget sends. */
    struct ChangeCounter : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override    { ++count; }
        int count = 0;
    };

    using MenuItems = std::vector<std::pair<int, juce::String>>;

    /** Every item of a menu and its submenus, depth first: a submenu as { -1, its name }
        followed by its items, a separator as { 0, "---" }. Every item must be enabled and
        unticked.
    */
    inline MenuItems menuItems (const juce::PopupMenu& menu)
    {
        MenuItems items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
            {
                items.emplace_back (0, "---");
                continue;
            }

            EXPECT_TRUE (item.isEnabled) << item.text;
            EXPECT_FALSE (item.isTicked) << item.text;

            if (item.subMenu != nullptr)
            {
                items.emplace_back (-1, item.text);
                const auto sub = menuItems (*item.subMenu);
                items.insert (items.end(), sub.begin(), sub.end());
            }
            else
            {
                items.emplace_back (item.itemID, item.text);
            }
        }

        return items;
    }

    /** Keeps a rendered picture as a test artefact for a person to look at; returns its file. */
    inline juce::File writeArtifact (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File file (juce::String (VELKOR_TEST_ARTIFACTS) + "/" + fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk()) << file.getFullPathName();
        juce::PNGImageFormat().writeImageToStream (image, out);
        return file;
    }
}
