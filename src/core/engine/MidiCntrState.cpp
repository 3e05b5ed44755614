// The controller state: construction, start-up and shut-down, the event queue and its
// listeners, host changes and the MIDI ports.
#include "core/engine/MidiCntrState.h"

#include "core/engine/JuceMidiBackend.h"
#include "core/engine/MidiDelay.h"

static_assert (std::atomic<BankTransferState>::is_always_lock_free);

//==============================================================================
MidiCntrState::MidiCntrState (MidiCntrStateOptions options)
    : ownSettings (options.settingsFolder, options.hostIsLogic),
      ownBanks (ownSettings, *this),
      portBackend (options.portBackend != nullptr ? std::move (options.portBackend)
                                                  : std::make_shared<JuceMidiBackend>())
{
}

MidiCntrState::~MidiCntrState()
{
    stopTimer();

    // Nothing more may arrive from the synth while the files are written and the banks
    // are freed: the input goes first.
    if (ports != nullptr)
        ports->closeDevice (true, ports->getSelectedInput());

    if (initialised)
    {
        ownSettings.loadSaveSettings (1);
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
    loadSavePortSettings (0);
    reopenSavedPort (true);
    reopenSavedPort (false);

    ownSettings.takeOptions();
}

//==============================================================================
void MidiCntrState::addMidiCntrStateListener (MidiCntrStateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        midiCntrStateListeners.addIfNotAlreadyThere (listener);
    }

    updateDispatchTimer();
}

void MidiCntrState::removeMidiCntrStateListener (MidiCntrStateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        midiCntrStateListeners.removeFirstMatchingValue (listener);
    }

    updateDispatchTimer();
}

void MidiCntrState::addStateListener (stateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        stateListeners.addIfNotAlreadyThere (listener);
    }

    updateDispatchTimer();
}

void MidiCntrState::removeStateListener (stateListener* listener)
{
    {
        const juce::ScopedLock sl (listenerLock);
        stateListeners.removeFirstMatchingValue (listener);
    }

    updateDispatchTimer();
}

int MidiCntrState::countListeners() const
{
    const juce::ScopedLock sl (listenerLock);
    return midiCntrStateListeners.size() + stateListeners.size();
}

void MidiCntrState::updateDispatchTimer()
{
    const bool anyListener = countListeners() > 0;

    if (anyListener && ! isTimerRunning())
        startTimerHz (eventDispatchHz);
    else if (! anyListener && isTimerRunning())
        stopTimer();
}

void MidiCntrState::postEvent (int kind, int b, int c, int d) noexcept
{
    events.post (makeStateEvent (kind, b, c, d));
}

void MidiCntrState::postUiEvent (int code, int digit)
{
    int d = 0;

    if (code == 623 || code == 624 || code == 625)
        d = code;
    else if (code == 726)
        d = 726 + digit;
    else
        return;

    events.post (makeStateEvent (UiEvent, 0, 0, d));
    uiEventsPosted = true;
}

std::vector<StateEvent> MidiCntrState::takeEvents()
{
    return events.takeAll();
}

void MidiCntrState::timerCallback()
{
    dispatchPendingEvents();
}

void MidiCntrState::dispatchPendingEvents()
{
    ownSettings.saveIfRequested();

    // Called from the last added to the first; a listener may remove itself or another one
    // while it is called, and a removed one is not called any more.
    const auto callEach = [this] (auto& list, auto&& call)
    {
        auto copy = [&] { const juce::ScopedLock sl (listenerLock); return list; }();

        for (int i = copy.size(); --i >= 0;)
        {
            auto* listener = copy.getUnchecked (i);
            const bool stillRegistered = [&] { const juce::ScopedLock sl (listenerLock); return list.contains (listener); }();

            if (stillRegistered)
                call (*listener);
        }
    };

    if (uiEventsPosted.exchange (false))
        callEach (stateListeners, [] (stateListener& l) { l.stateChanged(); });

    if (events.hasPending() || ownSettings.hasFileNotices())
        callEach (midiCntrStateListeners, [this] (MidiCntrStateListener& l) { l.midiCntrStateChanged (this); });
}

void MidiCntrState::queueHostChange (int index, int value)
{
    {
        const juce::ScopedLock sl (hostChangeLock);
        hostChanges.add ((HostChange) ((juce::int64) index * 65536 + value));
    }

    sendChangeMessage();
}

juce::Array<HostChange> MidiCntrState::takeHostChanges()
{
    juce::Array<HostChange> taken;

    const juce::ScopedLock sl (hostChangeLock);
    taken.swapWith (hostChanges);
    return taken;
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
void MidiCntrState::loadSavePortSettings (int mode)
{
    if (mode == 0)
    {
        if (const int sysexSize = ownSettings.loadPortsFile (ports->getSysexSizeChoice()); sysexSize != 0)
            ports->setSysexSizeChoice (sysexSize);
    }
    else if (mode == 1)
    {
        savePortSettings();
    }
}

void MidiCntrState::savePortSettings()
{
    ownSettings.savePortsFile (ports->getSysexSizeChoice());
}
