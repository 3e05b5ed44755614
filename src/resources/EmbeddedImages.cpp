// Looking up the embedded pictures by name, through JUCE's image cache.
#include "resources/EmbeddedImages.h"

#include <VelkorImages.h>

namespace EmbeddedImages
{
    juce::Image get (const char* name)
    {
        // The binary-data generator names the resource after the file: "Name.png" -> "Name_png".
        const auto resourceName = juce::String (name) + "_png";
        int size = 0;
        const auto* data = VelkorImages::getNamedResource (resourceName.toRawUTF8(), size);

        jassert (data != nullptr);   // no embedded picture of that name

        if (data == nullptr)
            return {};

        return juce::ImageCache::getFromMemory (data, size);
    }
}
