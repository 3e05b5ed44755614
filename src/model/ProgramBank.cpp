// What every bank offers on top of the calls each implements: whole images, names.
#include "model/ProgramBank.h"

#include "model/ProgramImage.h"

#include <array>

namespace
{
using Image = std::array<juce::uint8, ProgramImage::size>;
} // namespace

// The image starts zeroed and holds 256 bytes, so the returned array is always 256 bytes long,
// whatever part of it copyEditBuffer fills.
juce::Array<juce::uint8> ProgramBank::getEditBuffer() const
{
    Image image {};
    copyEditBuffer (image.data(), image.size());
    return juce::Array<juce::uint8> (image.data(), (int) image.size());
}

juce::String ProgramBank::getEditBufferName() const
{
    Image image {};
    copyEditBuffer (image.data(), image.size());
    return ProgramImage::readName (image.data(), image.size());
}

juce::String ProgramBank::getProgramName (int slot) const
{
    // A slot outside 0..127 returns an empty name without calling copyProgram, so copyProgram
    // never sees such a slot from here.
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return {};

    Image image {};
    copyProgram (slot, image.data(), image.size());
    return ProgramImage::readName (image.data(), image.size());
}

juce::Array<juce::uint8> ProgramBank::getProgram (int slot) const
{
    // Same slot check as getProgramName: an out-of-range slot gives an empty array, not 256 zero
    // bytes.
    if (! juce::isPositiveAndBelow (slot, numSlots))
        return {};

    Image image {};
    copyProgram (slot, image.data(), image.size());
    return juce::Array<juce::uint8> (image.data(), (int) image.size());
}
