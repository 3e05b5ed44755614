/*
 * Holds the controller's persistent state: settings are read from a text file, three synth banks
 * from one bank data file, and MIDI port names from a ports file, and the saved ports are then
 * reopened. On destruction the MIDI input closes first, then the settings and banks are written
 * back. Events for the editor go into a queue guarded by stateLock; listeners are woken after each
 * append and a drain empties the queue. Host parameter changes travel apart from that queue, under
 * hostChangeLock, followed by a change message. initialise must run exactly once, and only after
 * it has run does the destructor save anything.
 */
#include "core/MidiCntrState.h"

#include "core/JuceMidiBackend.h"
#include "core/writeBlockToFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// The bank data file is written as the start marker, the bank bytes, then the end marker; the byte
// counts in the trailing comments are what strlen gives and what saveBankDataFile writes.
constexpr const char* bankDataStartMarker = "*Mopho  Data >";   // 14 bytes
constexpr const char* bankDataEndMarker = "< Mopho  Data";      // 13 bytes

// A bank data file of this size or less holds no banks.
constexpr juce::int64 minBankDataFileSize = 1000;

// The ports file's separators, after the input name, the output name, the third name and
// the SysEx size.
constexpr juce::uint8 portSeparators[] = { 0x0F, 0x10, 0x11, 0x12 };

// A ports file holds four items in this order: input name, output name, third name, SysEx size.
// Each item is followed by the separator byte with the same index. The defaults stand in for any
// item the file does not supply.
constexpr int numPortItems = 4;
const char* const defaultPortItems[numPortItems] = { "NONE", "NONE", "NONE", "0" };

// Bytes from..to - 1 as text, one character per byte, up to the first zero byte.
juce::String bytesToText (const juce::MemoryBlock& bytes, int from, int to)
{
    juce::String text;
    // A range past the end is cut to the block. A negative start begins at 0, and a start at or
    // past the end gives an empty string. For example, from 5 to 100 on a 20-byte block reads
    // bytes 5 to 19.
    to = juce::jmin (to, (int) bytes.getSize());

    // The byte goes through uint8 before widening, so a byte of 0x80 or more becomes code point
    // 128 to 255 rather than a negative value.
    for (int i = juce::jmax (0, from); i < to && bytes[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (juce::uint8) bytes[i]);

    return text;
}

// A settings file's text: UTF-8, or one character per byte when it is not valid UTF-8.
juce::String settingsTextFromBytes (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    // Validity is judged over the whole block, so one malformed sequence sends the entire file
    // through byte-per-character decoding.
    if (juce::CharPointer_UTF8::isValidString (data, size))
        return juce::String::fromUTF8 (data, size);

    return bytesToText (bytes, 0, size);
}
} // namespace

// This is the folder used when MidiCntrStateOptions names no other; the constructor takes whatever
// folder the options hold.
juce::File MidiCntrStateOptions::getDefaultSettingsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
               .getChildFile ("VelkorSettings");
}

//==============================================================================
MidiCntrState::MidiCntrState (MidiCntrStateOptions options)
    : settingsFolder (options.settingsFolder),
      portBackend (options.portBackend != nullptr ? std::move (options.portBackend)
                                                  : std::make_shared<JuceMidiBackend>())
{
    // Storage is reserved up front so that appends made under stateLock from the MIDI or audio
    // thread seldom allocate; takeEvents clears the queue without giving this capacity back.
    eventQueue.reserve ((size_t) eventQueueReserve);
    // Room for the notes that spreadNotesForHost copies out and clears once per audio block.
    toHostMidi.ensureSize (2048);
}

MidiCntrState::~MidiCntrState()
{
    // Nothing more may arrive from the synth while the files are written and the banks
    // are freed: the input goes first.
    if (ports != nullptr)
        ports->closeDevice (true, ports->getSelectedInput());

    // A state that was never initialised leaves the files on disk as they are.
    if (initialised)
    {
        loadSaveSettings (1);
        saveBankDataFile();
    }

    // The banks are freed last to first, after both files are written.
    for (int n = (int) synthBanks.size(); --n >= 0;)
        synthBanks[(size_t) n].reset();

    ports.reset();
    pluginBank.reset();
}

