// Whole exchanges with the test synthesizer: the edit buffer, single programs, one bank, all
// banks, the global dump, sending a program, and dumps that arrive broken or in pieces.
#include "engine/ReceivingTestSupport.h"

namespace
{
Bytes programRequest (int bank, int program)
{
    // The bank and program numbers are written as raw single bytes at offsets 4 and 5, so callers
    // must keep them within 0..127.
    return { 0xF0, 0x01, 0x27, 0x05, (juce::uint8) bank, (juce::uint8) program, 0xF7 };
}

const Bytes editBufferRequest { 0xF0, 0x01, 0x27, 0x06, 0xF7 };
const Bytes globalRequest { 0xF0, 0x01, 0x27, 0x0E, 0xF7 };
} // namespace

// Drives whole request-and-answer rounds between the state's synth link and the test synthesizer;
// sentSysex() keeps growing across rounds, as the cancel test's counts of 1 and then 2 show.
class ReceivingExchanges : public ReceivingTest
{
protected:
    /** What the main window does when the user starts a bank receive. */
    void startBankReceive (BankTransferKind kind, int bank)
    {
        // Both flags are set here; the state with only the second flag set is the one the
        // quiet-dump test builds.
        state->bankStore().setTransfer ({ true, true, kind });
        // Only slot 0 is asked for; the link requests every later slot itself as each answer
        // arrives, which is why one pump produces all the requests of a bank.
        state->synthLink().requestProgram (bank, 0);
    }

    /** What the main window does when the transfer ends or is cancelled. */
    void endBankReceive()
    {
        // A default transfer state clears both flags, so later dumps are handled as single
        // programs outside any bank receive.
        state->bankStore().setTransfer (BankTransferState());
    }

    void expectBankEqualsSynth (int bank)
    {
        // ASSERT stops at the first differing slot, so a broken bank reports once rather than once
        // for every one of its slots.
        for (int p = 0; p < Bank_Program::numSlots; ++p)
            ASSERT_EQ (bankProgram (bank, p), bytesOf (synth.getProgram (bank, p))) << "bank " << bank << " program " << p;
    }

    /** The events of a bank receive that went through the given banks to their end. */
    static std::vector<StateEvent> bankReceiveEvents (std::initializer_list<int> banks)
    {
        std::vector<StateEvent> events;

        // One progress event per slot in request order, e.g. banks {0, 1} give progress (0,0) to
        // (0,127) and then (1,0) to (1,127).
        for (int b : banks)
            for (int p = 0; p < Bank_Program::numSlots; ++p)
                events.push_back (StateEvent::bankTransferProgress (b, p));

        // programStored comes only once, after the last slot, not once per program.
        events.push_back (StateEvent (StateEvent::ProgramStored {}));
        events.push_back (StateEvent (StateEvent::BankTransferEnded {}));
        return events;
    }
};

TEST_F (ReceivingExchanges, TheEditBufferIsReceived)
{
    // The image is set on the synth before the request so that its answer carries it; a stale edit
    // buffer could not match.
    const auto image = distinctImage (11);
    synth.setEditBuffer (image);
    // Bank 0 is recorded to prove that loading the edit buffer writes into no bank.
    const auto bankBefore = state->bankStore().synthBank (0).getBankData();

    state->synthLink().requestEditBuffer();
    link->pump();

    EXPECT_EQ (sentSysex(), (std::vector<Bytes> { editBufferRequest }));
    EXPECT_EQ (editBuffer(), bytesOf (image));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
    EXPECT_EQ (state->bankStore().synthBank (0).getBankData(), bankBefore);
    // After a whole answer the receiver holds no partly collected SysEx.
    EXPECT_EQ (sysexBytesWaiting(), 0);
}

TEST_F (ReceivingExchanges, AProgramOutsideABankReceiveIsStoredAndEdited)
{
    // Outside a bank receive, one program answer is written to its bank slot and to the edit
    // buffer, and it also moves the current location to it.
    state->synthLink().requestProgram (1, 9);
    link->pump();

    const auto expected = bytesOf (synth.getProgram (1, 9));
    EXPECT_EQ (sentSysex(), (std::vector<Bytes> { programRequest (1, 9) }));
    EXPECT_EQ (state->bankStore().getCurrentLocation().bank, 1);
    EXPECT_EQ (state->bankStore().getCurrentLocation().program, 9);
    EXPECT_EQ (bankProgram (1, 9), expected);
    EXPECT_EQ (editBuffer(), expected);
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::programStored, StateEventKind::editBufferLoaded }));
}

