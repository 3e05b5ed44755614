// velkor_imagegen: draws every picture that the plug-in embeds.
//
//     velkor_imagegen <folder>           writes <folder>/<Name>.png (files that would not change
//                                        are left untouched)
//     velkor_imagegen --check <folder>   writes nothing; fails when a picture in the folder is
//                                        missing, differs from what the painters draw, or is
//                                        not one of ours

#include "ImageCatalogue.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <set>

namespace
{
    juce::MemoryBlock renderPng (const ImageEntry& entry)
    {
        juce::Image image (entry.opaque ? juce::Image::RGB : juce::Image::ARGB,
                           entry.width, entry.height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            entry.paint (g, entry.width, entry.height);
        }

        juce::MemoryOutputStream png;
        juce::PNGImageFormat().writeImageToStream (image, png);
        return png.getMemoryBlock();
    }

    int run (const juce::File& folder, bool checkOnly)
    {
        int problems = 0;
        std::set<juce::String> names;

        for (const auto& entry : imageCatalogue())
        {
            names.insert (juce::String (entry.name) + ".png");
            const auto file = folder.getChildFile (juce::String (entry.name) + ".png");
            const auto png = renderPng (entry);

            juce::MemoryBlock existing;
            const bool same = file.loadFileAsData (existing) && existing == png;

            if (same)
                continue;

            if (checkOnly)
            {
                std::cerr << file.getFullPathName() << (file.existsAsFile() ? ": differs from the painter's output\n"
                                                                             : ": missing\n");
                ++problems;
            }
            else if (! file.replaceWithData (png.getData(), png.getSize()))
            {
                std::cerr << file.getFullPathName() << ": cannot write\n";
                ++problems;
            }
            else
            {
                std::cout << "wrote " << file.getFullPathName() << " (" << png.getSize() << " bytes)\n";
            }
        }

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.png"))
        {
            if (names.count (file.getFileName()) == 0)
            {
                std::cerr << file.getFullPathName() << ": not drawn by velkor_imagegen\n";
                ++problems;
            }
        }

        return problems == 0 ? 0 : 1;
    }
}

int main (int argc, char** argv)
{
    const bool checkOnly = argc == 3 && juce::String (argv[1]) == "--check";

    if (! (argc == 2 || checkOnly))
    {
        std::cerr << "usage: velkor_imagegen [--check] <images folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[argc - 1]);

    if (! folder.isDirectory())
    {
        std::cerr << folder.getFullPathName() << ": not a folder\n";
        return 2;
    }

    // Owns JUCE's shared objects (the typeface cache among them) and deletes them at the end.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return run (folder, checkOnly);
}