void MidiCntrState::initialise (std::unique_ptr<Bank_Program> pluginBankToUse)
{
    // This may be called only once, and only with a plug-in bank.
    jassert (! initialised && pluginBankToUse != nullptr);

    for (auto& value : globalParams)
        value = 0;

    loadSaveSettings (0);
    // Items past those loaded from the file start as "0"; readSettingsFileLocked has already
    // padded the list to numLoadedItems.
    settings.appendItems (numExtraSettingsItems, "0");

    const int channel = settings.getIntItem (SettingsList::midiChannelItem);

    // A channel outside 1..16 (0 from a padded item, or 17) becomes 1 and is written back into the
    // list, so the next save stores the corrected value.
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

    // All three banks must exist before loadBankDataFile, which dereferences every entry of
    // synthBanks.
    synthBanks[0] = std::make_unique<Bank_Program> ("Program Bank A");
    synthBanks[1] = std::make_unique<Bank_Program> ("Program Bank B");
    synthBanks[2] = std::make_unique<Bank_Program> ("Program Bank C");
    loadBankDataFile();

    // The plug-in bank and the initialised flag are set before any port opens, because an opened
    // input may reach the edit buffer with its first message.
    pluginBank = std::move (pluginBankToUse);
    initialised = true;

    ports = std::make_unique<MIDI_PORTS_Control> (*portBackend);
    // This runs after ports is built, because reading the file may call setSysexSizeChoice and
    // writing it calls getSysexSizeChoice.
    loadSavePortSettings (0);
    reopenSavedPort (true);
    reopenSavedPort (false);

   #if ! VELKOR_CONTROLLER_BUILD
    clockOn = settings.getIntItem (SettingsList::clockItem) == 1;
    thruHostToSynth = true;
    thruSynthToHost = settings.getIntItem (SettingsList::thruSynthToHostItem) == 1;
   #endif

    // The host check decides below whether the stored delay mode is used at all.
    hostIsLogic = juce::PluginHostType().isLogic();

    {
        const juce::ScopedLock sl (settings.getLock());

        // On the first start the marker item does not yet hold firstStartDone, for example "0"
        // from padding. Then the six per-rate delays and the user delay are zeroed and the mode is
        // set; later starts keep whatever the file holds.
        if (settings.getIntItem (SettingsList::firstStartItem) != SettingsList::firstStartDone)
        {
            settings.setItem (SettingsList::firstStartItem, juce::String (SettingsList::firstStartDone));

            for (int i = 0; i < 6; ++i)
                settings.setItem (SettingsList::firstUserDelayItem + i, "0");

            settings.setItem (SettingsList::midiDelayModeItem, "402");
            settings.setItem (SettingsList::userDelayItem, "0");
        }
    }

   #if ! VELKOR_CONTROLLER_BUILD
    // Outside Logic the mode is 0, which is below 100, so currentMidiDelay reads userDelays at the
    // current sample-rate code.
    midiDelayMode = hostIsLogic ? settings.getIntItem (SettingsList::midiDelayModeItem) : 0;

    // Entries 0..5 are indexed by sample-rate code, and entry 6 is the single delay that the user
    // mode reads.
    for (int i = 0; i < 6; ++i)
        userDelays[(size_t) i] = settings.getIntItem (SettingsList::firstUserDelayItem + i);

    userDelays[6] = settings.getIntItem (SettingsList::userDelayItem);
   #endif
}

//==============================================================================
void MidiCntrState::addMidiCntrStateListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock sl (stateLock);
    // stateLock is reentrant, so a listener called from postEvent on the same thread can remove
    // itself.
    midiCntrStateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeMidiCntrStateListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock sl (stateLock);
    midiCntrStateListeners.removeFirstMatchingValue (listener);
}

void MidiCntrState::addStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (stateLock);
    stateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (stateLock);
    stateListeners.removeFirstMatchingValue (listener);
}

// The caller holds stateLock. With no listener and the queue at the limit N, excess is 1 and the
// oldest event goes, so the queue stays at N after the push. A queue that grew past N while a
// listener was registered is cut to N - 1 first.
void MidiCntrState::appendEventLocked (StateEvent event)
{
    // Without an editor nothing drains the queue: keep only the newest events then. An
    // editor that registers later refreshes everything when it is built.
    if (midiCntrStateListeners.isEmpty() && stateListeners.isEmpty()
         && eventQueue.size() >= (size_t) maxEventsWithoutListener)
    {
        const auto excess = eventQueue.size() - (size_t) maxEventsWithoutListener + 1;
        eventQueue.erase (eventQueue.begin(), eventQueue.begin() + (std::ptrdiff_t) excess);
    }

    eventQueue.push_back (event);
}

// Only MidiCntrStateListeners are woken here; stateListeners are woken only by postUiEvent. The
// walk runs backwards so that removals during the walk skip no one.
void MidiCntrState::postEvent (int kind, int b, int c, int d)
{
    const juce::ScopedLock sl (stateLock);
    appendEventLocked (makeStateEvent (kind, b, c, d));

    // A listener may remove itself (or another) while it is called.
    for (int i = midiCntrStateListeners.size(); --i >= 0;)
        if (auto* listener = midiCntrStateListeners[i])
            listener->midiCntrStateChanged (this);
}

