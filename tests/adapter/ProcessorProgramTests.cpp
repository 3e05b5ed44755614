// The host's programs: the preset bank's slots, selecting and renaming them.
#include "adapter/ProcessorTestSupport.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// Each byte is (i * 7 + seed) & 0x7f, which keeps it within 0 to 127 (seed 5 gives 5, 12, 19 and
// so on), and then the name is written over it, so different seeds give different sounds.
juce::Array<juce::uint8> distinctProgram (int seed, const juce::String& name)
{
    juce::Array<juce::uint8> image;

    for (int i = 0; i < ProgramImage::size; ++i)
        image.add ((juce::uint8) ((i * 7 + seed) & 0x7f));

    ProgramImage::writeName (image.getRawDataPointer(), (size_t) image.size(), name);
    return image;
}
} // namespace

class ProcessorPrograms : public ProcessorTest {};

TEST_F (ProcessorPrograms, ChoosingASlotRecallsItAndTellsTheEditor)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    state.bankStore().pluginBank().setProgram (5, distinctProgram (5, "Slot Five"));
    // The result is thrown away here, so the check after the action sees only the events that the
    // action raised.
    eventKinds (state);

    p->setCurrentProgram (5);

    EXPECT_EQ (p->getCurrentProgram(), 5);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBuffer(), distinctProgram (5, "Slot Five"));
    // Loading the edit buffer comes before the host-program event, and the test expects exactly
    // that order.
    EXPECT_EQ (eventKinds (state), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded, StateEventKind::hostProgramChanged }));
    EXPECT_TRUE (sentMessages().empty());     // the synth hears nothing of the plug-in's bank
}

TEST_F (ProcessorPrograms, ASlotOutsideTheBankIsIgnored)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    p->setCurrentProgram (3);
    // Marking byte 0 lets the test show that no out-of-range call recalled a slot into the edit
    // buffer.
    state.bankStore().setEditBufferByte (0, 99);
    eventKinds (state);

    // These are an index below zero, the first index past the bank's last slot, and one far beyond
    // it. Neither selecting nor renaming at them may change anything.
    for (int index : { -1, 128, 1000 })
    {
        p->setCurrentProgram (index);
        p->changeProgramName (index, "Nowhere");
    }

    EXPECT_EQ (p->getCurrentProgram(), 3);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (0), 99);
    EXPECT_TRUE (eventKinds (state).empty());
    EXPECT_EQ (p->getProgramName (-1), "");
    EXPECT_EQ (p->getProgramName (128), "");
}

TEST_F (ProcessorPrograms, RenamingASlotMakesItCurrentWithoutAProgramEvent)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    state.bankStore().pluginBank().setProgram (7, distinctProgram (7, "Old Name"));
    eventKinds (state);

    p->changeProgramName (7, "Bass");

    // The stored name is padded with spaces to its fixed length, so "Bass" comes back followed by
    // twelve spaces.
    EXPECT_EQ (p->getProgramName (7), "Bass            ");
    EXPECT_EQ (p->getCurrentProgram(), 7);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferName(), "Bass            ");
    // A rename recalls the slot into the edit buffer but raises no hostProgramChanged event.
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
}

TEST_F (ProcessorPrograms, ANameRenamedInTheEditBufferReachesOtherThreadsWhole)
{
    // The editor renames the current slot back and forth while another thread (the audio
    // thread storing a program, say) copies the edit buffer: every copy holds one name whole.
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    auto& presets = p->getEditorController().presets();
    state.bankStore().pluginBank().setProgram (7, distinctProgram (7, "AAAAAAAAAAAAAAAA"));
    p->setCurrentProgram (7);

    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 }, torn { 0 };

    std::thread reader ([&]
    {
        while (! done.load())
        {
            ProgramImage::Bytes image {};
            state.bankStore().pluginBank().copyEditBuffer (image.data(), image.size());
            const auto name = image.begin() + ProgramImage::nameIndex;

            // Both names are one letter repeated, so a copy whose name bytes do not all match the
            // first byte mixes the two names.
            if (! std::all_of (name, name + ProgramImage::nameLength, [&] (juce::uint8 c) { return c == *name; }))
                ++torn;

            ++reads;
        }
    });

    // However fast either thread runs, the reader looks often while the renames go on.
    for (int i = 0; i < 1000 || reads.load() < 1000; ++i)
        presets.renameSlot (7, i % 2 == 0 ? "BBBBBBBBBBBBBBBB" : "AAAAAAAAAAAAAAAA", -1);

    done = true;
    reader.join();

    EXPECT_EQ (torn.load(), 0) << "of " << reads.load() << " reads";
    // After the last rename, the edit buffer and slot 7 must hold the same name.
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferName(), p->getProgramName (7));
}

TEST_F (ProcessorPrograms, DestructionEndsTheOpenGesturesBeforeTheFilesAreWritten)
{
    // At each gesture end, the listener checks that the bank file is still missing. This proves
    // the gesture ended before the destructor wrote the file.
    struct GestureEnds : juce::AudioProcessorListener
    {
        explicit GestureEnds (juce::File dataFile) : bankDataFile (std::move (dataFile)) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            ended.push_back (index);
            EXPECT_FALSE (bankDataFile.exists());
        }

        juce::File bankDataFile;
        std::vector<int> ended;
    } listener (bankDataFile());

    auto p = makeProcessor();
    p->setParameterFromEditor (3, 10, false, true);
    p->setParameterFromEditor (7, 10, true, true);
    p->getMidiCntrState().eventHub().queueHostChange (441, 100);
    // The queued host change is delivered before the listener is added, so only the destructor's
    // gesture ends are recorded.
    MessagePump::dispatchPending();

    p->addListener (&listener);
    // The file is deleted first, so finding it after the reset shows that destruction wrote it.
    bankDataFile().deleteFile();
    p.reset();

    // Only 3 and 441 are expected to end here, so the call for 7 left no gesture open.
    EXPECT_EQ (listener.ended, (std::vector<int> { 3, 441 }));
    EXPECT_TRUE (bankDataFile().existsAsFile());
}
