// The plug-in state the host stores: the preset bank block and the single preset block.
#include "adapter/ProcessorTestSupport.h"

#include "core/adapter/PluginState.h"

#include <functional>

using Report = HostRecorder::Report;

namespace
{
// The bytes of a block from an offset, as a string, for comparisons whose failure messages show
// the bytes.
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
    // At least one byte is allocated, so a size of zero still gives a pointer; only as many bytes
    // as the block holds are copied.
    std::unique_ptr<juce::uint8[]> copy (new juce::uint8[juce::jmax ((size_t) 1, size)]);
    std::memcpy (copy.get(), block.getData(), juce::jmin (size, block.getSize()));
    return copy;
}

juce::Array<juce::uint8> markedImage (int mark)
{
    juce::Array<juce::uint8> image;

    // Each byte is (i + mark) masked to 7 bits, so it stays within 0..127, and images with
    // different marks differ at every position; mark 5 gives 5, 6, ... 127, 0, 1, and so on.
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
        // The layout of a bank state: the header, then all slots in order, then the edit buffer,
        // then one byte with the current slot. With a 25-byte header and 128 slots of 256 bytes
        // the edit buffer starts at 32793, the slot byte is at 33049 and the block is 33050 bytes
        // long.
        VelkorAudioProcessor::appendStringBytes (VelkorAudioProcessor::getBankHeader(), block);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
        {
            const auto image = markedImage (s + mark);
            block.append (image.begin(), (size_t) image.size());
        }

        // Mark 200 makes the edit buffer differ from every slot, whose marks run from mark up to
        // mark + 127.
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
    // Bytes are appended after what the block holds, and the é of the UTF-8 input is stored as the
    // single byte 0xe9.
    VelkorAudioProcessor::appendStringBytes (juce::String::fromUTF8 ("X\xc3\xa9"), block);
    EXPECT_EQ (bytesOf (block, 0, block.getSize()), "abX\xe9");
}

TEST_F (PluginState, AFreshInstanceSavesItsEditBufferAsSlotZero)
{
    auto p = makeProcessor();
    auto& bank = p->getMidiCntrState().bankStore().pluginBank();
    bank.setEditBufferByte (0, 42);
    ASSERT_NE (bank.getProgram (0), bank.getEditBuffer());

    juce::MemoryBlock state;
    p->getStateInformation (state);

    // The state is the bank state followed by the host values.
    ASSERT_EQ (state.getSize(), (size_t) (PluginBankState::size + HostValuesState::size));
    EXPECT_EQ (bytesOf (state, 0, 25), "MophoPluginBankVersion100");
    // Slot 0 in the saved state already holds the edited buffer, although the bank's own slot 0
    // differed from it before saving.
    EXPECT_EQ (bytesOf (state, 25, 256), bytesOf (bank.getEditBuffer()));     // stored before it is written
    EXPECT_EQ (bytesOf (state, 32793, 256), bytesOf (bank.getEditBuffer()));
    // The current slot byte, at 25 + 128 × 256 + 256 = 33049.
    EXPECT_EQ (state[33049], 0);
    EXPECT_EQ (p->getMidiCntrState().bankStore().getCurrentPluginProgram(), 0);
    // Saving also writes the edit buffer into the bank's current slot.
    EXPECT_EQ (bank.getProgram (0), bank.getEditBuffer());
}

TEST_F (PluginState, TheEditedSoundIsStoredIntoTheCurrentSlotAndSaved)
{
    auto p = makeProcessor();
    auto& bank = p->getMidiCntrState().bankStore().pluginBank();
    bank.setProgram (5, markedImage (5));
    p->setCurrentProgram (5);
    // Changes byte 0 of the edit buffer to 99 after slot 5 was chosen, so the slot and the edit
    // buffer differ until the state is saved.
    p->setParameterFromEditor (0, 99, true, true);      // an edit made since the slot was chosen

    juce::MemoryBlock state;
    p->getStateInformation (state);

    auto edited = markedImage (5);
    edited.set (0, 99);

    EXPECT_EQ (bytesOf (state, 32793, 256), bytesOf (edited));
    // Slot 5 starts at 25 + 5 × 256 = 1305.
    EXPECT_EQ (bytesOf (state, 25 + 1280, 256), bytesOf (edited));
    EXPECT_EQ (state[33049], 5);
    EXPECT_EQ (bank.getProgram (5), edited);
    EXPECT_EQ (bank.getEditBuffer(), edited);
}

