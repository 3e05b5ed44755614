// The pictures compiled into the plug-in, drawn by tools/imagegen.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The pictures compiled into the plug-in (src/resources/images, drawn by tools/imagegen).

    A picture is asked for by its name, the PNG's file name without ".png" ("KnobFilmStrip").
    It is decoded through juce::ImageCache, keyed by the embedded data, so every user of a
    picture shares one decoded copy for as long as anyone holds it.
*/
namespace EmbeddedImages
{
    /** The decoded picture, or an invalid image when no picture has that name. */
    juce::Image get (const char* name);
}
