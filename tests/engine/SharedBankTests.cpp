// The banks that threads share: the edit buffer and the published slots without a lock, and the shared bank
// answering every call as the model's own bank does.
#include "core/engine/EditBuffer.h"
#include "core/engine/PublishedSlots.h"
#include "core/engine/SharedBank.h"
#include "model/DsiPacking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <vector>

namespace
{
using Image = std::array<juce::uint8, ProgramImage::size>;

// How many reads a test of torn images wants to have seen while the writers wrote.
constexpr int minimumReadsMeanwhile = 1000;

Image uniformImage (int value)
{
    Image image;
    image.fill ((juce::uint8) value);
    return image;
}

/** Whether every byte is the same: what an image written whole and read whole must be. */
bool isUniform (const Image& image)
{
    for (auto byte : image)
        if (byte != image[0])
            return false;

    return true;
}

Image editBufferOf (const EditBuffer& buffer)
{
    Image image {};
    buffer.copyTo (image.data(), image.size());
    return image;
}

Image slotOf (const PublishedSlots& slots, int slot)
{
    Image image {};
    slots.copy (slot, image.data(), image.size());
    return image;
}

Image withBytes (Image image, std::initializer_list<std::pair<int, int>> bytes)
{
    for (auto [position, value] : bytes)
        image[(size_t) position] = (juce::uint8) value;

    return image;
}

/** Holds the first thread that passes its step after arm() until letGo(), so that the test
    does meanwhile what is to happen at that moment of the held thread. Both waits are bounded
    only as a guard against a hang when a test fails.
*/
class StepHold
{
public:
    explicit StepHold (ImageStep stepToHold) : step (stepToHold) {}

    void arm() noexcept     { armed = true; }
    bool waitUntilHeld()    { return held.wait (hangGuardMs); }
    void letGo()            { goOn.signal(); }

    void pass (ImageStep passed)
    {
        if (passed == step && armed.exchange (false))
        {
            held.signal();
            goOn.wait (hangGuardMs);
        }
    }

private:
    static constexpr int hangGuardMs = 20000;

    const ImageStep step;
    std::atomic<bool> armed { false };
    juce::WaitableEvent held, goOn;
};

/** Shared images whose hook hands every step to the holds; whatever a test runs on a thread
    of its own goes through run().
*/
class ImageInterleavings : public testing::Test
{
protected:
    template <typename Function>
    static auto run (Function&& function)
    {
        return std::async (std::launch::async, std::forward<Function> (function));
    }

    StepHold counterRead { ImageStep::counterRead }, halfStored { ImageStep::halfStored },
             spareSeen { ImageStep::spareSeen }, changeCopied { ImageStep::changeCopied };
    const std::array<StepHold*, 4> holds { &counterRead, &halfStored, &spareSeen, &changeCopied };

    const ImageStepHook hook = [this] (ImageStep step)
    {
        for (auto* hold : holds)
            hold->pass (step);
    };

    const Image a = uniformImage (1), b = uniformImage (2), c = uniformImage (3);
};
} // namespace