TEST_F (PluginState, RestoringTakesTheProgramsTheEditedSoundAndItsSlot)
{
    struct Case { const char* label; int slotByte; int slotAfter; };
    // Slot bytes above 127 name no slot, so the current program stays at 3, the one chosen before
    // loading.
    const Case cases[] = { { "slot 9", 9, 9 }, { "slot 0", 0, 0 }, { "slot 127", 127, 127 },
                           { "slot 128: kept", 128, 3 }, { "slot 255: kept", 255, 3 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto p = makeProcessor();
        auto& state = p->getMidiCntrState();
        p->setCurrentProgram (3);
        // Changes the edit buffer, and the events that follow are drained, so the restore must
        // replace it and the events checked are the restore's only.
        state.bankStore().setEditBufferByte (1, 77);
        eventKinds (state);

        auto block = makeBankState (1);
        block[PluginBankState::currentSlotOffset] = (char) c.slotByte;
        p->setStateInformation (block.getData(), (int) block.getSize());

        for (int s = 0; s < Bank_Program::numSlots; ++s)
            ASSERT_EQ (state.bankStore().pluginBank().getProgram (s), markedImage (s + 1)) << s;

        EXPECT_EQ (state.bankStore().pluginBank().getEditBuffer(), markedImage (200));
        EXPECT_EQ (state.bankStore().getCurrentPluginProgram(), c.slotAfter);
        // A restore reports the loaded edit buffer, then the program change to the host, and
        // nothing else.
        EXPECT_EQ (eventKinds (state), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded, StateEventKind::hostProgramChanged }));
        EXPECT_TRUE (sentMessages().empty()) << "the synth hears nothing of a restored state";
    }
}

TEST_F (PluginState, SavedStateRestoresIntoAFreshInstance)
{
    juce::MemoryBlock saved;

    // The sound being edited, its slot, and the values a host automates that are no part of
    // a program: each comes back, and the synth hears nothing of it.
    struct HostValue { int index; int value; };
    // Indices from 184 on lie beyond the program's parameters; index 441 holds 8200, so its scale
    // exceeds 127.
    const HostValue hostValues[] = { { 184, 77 }, { 185, 3 }, { 186, 64 }, { 192, 20 }, { 217, 2 },
                                     { 312, 127 }, { 313, 5 }, { 440, 126 }, { 441, 8200 }, { 442, 99 } };

    {
        auto p = makeProcessor();

        // PROGRAM loads a program of the synth's bank: the sound is chosen after it.
        for (const auto& h : hostValues)
            setHostValue (*p, h.index, (float) h.value / (float) p->getParameterScale (h.index));

        p->getMidiCntrState().bankStore().pluginBank().setProgram (17, markedImage (17));
        p->changeProgramName (17, "Restored");
        // Edits byte 20 after the slot's name was set, so the restored edit buffer must carry
        // both.
        p->setParameterFromEditor (20, 33, true, true);
        p->getStateInformation (saved);
    }

    auto fresh = makeProcessor();
    auto& state = fresh->getMidiCntrState();
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (fresh->getCurrentProgram(), 17);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferName(), "Restored        ");
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (20), 33);
    // The name given, 8 characters, comes back padded with spaces to 16.
    EXPECT_EQ (fresh->getProgramName (17), "Restored        ");

    for (const auto& h : hostValues)
        EXPECT_EQ (fresh->getHostParameters().getStoredValue (h.index), h.value) << h.index;

    EXPECT_EQ (state.bankStore().getCurrentLocation().bank, 2);
    EXPECT_TRUE (sentMessages().empty());

    juce::MemoryBlock again;
    fresh->getStateInformation (again);
    // Saving the restored instance gives the same bytes, so nothing is lost or added in the round
    // trip.
    EXPECT_EQ (again, saved);
}

TEST_F (PluginState, ABlockOfTheDocumentedSizeLoadsAndLeavesTheHostValues)
{
    // A preset bank file, or a project saved before the host values were appended.
    auto p = makeProcessor();
    setHostValue (*p, 192, 50.0f / 127.0f);
    const auto block = makeBankState (2);
    // A bank state alone, with no host values after it.
    ASSERT_EQ (block.getSize(), (size_t) PluginBankState::size);

    p->setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (p->getMidiCntrState().bankStore().pluginBank().getProgram (0), markedImage (2));
    EXPECT_EQ (p->getMidiCntrState().bankStore().pluginBank().getEditBuffer(), markedImage (200));
    // The host value set before loading stays as it was when the block holds no host values.
    EXPECT_EQ (p->getHostParameters().getStoredValue (192), 50);
}

