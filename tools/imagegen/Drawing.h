// Shared colours and small drawing helpers of the painters.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// Shared colours and small drawing helpers of the painters.
namespace Palette
{
    const juce::Colour edge       { 0xff0d0f10 };  // outlines and gaps
    const juce::Colour panel      { 0xff3c4146 };  // the section fill of the editor
    const juce::Colour ink        { 0xffeceae2 };  // light lettering
    const juce::Colour amber      { 0xffdca202 };  // the editor's panel colour
    const juce::Colour amberDeep  { 0xffc87003 };
    const juce::Colour amberLight { 0xfff3c84a };
    const juce::Colour ledRed     { 0xffff3b24 };
}

namespace Drawing
{
    /** A vertical gradient over [y0, y1] through evenly spaced colours. */
    juce::ColourGradient vertical (float y0, float y1, std::initializer_list<juce::Colour> colours);

    /** A horizontal gradient over [x0, x1] through evenly spaced colours. */
    juce::ColourGradient horizontal (float x0, float x1, std::initializer_list<juce::Colour> colours);

    /** Paints the frames of a horizontal film strip: frame n gets its origin at x = n * pitch
        and is clipped to cellWidth columns, so that no frame spills into its neighbour even
        where a frame is read one column wider than the pitch.
    */
    void paintFrames (juce::Graphics& g, int frameCount, int pitch, int cellWidth, int height,
                      const std::function<void (juce::Graphics&, int frame)>& paintFrame);

    /** A deterministic value in [0, 1) for the integer coordinates (texture noise). */
    float hashNoise (int x, int y, int seed);

    /** A line with round ends. */
    void line (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness);
}