TEST_F (ReceivingExchanges, OneBankIsReceivedProgramByProgram)
{
    const auto editBefore = editBuffer();
    // Banks 0 and 2 are recorded to prove that receiving bank 1 touches only that bank.
    const auto bankA = state->bankStore().synthBank (0).getBankData();
    const auto bankC = state->bankStore().synthBank (2).getBankData();

    startBankReceive (BankTransferKind::receiveOneBank, 1);
    link->pump();

    std::vector<Bytes> requests;
    for (int p = 0; p < Bank_Program::numSlots; ++p)
        requests.push_back (programRequest (1, p));

    EXPECT_EQ (sentSysex(), requests);
    expectBankEqualsSynth (1);
    EXPECT_EQ (state->eventHub().takeEvents(), bankReceiveEvents ({ 1 }));
    // The last transferred location is the final slot, 127, of the received bank.
    EXPECT_EQ (state->bankStore().getLastTransferred(), (ProgramLocation { 1, 127 }));

    EXPECT_EQ (editBuffer(), editBefore) << "a bank receive leaves the edit buffer";
    EXPECT_EQ (state->bankStore().synthBank (0).getBankData(), bankA);
    EXPECT_EQ (state->bankStore().synthBank (2).getBankData(), bankC);
}

TEST_F (ReceivingExchanges, AllBanksAreReceivedOneAfterTheOther)
{
    startBankReceive (BankTransferKind::receiveAllBanks, 0);
    link->pump();

    const auto requests = sentSysex();
    // 384 is 3 banks times 128 slots, so request 128 is the first of bank 1 and request 383 is the
    // last of bank 2.
    ASSERT_EQ (requests.size(), 384u);
    EXPECT_EQ (requests[128], programRequest (1, 0));
    EXPECT_EQ (requests[383], programRequest (2, 127));

    for (int b = 0; b < 3; ++b)
        expectBankEqualsSynth (b);

    EXPECT_EQ (state->eventHub().takeEvents(), bankReceiveEvents ({ 0, 1, 2 }));
}

TEST_F (ReceivingExchanges, AnAllBanksReceiveStartedAtBankCEndsWithIt)
{
    // Starting an all-banks receive at bank 2 covers only that bank and does not wrap back to bank
    // 0.
    startBankReceive (BankTransferKind::receiveAllBanks, 2);
    link->pump();

    EXPECT_EQ (sentSysex().size(), 128u);
    EXPECT_EQ (state->eventHub().takeEvents(), bankReceiveEvents ({ 2 }));
}

TEST_F (ReceivingExchanges, ABankReceiveWaitsForALostAnswerUntilCancelled)
{
    // The synth ignores the first request, so the second pump shows that nothing is asked again.
    synth.dropAnswers (1);
    startBankReceive (BankTransferKind::receiveOneBank, 0);
    link->pump();
    link->pump();

    EXPECT_EQ (sentSysex().size(), 1u);
    EXPECT_TRUE (state->eventHub().takeEvents().empty()) << "no time-out ends it";

    // Once the transfer is cleared, the next program answer is stored and edited like a single
    // request; the second count below is the lost request plus this one.
    endBankReceive();
    state->synthLink().requestProgram (0, 41);
    link->pump();

    const auto expected = bytesOf (synth.getProgram (0, 41));
    EXPECT_EQ (sentSysex().size(), 2u) << "a dump after Cancel asks for nothing more";
    EXPECT_EQ (bankProgram (0, 41), expected);
    EXPECT_EQ (editBuffer(), expected);
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::programStored, StateEventKind::editBufferLoaded }));
}

TEST_F (ReceivingExchanges, DumpsDuringABankReceiveThatIsNoLongerRunningAreStoredQuietly)
{
    // The transfer ended while bankReceiveMode was still set: the dump is kept, nothing more
    // is asked for or reported.
    state->bankStore().setTransfer ({ false, true, BankTransferKind::none });
    // The dump is kept in bank 2 slot 100, but because the first flag is clear no follow-up
    // request and no event comes.
    state->synthLink().requestProgram (2, 100);
    link->pump();

    EXPECT_EQ (bankProgram (2, 100), bytesOf (synth.getProgram (2, 100)));
    EXPECT_EQ (sentSysex().size(), 1u);
    EXPECT_TRUE (state->eventHub().takeEvents().empty());
}

