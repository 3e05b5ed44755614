// The three factory banks compiled into the plug-in.
#include "model/FactoryBanks.h"

#include <VelkorFactory.h>

// The build stops if the compiled resource size differs from blockSize, so every bankOffset read
// stays inside it.
static_assert (VelkorFactory::FactoryBanks_binSize == FactoryBanks::blockSize,
               "src/resources/factory/FactoryBanks.bin must hold the three banks and both markers");
// sizeof counts the terminating NUL, hence markerSize + 1.
static_assert (sizeof (FactoryBanks::startMarker) == FactoryBanks::markerSize + 1
                && sizeof (FactoryBanks::endMarker) == FactoryBanks::markerSize + 1,
               "markers are 13 characters");

const juce::uint8* factoryBankData() noexcept
{
    return reinterpret_cast<const juce::uint8*> (VelkorFactory::FactoryBanks_bin);
}

const juce::uint8* FactoryBanks::getBank (int n) noexcept
{
    // Any n outside 0..2 gives nullptr. Bank 1, for example, starts markerSize + bankSize bytes
    // into the block.
    if (n < 0 || n >= numBanks)
        return nullptr;

    return factoryBankData() + bankOffset (n);
}
