// The plug-in state the host stores: the preset bank block and the single preset block.
#include "adapter/ProcessorTestSupport.h"

#include "core/adapter/PluginState.h"

namespace
{
std::string bytesOf (const juce::MemoryBlock& block, size_t from, size_t length)
{
    return std::string (static_cast<const char*> (block.getData()) + from, length);
}

std::string bytesOf (const juce::Array<juce::uint8>& image)
{
    return std::string (reinterpret_cast<const char*> (image.begin()), (size_t) image.size());
}

// A block of exactly the given bytes on the heap, so that a read past its end is caught.
std::unique_ptr<juce::uint8[]> exactCopy (const juce::MemoryBlock& block, size_t size)
{
    std::unique_ptr<juce::uint8[]> copy (new juce::uint8[juce::jmax ((size_t) 1, size)]);
    std::memcpy (copy.get(), block.getData(), juce::jmin (size, block.getSize()));
    return copy;
}

juce::Array<juce::uint8> markedImage (int mark)
{
    juce::Array<juce::uint8> image;

    for (int i = 0; i < ProgramImage::size; ++i)
        image.add ((juce::uint8) ((i + mark) & 0x7f));

    return image;
}
} // namespace

class PluginState : public ProcessorTest
{
protected:
    /** A bank state whose slot s holds markedImage (s + mark). */
    juce::MemoryBlock makeBankState (int mark)
    {
        juce::MemoryBlock block;
        VelkorAudioProcessor::appendStringBytes (VelkorAudioProcessor::getBankHeader(), block);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
        {
            const auto image = markedImage (s + mark);
            block.append (image.begin(), (size_t) image.size());
        }

        block.append (markedImage (200).begin(), ProgramImage::size);
        const juce::uint8 slot = 9;
        block.append (&slot, 1);
        return block;
    }
};

TEST_F (PluginState, Headers)
{
    EXPECT_EQ (VelkorAudioProcessor::getSinglePresetHeader(), "MophoPluginSettingsVersion100");
    EXPECT_EQ (VelkorAudioProcessor::getBankHeader(), "MophoPluginBankVersion100");

    juce::MemoryBlock block ("ab", 2);
    VelkorAudioProcessor::appendStringBytes (juce::String::fromUTF8 ("X\xc3\xa9"), block);
    EXPECT_EQ (bytesOf (block, 0, block.getSize()), "abX\xe9");
}

TEST_F (PluginState, AFreshInstanceSavesItsEditBufferAsSlotZero)
{
    auto p = makeProcessor();
    auto& bank = *p->getMidiCntrState().pluginBank;
    bank.setEditBufferByte (0, 42);
    const auto oldSlotZero = bank.getProgram (0);
    ASSERT_NE (oldSlotZero, bank.getEditBuffer());

    juce::MemoryBlock state;
    p->getStateInformation (state);

    ASSERT_EQ (state.getSize(), (size_t) PluginBankState::size);
    EXPECT_EQ (bytesOf (state, 0, 25), "MophoPluginBankVersion100");
    EXPECT_EQ (bytesOf (state, 25, 256), bytesOf (oldSlotZero));            // written before the store
    EXPECT_EQ (bytesOf (state, 32793, 256), bytesOf (bank.getEditBuffer()));
    EXPECT_EQ (state[33049], 0);
    EXPECT_EQ (p->getMidiCntrState().currentPluginProgram, 0);
    EXPECT_EQ (bank.getProgram (0), bank.getEditBuffer());
}

TEST_F (PluginState, TheCurrentProgramIsItsSlotAsStored)
{
    auto p = makeProcessor();
    auto& bank = *p->getMidiCntrState().pluginBank;
    bank.setProgram (5, markedImage (5));
    p->setCurrentProgram (5);
    bank.setEditBufferByte (0, 99);                 // an edit not stored into the slot

    juce::MemoryBlock state;
    p->getStateInformation (state);

    ASSERT_EQ (state.getSize(), (size_t) PluginBankState::size);
    EXPECT_EQ (bytesOf (state, 32793, 256), bytesOf (state, 25 + 1280, 256));
    EXPECT_EQ (bytesOf (state, 32793, 256), bytesOf (markedImage (5)));
    EXPECT_EQ (state[33049], 5);
    EXPECT_EQ (bank.getProgram (5), markedImage (5));
}

