// The user interface's interfaces implemented over the controller state's services.
#include "core/adapter/StateAccess.h"

#include "core/adapter/SettingsEntries.h"
#include "core/engine/MidiCntrState.h"
#include "core/engine/MidiControllers.h"
#include "model/DsiPacking.h"

namespace
{
// Hands the dump's bytes and length straight to the synth link; the length is cast to int, as
// sendSysEx takes it.
void sendDump (MidiCntrState& state, const juce::MemoryBlock& dump)
{
    state.synthLink().sendSysEx (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
}
} // namespace

//==============================================================================
ProgramImage::Bytes StateProgramsAndBanks::getEditBuffer() const
{
    // Value-initialised, so every byte is zero until the copy below fills it.
    ProgramImage::Bytes program {};

    // The edit buffer is only copied when the bank store has its banks; otherwise the caller gets
    // the all-zero image back.
    if (state.bankStore().hasBanks())
        state.bankStore().pluginBank().copyEditBuffer (program.data(), program.size());

    return program;
}

juce::String StateProgramsAndBanks::getEditBufferName() const
{
    return state.bankStore().pluginBank().getEditBufferName();
}

int StateProgramsAndBanks::getEditBufferCategory() const
{
    // The category is read as the single edit-buffer byte at ProgramImage::categoryIndex, not
    // parsed from the whole image.
    return state.bankStore().pluginBank().getEditBufferByte (ProgramImage::categoryIndex);
}

void StateProgramsAndBanks::loadIntoEditBuffer (const ProgramImage::Bytes& program)
{
    // The store call with false and bank and slot 0 is the form used here and in writeProgram for
    // the edit buffer; storeProgram passes true with a real bank and slot.
    state.bankStore().storeProgramData (false, 0, 0, program.data(), (int) program.size());
}

bool StateProgramsAndBanks::isSynthBank (int bank) const
{
    return state.bankStore().isSynthBank (bank);
}

const ProgramBank& StateProgramsAndBanks::getSynthBank (int bank) const
{
    return state.bankStore().synthBank (bank);
}

ProgramsAndBanks::Banks StateProgramsAndBanks::getSynthBanks() const
{
    return state.bankStore().getSynthBanks();
}

void StateProgramsAndBanks::storeProgram (int bank, int slot, const ProgramImage::Bytes& program)
{
    state.bankStore().storeProgramData (true, bank, slot, program.data(), (int) program.size());
}

void StateProgramsAndBanks::setProgramCategory (int bank, int slot, int category)
{
    // This and the three bank changes below do nothing for a bank that isSynthBank rejects, so the
    // caller gets no sign that nothing happened.
    if (isSynthBank (bank))
        state.bankStore().synthBank (bank).setProgramCategory (slot, category);
}

void StateProgramsAndBanks::initialiseBank (int bank)
{
    if (isSynthBank (bank))
        state.bankStore().synthBank (bank).initialiseToDefault();
}

void StateProgramsAndBanks::loadFactoryBank (int bank, int factoryBank)
{
    if (isSynthBank (bank))
        state.bankStore().synthBank (bank).loadFactoryBank (factoryBank);
}

void StateProgramsAndBanks::loadBankFromDumps (int bank, const juce::Array<juce::uint8>& dumps)
{
    if (isSynthBank (bank))
        state.bankStore().synthBank (bank).loadSysexBank (dumps);
}

ProgramLocation StateProgramsAndBanks::getCurrentLocation() const
{
    return state.bankStore().getCurrentLocation();
}

void StateProgramsAndBanks::selectProgram (ProgramLocation location)
{
    // The selection goes to the synth link; getCurrentLocation reads the location back from the
    // bank store.
    state.synthLink().selectProgram (location.bank, location.program, true, true);
}

//==============================================================================
const ProgramBank& StatePresetBank::getPresets() const
{
    return state.bankStore().pluginBank();
}

int StatePresetBank::getCurrentSlot()
{
    return state.bankStore().getCurrentPluginSlot();
}

void StatePresetBank::selectSlot (int slot)
{
    // The processor's current program changes first, then the host is told, so the host sees the
    // new program when it asks.
    processor.setCurrentProgram (slot);
    tellHostProgramChanged();
}

void StatePresetBank::recallCurrentSlot()
{
    state.bankStore().recallCurrentProgram();
}

void StatePresetBank::renameSlot (int slot, const juce::String& name, int category)
{
    // A slot outside 0 to numSlots - 1 changes nothing and the host is not told.
    if (! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    // The edit buffer is the current slot at work: it takes the same name and category in
    // the same step, or a store of the edit buffer (the next, or a host's save on another
    // thread meanwhile) would put the old ones back.
    const bool wasCurrent = state.bankStore().changePresets ([&] (BankStore::PresetChange& presets)
    {
        auto& bank = presets.bank();

        // An empty name leaves the stored name as it is.
        if (name.isNotEmpty())
            bank.setProgramName (slot, name);

        // Only categories 0 to 255 are stored: 300 or -1 leave the old category.
        if (juce::isPositiveAndBelow (category, 256))
            bank.setProgramCategory (slot, category);

        // changePresets hands back this lambda's result, so wasCurrent is true only for the
        // current slot.
        if (slot != presets.currentSlot())
            return false;

        // The name and category are read back from the slot as it now stands, so the edit buffer
        // gets exactly the stored bytes rather than the raw arguments.
        ProgramImage::Bytes image {};
        bank.copyProgram (slot, image.data(), image.size());

        // Only the name bytes and the category byte are copied; the rest of the edit buffer, with
        // any unsaved edits, stays as it is.
        bank.setEditBufferBytes (ProgramImage::nameIndex, image.data() + ProgramImage::nameIndex, ProgramImage::nameLength);
        bank.setEditBufferByte (ProgramImage::categoryIndex, image[(size_t) ProgramImage::categoryIndex]);
        return true;
    });

    // The event is posted only when the edit buffer changed, after changePresets has returned.
    if (wasCurrent)
        state.eventHub().postEvent (StateEvent::EditBufferLoaded {});

    // The host is told whenever the slot was in range, even when the slot isn't current or neither
    // name nor category changed.
    tellHostProgramChanged();
}

void StatePresetBank::storeAndSelect (int slot, const ProgramImage::Bytes& program)
{
    if (! juce::isPositiveAndBelow (slot, Bank_Program::numSlots))
        return;

    // Stored and made the edit buffer in one step (a host's save between them would store
    // the old sound over it); then the host's program, as selectSlot makes it.
    state.bankStore().changePresets ([&] (BankStore::PresetChange& presets)
    {
        // Storing the program and selecting the slot happen inside one change, so no reader sees
        // the new slot without it being the current one.
        presets.bank().setProgram (slot, program.data(), program.size());
        presets.select (slot);
    });

    // selectSlot then makes it the processor's program and tells the host, as for any other slot
    // choice.
    selectSlot (slot);
}

void StatePresetBank::copyIntoSlots (const ProgramBank& source, int count)
{
    // The count is clamped to 0..numSlots: 200 copies the first 128 slots, and -5 copies nothing.
    const int n = juce::jlimit (0, Bank_Program::numSlots, count);

    state.bankStore().changePresets ([&] (BankStore::PresetChange& presets)
    {
        // Slots are copied from 0 upward, so only the first n slots of the plug-in bank change.
        for (int slot = 0; slot < n; ++slot)
        {
            // Through a copy of its own, so the source may be the plug-in bank itself.
            ProgramImage::Bytes image {};
            // Copying through the local image means that reading a slot never sees that same slot
            // half written.
            source.copyProgram (slot, image.data(), image.size());
            presets.bank().setProgram (slot, image.data(), image.size());
        }

        // A current slot that was replaced becomes the edit buffer in the same step: a
        // store of the old edit buffer would put the sound it replaced back.
        if (presets.currentSlot() < n)
            presets.recall();
    });
}

void StatePresetBank::tellHostProgramChanged()
{
    // The change details mark only the program as changed, through JUCE's ChangeDetails.
    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

juce::MemoryBlock StatePresetBank::getPresetState()
{
    juce::MemoryBlock block;
    // The block is filled by the processor's own override of JUCE's current-program state call.
    processor.getCurrentProgramStateInformation (block);
    return block;
}

juce::MemoryBlock StatePresetBank::getPresetBankState()
{
    juce::MemoryBlock block;
    // The whole-state call of the processor, the same one the host uses to save its project.
    processor.getStateInformation (block);
    return block;
}

void StatePresetBank::loadPresetState (const juce::MemoryBlock& presetState)
{
    // The block's size is cast to int for JUCE's set-state call.
    processor.setCurrentProgramStateInformation (presetState.getData(), (int) presetState.getSize());
}

void StatePresetBank::loadPresetBankState (const juce::MemoryBlock& bankState)
{
    // The processor parses the bank state itself; a block it can't read goes to it unchanged.
    processor.setStateInformation (bankState.getData(), (int) bankState.getSize());
}

//==============================================================================
void StateSynthTransfers::requestEditBuffer()
{
    state.synthLink().requestEditBuffer();
}

void StateSynthTransfers::sendEditBufferDump (const ProgramImage::Bytes& program)
{
    sendDump (state, makeEditBufferDump (program.data(), program.size()));
}

bool StateSynthTransfers::writeProgram (ProgramLocation destination, const ProgramImage::Bytes& program)
{
    auto& banks = state.bankStore();

    // A bank that isn't a synth bank, or a program outside 0 to numSlots - 1, returns false with
    // nothing stored or sent.
    if (! banks.isSynthBank (destination.bank) || ! juce::isPositiveAndBelow (destination.program, Bank_Program::numSlots))
        return false;

    // The order is: current location, then the bank slot, then the edit buffer; the dump goes to
    // the synth only after all three are stored.
    banks.setCurrentLocation (destination.bank, destination.program);
    banks.storeProgramData (true, destination.bank, destination.program, program.data(), (int) program.size());
    banks.storeProgramData (false, 0, 0, program.data(), (int) program.size());

    // The dump names the destination bank and program, built by makeProgramDump from the same
    // image that was stored.
    sendDump (state, makeProgramDump (destination.bank, destination.program, program.data(), program.size()));
    return true;
}

BankTransferState StateSynthTransfers::getTransfer() const
{
    return state.bankStore().getTransfer();
}

void StateSynthTransfers::setTransfer (BankTransferState transfer)
{
    state.bankStore().setTransfer (transfer);
}

ProgramLocation StateSynthTransfers::getLastTransferred() const
{
    return state.bankStore().getLastTransferred();
}

void StateSynthTransfers::requestProgram (ProgramLocation location)
{
    state.synthLink().requestProgram (location.bank, location.program);
}

void StateSynthTransfers::transmitProgram (ProgramLocation location)
{
    // A bank that isn't a synth bank sends nothing.
    if (! state.bankStore().isSynthBank (location.bank))
        return;

    ProgramImage::Bytes image {};
    // The slot's program is copied out into a local image, then packed as a program dump for that
    // same location.
    state.bankStore().synthBank (location.bank).copyProgram (location.program, image.data(), image.size());
    sendDump (state, makeProgramDump (location.bank, location.program, image.data(), image.size()));
}

void StateSynthTransfers::reportTransmitted (ProgramLocation location, bool last)
{
    // Every transmitted program posts a progress event; the last one also posts the end event
    // after it, so listeners see the final progress first.
    state.eventHub().postEvent (StateEvent::bankTransferProgress (location.bank, location.program));

    if (last)
        state.eventHub().postEvent (StateEvent::BankTransferEnded {});
}

void StateSynthTransfers::forgetReceivedNrpn()
{
    // Only asks the receiver for the reset, through requestNrpnReceiveReset; nothing is cleared in
    // this method.
    state.synthLink().receiver().requestNrpnReceiveReset();
}

//==============================================================================
juce::Array<juce::MidiDeviceInfo> StateMidiSettings::getAvailableDevices (bool isInput) const
{
    return state.synthLink().ports().getAvailableDevices (isInput);
}

bool StateMidiSettings::isPortOpen (bool isInput) const
{
    const auto& ports = state.synthLink().ports();
    // Reads the open state of whichever side isInput picks.
    return isInput ? ports.isInputOpen() : ports.isOutputOpen();
}

juce::String StateMidiSettings::getOpenDeviceIdentifier (bool isInput) const
{
    // A closed port gives an empty identifier, so no entry is looked up.
    if (! isPortOpen (isInput))
        return {};

    const auto& ports = state.synthLink().ports();
    // The identifier comes from the entry of the selected input or output, whichever side is asked
    // for.
    return ports.getEntryInfo (isInput, isInput ? ports.getSelectedInput() : ports.getSelectedOutput()).identifier;
}

bool StateMidiSettings::choosePort (bool isInput, const juce::MidiDeviceInfo& device)
{
    return state.synthLink().choosePortDevice (isInput, device);
}

int StateMidiSettings::getSysexSizeChoice() const
{
    return state.synthLink().ports().getSysexSizeChoice();
}

void StateMidiSettings::setSysexSizeChoice (int choice)
{
    state.synthLink().ports().setSysexSizeChoice (choice);
}

void StateMidiSettings::savePortSettings()
{
    state.synthLink().savePortSettings();
}

bool StateMidiSettings::isClockOn() const              { return state.settingsStore().isClockOn(); }
bool StateMidiSettings::isThruHostToSynth() const      { return state.settingsStore().isThruHostToSynth(); }
bool StateMidiSettings::isThruSynthToHost() const      { return state.settingsStore().isThruSynthToHost(); }

void StateMidiSettings::setClockOn (bool on)
{
    // Each switch changes the store's value and then writes "1" or "0" into its settings entry;
    // nothing reaches the file until saveSettings.
    state.settingsStore().setClockOn (on);
    SettingsEntries::write (state.settingsStore().settings(), SettingsList::clockItem, on ? "1" : "0");
}

void StateMidiSettings::setThruHostToSynth (bool on)
{
    state.settingsStore().setThruHostToSynth (on);
    SettingsEntries::write (state.settingsStore().settings(), SettingsList::thruHostToSynthItem, on ? "1" : "0");
}

void StateMidiSettings::setThruSynthToHost (bool on)
{
    state.settingsStore().setThruSynthToHost (on);
    SettingsEntries::write (state.settingsStore().settings(), SettingsList::thruSynthToHostItem, on ? "1" : "0");
}

bool StateMidiSettings::isHostLogic() const
{
    return state.settingsStore().isHostLogic();
}

int StateMidiSettings::getSampleRateCode() const
{
    return state.hostTiming().getSampleRate().code;
}

int StateMidiSettings::getMidiDelayMode() const
{
    return state.settingsStore().getMidiDelayMode();
}

juce::Array<int> StateMidiSettings::getUserDelays() const
{
    juce::Array<int> delays;

    // Exactly numUserDelays values, read one by one from the store.
    for (int i = 0; i < SettingsStore::numUserDelays; ++i)
        delays.add (state.settingsStore().getUserDelay (i));

    return delays;
}

void StateMidiSettings::setLatency (int mode, const juce::Array<int>& userDelays)
{
    auto& store = state.settingsStore();
    store.setMidiDelayMode (mode);

    // juce::Array's [] gives 0 for an index past the end, so a short array sets the missing delays
    // to 0.
    for (int i = 0; i < SettingsStore::numUserDelays; ++i)
        store.setUserDelay (i, userDelays[i]);

    auto& settings = store.settings();
    // The lock is held across all the writes below, so they change the list as one step.
    const juce::ScopedLock sl (settings.getLock());

    // Setting the latency also marks the first start as done.
    SettingsEntries::write (settings, SettingsList::firstStartItem, SettingsList::firstStartDone);

    // One entry per sample-rate code, starting at firstUserDelayItem, each taken from userDelays
    // in order.
    for (int i = 0; i < numSampleRateCodes; ++i)
        SettingsEntries::write (settings, SettingsList::firstUserDelayItem + i, userDelays[i]);

    SettingsEntries::write (settings, SettingsList::midiDelayModeItem, mode);
    // The single user-delay entry gets the delay at userDelayIndex.
    SettingsEntries::write (settings, SettingsList::userDelayItem, userDelays[userDelayIndex]);
}

void StateMidiSettings::requestGlobalParameters()
{
    state.synthLink().requestGlobalParameters();
}

void StateMidiSettings::saveSettings()
{
    state.settingsStore().saveSettingsFile();
}

//==============================================================================
bool StateConnectionCheck::isSynthOnline() const              { return state.synthLink().isSynthOnline(); }
bool StateConnectionCheck::isCheckRunning() const             { return state.synthLink().isScanActive(); }
void StateConnectionCheck::setCheckRunning (bool running)     { state.synthLink().setScanActive (running); }
void StateConnectionCheck::setCheckStep (int round, int attempt) { state.synthLink().setScanStep (round, attempt); }
void StateConnectionCheck::requestGlobalParameters()          { state.synthLink().requestGlobalParameters(); }

//==============================================================================
int StateSynthGlobals::getGlobalParameter (int row) const
{
    // Read from the settings store, not asked of the synth.
    return state.settingsStore().getGlobalParam (row);
}

void StateSynthGlobals::setGlobalParameter (int row, int nrpn, int value)
{
    // The store is updated first, then the value is sent as the caller's NRPN number; no range
    // check is made here.
    state.settingsStore().setGlobalParam (row, value);
    state.synthLink().sendNrpn (nrpn, value);
}

//==============================================================================
int StatePluginSettings::getMidiChannel() const
{
    return state.settingsStore().getMidiChannel();
}

void StatePluginSettings::setMidiChannel (int channel)
{
    // Channels 0 or 17 and beyond are ignored, with no store change.
    if (channel < 1 || channel > 16)
        return;

    state.settingsStore().setMidiChannel (channel);
    // The channel is written as decimal text at midiChannelItem.
    state.settingsStore().settings().setItem (SettingsList::midiChannelItem, juce::String (channel));
}

void StatePluginSettings::rememberWindowSize (int width, int height)
{
    // Width and height go into their entries as decimal text; nothing is saved to the file here.
    state.settingsStore().settings().setItem (SettingsList::windowWidthItem, juce::String (width));
    state.settingsStore().settings().setItem (SettingsList::windowHeightItem, juce::String (height));
}

bool StatePluginSettings::wereSettingsDefaulted() const
{
    return state.settingsStore().wereSettingsDefaulted();
}

juce::File StatePluginSettings::getFilesFolder() const
{
    return state.settingsStore().getFolder();
}

PluginSettings::FileNews StatePluginSettings::takeFileNews()
{
    FileNews news;

    // Any withdrawn notice of the kept-waiting kind sets waitingOver; the other withdrawn notices
    // are dropped.
    for (const auto& notice : state.settingsStore().takeWithdrawnNotices())
        news.waitingOver = news.waitingOver || notice.problem == FileProblem::keptWaiting;

    // New notices are split: kept-waiting ones go to waiting and all others to notices, each as
    // its described text.
    for (const auto& notice : state.settingsStore().takeFileNotices())
        (notice.problem == FileProblem::keptWaiting ? news.waiting : news.notices).add (describeFileNotice (notice));

    return news;
}

//==============================================================================
int StateNotePlayer::getMidiChannel() const
{
    return state.settingsStore().getMidiChannel();
}

void StateNotePlayer::sendNoteOn (int channel, int note, int velocity)
{
    state.synthLink().sendNoteOn (channel, note, velocity);
}

void StateNotePlayer::sendNoteOff (int channel, int note)
{
    state.synthLink().sendNoteOff (channel, note);
}

void StateNotePlayer::movePitchWheel (int position)
{
    // The channel is read from the settings store on every move.
    const int channel = getMidiChannel();

    // The top of the wheel is 127 * 128 = 16256, a little short of the full bend.
    const int bend = position * 128;
    // For position 64 the bend is 64 * 128 = 8192; that value is queued for the host and sent to
    // the synth alike.
    state.eventHub().queueHostChange (HostParameterIndex::pitchBend, bend);
    state.synthLink().sendPitchWheel (channel, bend);
}

void StateNotePlayer::moveModWheel (int value)
{
    const int channel = getMidiChannel();
    // The controller value goes to the host and the synth unscaled.
    state.eventHub().queueHostChange (HostParameterIndex::modWheel, value);
    state.synthLink().sendController (channel, MidiControllers::modWheel, value);
}

void StateNotePlayer::holdWheel (bool isPitch)
{
    // A gesture is begun only when the player was made with a sink, as StateAccess makes it.
    if (gestureSink != nullptr)
        gestureSink->beginParameterGesture (isPitch ? HostParameterIndex::pitchBend : HostParameterIndex::modWheel);
}

void StateNotePlayer::releaseWheel (bool isPitch)
{
    // Ends the gesture begun by holdWheel for the same wheel, by the same host index.
    if (gestureSink != nullptr)
        gestureSink->endParameterGesture (isPitch ? HostParameterIndex::pitchBend : HostParameterIndex::modWheel);
}

int StateNotePlayer::getBaseOctave() const              { return state.settingsStore().getBaseOctave(); }
// The octave and velocity are passed to the settings store unchecked.
void StateNotePlayer::setBaseOctave (int octave)        { state.settingsStore().setBaseOctave (octave); }
int StateNotePlayer::getFixedVelocity() const           { return state.settingsStore().getFixedVelocity(); }
void StateNotePlayer::setFixedVelocity (int velocity)   { state.settingsStore().setFixedVelocity (velocity); }

void StateNotePlayer::pressCommandKey (UiKey key, int digit)
{
    // The key and digit become an event on the event hub; nothing is sent to the synth here.
    state.eventHub().postUiEvent (key, digit);
}

//==============================================================================
void StateEditorEvents::addListener (MidiCntrStateListener* listener)
{
    // Listeners are kept by the event hub, and the caller removes each one again with
    // removeListener.
    state.eventHub().addMidiCntrStateListener (listener);
}

void StateEditorEvents::removeListener (MidiCntrStateListener* listener)
{
    state.eventHub().removeMidiCntrStateListener (listener);
}

//==============================================================================
StateAccess::StateAccess (MidiCntrState& state, juce::AudioProcessor& processor, ParameterSink& sinkToUse,
                          EditorMemory& memoryToUse, bool isInstrumentBuild)
    : sink (sinkToUse),
      editorMemory (memoryToUse),
      instrument (isInstrumentBuild),
      ownPrograms (state),
      ownPresets (state, processor),
      ownTransfers (state),
      ownMidiSetup (state),
      ownCheck (state),
      ownGlobals (state),
      ownSettings (state),
      ownNotePlayer (state, sinkToUse),
      ownEvents (state)
{
}
