// The controller state: construction, start-up and shut-down.
#include "core/engine/MidiCntrState.h"


//==============================================================================
MidiCntrState::MidiCntrState (MidiCntrStateOptions options)
    : ownSettings (options.settingsFolder, options.hostIsLogic),
      hub ({ [this] { ownSettings.saveIfRequested(); },
             [this] { return ownSettings.hasFileNotices(); } }),
      ownBanks (ownSettings, hub),
      link (ownSettings, ownBanks, hub, tables, std::move (options.portBackend))
{
}

MidiCntrState::~MidiCntrState()
{
    // No dispatch (and so no settings save it asks for) comes between the saves below.
    hub.stopDispatching();

    // Nothing more may arrive from the synth while the files are written and the banks
    // are freed: the input goes first.
    link.closeInput();

    if (initialised)
    {
        ownSettings.saveSettingsFile();
        ownBanks.saveBankDataFile();
    }

    // The link goes first and closes the output; the banks go with the bank store, after it.
}

void MidiCntrState::initialise (std::unique_ptr<Bank_Program> pluginBankToUse)
{
    jassert (! initialised && pluginBankToUse != nullptr);

    ownSettings.readAtStart();

    tables.build();

    ownBanks.loadSynthBanks();
    ownBanks.takePluginBank (std::move (pluginBankToUse));
    initialised = true;

    link.openPorts();

    ownSettings.takeOptions();
}
