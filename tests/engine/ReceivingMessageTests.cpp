// How single messages from the synth reach the host and the editor: channel messages,
// NRPNs for parameters and global settings, notes for the host, and loading program data.
#include "engine/ReceivingTestSupport.h"


using ReceivingMessages = ReceivingTest;

// Each case feeds one message to the same state, so the cases run in order and can see what
// earlier ones left behind. The host-note queue is cleared before each case so its count covers
// this message alone; events and host changes need no clearing, because each take call empties
// them.
TEST_F (ReceivingMessages, ChannelMessagesBecomeEventsAndHostChanges)
{
    // One received message and all it should cause: the state events, the (host index, value)
    // pairs for the host, and how many notes wait for the host. The label names the case in
    // failure output.
    struct Case
    {
        const char* label;
        Bytes message;
        std::vector<StateEvent> events;
        std::vector<HostChangePair> hostChanges;
        int notesForHost;
    };

    // Worked numbers: status 0x91 is channel 2 and 0x8F is channel 16. A note on with velocity 0
    // counts as a note off. Pitch wheel bytes 0x00, 0x40 give the host 64 * 128 + 0 = 8192, while
    // the event carries only the MSB, 64. Bytes 0x7F, 0x7F give 127 * 128 + 127 = 16383. Bank
    // select LSB (CC 32) reaches the host as index 217. Bank MSB, volume, sustain, a lone NRPN
    // number and a lone data entry cause nothing.
    const Case cases[] = {
        { "note on",               { 0x91, 60, 100 }, { StateEvent::noteOn (2, 60, 100) },  {}, 1 },
        { "note on, velocity 0",   { 0x90, 61, 0 },   { StateEvent::noteOff (1, 61) },   {}, 1 },
        { "note off",              { 0x8F, 62, 40 },  { StateEvent::noteOff (16, 62) },  {}, 1 },
        { "pitch wheel",           { 0xE0, 0x00, 0x40 }, { StateEvent::pitchWheel (1, 64) }, { { 441, 8192 } }, 0 },
        { "pitch wheel extremes",  { 0xE0, 0x7F, 0x7F }, { StateEvent::pitchWheel (1, 127) }, { { 441, 16383 } }, 0 },
        { "poly aftertouch",       { 0xA0, 60, 34 },  {}, { { 373, 34 } }, 0 },
        { "channel pressure",      { 0xD3, 51 },      {}, { { 442, 51 } }, 0 },
        { "modulation wheel",      { 0xB0, 1, 64 },   { StateEvent::controller (1, 1, 64) }, { { 186, 64 } }, 0 },
        { "bank select LSB",       { 0xB0, 32, 2 },   {}, { { 217, 2 } }, 0 },
        { "bank select MSB",       { 0xB0, 0, 1 },    {}, {}, 0 },
        { "volume",                { 0xB0, 7, 90 },   {}, {}, 0 },
        { "sustain",               { 0xB0, 64, 127 }, {}, {}, 0 },
        { "NRPN number only",      { 0xB0, 99, 1 },   {}, {}, 0 },
        { "data entry MSB only",   { 0xB0, 6, 1 },    {}, {}, 0 },
    };

    for (const auto& c : cases)
    {
        state->eventHub().getHostNotes().clear();

        // deliver asserts that the backend handed the message to exactly one receiver.
        deliver (c.message);

        EXPECT_EQ (state->eventHub().takeEvents(), c.events) << c.label;
        EXPECT_EQ (takeHostChanges(), c.hostChanges) << c.label;
        EXPECT_EQ (state->eventHub().getHostNotes().getNumWaiting(), c.notesForHost) << c.label;
    }

    // Only the bank select LSB case moved the bank, to 2. The later bank MSB case, with value 1,
    // did not change it.
    EXPECT_EQ (state->bankStore().getCurrentLocation().bank, 2);
    // The backend records no sent blocks, so none of these messages is answered on the output.
    EXPECT_TRUE (backend->getSentBlocks().empty()) << "nothing is answered to the synth";
}

