// Bank transfers against the test synthesizer: receiving and transmitting one bank or all,
// the progress overlay, CANCEL in the middle, a late answer after it, and the end.
#include "mainwindow/BankTestSupport.h"

#include "mainwindow/BankTransfers.h"
#include "model/DsiPacking.h"

using namespace BankTests;

namespace
{
    class BankTransfersTest : public BankTest
    {
    protected:
        void SetUp() override
        {
            BankTest::SetUp();
            transfers = std::make_unique<BankTransfers> (processor->getEditorController().transfers(), editor);
        }

        void TearDown() override
        {
            // Resetting the transfers object before the base TearDown ends any running transfer,
            // as closing the editor does in the last test.
            transfers.reset();
            BankTest::TearDown();
        }

        /** Lets the synth answer, once, what the plug-in has sent since the last step: a
            receive moves on by one program. Returns the number of messages the synth heard.
        */
        int step()
        {
            // Waits for queued blocks, so messages still on their way are counted.
            portsUnderTest->waitForQueuedBlocks();
            const auto blocks = backend->getSentBlocks();

            // clearOutput empties the backend's record and can leave fewer blocks than were
            // consumed. The count then restarts at zero so that new blocks are not skipped.
            if (blocks.size() < consumed)
                consumed = 0;

            int heard = 0;

            // Only blocks not yet given to the synth are fed to it. During a receive, each answer
            // makes the plug-in send the next request, which the next step() picks up.
            for (auto i = consumed; i < blocks.size(); ++i)
            {
                for (const auto& m : blocks[i].messages)
                {
                    synth.receive (m);
                    ++heard;
                }
            }

            consumed = blocks.size();
            return heard;
        }

        void answerAll()
        {
            // Repeats until a step finds nothing new, which means the transfer has ended or
            // stopped asking.
            while (step() > 0) {}
        }

        /** Hands the transfer's events to it as the editor's event handling does, and
            returns them.
        */
        std::vector<StateEvent> deliverEvents()
        {
            // Taking the events empties the hub, so each event is delivered once. A progress event
            // updates the overlay and the end event closes the transfer.
            auto seen = state->eventHub().takeEvents();

            for (auto e : seen)
            {
                if (const auto* step = e.get<StateEvent::BankTransferProgress>())
                    transfers->showProgress (step->bank, step->program);
                else if (e.kind() == StateEventKind::bankTransferEnded)
                    transfers->endTransfer();
            }

            return seen;
        }

        /** The program requests the synth heard, as (bank, program). */
        std::vector<std::pair<int, int>> requestsHeard() const
        {
            std::vector<std::pair<int, int>> requests;

            for (const auto& m : synth.getReceived())
            {
                const auto* d = m.getRawData();

                // Only seven-byte messages with this four-byte prefix count; bytes 4 and 5 give
                // the bank and program asked for.
                if (m.getRawDataSize() == 7 && d[0] == 0xf0 && d[1] == 0x01 && d[2] == 0x27 && d[3] == 0x05)
                    requests.emplace_back (d[4], d[5]);
            }

            return requests;
        }

        static Image synthProgram (int bank, int program)
        {
            // Copies the test synthesizer's own program into an Image so it can be compared with
            // bank slots.
            const auto image = TestSynthesizer::makeTestProgram (bank, program);
            Image result;
            std::copy (image.begin(), image.end(), result.begin());
            return result;
        }

        // A failed assertion here returns from the helper only; the calling test's later checks
        // still run.
        void clickCancel()
        {
            ASSERT_NE (transfers->getOverlay(), nullptr);
            click (transfers->getOverlay()->cancelButton);
        }

        void clickCancelWithoutPump()
        {
            ASSERT_NE (transfers->getOverlay(), nullptr);
            clickWithoutPump (transfers->getOverlay()->cancelButton);
        }

        std::unique_ptr<BankTransfers> transfers;
        // The number of sent blocks already passed to the synth.
        size_t consumed = 0;
    };

    using Events = std::vector<StateEvent>;
}

