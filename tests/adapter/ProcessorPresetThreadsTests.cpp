// The host's program changes, saves and restores on two threads at once: a call that reads or
// sets the current slot and then stores into it or recalls it is one step for the other thread.
#include "adapter/ProcessorTestSupport.h"

#include "core/adapter/PluginState.h"

#include <functional>
#include <thread>

namespace
{
/** The sound of a slot: its own program name and a pattern of its own. */
ProgramImage::Bytes soundOf (int slot)
{
    ProgramImage::Bytes image {};

    for (int i = 0; i < ProgramImage::size; ++i)
        image[(size_t) i] = (juce::uint8) ((i * 3 + slot) & 0x7f);

    ProgramImage::writeName (image.data(), image.size(), "Sound " + juce::String (slot).paddedLeft ('0', 3));
    return image;
}

ProgramImage::Bytes slotOf (VelkorAudioProcessor& p, int slot)
{
    ProgramImage::Bytes image {};
    p.getMidiCntrState().bankStore().pluginBank().copyProgram (slot, image.data(), image.size());
    return image;
}

ProgramImage::Bytes editBufferOf (VelkorAudioProcessor& p)
{
    ProgramImage::Bytes image {};
    p.getMidiCntrState().bankStore().pluginBank().copyEditBuffer (image.data(), image.size());
    return image;
}

/** A state block whose slots hold their own sounds, `current` being edited. */
juce::MemoryBlock bankStateWith (int current)
{
    juce::MemoryBlock block;
    VelkorAudioProcessor::appendStringBytes (VelkorAudioProcessor::getBankHeader(), block);

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        block.append (soundOf (slot).data(), (size_t) ProgramImage::size);

    block.append (soundOf (current).data(), (size_t) ProgramImage::size);
    const auto slotByte = (juce::uint8) current;
    block.append (&slotByte, 1);
    return block;
}

using HostCall = std::function<void (VelkorAudioProcessor&)>;

/** One call of the host's, on the thread that makes it. */
struct NamedCall
{
    const char* name;
    const char* description;
    HostCall call;
};

const NamedCall save { "Save", "a save", [] (VelkorAudioProcessor& p) { juce::MemoryBlock block; p.getStateInformation (block); } };
const NamedCall presetSave { "PresetSave", "a preset's save", [] (VelkorAudioProcessor& p) { juce::MemoryBlock block; p.getCurrentProgramStateInformation (block); } };
const NamedCall programChange { "ProgramChange", "a change to program 7", [] (VelkorAudioProcessor& p) { p.setCurrentProgram (7); } };
const NamedCall renaming { "Rename", "program 7 renamed", [] (VelkorAudioProcessor& p) { p.changeProgramName (7, "Sound 007"); } };
const NamedCall restore { "Restore", "a restore with program 7", [] (VelkorAudioProcessor& p)
{
    const auto block = bankStateWith (7);
    p.setStateInformation (block.getData(), (int) block.getSize());
} };

/** A call that stops right after it read or set the current slot, and another thread's call
    that comes in there.
*/
struct Interleaving
{
    NamedCall stopped, between;
};

void PrintTo (const Interleaving& c, std::ostream* os)
{
    *os << c.stopped.description << ", stopped at the slot, and " << c.between.description << " meanwhile";
}

std::string nameOf (const testing::TestParamInfo<Interleaving>& info)
{
    return std::string (info.param.stopped.name) + "Stopped" + info.param.between.name + "Between";
}

class ProcessorPresetThreads : public ProcessorTest,
                               public testing::WithParamInterface<Interleaving> {};
} // namespace

TEST_P (ProcessorPresetThreads, ACallThatStopsAtTheCurrentSlotKeepsEverySlotsOwnSound)
{
    const auto& c = GetParam();
    auto p = makeProcessor();
    auto& banks = p->getMidiCntrState().bankStore();

    // Every slot holds a sound of its own, and slot 5 is being edited.
    {
        const auto block = bankStateWith (5);
        p->setStateInformation (block.getData(), (int) block.getSize());
    }

    // The other thread's call asks the message thread, which this thread is and which waits
    // for that call, to tell the host: it does not wait for it.
    p->setHostWaitLimit (std::chrono::milliseconds (0));

    // The stopped call, on the message thread, runs the other thread's call when it has just
    // taken the current slot, and goes on once that call has ended or waits for it to.
    juce::WaitableEvent otherDoneOrWaiting;
    std::thread other;
    bool stopped = false;

    banks.setPresetStepHook ([&] (BankStore::PresetStep step)
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
        {
            if (step == BankStore::PresetStep::waitingForLock)
                otherDoneOrWaiting.signal();

            return;
        }

        if (step != BankStore::PresetStep::slotTaken || stopped)
            return;

        stopped = true;
        other = std::thread ([&]
        {
            c.between.call (*p);
            otherDoneOrWaiting.signal();
        });

        ASSERT_TRUE (otherDoneOrWaiting.wait (60000.0)) << "the other call neither ended nor waited";
    });

    c.stopped.call (*p);
    ASSERT_TRUE (stopped) << "the call never reached its slot";
    other.join();
    banks.setPresetStepHook (nullptr);

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        ASSERT_EQ (slotOf (*p, slot), soundOf (slot)) << "slot " << slot;

    // Whichever came last, the edit buffer is the current slot's sound.
    EXPECT_EQ (editBufferOf (*p), soundOf (banks.getCurrentPluginSlot()));
}

INSTANTIATE_TEST_SUITE_P (Calls, ProcessorPresetThreads, testing::Values (
    Interleaving { save, programChange },
    Interleaving { presetSave, programChange },
    Interleaving { save, restore },
    Interleaving { programChange, save },
    Interleaving { programChange, presetSave },
    Interleaving { renaming, save }), nameOf);