void MidiCntrState::postUiEvent (int code, int digit)
{
    int d = 0;

    // Only codes 623, 624, 625 and 726 are queued. Code 726 with digit 3 gives d = 729, and any
    // other code is dropped with no event and no wake-up.
    if (code == 623 || code == 624 || code == 625)
        d = code;
    else if (code == 726)
        d = 726 + digit;
    else
        return;

    const juce::ScopedLock sl (stateLock);
    appendEventLocked (makeStateEvent (UiEvent, 0, 0, d));

    for (int i = stateListeners.size(); --i >= 0;)
        if (auto* listener = stateListeners[i])
            listener->stateChanged();
}

std::vector<StateEvent> MidiCntrState::takeEvents()
{
    const juce::ScopedLock sl (stateLock);
    // The caller gets a copy of the queue, while clear keeps the reserved capacity inside the
    // lock.
    std::vector<StateEvent> taken (eventQueue);
    eventQueue.clear();     // keeps the reserved storage
    return taken;
}

void MidiCntrState::queueHostChange (int index, int value)
{
    {
        const juce::ScopedLock sl (hostChangeLock);
        // The index and value are packed as index * 65536 + value; for example, index 184 with
        // value 5 gives 12058629. changeListenerCallback unpacks them with / and %, so value must
        // stay within 0..65535.
        hostChanges.add ((HostChange) ((juce::int64) index * 65536 + value));
    }

    // The message is sent outside the lock. Change messages coalesce, so one callback may drain
    // many queued changes.
    sendChangeMessage();
}

juce::Array<HostChange> MidiCntrState::takeHostChanges()
{
    juce::Array<HostChange> taken;

    const juce::ScopedLock sl (hostChangeLock);
    // The swap empties hostChanges and hands over its items without copying while the lock is
    // held.
    taken.swapWith (hostChanges);
    return taken;
}

//==============================================================================
void MidiCntrState::setDefaultSettings()
{
    settings.setItems (SettingsList::getDefaults());
}

void MidiCntrState::loadSaveSettings (int mode)
{
    // The settings lock is held across the file I/O, so no item changes while the file is read or
    // written.
    const juce::ScopedLock sl (settings.getLock());
    const auto file = settingsFilePath();

    if (! file.existsAsFile())
    {
        // Only a first start has no list yet. Later, a file that has gone is written again
        // from the list in memory, which is what it should hold anyway.
        if (settings.size() == 0)
            setDefaultSettings();

        writeSettingsFileLocked (file);
        return;
    }

    // Mode 1 writes the file and mode 0 reads it; once the file exists, any other mode does
    // nothing.
    if (mode == 1)
        writeSettingsFileLocked (file);
    else if (mode == 0)
        readSettingsFileLocked (file);
}

void MidiCntrState::writeSettingsFileLocked (const juce::File& file)
{
    writeTextToFile (joinSettings (settings.getItems()), file);
}

void MidiCntrState::readSettingsFileLocked (const juce::File& file)
{
    juce::MemoryBlock bytes;
    juce::String text;

    if (file.loadFileAsData (bytes))
        text = settingsTextFromBytes (bytes);

    // Text under six characters counts as no file content and takes the same path as an unreadable
    // file.
    if (text.length() < 6)
        text = {};

    auto items = SettingsList::split (text);

    // More than two items are accepted, and anything past numLoadedItems is dropped. A shorter
    // list is padded with "0" below; for example, a file of five items keeps those five and gains
    // zeros.
    if (items.size() > 2)
    {
        items.removeRange (SettingsList::numLoadedItems, items.size());
        settings.setItems (items);
    }
    else
    {
        setDefaultSettings();
        settingsDefaulted = true;
    }

    settings.appendItems (SettingsList::numLoadedItems - settings.size(), "0");
}

void MidiCntrState::loadBankDataFile()
{
    const auto file = bankDataFilePath();
    juce::MemoryBlock data;

    if (file.existsAsFile())
        file.loadFileAsData (data);

    for (int n = 0; n < (int) synthBanks.size(); ++n)
    {
        // A missing, unreadable or short file (1000 bytes or less) gives every bank its factory
        // contents; otherwise each bank n reads its own part of the same data.
        if ((juce::int64) data.getSize() <= minBankDataFileSize)
            synthBanks[(size_t) n]->loadFactoryBank (n);
        else
            synthBanks[(size_t) n]->loadBankFromData (n, data);
    }
}