// The edit buffer comes from the editor's stored copy of bank 2, program 5, not from a dump sent
// by the synth.
TEST_F (ReceivingMessages, AProgramChangeLoadsTheStoredCopyOfThatProgram)
{
    synth.selectProgram (2, 5);        // sends B0 20 02, C0 05

    // The host hears the bank (217) before the program (184), in the order the synth sent them.
    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 217, 2 }, { 184, 5 } }));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
    EXPECT_EQ (state->bankStore().getCurrentLocation().bank, 2);
    EXPECT_EQ (state->bankStore().getCurrentLocation().program, 5);
    EXPECT_EQ (editBuffer(), bankProgram (2, 5));
    EXPECT_TRUE (backend->getSentBlocks().empty()) << "the synth is not asked for the program";
}

// Bank 9 is not one the editor stores. The host is still told both values and the current program
// becomes 3, but nothing is loaded.
TEST_F (ReceivingMessages, AProgramChangeForABankTheEditorDoesNotHoldLeavesTheEditBuffer)
{
    const auto before = editBuffer();

    deliver ({ 0xB0, 32, 9 });
    deliver ({ 0xC0, 3 });

    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 217, 9 }, { 184, 3 } }));
    EXPECT_EQ (editBuffer(), before);
    EXPECT_EQ (state->bankStore().getCurrentLocation().program, 3);
}

// NRPN numbers are mapped to host indices, and the value passes through unchanged. Worked numbers:
// 205 is 200 + NRPN 5, and NRPN 5 maps to host parameter 6, which gives 206. 220 is 200 + NRPN 20,
// and NRPN 20 maps to 25, which gives 225.
TEST_F (ReceivingMessages, ParameterNrpnsBecomeHostChanges)
{
    struct Case { int nrpn; int value; HostChangePair expected; };

    const Case cases[] = {
        { 20,  300, { 25, 300 } },      // the filter envelope amount
        { 0,   60,  { 0, 60 } },
        { 94,  3,   { 105, 3 } },       // two parameters share 94: the later one wins
        { 199, 16383, { 199, 16383 } },
        { 205, 7,   { 206, 7 } },       // 200 + the parameter of NRPN 5
        { 220, 9,   { 200 + 25, 9 } },
        { 379, 1,   { 379, 1 } },       // beyond every table: passed on as a host index only
    };

    // Host changes are drained after each send, so each NRPN must yield exactly one pair. The
    // value 16383 is the largest value that data entry MSB and LSB can carry.
    for (const auto& c : cases)
    {
        synth.sendNrpn (c.nrpn, c.value);
        EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { c.expected })) << "NRPN " << c.nrpn;
    }

    // Parameter NRPNs raise no state events; only global settings do.
    EXPECT_TRUE (state->eventHub().takeEvents().empty());
}

TEST_F (ReceivingMessages, AParameterTurnedOnTheSynthReachesTheHost)
{
    // Both turns reach the host in the order they were made, with the same index and value that
    // were passed to turnParameter.
    synth.turnParameter (20, 164);
    synth.turnParameter (101, 250);

    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 20, 164 }, { 101, 250 } }));
}

TEST_F (ReceivingMessages, ADataEntryLsbAloneRepeatsTheLastNumberAndMsb)
{
    // Each value is taken before the next comes: waiting changes keep only the newest.
    synth.sendNrpn (20, 2 * 128 + 5);
    // 2 * 128 + 5 = 261: data MSB 2, LSB 5, on NRPN 20, which is host index 25.
    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 25, 261 } }));
    // LSB 9 alone reuses NRPN 20 and the last MSB 2: 2 * 128 + 9 = 265.
    deliver ({ 0xB0, 38, 9 });
    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 25, 265 } }));
    // A new MSB of 0 replaces 2, so the following LSB 10 gives 0 * 128 + 10 = 10.
    deliver ({ 0xB0, 6, 0 });
    deliver ({ 0xB0, 38, 10 });
    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 25, 10 } }));
}