TEST_F (BankTransfersTest, ReceiveFillsTheBanksFromTheSynthProgramByProgram)
{
    struct Case
    {
        BankTransferKind kind;
        int bank;
        std::vector<int> banks;
    };

    const Case cases[] = {
        { BankTransferKind::receiveOneBank, 1, { 1 } },
        { BankTransferKind::receiveAllBanks, 0, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);

        // Every bank is reset for each case, so programs received in the previous case don't carry
        // over.
        for (int bank = 0; bank < 3; ++bank)
            for (int s = 0; s < Bank_Program::numSlots; ++s)
                setSlot (bank, s, testProgram (bank, s));

        setEditBuffer (testProgram (0, 0));
        clearOutput();
        // consumed restarts because clearOutput has just emptied the backend's record.
        consumed = 0;

        ASSERT_TRUE (transfers->startTransfer (c.kind, c.bank));
        auto* overlay = transfers->getOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_TRUE (overlay->isCurrentlyModal());
        EXPECT_EQ (state->bankStore().getTransfer().kind, c.kind);

        // Nothing else drives the transfer: it advances only as the synth answers.
        answerAll();

        std::vector<std::pair<int, int>> expectedRequests;
        Events expectedEvents;

        // A receive asks for programs 0..127 of each bank in turn and reports progress for each
        // one; receive-all runs banks A, B and then C. One ProgramStored and one BankTransferEnded
        // close the sequence.
        for (int bank : c.banks)
        {
            for (int p = 0; p < Bank_Program::numSlots; ++p)
            {
                expectedRequests.emplace_back (bank, p);
                expectedEvents.push_back (StateEvent::bankTransferProgress (bank, p));
            }
        }

        expectedEvents.push_back (StateEvent (StateEvent::ProgramStored {}));
        expectedEvents.push_back (StateEvent (StateEvent::BankTransferEnded {}));

        EXPECT_EQ (requestsHeard(), expectedRequests);

        // Banks that were not received keep their test programs.
        for (int bank = 0; bank < 3; ++bank)
        {
            const bool received = std::find (c.banks.begin(), c.banks.end(), bank) != c.banks.end();

            for (int s = 0; s < Bank_Program::numSlots; ++s)
                ASSERT_EQ (slot (bank, s), received ? synthProgram (bank, s) : testProgram (bank, s)) << bank << " " << s;
        }

        EXPECT_EQ (editBuffer(), testProgram (0, 0)) << "a received bank leaves the edit buffer alone";

        // The SafePointer shows whether the overlay has been deleted once the transfers object
        // lets go of it.
        const juce::Component::SafePointer<ProgBar> shown (overlay);
        EXPECT_EQ (deliverEvents(), expectedEvents);

        // After the end event the overlay is hidden, detached and no longer modal. Its deletion
        // waits for the message loop: the pointer reads null only after dispatchPending.
        EXPECT_EQ (transfers->getOverlay(), nullptr);
        EXPECT_FALSE (shown->isVisible());
        EXPECT_EQ (shown->getParentComponent(), nullptr);
        EXPECT_FALSE (shown->isCurrentlyModal());
        EXPECT_FALSE (transfers->isRunning());
        EXPECT_EQ (state->bankStore().getTransfer().kind, BankTransferKind::none);
        EXPECT_FALSE (state->bankStore().getTransfer().receiveMode);

        MessagePump::dispatchPending();
        EXPECT_EQ (shown.getComponent(), nullptr);
    }
}

TEST_F (BankTransfersTest, OverlayCoversTheEditorAndShowsProgress)
{
    ASSERT_TRUE (transfers->startTransfer (BankTransferKind::receiveOneBank, 0));
    auto& overlay = *transfers->getOverlay();

    EXPECT_EQ (overlay.getParentComponent(), &editor);
    EXPECT_EQ (overlay.getBounds(), juce::Rectangle<int> (0, 0, 1191, 700));
    EXPECT_EQ (overlay.bar.getBounds(), juce::Rectangle<int> (395, 330, 384, 24));
    EXPECT_EQ (overlay.cancelButton.getBounds(), juce::Rectangle<int> (714, 370, 60, 24));
    EXPECT_TRUE (overlay.isAlwaysOnTop());

    // The label shows the bank letter and the program counted from 1. The fill width is the bar's
    // 384 pixels times program / 128, so program 127 gives 384 * 127 / 128 = 381 and program 0
    // gives 0.
    const std::tuple<int, int, const char*, int> steps[] = {
        { 1, 0, "B:1", 0 }, { 2, 127, "C:128", 381 },
    };

    for (const auto& [bank, program, text, fill] : steps)
    {
        transfers->showProgress (bank, program);
        EXPECT_EQ (overlay.label.getText(), text);
        EXPECT_EQ (overlay.fill.getWidth(), fill);
    }

    // One transfer at a time, and only the kinds and banks there are.
    EXPECT_FALSE (transfers->startTransfer (BankTransferKind::receiveOneBank, 1));
    transfers->endTransfer();

    for (const auto& [kind, bank] : { std::pair<BankTransferKind, int> { BankTransferKind::none, 0 },
                                      { BankTransferKind::receiveOneBank, 3 },
                                      { BankTransferKind::transmitOneBank, -1 } })
    {
        EXPECT_FALSE (transfers->startTransfer (kind, bank)) << (int) kind << " " << bank;
        EXPECT_EQ (transfers->getOverlay(), nullptr);
        EXPECT_FALSE (transfers->isRunning());
    }
}

