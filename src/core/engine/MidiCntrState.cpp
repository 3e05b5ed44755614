// The controller state: construction, start-up and shut-down, the current program and the
// MIDI ports.
#include "core/engine/MidiCntrState.h"

#include "core/engine/JuceMidiBackend.h"
#include "core/engine/MidiDelay.h"

static_assert (std::atomic<ProgramLocation>::is_always_lock_free);
static_assert (std::atomic<BankTransferState>::is_always_lock_free);

juce::File MidiCntrStateOptions::getDefaultSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("VelkorSettings");
}

//==============================================================================
MidiCntrState::MidiCntrState (MidiCntrStateOptions options)
    : hostIsLogic (options.hostIsLogic),
      settingsFolder (options.settingsFolder),
      portBackend (options.portBackend != nullptr ? std::move (options.portBackend)
                                                  : std::make_shared<JuceMidiBackend>()),
      hub ({ [this] { if (settingsSavePending.exchange (false)) loadSaveSettings (1); },
             [this] { return fileNotices.hasPending(); } })
{
}

MidiCntrState::~MidiCntrState()
{
    // No dispatch (and so no settings save it asks for) comes between the saves below.
    hub.stopDispatching();

    // Nothing more may arrive from the synth while the files are written and the banks
    // are freed: the input goes first.
    if (ports != nullptr)
        ports->closeDevice (true, ports->getSelectedInput());

    if (initialised)
    {
        loadSaveSettings (1);
        saveBankDataFile();
    }

    for (int n = (int) synthBanks.size(); --n >= 0;)
        synthBanks[(size_t) n].reset();

    ports.reset();
    pluginBank.reset();
}

void MidiCntrState::initialise (std::unique_ptr<Bank_Program> pluginBankToUse)
{
    jassert (! initialised && pluginBankToUse != nullptr);

    for (auto& value : globalParams)
        value = 0;

    loadSaveSettings (0);
    settings.appendItems (numExtraSettingsItems, "0");

    const int channel = settings.getIntItem (SettingsList::midiChannelItem);

    if (channel >= 1 && channel <= 16)
    {
        midiChannel = channel;
    }
    else
    {
        midiChannel = 1;
        settings.setItem (SettingsList::midiChannelItem, "1");
    }

    tables.build();

    synthBanks[0] = std::make_unique<Bank_Program> ("Program Bank A");
    synthBanks[1] = std::make_unique<Bank_Program> ("Program Bank B");
    synthBanks[2] = std::make_unique<Bank_Program> ("Program Bank C");
    loadBankDataFile();

    pluginBank = std::move (pluginBankToUse);
    initialised = true;

    ports = std::make_unique<MIDI_PORTS_Control> (*portBackend);
    loadSavePortSettings (0);
    reopenSavedPort (true);
    reopenSavedPort (false);

    clockOn = settings.getIntItem (SettingsList::clockItem) == 1;
    thruHostToSynth = true;
    thruSynthToHost = settings.getIntItem (SettingsList::thruSynthToHostItem) == 1;

    {
        const juce::ScopedLock sl (settings.getLock());

        if (settings.getIntItem (SettingsList::firstStartItem) != SettingsList::firstStartDone)
        {
            settings.setItem (SettingsList::firstStartItem, juce::String (SettingsList::firstStartDone));

            for (int i = 0; i < numSampleRateCodes; ++i)
                settings.setItem (SettingsList::firstUserDelayItem + i, "0");

            settings.setItem (SettingsList::midiDelayModeItem, juce::String (mediumMidiDelay));
            settings.setItem (SettingsList::userDelayItem, "0");
        }
    }

    midiDelayMode = hostIsLogic ? settings.getIntItem (SettingsList::midiDelayModeItem) : 0;

    // The delays the latency settings offer run from 0 to 1000 ms; an item beyond them (a
    // damaged or hand-edited file) would hold back every edit for as long as it says, so it
    // is kept within them and written back so.
    const auto readUserDelay = [this] (int item)
    {
        const int stored = settings.getIntItem (item);
        const int ms = clampUserMidiDelay (stored);

        if (ms != stored)
            settings.setItem (item, juce::String (ms));

        return ms;
    };

    for (int i = 0; i < numSampleRateCodes; ++i)
        userDelays[(size_t) i] = readUserDelay (SettingsList::firstUserDelayItem + i);

    userDelays[userDelayIndex] = readUserDelay (SettingsList::userDelayItem);
}

//==============================================================================
void MidiCntrState::setCurrentBank (int bank) noexcept
{
    auto location = currentLocation.load();
    while (! currentLocation.compare_exchange_weak (location, { bank, location.program })) {}
}

void MidiCntrState::setCurrentProgram (int program) noexcept
{
    auto location = currentLocation.load();
    while (! currentLocation.compare_exchange_weak (location, { location.bank, program })) {}
}

int MidiCntrState::getCurrentPluginSlot() noexcept
{
    int slot = currentPluginProgram.load();

    while (slot < 0)
        if (currentPluginProgram.compare_exchange_weak (slot, 0))
            slot = 0;

    return slot;
}

//==============================================================================
bool MidiCntrState::openDevice (bool isInput, int index)
{
    return ports->openDevice (isInput, index, this);
}

void MidiCntrState::reopenSavedPort (bool isInput)
{
    const auto name = portNames[isInput ? 0 : 1];

    if (name.length() < 3)
        return;

    ports->refreshDeviceList (isInput);

    for (int i = 0; i < ports->getNumEntries (isInput); ++i)
    {
        if (ports->getEntryInfo (isInput, i).name == name)
        {
            openDevice (isInput, i);
            return;
        }
    }
}

void MidiCntrState::choosePort (bool isInput, int choice)
{
    fillMissingPortNames();

    if (choice < 1)
    {
        portNames.set (isInput ? 0 : 1, "NONE");
        ports->closeDevice (isInput, isInput ? ports->getSelectedInput() : ports->getSelectedOutput());
        return;
    }

    const auto devices = ports->getAvailableDevices (isInput);
    portNames.set (isInput ? 0 : 1, devices[choice - 1].name);

    ports->refreshDeviceList (isInput);
    openDevice (isInput, choice - 1);
}

bool MidiCntrState::choosePortDevice (bool isInput, const juce::MidiDeviceInfo& device)
{
    fillMissingPortNames();

    // The port in use goes first, also when the chosen device cannot be opened.
    ports->closeDevice (isInput, isInput ? ports->getSelectedInput() : ports->getSelectedOutput());

    if (device.identifier.isEmpty())
    {
        portNames.set (isInput ? 0 : 1, "NONE");
        return false;
    }

    portNames.set (isInput ? 0 : 1, device.name);

    ports->refreshDeviceList (isInput);
    const int index = ports->findEntry (isInput, device.identifier);

    return index >= 0 && openDevice (isInput, index);
}
