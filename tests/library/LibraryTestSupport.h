// Shared set-up for the program library tests: records, a recording listener, a folder of
// their own and a held mouse button.
#pragma once

#include "library/QevFile.h"
#include "widgets/WidgetTestSupport.h"

#include <array>

namespace LibraryTest
{
    using Record = std::array<juce::uint8, QevFile::recordSize>;

    /** A record with a name, a category byte and every other byte derived from a seed, so
        records of different seeds differ everywhere.
    */
    inline Record makeRecord (const juce::String& name, int category, int seed = 0)
    {
        Record r {};

        for (size_t i = 0; i < r.size(); ++i)
            r[i] = (juce::uint8) ((i * 7 + (size_t) seed * 13) & 0x7f);

        r[ProgramImage::categoryIndex] = (juce::uint8) category;
        ProgramImage::writeName (r.data(), r.size(), name);
        return r;
    }

    inline juce::MemoryBlock blockOf (std::initializer_list<Record> records)
    {
        juce::MemoryBlock block;

        for (const auto& r : records)
            block.append (r.data(), r.size());

        return block;
    }

    inline Record recordOf (const juce::MemoryBlock& block, int index)
    {
        Record r {};
        std::memcpy (r.data(), static_cast<const juce::uint8*> (block.getData()) + (size_t) index * r.size(), r.size());
        return r;
    }

    /** The records of a block by their names, which read well in a failure. */
    inline juce::StringArray namesOf (const juce::MemoryBlock& block)
    {
        juce::StringArray names;

        for (int i = 0; i < (int) (block.getSize() / QevFile::recordSize); ++i)
            names.add (QevFile::recordDisplayName (block, i).trimEnd());

        return names;
    }

    /** The category byte of each record of a block, in order. */
    inline std::vector<int> categoriesOf (const juce::MemoryBlock& block)
    {
        std::vector<int> result;

        for (size_t i = 0; i + QevFile::recordSize <= block.getSize(); i += QevFile::recordSize)
            result.push_back (static_cast<const juce::uint8*> (block.getData())[i + ProgramImage::categoryIndex]);

        return result;
    }

    /** Writes what a QevFile reports, one text per notification: "selected 4", "rebuilt", "double". */
    struct ListRecorder : public QevFileListener
    {
        void rowSelected (int record) override    { log.add ("selected " + juce::String (record)); }
        void listRebuilt() override               { log.add ("rebuilt"); }
        void listDoubleClicked() override         { log.add ("double"); }

        juce::StringArray take()    { return std::exchange (log, {}); }

        juce::StringArray log;
    };

    class TempFolder
    {
    public:
        TempFolder()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("velkor-library-test-" + juce::Uuid().toString()))
        {
            root.createDirectory();
        }

        ~TempFolder()   { root.deleteRecursively(); }

        const juce::File root;
    };

    /** A mouse button counts as held while this lives, as it does between a real press and
        its release.
    */
    struct HeldMouseButton
    {
        HeldMouseButton()   { juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
        ~HeldMouseButton()  { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }
    };
}
