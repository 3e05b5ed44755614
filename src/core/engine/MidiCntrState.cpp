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

    // The last saves take the folder lock once for every file, and only when something is
    // left to save: an instance that changed nothing ends without touching the folder.
    if (initialised && (ownSettings.hasUnsavedFiles() || ownBanks.hasUnsavedBanks()))
    {
        const ScopedFolderLock folderLock (ownSettings.getFolder(), ScopedFolderLock::finalWaitMs);
        ownSettings.saveAtEnd (folderLock);
        ownBanks.saveAtEnd (folderLock);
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