TEST_F (PluginState, RestoringTakesTheProgramsAndLeavesTheEditBufferAndSlot)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    p->setCurrentProgram (3);
    state.setEditBufferByte (1, 77);
    const auto editBuffer = state.pluginBank->getEditBuffer();
    eventKinds (state);

    const auto block = makeBankState (1);
    p->setStateInformation (block.getData(), (int) block.getSize());

    for (int s = 0; s < Bank_Program::numSlots; ++s)
        ASSERT_EQ (state.pluginBank->getProgram (s), markedImage (s + 1)) << s;

    EXPECT_EQ (state.currentPluginProgram, 3);
    EXPECT_EQ (state.pluginBank->getEditBuffer(), editBuffer);
    EXPECT_TRUE (eventKinds (state).empty());
}

TEST_F (PluginState, SavedStateRestoresIntoAFreshInstance)
{
    juce::MemoryBlock saved;

    {
        auto p = makeProcessor();
        p->getMidiCntrState().pluginBank->setProgram (17, markedImage (17));
        p->changeProgramName (17, "Restored");
        p->getStateInformation (saved);
    }

    auto fresh = makeProcessor();
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock again;
    fresh->getStateInformation (again);
    EXPECT_EQ (bytesOf (again, 0, 32793), bytesOf (saved, 0, 32793));
    EXPECT_EQ (fresh->getProgramName (17), "Restored        ");
}

TEST_F (PluginState, BlocksThatAreNotOursChangeNothing)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();

    auto foreign = makeBankState (1);
    foreign[3] = 'X';
    juce::MemoryBlock single;
    p->getCurrentProgramStateInformation (single);
    const auto before = state.pluginBank->getBankData();

    p->setStateInformation (foreign.getData(), (int) foreign.getSize());
    p->setStateInformation (single.getData(), (int) single.getSize());
    p->setStateInformation (nullptr, 33050);
    p->setStateInformation ("", 0);

    EXPECT_EQ (state.pluginBank->getBankData(), before);
}

TEST_F (PluginState, AShortBankStateTakesTheWholeSlotsItHolds)
{
    const auto block = makeBankState (1);

    struct Case { size_t size; int slotsTaken; };
    const Case cases[] = { { 24, 0 }, { 25, 0 }, { 25 + 255, 0 }, { 25 + 256, 1 },
                           { 25 + 3 * 256 + 100, 3 }, { 32793, 128 }, { 33049, 128 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        auto p = makeProcessor();
        auto& bank = *p->getMidiCntrState().pluginBank;
        const auto untouched = bank.getProgram (0);

        const auto data = exactCopy (block, c.size);
        p->setStateInformation (data.get(), (int) c.size);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
            ASSERT_EQ (bank.getProgram (s), s < c.slotsTaken ? markedImage (s + 1) : untouched) << s;
    }
}

TEST_F (PluginState, ASinglePresetHoldsTheEditBufferOfTheCurrentSlot)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    state.setEditBufferByte (2, 55);

    juce::MemoryBlock preset ("xy", 2);
    p->getCurrentProgramStateInformation (preset);

    ASSERT_EQ (preset.getSize(), 2u + 285u);
    EXPECT_EQ (bytesOf (preset, 2, 29), "MophoPluginSettingsVersion100");
    EXPECT_EQ (bytesOf (preset, 31, 256), bytesOf (state.pluginBank->getEditBuffer()));
    EXPECT_EQ (state.currentPluginProgram, 0);
    EXPECT_EQ (state.pluginBank->getProgram (0), state.pluginBank->getEditBuffer());
}

TEST_F (PluginState, ASinglePresetBecomesTheCurrentSlotAndTheEditBuffer)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    eventKinds (state);

    juce::MemoryBlock preset;
    VelkorAudioProcessor::appendStringBytes (VelkorAudioProcessor::getSinglePresetHeader(), preset);
    preset.append (markedImage (9).begin(), ProgramImage::size);

    p->setCurrentProgramStateInformation (preset.getData(), (int) preset.getSize());

    EXPECT_EQ (state.currentPluginProgram, 0);
    EXPECT_EQ (state.pluginBank->getProgram (0), markedImage (9));
    EXPECT_EQ (state.pluginBank->getEditBuffer(), markedImage (9));
    EXPECT_EQ (eventKinds (state), std::vector<int> { EditBufferLoaded });

    // Too short, or not a preset of ours: nothing changes.
    p->setCurrentProgram (4);
    const auto before = state.pluginBank->getBankData();
    eventKinds (state);

    const auto shortPreset = exactCopy (preset, 284);
    p->setCurrentProgramStateInformation (shortPreset.get(), 284);
    auto foreign = preset;
    foreign[0] = 'm';
    p->setCurrentProgramStateInformation (foreign.getData(), (int) foreign.getSize());
    const auto bank = makeBankState (0);
    p->setCurrentProgramStateInformation (bank.getData(), (int) bank.getSize());

    EXPECT_EQ (state.pluginBank->getBankData(), before);
    EXPECT_TRUE (eventKinds (state).empty());
}