void MidiCntrState::saveBankDataFile()
{
    juce::MemoryOutputStream out;
    out.write (bankDataStartMarker, strlen (bankDataStartMarker));

    for (auto& bank : synthBanks)
    {
        // Each bank takes exactly its 32768 bytes, whatever it holds.
        auto data = bank->getBankData();
        // setSize pads a short bank with zeros or cuts a long one, so the file is always the
        // markers plus three bank blocks of bankSize bytes each.
        data.setSize ((size_t) Bank_Program::bankSize, true);
        out.write (data.getData(), data.getSize());
    }

    out.write (bankDataEndMarker, strlen (bankDataEndMarker));
    writeBlockToFile (out.getMemoryBlock(), bankDataFilePath());
}

//==============================================================================
void MidiCntrState::loadSavePortSettings (int mode)
{
    // The list is padded to four items with the defaults, so that set and indexing below stay in
    // range.
    while (portNames.size() < numPortItems)
        portNames.add (defaultPortItems[portNames.size()]);

    const auto file = portSettingsFilePath();

    if (! file.existsAsFile())
        savePortSettings();

    // If writing the file failed, the names stay as they are.
    if (! file.existsAsFile())
        return;

    if (mode == 1)
    {
        savePortSettings();
        return;
    }

    if (mode != 0)
        return;

    juce::MemoryBlock bytes;

    // An unreadable file, or one under three bytes, is replaced with the names in memory.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 3)
    {
        savePortSettings();
        return;
    }

    int position[numPortItems];

    // Each separator's last occurrence is found, or -1 if it is absent. For
    // "IN\x0FOUT\x10NONE\x11" followed by "0\x12", this gives 2, 6, 11 and 13, so the names are
    // "IN", "OUT" and "NONE" and the size is "0".
    for (int i = 0; i < numPortItems; ++i)
    {
        position[i] = -1;

        for (int k = (int) bytes.getSize(); --k >= 0;)
        {
            if ((juce::uint8) bytes[k] == portSeparators[i])
            {
                position[i] = k;
                break;
            }
        }
    }

    const int inputEnd = position[0], outputEnd = position[1], thirdEnd = position[2], sizeEnd = position[3];

    // A separator at byte 0 means an empty input name, which keeps the current value.
    if (inputEnd > 0)
        portNames.set (0, bytesToText (bytes, 0, inputEnd));

    // The output and third names are taken only when their separators stand in order.
    if (thirdEnd > 0 && inputEnd >= 0 && inputEnd < outputEnd && outputEnd < thirdEnd)
    {
        portNames.set (1, bytesToText (bytes, inputEnd + 1, outputEnd));
        portNames.set (2, bytesToText (bytes, outputEnd + 1, thirdEnd));
    }

    // The size is reset to "0" first, so a file without its size separator stores 0.
    portNames.set (3, "0");

    if (sizeEnd > 0)
    {
        // When the third separator is missing, the size text starts at byte 1.
        const int value = SettingsList::toInt (bytesToText (bytes, juce::jmax (thirdEnd, 0) + 1, sizeEnd));
        portNames.set (3, juce::String (value));

        // A size of 0 leaves the ports' current SysEx size choice untouched.
        if (value != 0)
            ports->setSysexSizeChoice (value);
    }
}

void MidiCntrState::savePortSettings()
{
    // This pads with empty strings, not the defaults, and the size item is always refreshed from
    // ports.
    while (portNames.size() < numPortItems)
        portNames.add ({});

    portNames.set (3, juce::String (ports->getSysexSizeChoice()));

    juce::MemoryOutputStream out;

    for (int i = 0; i < numPortItems; ++i)
    {
        for (auto c : portNames[i])
            out.writeByte ((char) (c & 0xff));

        out.writeByte ((char) portSeparators[i]);
    }

    writeBlockToFile (out.getMemoryBlock(), portSettingsFilePath());
}

//==============================================================================
bool MidiCntrState::openDevice (bool isInput, int index)
{
    // This object is handed over as the receiver for the opened device.
    return ports->openDevice (isInput, index, this);
}

void MidiCntrState::reopenSavedPort (bool isInput)
{
    const auto name = portNames[isInput ? 0 : 1];

    // Names under three characters are skipped. "NONE" is four characters long, so it is looked
    // up, and it opens a port only if a device has exactly that name.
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
    while (portNames.size() < numPortItems)
        portNames.add (defaultPortItems[portNames.size()]);

    // Choices count from 1. A choice of 0 or less closes the current port and records "NONE";
    // choice n takes device n - 1 and opens that index.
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
