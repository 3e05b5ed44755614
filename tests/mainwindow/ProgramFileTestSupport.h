// Programs, dumps and files for the file dialog and program command tests, built here on
// their own rather than with the code under test.
#pragma once

#include "engine/StateTestSupport.h"
#include "mainwindow/ScriptedFileDialogs.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace ProgramFiles
{
    using Bytes = std::vector<juce::uint8>;
    using Image = std::array<juce::uint8, 256>;

    /** 256 bytes in groups of seven plus four: a flag byte with bit k = bit 7 of byte k of
        the group, then the bytes without their bit 7.
    */
    inline Bytes referencePack (const Image& image)
    {
        Bytes packed;

        for (size_t start = 0; start < image.size(); start += 7)
        {
            const size_t count = std::min ((size_t) 7, image.size() - start);
            juce::uint8 flags = 0;

            for (size_t k = 0; k < count; ++k)
                if (image[start + k] >= 128)
                    flags = (juce::uint8) (flags + (1 << k));

            packed.push_back (flags);

            for (size_t k = 0; k < count; ++k)
                packed.push_back ((juce::uint8) (image[start + k] & 127));
        }

        return packed;
    }

    inline Bytes editBufferDump (const Image& image)
    {
        Bytes dump { 0xF0, 0x01, 0x27, 0x03 };
        const auto packed = referencePack (image);
        dump.insert (dump.end(), packed.begin(), packed.end());
        dump.push_back (0xF7);
        return dump;
    }

    inline Bytes programDump (int bank, int program, const Image& image)
    {
        Bytes dump { 0xF0, 0x01, 0x27, 0x02, (juce::uint8) bank, (juce::uint8) program };
        const auto packed = referencePack (image);
        dump.insert (dump.end(), packed.begin(), packed.end());
        dump.push_back (0xF7);
        return dump;
    }

    inline Image randomImage (juce::Random& random)
    {
        Image image;

        for (auto& b : image)
            b = (juce::uint8) random.nextInt (256);

        return image;
    }

    /** A program whose bytes tell it apart, named as given. */
    inline Image namedImage (int seed, const juce::String& name)
    {
        Image image;

        for (size_t i = 0; i < image.size(); ++i)
            image[i] = (juce::uint8) ((i * 13 + (size_t) seed * 31) & 0xFF);

        ProgramImage::writeName (image.data(), image.size(), name);
        return image;
    }

    inline Image toImage (const juce::Array<juce::uint8>& bytes)
    {
        Image image {};
        EXPECT_EQ (bytes.size(), 256);
        std::copy_n (bytes.begin(), std::min (bytes.size(), 256), image.begin());
        return image;
    }

    inline Bytes concat (std::initializer_list<Bytes> parts)
    {
        Bytes all;

        for (const auto& part : parts)
            all.insert (all.end(), part.begin(), part.end());

        return all;
    }

    /** A message of that many bytes: F0, filler, F7. */
    inline Bytes sysexOfLength (size_t size)
    {
        Bytes message (size, 0x11);
        message.front() = 0xF0;
        message.back() = 0xF7;
        return message;
    }

    inline Bytes text (const std::string& s)        { return Bytes (s.begin(), s.end()); }

    inline Bytes fileBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        const auto* p = static_cast<const juce::uint8*> (data.getData());
        return Bytes (p, p + data.getSize());
    }

    inline void writeBytes (const juce::File& file, const Bytes& bytes)
    {
        file.deleteFile();
        ASSERT_TRUE (file.create().wasOk());

        if (! bytes.empty())
        {
            ASSERT_TRUE (file.appendData (bytes.data(), bytes.size()));
        }
    }

    /** A file of exactly size bytes (zeros, kept sparse) that begins with the bytes given. */
    inline void writePadded (const juce::File& file, const Bytes& start, size_t size)
    {
        writeBytes (file, start);
        std::filesystem::resize_file (file.getFullPathName().toStdString(), size);
        ASSERT_EQ (file.getSize(), (juce::int64) size);
    }
}