TEST_F (ReceivingExchanges, TheGlobalDumpFillsTheGlobalsAndBringsTheSynthOnline)
{
    // Each row gets a small value between 0 and 16, e.g. row 3 gets 21 % 17 = 4.
    for (int row = 0; row < TestSynthesizer::numGlobals; ++row)
        synth.setGlobal (row, (row * 7) % 17);

    // 100 is 6 * 16 + 4, so it only survives if both nibbles of a pair are combined, low one
    // first.
    synth.setGlobal (1, 100);       // takes both nibbles

    state->synthLink().requestGlobalParameters();
    // The request alone does not bring the synth online; only the arriving dump does.
    EXPECT_FALSE (state->synthLink().isSynthOnline());
    link->pump();

    EXPECT_EQ (sentSysex(), (std::vector<Bytes> { globalRequest }));

    for (int row = 0; row < TestSynthesizer::numGlobals; ++row)
        EXPECT_EQ (state->settingsStore().getGlobalParam (row), synth.getGlobal (row)) << "row " << row;

    // Row 18 lies past the rows the dump fills, so it keeps 0.
    EXPECT_EQ (state->settingsStore().getGlobalParam (18), 0);
    EXPECT_TRUE (state->synthLink().isSynthOnline());
    // Offline is reported before online within this one exchange.
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::synthOffline, StateEventKind::synthOnline }));
}

TEST_F (ReceivingExchanges, DuringAConnectionCheckTheFindingStepIsSaved)
{
    // With a scan active, the arriving global dump copies the scan step into the settings as the
    // strings checked below.
    state->synthLink().setScanActive (true);
    state->synthLink().setScanStep (3, 4);

    state->synthLink().requestGlobalParameters();
    link->pump();

    EXPECT_EQ (state->settingsStore().settings().getItem (SettingsList::scanRoundItem), "3");
    EXPECT_EQ (state->settingsStore().settings().getItem (SettingsList::scanAttemptItem), "4");

    // The MIDI input thread only asks for the file; the message thread writes it.
    EXPECT_TRUE (state->settingsStore().isSaveRequested());
    // The file on disk still lacks the new step until the pending events are dispatched below.
    EXPECT_NE (SettingsList::split (settingsFile().loadFileAsString())[SettingsList::scanRoundItem], "3");
    state->eventHub().dispatchPendingEvents();

    const auto saved = SettingsList::split (settingsFile().loadFileAsString());
    EXPECT_EQ (saved[SettingsList::scanRoundItem], "3");
    EXPECT_EQ (saved[SettingsList::scanAttemptItem], "4");
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::synthOffline, StateEventKind::synthOnline }));
}

TEST_F (ReceivingExchanges, WithoutAConnectionCheckTheSettingsAreLeftAlone)
{
    const auto before = state->settingsStore().settings().getItems();
    const auto fileBefore = settingsFile().loadFileAsString();

    // A scan step without an active scan must not change the settings or the file.
    state->synthLink().setScanStep (3, 1);
    state->synthLink().requestGlobalParameters();
    link->pump();

    EXPECT_EQ (state->settingsStore().settings().getItems(), before);
    EXPECT_EQ (settingsFile().loadFileAsString(), fileBefore);
}

TEST_F (ReceivingExchanges, AProgramSentToTheSynthComesBackUnchanged)
{
    const auto image = distinctImage (21);
    // The local slot holds the image first so that the dump sent below matches what is stored.
    state->bankStore().storeProgramData (true, 1, 64, image.data(), (int) image.size());

    const auto dump = makeProgramDump (1, 64, image.data(), image.size());
    state->synthLink().sendSysEx (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
    link->pump();

    EXPECT_EQ (bytesOf (synth.getProgram (1, 64)), bytesOf (image));

    // The local slot is overwritten with a different 256-byte program and the events are drained,
    // so the later request can only pass if the synth returns the image.
    state->bankStore().synthBank (1).setProgram (64, TestSynthesizer::makeTestProgram (0, 0).data(), 256);
    state->eventHub().takeEvents();
    state->synthLink().requestProgram (1, 64);
    link->pump();

    EXPECT_EQ (bankProgram (1, 64), bytesOf (image));
    EXPECT_EQ (editBuffer(), bytesOf (image));
}

//==============================================================================
// Answers that arrive in pieces or broken.

TEST_F (ReceivingExchanges, AnAnswerInPiecesOfAnySizeIsAssembled)
{
    // 297 is one byte short of a whole edit buffer dump, so that round arrives as 297 bytes
    // followed by a lone F7.
    for (int chunk : { 1, 2, 3, 7, 64, 297 })
    {
        // Each round uses its own seed, so an image left over from an earlier round cannot pass.
        const auto image = distinctImage ((juce::uint8) chunk);
        synth.setEditBuffer (image);
        synth.splitNextAnswer (chunk);

        state->synthLink().requestEditBuffer();
        link->pump();

        EXPECT_EQ (editBuffer(), bytesOf (image)) << "pieces of " << chunk;
        EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded })) << "pieces of " << chunk;
    }
}

TEST_F (ReceivingExchanges, ABankReceiveWhoseAnswersArriveInPiecesRunsToItsEnd)
{
    // Pieces of 50 bytes must still let each answer trigger the next request until the bank ends.
    synth.splitNextAnswer (50);
    startBankReceive (BankTransferKind::receiveOneBank, 2);
    link->pump();

    expectBankEqualsSynth (2);
    EXPECT_EQ (state->eventHub().takeEvents(), bankReceiveEvents ({ 2 }));
}