TEST_F (PluginState, HostValuesAreTakenAsFarAsTheyGoAndWithinTheirRanges)
{
    auto source = makeProcessor();
    juce::MemoryBlock saved;
    setHostValue (*source, 184, 10.0f / 127.0f);
    setHostValue (*source, 185, 11.0f / 127.0f);
    setHostValue (*source, 186, 12.0f / 127.0f);
    source->getStateInformation (saved);

    // Host values start at index 184 and take two bytes each from the values offset.
    const auto valueAt = [] (int index) { return HostValuesState::valuesOffset + 2 * (index - 184); };

    struct Case { const char* label; std::function<void (juce::MemoryBlock&)> damage; std::vector<int> expected; };
    // A value whose two bytes are not all in the block reads as 0; a count of one takes only the
    // first value; 0xffff is clamped to 127; a wrong tag in the first byte of the host values part
    // takes none of them.
    const Case cases[] = {
        { "whole",                  [] (juce::MemoryBlock&) {},                            { 10, 11, 12 } },
        { "cut after two values",   [&] (juce::MemoryBlock& b) { b.setSize ((size_t) valueAt (186)); },  { 10, 11, 0 } },
        { "cut inside a value",     [&] (juce::MemoryBlock& b) { b.setSize ((size_t) valueAt (185) + 1); }, { 10, 0, 0 } },
        { "count of one",           [] (juce::MemoryBlock& b) { b[HostValuesState::countOffset] = 1; b[HostValuesState::countOffset + 1] = 0; }, { 10, 0, 0 } },
        { "values beyond range",    [&] (juce::MemoryBlock& b) { b[valueAt (185)] = (char) 0xff; b[valueAt (185) + 1] = (char) 0xff; }, { 10, 127, 12 } },
        { "another tag",            [] (juce::MemoryBlock& b) { b[HostValuesState::offset] = 'X'; },   { 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto block = saved;
        c.damage (block);

        auto p = makeProcessor();
        // The exact copy makes any read past the shortened block fail under the address sanitizer.
        const auto data = exactCopy (block, block.getSize());
        p->setStateInformation (data.get(), (int) block.getSize());

        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (p->getHostParameters().getStoredValue (184 + k), c.expected[(size_t) k]) << 184 + k;

        // Whatever was damaged, all 443 parameters still report host values within 0..1.
        for (int i = 0; i < 443; ++i)
            ASSERT_TRUE (hostValue (*p, i) >= 0.0f && hostValue (*p, i) <= 1.0f) << i;
    }
}

TEST_F (PluginState, AStateLoadedFromTheEditorTellsTheHostEachChangedValue)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    const auto block = makeBankState (1);
    const auto before = state.bankStore().pluginBank().getEditBuffer();
    HostRecorder host (*p, true);

    p->setStateInformation (block.getData(), (int) block.getSize());

    const auto after = markedImage (200);
    int changed = 0;

    for (int i = 0; i < 184; ++i)
    {
        // A parameter counts as changed when its new value differs from the old edit buffer byte
        // clamped to the parameter's range.
        const bool differs = p->getHostParameters().getValueInRange (i)
                             != juce::jlimit (0, p->getParameterScale (i), (int) before[i]);
        changed += differs ? 1 : 0;

        // Each changed parameter is reported to the host as exactly one gesture: begin, change,
        // end; an unchanged one is not reported.
        EXPECT_EQ (host.count (Report::begin, i), differs ? 1 : 0) << i;
        EXPECT_EQ (host.count (Report::end, i), differs ? 1 : 0) << i;
        EXPECT_EQ (host.count (Report::change, i), differs ? 1 : 0) << i;
    }

    // Makes sure the images differ enough that the counts above were really tested.
    ASSERT_GT (changed, 20);
    EXPECT_TRUE (sentMessages().empty());

    // Nothing more once the host knows.
    host.reports.clear();
    // Once the host was told, a further update finds nothing changed and reports nothing.
    p->updateHostAfterEditBufferChange();
    EXPECT_TRUE (host.reports.empty());
    EXPECT_EQ (state.bankStore().pluginBank().getEditBuffer(), after);
}

TEST_F (PluginState, BlocksThatAreNotOursChangeNothing)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();

    auto foreign = makeBankState (1);
    // A single changed header byte makes the block foreign.
    foreign[3] = 'X';
    juce::MemoryBlock single;
    p->getCurrentProgramStateInformation (single);
    const auto before = state.bankStore().pluginBank().getBankData();

    p->setStateInformation (foreign.getData(), (int) foreign.getSize());
    // A single preset block passed as the whole state is not a bank state and is ignored.
    p->setStateInformation (single.getData(), (int) single.getSize());
    // A null pointer is rejected even with the full size given.
    p->setStateInformation (nullptr, 33050);
    p->setStateInformation ("", 0);

    EXPECT_EQ (state.bankStore().pluginBank().getBankData(), before);
}