TEST_F (BankTransfersTest, CancelStopsTheRequestsAndALateAnswerLandsOnlyInItsSlot)
{
    setEditBuffer (testProgram (0, 0));
    // A current location set beforehand shows later that the late answer does not move it.
    state->bankStore().setCurrentLocation (0, 0);
    ASSERT_TRUE (transfers->startTransfer (BankTransferKind::receiveOneBank, 2));

    // Each step hands the synth exactly one request, and its answer brings the next.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ (step(), 1);

    // Programs 0..4 are in; the request for program 5 is on its way.
    const juce::Component::SafePointer<ProgBar> shown (transfers->getOverlay());
    // Cancel runs inside the button's own click handler with no message loop afterwards, to show
    // what has happened before deferred work runs.
    clickCancelWithoutPump();

    ASSERT_NE (shown.getComponent(), nullptr) << "not deleted inside its own button's click";
    EXPECT_EQ (transfers->getOverlay(), nullptr);
    EXPECT_FALSE (shown->isVisible());
    EXPECT_EQ (shown->getParentComponent(), nullptr);
    EXPECT_FALSE (transfers->isRunning());
    EXPECT_EQ (state->bankStore().getTransfer().kind, BankTransferKind::none);
    // The grace timer keeps receive mode on, so an answer already on its way is still taken as a
    // bank program.
    EXPECT_TRUE (transfers->isGraceTimerRunning());
    MessagePump::dispatchPending();
    EXPECT_EQ (shown.getComponent(), nullptr);

    // The answer to the last request arrives after CANCEL.
    ASSERT_EQ (step(), 1);
    EXPECT_EQ (step(), 0) << "nothing more is asked for";

    for (int s = 0; s < Bank_Program::numSlots; ++s)
        ASSERT_EQ (slot (2, s), s <= 5 ? synthProgram (2, s) : testProgram (2, s)) << s;

    EXPECT_EQ (editBuffer(), testProgram (0, 0));
    EXPECT_EQ (state->bankStore().getCurrentLocation(), (ProgramLocation { 0, 0 }));

    Events expected;

    // Progress is reported only for programs 0..4. The late program 5 is stored with no progress
    // event, and no end event follows.
    for (int p = 0; p < 5; ++p)
        expected.push_back (StateEvent::bankTransferProgress (2, p));

    EXPECT_EQ (deliverEvents(), expected);

    // After the grace a program dump is the synth's answer to a single request again.
    transfers->graceTimerCallback();
    EXPECT_FALSE (transfers->isGraceTimerRunning());
    EXPECT_FALSE (state->bankStore().getTransfer().receiveMode);

    // A single program request's answer now goes to the edit buffer and moves the current location
    // to B:008.
    state->synthLink().requestProgram (1, 7);
    answerAll();
    EXPECT_EQ (editBuffer(), synthProgram (1, 7));
    EXPECT_EQ (state->bankStore().getCurrentLocation(), (ProgramLocation { 1, 7 }));
}

TEST_F (BankTransfersTest, ATransferStartedDuringTheGraceKeepsItsReceiveMode)
{
    ASSERT_TRUE (transfers->startTransfer (BankTransferKind::receiveOneBank, 0));
    clickCancel();
    ASSERT_TRUE (transfers->isGraceTimerRunning());

    // Starting a new transfer stops the grace timer. A callback that still fires afterwards must
    // not clear the new transfer's receive mode.
    ASSERT_TRUE (transfers->startTransfer (BankTransferKind::receiveAllBanks, 0));
    EXPECT_FALSE (transfers->isGraceTimerRunning());

    transfers->graceTimerCallback();
    EXPECT_TRUE (state->bankStore().getTransfer().running);
    EXPECT_TRUE (state->bankStore().getTransfer().receiveMode);
}

