// The catalogue of every picture the plug-in embeds.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Every picture that the plug-in embeds: its file name (without ".png"), its size, whether
    it is stored without an alpha channel, and the function that paints it onto a cleared
    image of that size.
*/
struct ImageEntry
{
    const char* name;
    int width;
    int height;
    bool opaque;
    void (*paint) (juce::Graphics&, int width, int height);
};

const std::vector<ImageEntry>& imageCatalogue();