TEST_F (PluginState, AShortBankStateTakesTheWholeSlotsItHolds)
{
    const auto block = makeBankState (1);

    struct Case { size_t size; int slotsTaken; bool editBufferTaken; };
    // Only whole 256-byte slots are taken: 280 bytes take none, 281 take slot 0. The edit buffer
    // needs all 33049 bytes, the current slot needs 33050, and a longer block takes nothing more
    // from the bank part.
    const Case cases[] = { { 24, 0, false }, { 25, 0, false }, { 25 + 255, 0, false }, { 25 + 256, 1, false },
                           { 25 + 3 * 256 + 100, 3, false }, { 32793, 128, false }, { 33048, 128, false },
                           { 33049, 128, true }, { 33050, 128, true }, { 33051, 128, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        auto p = makeProcessor();
        auto& bank = p->getMidiCntrState().bankStore().pluginBank();
        p->setCurrentProgram (4);
        const auto untouched = bank.getProgram (0);
        const auto editBuffer = bank.getEditBuffer();

        auto longer = block;
        // One byte more than the bank state, so the case one byte longer has real data to copy.
        longer.append ("\x01", 1);
        const auto data = exactCopy (longer, c.size);
        p->setStateInformation (data.get(), (int) c.size);

        for (int s = 0; s < Bank_Program::numSlots; ++s)
            ASSERT_EQ (bank.getProgram (s), s < c.slotsTaken ? markedImage (s + 1) : untouched) << s;

        EXPECT_EQ (bank.getEditBuffer(), c.editBufferTaken ? markedImage (200) : editBuffer);
        // The current program moves to the stored slot 9 only when the slot byte is in the block.
        EXPECT_EQ (p->getCurrentProgram(), c.size >= 33050 ? 9 : 4);
    }
}

TEST_F (PluginState, ASinglePresetHoldsTheEditBufferOfTheCurrentSlot)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    state.bankStore().setEditBufferByte (2, 55);

    // The preset is appended to what the block already holds.
    juce::MemoryBlock preset ("xy", 2);
    p->getCurrentProgramStateInformation (preset);

    // 285 bytes: the 29-byte header and one 256-byte image.
    ASSERT_EQ (preset.getSize(), 2u + 285u);
    EXPECT_EQ (bytesOf (preset, 2, 29), "MophoPluginSettingsVersion100");
    EXPECT_EQ (bytesOf (preset, 31, 256), bytesOf (state.bankStore().pluginBank().getEditBuffer()));
    EXPECT_EQ (state.bankStore().getCurrentPluginProgram(), 0);
    // As with the bank state, saving writes the edit buffer into the current slot.
    EXPECT_EQ (state.bankStore().pluginBank().getProgram (0), state.bankStore().pluginBank().getEditBuffer());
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

    // A single preset goes into the current slot, here 0, and into the edit buffer.
    EXPECT_EQ (state.bankStore().getCurrentPluginProgram(), 0);
    EXPECT_EQ (state.bankStore().pluginBank().getProgram (0), markedImage (9));
    EXPECT_EQ (state.bankStore().pluginBank().getEditBuffer(), markedImage (9));
    // Only the loaded edit buffer is reported; unlike a bank state, no program change is reported.
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });

    // Too short, or not a preset of ours: nothing changes.
    p->setCurrentProgram (4);
    const auto before = state.bankStore().pluginBank().getBankData();
    eventKinds (state);

    // One byte short of the 285 a preset needs.
    const auto shortPreset = exactCopy (preset, 284);
    p->setCurrentProgramStateInformation (shortPreset.get(), 284);
    auto foreign = preset;
    // The header comparison is case-sensitive, so a lower-case first letter makes the preset
    // foreign.
    foreign[0] = 'm';
    p->setCurrentProgramStateInformation (foreign.getData(), (int) foreign.getSize());
    const auto bank = makeBankState (0);
    // A bank state does not start with the single preset's header, so it is refused here.
    p->setCurrentProgramStateInformation (bank.getData(), (int) bank.getSize());

    EXPECT_EQ (state.bankStore().pluginBank().getBankData(), before);
    EXPECT_TRUE (eventKinds (state).empty());
}