TEST_F (ReceivingMessages, AfterAnNrpnResetADataEntryWithoutANewNumberChangesNothing)
{
    synth.sendNrpn (20, 2 * 128 + 5);
    // Global NRPNs produce an event and no host change, so the host changes still hold only the
    // pair for NRPN 20.
    synth.sendNrpn (386, 1);        // a global setting: its row is told to the editor
    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 25, 261 } }));
    // Drains the global-setting event, so the empty-event check below sees only what the data
    // entries cause.
    state->eventHub().takeEvents();

    // Asked from this (the message) thread; the MIDI input carries it out with its next
    // message, so data entries alone now address no parameter and no global setting.
    state->synthLink().receiver().requestNrpnReceiveReset();
    // The last number received was 386, which is global row 2. Without the reset, these data
    // entries would address that row again.
    deliver ({ 0xB0, 6, 1 });
    deliver ({ 0xB0, 38, 9 });

    EXPECT_TRUE (takeHostChanges().empty());
    EXPECT_TRUE (state->eventHub().takeEvents().empty());
    EXPECT_EQ (state->settingsStore().getGlobalParam (2), 1) << "the global setting keeps its value";

    // A new number is taken as before.
    synth.sendNrpn (20, 7);
    EXPECT_EQ (takeHostChanges(), (std::vector<HostChangePair> { { 25, 7 } }));
}

// Each global NRPN writes its row and raises one globalParameterChanged event naming that row. The
// rows do not follow NRPN order; for example, 387 is row 9 and 406 is row 8.
TEST_F (ReceivingMessages, GlobalNrpnsSetTheirRowAndTellTheEditor)
{
    struct Case { int nrpn; int value; int row; int stored; };

    const Case cases[] = {
        { 384, 5,   0, 5 },
        { 386, 16,  2, 16 },
        { 387, 6,   9, 6 },
        { 400, 1,  11, 1 },
        { 404, 2,  12, 2 },
        { 406, 1,   8, 1 },
        { 385, 300, 1, 44 },        // only the low eight bits are kept
    };

    for (const auto& c : cases)
    {
        synth.sendNrpn (c.nrpn, c.value);
        EXPECT_EQ (state->settingsStore().getGlobalParam (c.row), c.stored) << "NRPN " << c.nrpn;
        EXPECT_EQ (state->eventHub().takeEvents(), (std::vector<StateEvent> { StateEvent::globalParameterChanged (c.row) }))
            << "NRPN " << c.nrpn;
    }

    // Global settings are not host parameters, so no host change is queued by any case.
    EXPECT_TRUE (takeHostChanges().empty());
}

TEST_F (ReceivingMessages, EveryGlobalSettingChangedOnTheSynthArrivesButPressureEnable)
{
    for (int row = 0; row < TestSynthesizer::numGlobals; ++row)
    {
        // Value 1 differs from the 0 a fresh state holds in every row (the next test checks this),
        // so a stored 1 shows that the row was written.
        synth.changeGlobal (row, 1);

        const bool ignored = row == 15;     // its NRPN 393 is not taken on receipt
        EXPECT_EQ (state->settingsStore().getGlobalParam (row), ignored ? 0 : 1) << "row " << row;
        EXPECT_EQ (state->eventHub().takeEvents().size(), ignored ? 0u : 1u) << "row " << row;
    }
}

TEST_F (ReceivingMessages, IgnoredAndUnknownHighNrpnsChangeNothing)
{
    // The numbers fall in the gaps of the global range or beyond it, up to 16383, the highest
    // 14-bit NRPN.
    for (int nrpn : { 380, 383, 392, 393, 401, 402, 403, 405, 407, 1000, 16383 })
        synth.sendNrpn (nrpn, 1);

    EXPECT_TRUE (state->eventHub().takeEvents().empty());
    EXPECT_TRUE (takeHostChanges().empty());

    // Every row must still hold its starting 0.
    for (int row = 0; row < SettingsStore::numGlobalParams; ++row)
        EXPECT_EQ (state->settingsStore().getGlobalParam (row), 0) << "row " << row;
}

