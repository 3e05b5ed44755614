// The synth link: construction, the MIDI ports and the ports file's SysEx size choice.
#include "core/engine/SynthLink.h"

#include "core/engine/JuceMidiBackend.h"
#include "core/engine/SettingsStore.h"

// The connection check's step is one atomic word, so a reader on any thread gets a round and
// attempt written together, without a lock.
static_assert (std::atomic<SynthLink::ScanStep>::is_always_lock_free);

//==============================================================================
SynthLink::SynthLink (SettingsStore& s, BankStore& b, EventHub& e, const ParameterTables& tables,
                      std::shared_ptr<MidiPortBackend> backend)
    : settings (s),
      banks (b),
      events (e),
      portBackend (backend != nullptr ? std::move (backend) : std::make_shared<JuceMidiBackend>()),
      ownReceiver (*this, s, b, e, tables)
{
}

// Freeing the ports first stops the input before the receiver it calls is destroyed.
SynthLink::~SynthLink()
{
    // The ports go before the receiver they report to; they close the input first.
    portsPtr.reset();
}

void SynthLink::openPorts()
{
    jassert (portsPtr == nullptr);

    // The ports must exist before their SysEx size choice is loaded and the saved ports reopen;
    // the input reopens before the output.
    portsPtr = std::make_unique<MIDI_PORTS_Control> (*portBackend);
    loadPortSettings();
    reopenSavedPort (true);
    reopenSavedPort (false);
}

void SynthLink::closeInput()
{
    if (portsPtr != nullptr)
        portsPtr->closeDevice (true, portsPtr->getSelectedInput());
}

//==============================================================================
bool SynthLink::openDevice (bool isInput, int index)
{
    return portsPtr->openDevice (isInput, index, &ownReceiver);
}

void SynthLink::reopenSavedPort (bool isInput)
{
    const auto name = settings.getPortName (isInput ? 0 : 1);

    // A saved name under three characters, empty among them, opens nothing.
    if (name.length() < 3)
        return;

    // Refreshed first, so that each entry index matches the device list the search walks.
    portsPtr->refreshDeviceList (isInput);

    for (int i = 0; i < portsPtr->getNumEntries (isInput); ++i)
    {
        // Only the first entry with exactly that name opens; later entries of the same name are
        // never tried.
        if (portsPtr->getEntryInfo (isInput, i).name == name)
        {
            openDevice (isInput, i);
            return;
        }
    }
}

void SynthLink::choosePort (bool isInput, int choice)
{
    // Choice 0 or below records "NONE" and closes the port in use in that direction.
    if (choice < 1)
    {
        settings.setPortName (isInput ? 0 : 1, "NONE");
        portsPtr->closeDevice (isInput, isInput ? portsPtr->getSelectedInput() : portsPtr->getSelectedOutput());
        return;
    }

    const auto devices = portsPtr->getAvailableDevices (isInput);
    // For example, choice 3 stores the name of devices[2] and opens entry 2 of the refreshed list.
    settings.setPortName (isInput ? 0 : 1, devices[choice - 1].name);

    portsPtr->refreshDeviceList (isInput);
    openDevice (isInput, choice - 1);
}

bool SynthLink::choosePortDevice (bool isInput, const juce::MidiDeviceInfo& device)
{
    // The port in use goes first, also when the chosen device cannot be opened.
    portsPtr->closeDevice (isInput, isInput ? portsPtr->getSelectedInput() : portsPtr->getSelectedOutput());

    if (device.identifier.isEmpty())
    {
        settings.setPortName (isInput ? 0 : 1, "NONE");
        return false;
    }

    settings.setPortName (isInput ? 0 : 1, device.name);

    portsPtr->refreshDeviceList (isInput);
    // Looked up by identifier, not by position; a device that is gone gives a negative index and
    // nothing opens.
    const int index = portsPtr->findEntry (isInput, device.identifier);

    return index >= 0 && openDevice (isInput, index);
}

//==============================================================================
void SynthLink::loadPortSettings()
{
    // The current choice goes in as the default; a returned 0 leaves the ports' choice unchanged.
    if (const int sysexSize = settings.loadPortsFile (portsPtr->getSysexSizeChoice()); sysexSize != 0)
        portsPtr->setSysexSizeChoice (sysexSize);
}

void SynthLink::savePortSettings()
{
    settings.savePortsFile (portsPtr->getSysexSizeChoice());
}