//==============================================================================
TEST (EditBuffer, BytesAndWholeImages)
{
    EditBuffer buffer;
    EXPECT_FALSE (buffer.hasBeenSet());
    EXPECT_EQ (editBufferOf (buffer), Image {});

    buffer.setByte (5, 77);
    buffer.setByte (255, 9);
    buffer.setByte (-1, 1);
    buffer.setByte (256, 1);
    EXPECT_TRUE (buffer.hasBeenSet());
    EXPECT_EQ (buffer.getByte (5), 77);
    EXPECT_EQ (buffer.getByte (255), 9);
    EXPECT_EQ (buffer.getByte (256), 0);
    EXPECT_EQ (buffer.getByte (-1), 0);

    // A range across two words; one not wholly inside the image, or empty, changes nothing.
    const juce::uint8 run[] = { 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    buffer.setBytes (6, run, 10);
    buffer.setBytes (247, run, 10);
    buffer.setBytes (-2, run, 4);
    buffer.setBytes (100, run, 0);
    buffer.setBytes (100, nullptr, 3);

    auto written = Image {};
    written[5] = 77;
    written[255] = 9;
    std::copy_n (run, 10, written.begin() + 6);
    EXPECT_EQ (editBufferOf (buffer), written);
    EXPECT_EQ (buffer.getRevision(), 0u) << "byte writes are no replacements";

    // A short image is padded with zeros; each replacement counts.
    const juce::uint8 three[] = { 1, 2, 3 };
    EXPECT_EQ (buffer.replace (three, sizeof (three)), 1u);
    auto expected = Image {};
    expected[0] = 1;
    expected[1] = 2;
    expected[2] = 3;
    EXPECT_EQ (editBufferOf (buffer), expected);

    const auto whole = uniformImage (200);
    EXPECT_EQ (buffer.replace (whole.data(), 1000), 2u) << "more than an image: the image's bytes";
    EXPECT_EQ (editBufferOf (buffer), whole);
    EXPECT_EQ (buffer.replace (nullptr, 10), 3u);
    EXPECT_EQ (editBufferOf (buffer), Image {});

    // The image a bank comes with is no replacement.
    EditBuffer initial;
    initial.replaceUncounted (whole.data(), whole.size());
    EXPECT_TRUE (initial.hasBeenSet());
    EXPECT_EQ (initial.getRevision(), 0u);
    EXPECT_EQ (editBufferOf (initial), whole);
}

TEST (EditBuffer, ByteWritesFromSeveralThreadsAreNeverLost)
{
    // Each thread counts its own byte up, over and over; a write made on a stale copy of the
    // image would put another thread's byte back.
    EditBuffer buffer;
    constexpr int numThreads = 4;
    constexpr int rounds = 20000;
    std::vector<std::thread> writers;
    std::atomic<bool> lost { false };

    for (int t = 0; t < numThreads; ++t)
    {
        writers.emplace_back ([&, t]
        {
            for (int i = 1; i <= rounds; ++i)
            {
                buffer.setByte (t * 60, (juce::uint8) i);

                if (buffer.getByte (t * 60) != (juce::uint8) i)
                    lost = true;
            }
        });
    }

    for (auto& writer : writers)
        writer.join();

    EXPECT_FALSE (lost.load()) << "a thread did not read back what it wrote";

    for (int t = 0; t < numThreads; ++t)
        EXPECT_EQ (buffer.getByte (t * 60), (juce::uint8) rounds) << "thread " << t;
}

TEST (EditBuffer, ReadersNeverSeeHalfOfOneImageAndHalfOfAnother)
{
    // Two writers replace the image as a whole, each image the same value in every byte;
    // a third writes single bytes into the upper half meanwhile. Every read of the lower half
    // must show one image's value throughout. The writers go on until the reader has read
    // often while they wrote, however the threads are scheduled.
    constexpr int half = EditBuffer::size / 2;
    EditBuffer buffer;
    const auto first = uniformImage (1);
    buffer.replace (first.data(), first.size());

    std::atomic<bool> writing { false }, done { false };
    std::atomic<int> torn { 0 }, readsMeanwhile { 0 };
    std::atomic<juce::uint32> replacements { 0 };       // each a new revision; single bytes are none

    std::thread reader ([&]
    {
        while (! done.load())
        {
            const bool duringWrites = writing.load();
            const auto image = editBufferOf (buffer);

            if (! std::all_of (image.begin(), image.begin() + half, [&] (juce::uint8 b) { return b == image[0]; }))
                ++torn;

            if (duringWrites)
                ++readsMeanwhile;
        }
    });

    const auto keepWriting = [&] (int i) { return i < 20000 || readsMeanwhile.load() < minimumReadsMeanwhile; };
    std::vector<std::thread> writers;
    writing = true;

    for (int w = 0; w < 2; ++w)
    {
        writers.emplace_back ([&, w]
        {
            for (int i = 0; keepWriting (i); ++i, ++replacements)
            {
                const auto image = uniformImage (1 + (2 * i + w) % 250);
                buffer.replace (image.data(), image.size());
            }
        });
    }

    writers.emplace_back ([&]
    {
        for (int i = 0; keepWriting (i); ++i)
            buffer.setByte (half + i % half, (juce::uint8) i);
    });

    for (auto& writer : writers)
        writer.join();

    done = true;
    reader.join();

    EXPECT_EQ (torn.load(), 0) << "of " << readsMeanwhile.load() << " reads while the writers wrote";
    EXPECT_EQ (buffer.getRevision(), 1u + replacements.load());
}

TEST_F (ImageInterleavings, AReaderWhoseEditBufferImageIsRefilledMeanwhileReadsAgain)
{
    // The reader has read which image is in use (a's). Then b's image comes into use, and a
    // writer of c claims a's image, now spare, and stops halfway through filling it.
    struct Reader { const char* what; std::function<Image (const EditBuffer&)> read; };
    const Reader readers[] = {
        { "a copy", editBufferOf },
        { "a byte that c's first half holds", [] (const EditBuffer& buffer) { return uniformImage (buffer.getByte (0)); } },
    };

    for (const auto& reader : readers)
    {
        EditBuffer buffer (hook);
        buffer.replace (a.data(), a.size());

        counterRead.arm();
        auto read = run ([&] { return reader.read (buffer); });
        EXPECT_TRUE (counterRead.waitUntilHeld());

        buffer.replace (b.data(), b.size());
        halfStored.arm();
        auto write = run ([&] { buffer.replace (c.data(), c.size()); });
        EXPECT_TRUE (halfStored.waitUntilHeld());

        counterRead.letGo();
        EXPECT_EQ (read.get(), b) << reader.what;

        halfStored.letGo();
        write.get();
        EXPECT_EQ (editBufferOf (buffer), c) << reader.what;
    }
}

TEST_F (ImageInterleavings, AnEditBufferWriterStoppedHalfwayHoldsNobodyUp)
{
    // While one writer is stopped halfway through its image, readers read the image in use
    // and other writers write; when it goes on, its whole image replaces what is in use then.
    EditBuffer buffer (hook);
    buffer.replace (a.data(), a.size());

    halfStored.arm();
    auto write = run ([&] { buffer.replace (b.data(), b.size()); });
    EXPECT_TRUE (halfStored.waitUntilHeld());

    EXPECT_EQ (editBufferOf (buffer), a);
    buffer.setByte (5, 9);
    EXPECT_EQ (buffer.getByte (5), 9);
    buffer.replace (c.data(), c.size());
    EXPECT_EQ (editBufferOf (buffer), c);

    halfStored.letGo();
    write.get();
    EXPECT_EQ (editBufferOf (buffer), b);
    EXPECT_EQ (buffer.getRevision(), 3u);
}

TEST_F (ImageInterleavings, AByteWriterOvertakenByAnotherCopiesTheNewImageAgain)
{
    // A writer has copied the image in use with its byte changed, and is about to swap it
    // in, when another writer's byte comes first: both bytes stay.
    EditBuffer buffer (hook);
    buffer.replace (a.data(), a.size());

    changeCopied.arm();
    auto write = run ([&] { buffer.setByte (10, 7); });
    EXPECT_TRUE (changeCopied.waitUntilHeld());

    buffer.setByte (200, 8);
    changeCopied.letGo();
    write.get();

    EXPECT_EQ (editBufferOf (buffer), withBytes (a, { { 10, 7 }, { 200, 8 } }));
}

TEST_F (ImageInterleavings, AByteMeantForOneSoundNeverLandsInTheSoundThatReplacedIt)
{
    // A byte written only while the image is still of the revision it was read with: the
    // writer has copied the image with its byte changed when the whole image is replaced.
    EditBuffer buffer (hook);
    const auto revision = buffer.replace (a.data(), a.size());
    EXPECT_EQ (buffer.getRevisedByte (10).revision, revision);

    changeCopied.arm();
    auto write = run ([&] { return buffer.setByteIfRevision (10, 7, revision); });
    EXPECT_TRUE (changeCopied.waitUntilHeld());

    buffer.replace (b.data(), b.size());
    changeCopied.letGo();

    EXPECT_FALSE (write.get());
    EXPECT_EQ (editBufferOf (buffer), b);

    // With the revision it reads now, it lands.
    const auto read = buffer.getRevisedByte (10);
    EXPECT_EQ (read.value, b[10]);
    EXPECT_EQ (read.revision, revision + 1);
    EXPECT_TRUE (buffer.setByteIfRevision (10, 7, read.revision));
    EXPECT_EQ (editBufferOf (buffer), withBytes (b, { { 10, 7 } }));
    EXPECT_EQ (buffer.getRevision(), read.revision) << "a byte write is no replacement";
}

TEST_F (ImageInterleavings, AWriterLooksAgainAfterClaimingAnImageThatCameIntoUseMeanwhile)
{
    // The first writer claims a spare image and stops halfway through filling it. The second
    // sees that image not in use and is held just before claiming it; meanwhile the first
    // finishes, and its image comes into use. The second must leave that image be: while it
    // is stopped halfway through its own, a reader still reads the first writer's whole.
    EditBuffer buffer (hook);

    halfStored.arm();
    auto first = run ([&] { buffer.replace (a.data(), a.size()); });
    EXPECT_TRUE (halfStored.waitUntilHeld());

    spareSeen.arm();
    auto second = run ([&] { buffer.replace (b.data(), b.size()); });
    EXPECT_TRUE (spareSeen.waitUntilHeld());

    halfStored.letGo();
    first.get();
    EXPECT_EQ (editBufferOf (buffer), a);

    halfStored.arm();
    spareSeen.letGo();
    EXPECT_TRUE (halfStored.waitUntilHeld());
    EXPECT_EQ (editBufferOf (buffer), a);

    halfStored.letGo();
    second.get();
    EXPECT_EQ (editBufferOf (buffer), b);
}

TEST_F (ImageInterleavings, AReaderWhosePublishedCopyIsRewrittenMeanwhileReadsAgain)
{
    // The reader has read the count, which points it at a's copy. Then b is published into
    // the other copy, and a writer of c stops halfway through rewriting a's copy. Readers get
    // b meanwhile, the one held and any other, without waiting for the writer.
    PublishedSlots slots (1, hook);
    slots.publish (0, a.data());

    counterRead.arm();
    auto read = run ([&] { return slotOf (slots, 0); });
    EXPECT_TRUE (counterRead.waitUntilHeld());

    slots.publish (0, b.data());
    halfStored.arm();
    auto write = run ([&] { slots.publish (0, c.data()); });
    EXPECT_TRUE (halfStored.waitUntilHeld());

    counterRead.letGo();
    EXPECT_EQ (read.get(), b);
    EXPECT_EQ (slotOf (slots, 0), b);

    halfStored.letGo();
    write.get();
    EXPECT_EQ (slotOf (slots, 0), c);
}

//==============================================================================
TEST (PublishedSlots, ReadersNeverSeeHalfOfOnePublicationAndHalfOfAnother)
{
    PublishedSlots slots (4);
    std::atomic<bool> publishing { false }, done { false };
    std::atomic<int> torn { 0 }, readsMeanwhile { 0 };

    std::vector<std::thread> readers;

    for (int r = 0; r < 2; ++r)
    {
        readers.emplace_back ([&]
        {
            while (! done.load())
            {
                const bool duringPublications = publishing.load();
                Image image;
                slots.copy (2, image.data(), image.size());

                if (! isUniform (image))
                    ++torn;

                if (duringPublications)
                    ++readsMeanwhile;
            }
        });
    }

    // Publications go on until the readers have read often meanwhile.
    publishing = true;
    int last = 0;

    for (int i = 0; i < 100000 || readsMeanwhile.load() < minimumReadsMeanwhile; ++i)
    {
        const auto image = uniformImage (i % 256);
        slots.publish (2, image.data());
        last = i;
    }

    done = true;

    for (auto& reader : readers)
        reader.join();

    EXPECT_EQ (torn.load(), 0) << "of " << readsMeanwhile.load() << " reads while the slot was published";

    Image image;
    slots.copy (2, image.data(), image.size());
    EXPECT_EQ (image, uniformImage (last % 256));

    // Slots outside read as zeros; what was never published too.
    image.fill (7);
    slots.copy (4, image.data(), image.size());
    EXPECT_EQ (image, Image {});
    slots.copy (0, image.data(), image.size());
    EXPECT_EQ (image, Image {});
}

//==============================================================================
namespace
{
/** The same call on the model's bank and on the shared one. */
struct BankCall
{
    const char* what;
    std::function<void (ProgramBank&)> call;
};

std::vector<juce::uint8> dumpsOf (int numDumps)
{
    std::vector<juce::uint8> bytes;

    for (int k = 0; k < numDumps; ++k)
    {
        Image image = uniformImage (k + 1);
        ProgramImage::writeName (image.data(), image.size(), "Dump " + juce::String (k));
        const auto dump = makeProgramDump (0, k, image.data(), image.size());
        const auto* dumpBytes = static_cast<const juce::uint8*> (dump.getData());
        bytes.insert (bytes.end(), dumpBytes, dumpBytes + dump.getSize());
    }

    return bytes;
}

/** Everything a bank answers, read through the calls every bank has. */
struct BankView
{
    std::vector<juce::uint8> data;
    int dataSize;
    juce::Array<juce::uint8> editBuffer;
    int editBufferSize;
    juce::String editBufferName;
    std::vector<juce::Array<juce::uint8>> programs;
    std::vector<juce::String> names;
    std::vector<int> categories;

    bool operator== (const BankView& other) const
    {
        return data == other.data && dataSize == other.dataSize && editBuffer == other.editBuffer
            && editBufferSize == other.editBufferSize && editBufferName == other.editBufferName
            && programs == other.programs && names == other.names && categories == other.categories;
    }

    static BankView of (const ProgramBank& bank)
    {
        const auto data = bank.getBankData();
        const auto* bytes = static_cast<const juce::uint8*> (data.getData());
        BankView view { std::vector<juce::uint8> (bytes, bytes + data.getSize()), bank.getBankDataSize(),
                        bank.getEditBuffer(), bank.getEditBufferSize(), bank.getEditBufferName(), {}, {}, {} };

        for (int slot = -1; slot <= ProgramBank::numSlots; ++slot)
        {
            view.programs.push_back (bank.getProgram (slot));
            view.names.push_back (bank.getProgramName (slot));
            view.categories.push_back (bank.getProgramCategory (slot));
        }

        return view;
    }
};
} // namespace

TEST (SharedBank, AnswersEveryCallAsTheModelsBankDoes)
{
    Bank_Program model ("Program Bank A");
    SharedBank shared ("Program Bank A");
    EXPECT_EQ (shared.getName(), model.getName());

    const auto dumps = dumpsOf (5);
    juce::MemoryBlock dataFile ((size_t) Bank_Program::dataFileBankOffset (3), true);
    dataFile.fillWith (0x21);

    const BankCall calls[] = {
        { "nothing yet",            [] (ProgramBank&) {} },
        { "a slot in an empty bank", [] (ProgramBank& b) { const auto image = uniformImage (3); b.setProgram (2, image.data(), 100); } },
        { "default",                [] (ProgramBank& b) { b.initialiseToDefault(); } },
        { "five dumps",             [&] (ProgramBank& b) { b.loadSysexBank (dumps.data(), dumps.size()); } },
        { "factory bank 1",         [] (ProgramBank& b) { b.loadFactoryBank (1); } },
        { "bank 2 of a data file",  [&] (ProgramBank& b) { b.loadBankFromData (2, dataFile); } },
        { "a short data file",      [] (ProgramBank& b) { b.loadBankFromData (0, juce::MemoryBlock (10, true)); } },
        { "name and category",      [] (ProgramBank& b) { b.setProgramName (7, "Shared Name"); b.setProgramCategory (7, 12); } },
        { "out of range",           [] (ProgramBank& b) { b.setProgramName (128, "x"); b.setProgramCategory (-1, 3); b.setProgram (200, uniformImage (9).data(), 256); } },
        { "edit buffer whole",      [] (ProgramBank& b) { b.setEditBuffer (juce::Array<juce::uint8> { 5, 6, 7 }); } },
        { "edit buffer bytes",      [] (ProgramBank& b) { b.setEditBufferByte (184, 'Z'); b.setEditBufferByte (300, 1); } },
        { "edit buffer ranges",     [] (ProgramBank& b)
                                    {
                                        const juce::uint8 run[] = { 'R', 'a', 'n', 'g', 'e', '!' };
                                        b.setEditBufferBytes (186, run, 6);
                                        b.setEditBufferBytes (251, run, 6);
                                        b.setEditBufferBytes (-1, run, 2);
                                        b.setEditBufferBytes (0, run, 0);
                                    } },
        { "stored into a slot",     [] (ProgramBank& b) { b.storeEditBuffer (9); b.storeEditBuffer (-3); } },
        { "a slot from a block",    [] (ProgramBank& b) { b.setProgramFromBlock (10, juce::MemoryBlock (40, true)); } },
    };

    for (const auto& c : calls)
    {
        c.call (model);
        c.call (shared);
        EXPECT_TRUE (BankView::of (shared) == BankView::of (model)) << "after " << c.what;
    }

    EXPECT_EQ (shared.getEditBufferRevision(), model.getEditBufferRevision());
}

TEST (SharedBank, TakesTheBankItIsGivenWithItsEditBuffer)
{
    auto bank = std::make_unique<Bank_Program> ("Program Bank");
    bank->initialiseToDefault();
    bank->setProgramName (3, "Given");
    bank->setEditBufferByte (0, 42);
    const auto expected = BankView::of (*bank);

    const SharedBank shared (std::move (bank));
    EXPECT_TRUE (BankView::of (shared) == expected);
    EXPECT_EQ (shared.getEditBufferRevision(), 0u);
}