//==============================================================================
TEST_F (ReceivingMessages, NotesFromTheSynthWaitForTheHostsNextBlock)
{
    // Two notes bracket a volume controller. Only the notes go into the host queue.
    synth.sendNoteOn (60, 100);
    synth.sendController (7, 10);
    synth.sendNoteOff (60);

    juce::MidiBuffer block;
    // Spreading the waiting notes into a block also empties the queue, as the final check shows.
    state->eventHub().getHostNotes().spreadInto (block, 64);

    std::vector<juce::MidiMessage> notes;

    for (const auto metadata : block)
        notes.push_back (metadata.getMessage());

    ASSERT_EQ (notes.size(), 2u);
    EXPECT_TRUE (notes[0].isNoteOn());
    EXPECT_EQ (notes[0].getNoteNumber(), 60);
    EXPECT_TRUE (notes[1].isNoteOff());
    EXPECT_EQ (state->eventHub().getHostNotes().getNumWaiting(), 0);
}

//==============================================================================
TEST_F (ReceivingMessages, RecallCurrentProgramCopiesThatPresetSlotIntoTheEditBuffer)
{
    const auto image = distinctImage (7);
    state->bankStore().pluginBank().setProgram (0, image.data(), image.size());

    // -1 names no slot. The recall turns the current program into 0 and loads slot 0.
    state->bankStore().setCurrentPluginProgram (-1);
    state->bankStore().recallCurrentProgram();

    EXPECT_EQ (state->bankStore().getCurrentPluginProgram(), 0);
    EXPECT_EQ (editBuffer(), bytesOf (image));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));

    const auto other = distinctImage (9);
    state->bankStore().pluginBank().setProgram (127, other.data(), other.size());
    state->bankStore().setCurrentPluginProgram (127);
    state->bankStore().recallCurrentProgram();
    EXPECT_EQ (editBuffer(), bytesOf (other));

    // The edit buffer keeps slot 127's image, and the event check below finds only the one event
    // from the slot 127 recall.
    state->bankStore().setCurrentPluginProgram (128);      // no such slot
    state->bankStore().recallCurrentProgram();
    EXPECT_EQ (editBuffer(), bytesOf (other));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
}

TEST_F (ReceivingMessages, StoreProgramDataGoesToABankSlotOrTheEditBuffer)
{
    const auto image = distinctImage (3);
    const auto editBefore = editBuffer();

    // Storing to bank 2, slot 17 writes only that slot. It still raises programStored and then
    // editBufferLoaded, while the edit buffer bytes stay as they were.
    state->bankStore().storeProgramData (true, 2, 17, image.data(), (int) image.size());
    EXPECT_EQ (bankProgram (2, 17), bytesOf (image));
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::programStored, StateEventKind::editBufferLoaded }));

    const Bytes shortData { 1, 2, 3 };
    state->bankStore().storeProgramData (false, 0, 0, shortData.data(), (int) shortData.size());

    // The edit buffer holds 256 bytes, so three given bytes are followed by 253 zeros.
    Bytes expected (256, 0);
    std::copy (shortData.begin(), shortData.end(), expected.begin());
    EXPECT_EQ (editBuffer(), expected) << "a short image is zero-filled";
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
}

// Refused stores cover a bank outside 0 to 2, slot 128, a null pointer and a zero length. None of
// them raises an event or changes the edit buffer or bank 0.
TEST_F (ReceivingMessages, StoreProgramDataRefusesPlacesThatDoNotExist)
{
    struct Case { const char* label; bool toBank; int bank; int slot; bool withData; int length; };

    const Case cases[] = {
        { "bank 3",           true,  3, 0,   true,  256 },
        { "bank -1",          true, -1, 0,   true,  256 },
        { "slot 128",         true,  0, 128, true,  256 },
        { "no data",          false, 0, 0,   false, 256 },
        { "no bytes",         false, 0, 0,   true,  0 },
    };

    const auto image = distinctImage (5);
    const auto editBefore = editBuffer();
    // A snapshot of the whole of bank 0, so that a stray write from the "slot 128" case would
    // show.
    const auto bankBefore = state->bankStore().synthBank (0).getBankData();

    for (const auto& c : cases)
    {
        state->bankStore().storeProgramData (c.toBank, c.bank, c.slot, c.withData ? image.data() : nullptr, c.length);

        EXPECT_TRUE (state->eventHub().takeEvents().empty()) << c.label;
        EXPECT_EQ (editBuffer(), editBefore) << c.label;
        EXPECT_EQ (state->bankStore().synthBank (0).getBankData(), bankBefore) << c.label;
    }
}
