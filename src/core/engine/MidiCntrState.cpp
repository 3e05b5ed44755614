// The controller state: construction, start-up and shut-down, and the MIDI ports.
#include "core/engine/MidiCntrState.h"

#include "core/engine/JuceMidiBackend.h"
#include "core/engine/MidiDelay.h"

//==============================================================================
MidiCntrState::MidiCntrState (MidiCntrStateOptions options)
    : ownSettings (options.settingsFolder, options.hostIsLogic),
      hub ({ [this] { ownSettings.saveIfRequested(); },
             [this] { return ownSettings.hasFileNotices(); } }),
      ownBanks (ownSettings, hub),
      portBackend (options.portBackend != nullptr ? std::move (options.portBackend)
                                                  : std::make_shared<JuceMidiBackend>())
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
        ownSettings.saveSettingsFile();
        ownBanks.saveBankDataFile();
    }

    // The banks go with the bank store, after the output.
    ports.reset();
}

void MidiCntrState::initialise (std::unique_ptr<Bank_Program> pluginBankToUse)
{
    jassert (! initialised && pluginBankToUse != nullptr);

    ownSettings.readAtStart();

    tables.build();

    ownBanks.loadSynthBanks();
    ownBanks.takePluginBank (std::move (pluginBankToUse));
    initialised = true;

    ports = std::make_unique<MIDI_PORTS_Control> (*portBackend);
    loadPortSettings();
    reopenSavedPort (true);
    reopenSavedPort (false);

    ownSettings.takeOptions();
}

//==============================================================================
bool MidiCntrState::openDevice (bool isInput, int index)
{
    return ports->openDevice (isInput, index, this);
}

void MidiCntrState::reopenSavedPort (bool isInput)
{
    const auto name = ownSettings.getPortName (isInput ? 0 : 1);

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
    if (choice < 1)
    {
        ownSettings.setPortName (isInput ? 0 : 1, "NONE");
        ports->closeDevice (isInput, isInput ? ports->getSelectedInput() : ports->getSelectedOutput());
        return;
    }

    const auto devices = ports->getAvailableDevices (isInput);
    ownSettings.setPortName (isInput ? 0 : 1, devices[choice - 1].name);

    ports->refreshDeviceList (isInput);
    openDevice (isInput, choice - 1);
}

bool MidiCntrState::choosePortDevice (bool isInput, const juce::MidiDeviceInfo& device)
{
    // The port in use goes first, also when the chosen device cannot be opened.
    ports->closeDevice (isInput, isInput ? ports->getSelectedInput() : ports->getSelectedOutput());

    if (device.identifier.isEmpty())
    {
        ownSettings.setPortName (isInput ? 0 : 1, "NONE");
        return false;
    }

    ownSettings.setPortName (isInput ? 0 : 1, device.name);

    ports->refreshDeviceList (isInput);
    const int index = ports->findEntry (isInput, device.identifier);

    return index >= 0 && openDevice (isInput, index);
}

//==============================================================================
void MidiCntrState::loadPortSettings()
{
    if (const int sysexSize = ownSettings.loadPortsFile (ports->getSysexSizeChoice()); sysexSize != 0)
        ports->setSysexSizeChoice (sysexSize);
}

void MidiCntrState::savePortSettings()
{
    ownSettings.savePortsFile (ports->getSysexSizeChoice());
}