TEST_F (BankTransfersTest, TransmitSendsOneProgramDumpPerTickAndEndsAfterTheLast)
{
    struct Case
    {
        BankTransferKind kind;
        int bank;
        std::vector<int> banks;
    };

    const Case cases[] = {
        { BankTransferKind::transmitOneBank, 1, { 1 } },
        { BankTransferKind::transmitAllBanks, 0, { 0, 1, 2 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.kind);
        clearOutput();
        consumed = 0;

        ASSERT_TRUE (transfers->startTransfer (c.kind, c.bank));
        // A transmit runs on a timer and never sets receive mode, since no answers are expected.
        EXPECT_TRUE (transfers->isTransmitTimerRunning());
        EXPECT_EQ (transfers->getTransmitKind(), c.kind);
        EXPECT_FALSE (state->bankStore().getTransfer().receiveMode);
        EXPECT_TRUE (sentMessages().empty()) << "the first program goes with the first tick";

        std::vector<MessageBytes> expectedDumps;
        Events expectedEvents;

        for (int bank : c.banks)
        {
            for (int p = 0; p < Bank_Program::numSlots; ++p)
            {
                const auto dump = ProgramFiles::programDump (bank, p, testProgram (bank, p));
                expectedDumps.emplace_back (dump.begin(), dump.end());
                expectedEvents.push_back (StateEvent::bankTransferProgress (bank, p));
            }
        }

        expectedEvents.push_back (StateEvent (StateEvent::BankTransferEnded {}));

        // Three more ticks than there are dumps; the extra ticks must send nothing.
        for (size_t i = 0; i < expectedDumps.size() + 3; ++i)
            transfers->transmitTimerCallback();

        EXPECT_EQ (sentMessages(), expectedDumps) << "exactly one dump per tick, none after the last";
        // Feeding the dumps to the synth shows that it stores each one under its bank and program.
        answerAll();

        for (int bank : c.banks)
            for (int p = 0; p < Bank_Program::numSlots; ++p)
                ASSERT_EQ (synth.getProgram (bank, p), testProgram (bank, p)) << bank << " " << p;

        // Unlike a receive, a transmit reports no ProgramStored, only progress for each program
        // and the end.
        EXPECT_EQ (deliverEvents(), expectedEvents);
        EXPECT_FALSE (transfers->isTransmitTimerRunning());
        EXPECT_EQ (transfers->getTransmitKind(), BankTransferKind::none);
        EXPECT_EQ (transfers->getOverlay(), nullptr);
        EXPECT_FALSE (transfers->isRunning());
    }
}

TEST_F (BankTransfersTest, CancelStopsATransmitAtOnce)
{
    ASSERT_TRUE (transfers->startTransfer (BankTransferKind::transmitAllBanks, 0));

    // Ten ticks send ten dumps, the first ten programs of bank A.
    for (int i = 0; i < 10; ++i)
        transfers->transmitTimerCallback();

    clickCancel();
    // A tick after CANCEL sends nothing further.
    transfers->transmitTimerCallback();

    EXPECT_EQ (sentMessages().size(), 10u);
    EXPECT_FALSE (transfers->isTransmitTimerRunning());
    EXPECT_FALSE (transfers->isGraceTimerRunning()) << "nothing is on its way back";
    EXPECT_FALSE (state->bankStore().getTransfer().receiveMode);
    EXPECT_EQ (transfers->getTransmitKind(), BankTransferKind::none);
}

TEST_F (BankTransfersTest, ClosingTheEditorEndsARunningTransfer)
{
    ASSERT_TRUE (transfers->startTransfer (BankTransferKind::receiveOneBank, 0));
    step();
    const juce::Component::SafePointer<ProgBar> shown (transfers->getOverlay());

    // Resetting the transfers object stands in for closing the editor. The overlay is deleted at
    // once and removed from the editor, unlike CANCEL, which defers the deletion.
    transfers.reset();

    EXPECT_EQ (shown.getComponent(), nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
    EXPECT_FALSE (state->bankStore().getTransfer().running);
    EXPECT_FALSE (state->bankStore().getTransfer().receiveMode);
    EXPECT_EQ (state->bankStore().getTransfer().kind, BankTransferKind::none);

    // Nothing asks for further programs.
    step();
    EXPECT_EQ (step(), 0);
}
