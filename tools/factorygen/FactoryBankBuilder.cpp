// Building the three factory banks from the recipes.
#include "FactoryBankBuilder.h"

#include "Recipes.h"

#include "model/FactoryBanks.h"

#include <map>
#include <set>
#include <stdexcept>

namespace
{
    // One run of consecutive slots in a bank plan: count programs of the named archetype, placed
    // in the order the sections are listed, so the order of the sections fixes the slot of every
    // program.
    struct Section
    {
        const char* archetype;
        int count;
    };

    // Bank A holds the everyday sounds, bank B sounds that move (sequences, arpeggios,
    // evolving pads), bank C drums, effects and textures with a second set of basics.
    const std::vector<Section> bankPlans[FactoryBanks::numBanks] =
    {
        {
            { "softBass", 8 }, { "sawBass", 8 }, { "acidBass", 6 }, { "subBass", 4 }, { "pluckBass", 6 },
            { "softLead", 8 }, { "brightLead", 8 }, { "resLead", 6 }, { "fifthLead", 4 }, { "syncLead", 6 },
            { "warmPad", 8 }, { "sweepPad", 6 }, { "strings", 6 },
            { "keys", 8 }, { "organ", 6 }, { "brass", 10 }, { "bells", 6 }, { "instruments", 6 },
            { "sequence", 4 }, { "arpeggio", 4 },
        },
        {
            { "sequence", 28 }, { "arpeggio", 20 },
            { "evolvingPad", 10 }, { "voxPad", 8 }, { "motion", 14 },
            { "syncBass", 8 }, { "growlBass", 8 }, { "syncLead", 6 }, { "harmonics", 8 },
            { "synthStab", 10 }, { "percussion", 8 },
        },
        {
            { "percussion", 24 }, { "soundFx", 24 }, { "noise", 12 },
            { "subBass", 6 }, { "acidBass", 8 }, { "sawBass", 6 }, { "pluckBass", 6 },
            { "brightLead", 6 }, { "softLead", 6 }, { "whistleLead", 4 },
            { "instruments", 8 }, { "keys", 6 }, { "brass", 6 }, { "strings", 6 },
        },
    };

    // Each program's generator is seeded with this value plus bank * 128 + slot, so the draws of a
    // program depend only on its position and not on how many draws the programs before it made.
    constexpr std::uint64_t baseSeed = 0x76656C6B6F72ull;

    /** Hands out names "Descriptor Noun" of at most 16 characters, each one once. */
    class Namer
    {
    public:
        // Returns the first candidate that fits the name length and has not been handed out
        // before, trying the descriptor pools in turn. Each tryDescriptor call asks rng for a
        // start position even when it fails, so the names that come out also depend on how many
        // candidates were rejected.
        std::string name (Rng& rng, const Archetype& archetype, const Words& words)
        {
            const auto& nouns = words.nouns.empty() ? archetype.nouns : words.nouns;
            // Descriptors are remembered per archetype and first noun, so variants that bring
            // their own nouns keep separate histories: the tines variant of keys counts under
            // keys/E-Piano and its reed piano under keys/Reed Piano.
            auto& usedDescriptors = descriptorsUsed[archetype.id + "/" + nouns.front()];

            // First the words that describe this very program, then the archetype's words
            // that its programs of this kind have not used yet, then anything left.
            for (const auto& descriptor : words.descriptors)
                if (usedDescriptors.count (descriptor) == 0)
                    if (auto n = tryDescriptor (rng, descriptor, nouns); ! n.empty())
                        return accept (n, descriptor, usedDescriptors);

            std::vector<std::string> fresh;

            for (const auto& descriptor : archetype.descriptors)
                if (usedDescriptors.count (descriptor) == 0)
                    fresh.push_back (descriptor);

            // The last two pools ignore the per-kind history, and only the global set of used
            // names limits them, so the throw below is reached only when every pairing is taken or
            // too long.
            for (const auto* pool : std::initializer_list<const std::vector<std::string>*> { &fresh, &words.descriptors,
                                                                                     &archetype.descriptors })
            {
                if (pool->empty())
                    continue;

                const auto start = (size_t) rng.between (0, (int) pool->size() - 1);

                for (size_t i = 0; i < pool->size(); ++i)
                {
                    const auto& descriptor = (*pool)[(start + i) % pool->size()];

                    if (auto n = tryDescriptor (rng, descriptor, nouns); ! n.empty())
                        return accept (n, descriptor, usedDescriptors);
                }
            }

            throw std::runtime_error ("no unused name left for " + archetype.id);
        }