TEST_F (ReceivingExchanges, RealtimeBytesInsideADumpAreSkipped)
{
    for (juce::uint8 realtime : { 0xF8, 0xFA, 0xFE, 0xFF })
    {
        const auto image = distinctImage (realtime);
        synth.setEditBuffer (image);
        // A realtime byte is placed 150 bytes into the answer; the dump must come through
        // unchanged and complete.
        synth.interleaveInNextAnswer (150, juce::MidiMessage (realtime));

        state->synthLink().requestEditBuffer();
        link->pump();

        EXPECT_EQ (editBuffer(), bytesOf (image)) << std::hex << (int) realtime;
        EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
    }

    // Also when they travel inside the piece itself.
    const auto image = distinctImage (99);
    auto dump = editBufferDump (image);
    // Inserting at 100 before inserting at 4 keeps the first insert inside the data; the second
    // one shifts it to offset 101.
    dump.insert (dump.begin() + 100, 0xF8);
    dump.insert (dump.begin() + 4, 0xFE);
    deliver (dump);

    EXPECT_EQ (editBuffer(), bytesOf (image));
}

TEST_F (ReceivingExchanges, AChannelMessageInsideADumpEndsIt)
{
    const auto before = editBuffer();
    synth.setEditBuffer (distinctImage (1));
    // A channel message cuts the dump off: the note is passed on as its own event and the rest of
    // the dump is thrown away, not collected.
    synth.interleaveInNextAnswer (150, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));

    state->synthLink().requestEditBuffer();
    link->pump();

    EXPECT_EQ (editBuffer(), before);
    EXPECT_EQ (state->eventHub().takeEvents(), (std::vector<StateEvent> { StateEvent::noteOn (1, 60, 90) }))
        << "the note itself gets through";
    EXPECT_EQ (sysexBytesWaiting(), 0) << "the rest of the dump is not collected";

    // The next answer comes whole again.
    const auto image = distinctImage (2);
    synth.setEditBuffer (image);
    state->synthLink().requestEditBuffer();
    link->pump();
    EXPECT_EQ (editBuffer(), bytesOf (image));
}

TEST_F (ReceivingExchanges, ATruncatedAnswerLoadsNothingAndTheNextOneReplacesIt)
{
    const auto before = editBuffer();
    synth.setEditBuffer (distinctImage (1));
    // Only the first 200 bytes arrive, and with no F7 they stay waiting rather than being loaded
    // or dropped.
    synth.truncateNextAnswer (200);

    state->synthLink().requestEditBuffer();
    link->pump();

    EXPECT_EQ (editBuffer(), before);
    EXPECT_TRUE (state->eventHub().takeEvents().empty());
    EXPECT_EQ (sysexBytesWaiting(), 200) << "it waits for its end";

    // The next answer's F0 discards the 200 waiting bytes and starts a fresh message.
    const auto image = distinctImage (2);
    synth.setEditBuffer (image);
    state->synthLink().requestEditBuffer();
    link->pump();

    EXPECT_EQ (editBuffer(), bytesOf (image));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
}

TEST_F (ReceivingExchanges, ADumpWithoutItsF7IsCompletedByALoneF7)
{
    const auto before = editBuffer();
    const auto image = distinctImage (4);
    auto dump = editBufferDump (image);
    // Without its F7 the 298-byte dump leaves 297 bytes waiting, and nothing loads until the lone
    // F7 arrives.
    dump.pop_back();

    deliver (dump);
    EXPECT_EQ (editBuffer(), before);
    EXPECT_EQ (sysexBytesWaiting(), 297);

    deliver ({ 0xF7 });
    EXPECT_EQ (editBuffer(), bytesOf (image));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
    EXPECT_EQ (sysexBytesWaiting(), 0);
}

TEST_F (ReceivingExchanges, PartialSysexCallbacksChangeNothingAndTheWholeMessageLoadsOnce)
{
    const auto image = distinctImage (8);
    const auto dump = editBufferDump (image);
    const auto before = editBuffer();

    // Partial callbacks with growing counts must neither buffer nor load anything; only the whole
    // message handed over afterwards counts.
    for (int soFar : { 100, 200, 297 })
        state->synthLink().receiver().handlePartialSysexMessage (nullptr, dump.data(), soFar, 0.0);

    EXPECT_EQ (editBuffer(), before);
    EXPECT_EQ (sysexBytesWaiting(), 0);

    deliver (dump);
    EXPECT_EQ (editBuffer(), bytesOf (image));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
}