    private:
        std::string tryDescriptor (Rng& rng, const std::string& descriptor, const std::vector<std::string>& nouns)
        {
            const auto start = (size_t) rng.between (0, (int) nouns.size() - 1);

            for (size_t i = 0; i < nouns.size(); ++i)
            {
                auto candidate = descriptor + " " + nouns[(start + i) % nouns.size()];

                // Names longer than ProgramImage::nameLength are passed over, not shortened. At 16
                // characters "Seismic Subsonic" (16) fits and "Basement Low Sine" (17) does not.
                if (candidate.size() <= (size_t) ProgramImage::nameLength && used.count (candidate) == 0)
                    return candidate;
            }

            // An empty string tells the caller that no noun is left for this descriptor. A real
            // name is never empty because it always holds a space.
            return {};
        }

        std::string accept (const std::string& name, const std::string& descriptor, std::set<std::string>& usedDescriptors)
        {
            used.insert (name);
            usedDescriptors.insert (descriptor);
            return name;
        }

        std::set<std::string> used;
        std::map<std::string, std::set<std::string>> descriptorsUsed;
    };

    const Archetype& findArchetype (const std::string& id)
    {
        for (const auto& archetype : getArchetypes())
            if (archetype.id == id)
                return archetype;

        throw std::runtime_error ("unknown archetype " + id);
    }

    /** Whether the instance-th program of an archetype with total programs carries the
        category; the labelled ones are spread evenly over the archetype's programs.
    */
    bool isLabelled (int instance, int labelled, int total)
    {
        // Example: 2 labelled out of a total of 16 gives (instance * 2) % 16, which is below 2
        // only for instances 0 and 8, so the two labelled programs sit half the run apart.
        return (instance * labelled) % total < labelled;
    }
}

std::vector<juce::uint8> buildFactoryBanks (std::vector<FactoryProgramInfo>* listing)
{
    ParameterTables tables;
    tables.build();

    // totals must be complete for all three banks before any program is built, because isLabelled
    // spreads the labels over the whole run of an archetype; "sequence" totals 4 in A plus 28 in
    // B, so 32.
    std::map<std::string, int> totals, instances;

    for (const auto& plan : bankPlans)
    {
        int size = 0;

        for (const auto& section : plan)
        {
            // Called here only to throw on an unknown archetype id before any bytes are produced.
            findArchetype (section.archetype);
            totals[section.archetype] += section.count;
            size += section.count;
        }

        if (size != FactoryBanks::bankSize / ProgramImage::size)
            throw std::runtime_error ("a bank plan does not hold 128 programs");
    }

    // The block starts as a copy of the start marker. Programs are then appended bank by bank and
    // slot by slot, and the end marker closes the block.
    std::vector<juce::uint8> block (FactoryBanks::startMarker, FactoryBanks::startMarker + FactoryBanks::markerSize);
    block.reserve ((size_t) FactoryBanks::blockSize);
    Namer namer;

    for (int bank = 0; bank < FactoryBanks::numBanks; ++bank)
    {
        int slot = 0;

        for (const auto& section : bankPlans[bank])
        {
            const auto& archetype = findArchetype (section.archetype);

            for (int k = 0; k < section.count; ++k, ++slot)
            {
                Rng rng (baseSeed + (std::uint64_t) (bank * 128 + slot));
                Patch patch (tables, rng);
                Words words;
                // instances keeps counting across banks, so the sawBass programs of bank C
                // continue at instance 8 after the eight in bank A, and recipes that switch on
                // instance % n keep cycling.
                const int instance = instances[archetype.id]++;

                archetype.build (patch, words, instance);

                // Naming runs after the recipe on the same generator, and the Namer's history
                // spans all banks, so a different name for one program can change the names chosen
                // for later ones.
                const auto name = namer.name (rng, archetype, words);
                ProgramImage::writeName (patch.image.data(), patch.image.size(), juce::String (name));

                // The category byte is written after the recipe and the name, so it replaces
                // whatever a recipe left at categoryIndex: archetype.category for labelled
                // programs and 0 for the rest.
                const int category = isLabelled (instance, archetype.labelled, totals[archetype.id])
                                         ? archetype.category : 0;
                patch.image[(size_t) ProgramImage::categoryIndex] = (juce::uint8) category;

                block.insert (block.end(), patch.image.begin(), patch.image.end());

                if (listing != nullptr)
                    listing->push_back ({ bank, slot, archetype.id, name, category });
            }
        }
    }

    block.insert (block.end(), FactoryBanks::endMarker, FactoryBanks::endMarker + FactoryBanks::markerSize);
    jassert (block.size() == (size_t) FactoryBanks::blockSize);
    return block;
}
