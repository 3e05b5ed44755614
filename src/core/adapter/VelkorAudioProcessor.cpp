// The processor: construction and shut-down, programs, state, host parameters and their gestures.
#include "core/adapter/VelkorAudioProcessor.h"

#include "core/adapter/EditorFactory.h"
#include "core/adapter/EditorSize.h"
#include "core/adapter/PluginState.h"
#include "core/engine/MidiDelay.h"

namespace
{
MidiCntrStateOptions withHostDetection (MidiCntrStateOptions options)
{
    options.hostIsLogic = juce::PluginHostType().isLogic();
    return options;
}
} // namespace

//==============================================================================
/** One host parameter. Its value lives in the controller state (the edit buffer byte) or in
    HostParameters (the kept host value); a change from the host is stored and, when it
    differs from the value in store, passed on to the synth. Called on any of the host's
    threads, the audio thread among them.
*/
class VelkorAudioProcessor::HostParameter : public juce::AudioProcessorParameter
{
public:
    HostParameter (VelkorAudioProcessor& p, int hostIndex) : owner (p), index (hostIndex) {}

    float getValue() const override                         { return owner.parameters.getNormalisedValue (index); }

    /** An NRPN, program selection, controller, pressure or pitch wheel, as the index says.

        PROGRAM replaces the sound with a program of the synth's bank. The host is not told
        of the new sound from here: the VST3 wrapper drops whatever the plug-in reports from
        inside the host's own change. The watch timer tells it, or the next save if that
        comes first.
    */
    void setValue (float newValue) override
    {
        auto& state = owner.cntrState;
        auto& values = owner.parameters;
        const int value = values.toStoredValue (index, newValue);

        if (HostParameters::isSynthParameter (index))
        {
            auto& bank = state.bankStore().pluginBank();

            // The value is compared with, and written into, the sound it was read against in
            // one step: a sound that replaces it meanwhile is looked at afresh.
            for (;;)
            {
                const auto current = bank.getRevisedEditBufferByte (index);

                // What the plug-in told the host of another sound (the report itself, or the
                // host's echo of it) goes neither into this one nor to the synth; the host,
                // which holds it now, hears this sound's value from the next look of the watch.
                if (values.isEchoOfAnotherSound (index, value, current.revision))
                {
                    values.noteEchoDropped (index, value);
                    return;
                }

                // A byte beyond the parameter's range (the synth may send one in a dump) reads
                // as the range's end: the host handing that end back changes nothing, and the
                // byte stays.
                if (value == values.toValueInRange (index, current.value))
                    break;

                if (bank.setEditBufferByteIfRevision (index, (juce::uint8) value, current.revision))
                {
                    // Only the instrument holds what it sends back by the MIDI delay.
                    state.synthLink().sendParameterNrpn (state.parameterTables().paramNrpn[index], value,
                                                         isInstrumentBuild() ? currentMidiDelay (state) : 0,
                                                         (double) state.hostTiming().getSampleRate().hertz);
                    state.eventHub().postEvent (StateEvent::parameterChanged (index, value));
                    break;
                }
            }

            values.setValueKnownToHost (index, value);
            return;
        }

        if (values.exchangeHostValue (index, value))
            state.sendHostParameter (index, value);

        values.setValueKnownToHost (index, value);
    }

    juce::String getName (int maximumLength) const override { return owner.parameters.getName (index).substring (0, maximumLength); }

    // The text of the value in store, a byte beyond the range included.
    juce::String getCurrentValueAsText() const override
    {
        return owner.parameters.getTextForValue (index, owner.parameters.getStoredValue (index));
    }

    float getDefaultValue() const override                  { return owner.parameters.getDefaultValue (index); }
    juce::String getLabel() const override                  { return {}; }

    // Every parameter takes whole values of its own range.
    bool isDiscrete() const override                        { return true; }
    int getNumSteps() const override                        { return juce::jmax (1, owner.getParameterScale (index)) + 1; }

    juce::String getText (float normalisedValue, int maximumLength) const override
    {
        return owner.parameters.getTextForValue (index, owner.toStoredValue (index, normalisedValue))
                    .substring (0, maximumLength);
    }

    float getValueForText (const juce::String& text) const override
    {
        return owner.parameters.getValueForText (index, text, owner.parameters.getNormalisedValue (index));
    }

private:
    VelkorAudioProcessor& owner;
    const int index;
};

//==============================================================================
VelkorAudioProcessor::VelkorAudioProcessor() : VelkorAudioProcessor (withHostDetection ({})) {}

VelkorAudioProcessor::VelkorAudioProcessor (MidiCntrStateOptions stateOptions)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      cntrState (std::move (stateOptions))
{
    for (int i = 0; i < HostParameterIndex::count; ++i)
        addParameter (new HostParameter (*this, i));

    gestureOpen.fill (false);
    setLatencySamples (0);

    // The plug-in bank exists before the controller state opens its MIDI input, which
    // reaches the edit buffer from the first message on.
    auto programBank = std::make_unique<Bank_Program> ("Program Bank");
    programBank->initialiseToDefault();
    cntrState.initialise (std::move (programBank));

    // The host reads every value when it makes the plug-in: from here on it knows them.
    parameters.takeCurrentValuesAsKnown();
    seenEditBufferRevision = cntrState.bankStore().pluginBank().getEditBufferRevision();

    // Hosts may construct the processor on a thread of their own (on Linux the framework runs
    // a message thread of its own beside the host's): the message thread joins the controller
    // state's listeners itself, now or when it next turns its loop, and nothing here waits for it.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        const auto held = relay->hold();
        lookFromTheMessageThread();
    }
    else
    {
        relay->getTask().request();
    }

    relay->startWatch (editBufferWatchHz);
}

VelkorAudioProcessor::~VelkorAudioProcessor()
{
    // Nothing from the controller state or the message loop reaches this processor any more:
    // this waits for a callback that runs at this moment, not for the message loop, which
    // may be held up anywhere (or be waiting for this very thread).
    relay->detach();

    // No gesture outlives it.
    for (int i = 0; i < HostParameterIndex::count; ++i)
        endGestureNow (i);

    // The controller state goes with the members: it closes the MIDI input, saves its
    // files and closes the output. The relay goes last, on the message thread.
}

MessageLoopRelay::Callbacks VelkorAudioProcessor::messageLoopCallbacks()
{
    MessageLoopRelay::Callbacks callbacks;

    callbacks.watch = [this]
    {
        // The framework may move the message thread (to the host's, once it lends a run loop).
        lookFromTheMessageThread();
        updateHostAfterEditBufferChange();
    };

    callbacks.gestureTimer = [this] { timerCallback(); };

    // What a host's call (or the constructor, off the message thread) asks for: look in, and
    // tell the host what it does not know.
    callbacks.task = [this]
    {
        lookFromTheMessageThread();
        tellHostWhatItDoesNotKnow();
    };

    // A program the synth sends comes with host changes: the host hears of the new sound first.
    callbacks.changes = [this]
    {
        updateHostAfterEditBufferChange();
        drainHostChanges();
    };

    return callbacks;
}

void VelkorAudioProcessor::chooseInitialEditorSize()
{
    // Hosts may construct the processor without the message manager's lock, and the display
    // list must not be read then; so the first window chooses its size when it is made (the
    // framework holds the lock while it makes a window).
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    int userAreaWidth = 0;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userAreaWidth = display->userArea.getWidth();

    const bool small = userAreaWidth < EditorSize::unscaledWidth;
    editorWidth  = small ? EditorSize::smallWidth : EditorSize::unscaledWidth;
    editorHeight = small ? EditorSize::smallHeight : EditorSize::unscaledHeight;
}

const juce::String VelkorAudioProcessor::getName() const   { return "Mopho VST"; }

double VelkorAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool VelkorAudioProcessor::acceptsMidi() const               { return true; }
bool VelkorAudioProcessor::producesMidi() const              { return true; }

juce::AudioProcessorEditor* VelkorAudioProcessor::createEditor()
{
    if (editorWidth <= 0 || editorHeight <= 0)
        chooseInitialEditorSize();

    return createVelkorEditor (*this, editorAccess);
}

bool VelkorAudioProcessor::hasEditor() const                 { return true; }

//==============================================================================
int VelkorAudioProcessor::getNumPrograms()                   { return numHostPrograms; }

int VelkorAudioProcessor::getCurrentProgram()
{
    return cntrState.bankStore().getCurrentPluginSlot();
}

void VelkorAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, numHostPrograms))
        return;

    // The host may save at once (a host applies the changes it queued inside its own state
    // call): its values must be the recalled sound's by then.
    ++soundReplacementsInProgress;
    cntrState.bankStore().changePresets ([index] (BankStore::PresetChange& presets) { presets.select (index); });
    cntrState.eventHub().postEvent (StateEvent::HostProgramChanged {});
    --soundReplacementsInProgress;

    tellHostNow();
}

const juce::String VelkorAudioProcessor::getProgramName (int index)
{
    return cntrState.bankStore().pluginBank().getProgramName (index);
}

void VelkorAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, numHostPrograms))
        return;

    cntrState.bankStore().changePresets ([&] (BankStore::PresetChange& presets)
    {
        presets.bank().setProgramName (index, newName);
        presets.select (index);
    });
}

//==============================================================================
juce::String VelkorAudioProcessor::getSinglePresetHeader()   { return SinglePresetState::header; }
juce::String VelkorAudioProcessor::getBankHeader()           { return PluginBankState::header; }

void VelkorAudioProcessor::appendStringBytes (const juce::String& text, juce::MemoryBlock& block)
{
    juce::MemoryOutputStream out (block, true);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        out.writeByte ((char) (juce::uint8) p.getAndAdvance());
}

void VelkorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The host keeps its own values beside the block: they must agree with it.
    tellHostNow();

    // The sound being edited is what the project keeps: it goes into the current slot first
    // (a slot never chosen becomes 0), so that the slots and the current program both hold
    // it; and the block is taken in the same step, so that no other thread's program change
    // or restore comes between.
    int slot = 0;
    std::array<juce::uint8, ProgramImage::size> current {};
    juce::MemoryBlock slots;

    cntrState.bankStore().changePresets ([&] (BankStore::PresetChange& presets)
    {
        const int chosen = presets.currentSlot();
        slot = juce::jlimit (0, numHostPrograms - 1, chosen);

        if (slot != chosen)
            presets.makeCurrent (slot);

        const auto stored = presets.bank().storeEditBuffer (slot);
        std::memcpy (current.data(), stored.getData(), juce::jmin (current.size(), stored.getSize()));
        slots = presets.bank().getBankData();
    });

    appendStringBytes (getBankHeader(), destData);

    slots.setSize (Bank_Program::bankSize, true);     // a short bank reads as zeros
    destData.append (slots.getData(), slots.getSize());

    destData.append (current.data(), current.size());

    const auto slotByte = (juce::uint8) slot;
    destData.append (&slotByte, 1);

    // Then the values of the parameters that are no part of a program.
    juce::MemoryOutputStream out (destData, true);
    out.write (HostValuesState::tag, (size_t) HostValuesState::tagSize);
    out.writeShort ((short) HostValuesState::numValues);

    for (int k = 0; k < HostValuesState::numValues; ++k)
        out.writeShort ((short) (juce::uint16) parameters.getValueInRange (HostValuesState::firstIndex + k));
}

void VelkorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! PluginBankState::hasHeader (data, sizeInBytes))
        return;

    // A report of the sound before, which the message thread may be making at this moment,
    // reaches the host before the restore, never after it: the restore waits for the message
    // thread's work in progress (off the message thread, no longer than a host may be kept
    // waiting), and none of that work runs until the restore is done.
    const bool onMessageThread = juce::MessageManager::existsAndIsCurrentThread();
    const auto held = onMessageThread ? relay->hold() : relay->holdFor (hostWaitLimit);

    ++soundReplacementsInProgress;
    const auto* bytes = static_cast<const juce::uint8*> (data);

    // The sound that was being edited, and the slot it belongs to.
    const bool holdsCurrentProgram = sizeInBytes >= PluginBankState::currentProgramOffset + ProgramImage::size;

    // The programs, the edit buffer and its slot arrive in one step: no save on another
    // thread stores the old sound into a restored slot, or the restored one into an old slot.
    cntrState.bankStore().changePresets ([&] (BankStore::PresetChange& presets)
    {
        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        {
            const int offset = PluginBankState::slotOffset (slot);

            if (offset + ProgramImage::size > sizeInBytes)
                break;

            presets.bank().setProgram (slot, bytes + offset, (size_t) ProgramImage::size);
        }

        if (holdsCurrentProgram)
        {
            presets.bank().setEditBuffer (bytes + PluginBankState::currentProgramOffset, (size_t) ProgramImage::size);

            if (sizeInBytes > PluginBankState::currentSlotOffset
                 && juce::isPositiveAndBelow ((int) bytes[PluginBankState::currentSlotOffset], numHostPrograms))
                presets.makeCurrent ((int) bytes[PluginBankState::currentSlotOffset]);
        }
    });

    // The host reads every value back after a restore: a value of the sound before that it
    // sends afterwards is one it sets, not an echo. A report made from here on counts.
    parameters.forgetReports();

    restoreHostValues (bytes, sizeInBytes);

    if (holdsCurrentProgram)
        cntrState.eventHub().postEvent (StateEvent::EditBufferLoaded {});

    cntrState.eventHub().postEvent (StateEvent::HostProgramChanged {});

    seenEditBufferRevision = cntrState.bankStore().pluginBank().getEditBufferRevision();

    // A host restoring its project reads every value back by itself (and the VST3 wrapper
    // drops reports made while it restores); a state loaded from the editor reaches the host
    // only through these reports.
    if (onMessageThread)
        tellHostOfChangedValues();
    else
    {
        parameters.takeCurrentValuesAsKnown();
    }

    --soundReplacementsInProgress;
}

void VelkorAudioProcessor::restoreHostValues (const juce::uint8* bytes, int sizeInBytes)
{
    if (! HostValuesState::isPresent (bytes, sizeInBytes))
        return;

    const int storedCount = bytes[HostValuesState::countOffset] | (bytes[HostValuesState::countOffset + 1] << 8);
    const int count = juce::jmin (storedCount, HostValuesState::numValues,
                                  (sizeInBytes - HostValuesState::valuesOffset) / 2);

    for (int k = 0; k < count; ++k)
    {
        const int index = HostValuesState::firstIndex + k;
        const auto* value = bytes + HostValuesState::valuesOffset + 2 * k;

        // Stored, never sent: the synth is not played by a project being opened.
        const int restored = juce::jlimit (0, getParameterScale (index), value[0] | (value[1] << 8));
        parameters.exchangeHostValue (index, restored);

        // The bank is where the next program the host picks comes from.
        if (index == HostParameterIndex::bank)
            cntrState.bankStore().setCurrentBank (restored);
    }
}

void VelkorAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    appendStringBytes (getSinglePresetHeader(), destData);

    const auto image = cntrState.bankStore().changePresets ([] (BankStore::PresetChange& presets)
    {
        return presets.bank().storeEditBuffer (presets.currentSlot());
    });

    destData.append (image.getData(), image.getSize());
}

void VelkorAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (! SinglePresetState::isValid (data, sizeInBytes))
        return;

    const auto* image = static_cast<const juce::uint8*> (data) + SinglePresetState::imageOffset;

    // The program goes into the current slot and becomes the edit buffer in one step (the
    // editor hears editBufferLoaded): a save between them would put the old sound back.
    cntrState.bankStore().changePresets ([image] (BankStore::PresetChange& presets)
    {
        presets.bank().setProgram (presets.currentSlot(), image, (size_t) ProgramImage::size);
        presets.recall();
    });
}

//==============================================================================
juce::AudioProcessorParameter& VelkorAudioProcessor::hostParameter (int index) const
{
    jassert (HostParameters::isHostParameter (index));
    return *getParameters().getUnchecked (index);
}

bool VelkorAudioProcessor::hostRunsThisThread() noexcept
{
    // The only thread of the framework's that is ever the message thread here is the one the
    // VST3 wrapper runs on Linux until the host lends a run loop; the host's threads, and the
    // main thread of a test program, are not the framework's.
    return juce::Thread::getCurrentThread() == nullptr;
}

bool VelkorAudioProcessor::beginGestureIfAllowed (int index)
{
    if (! gestureOpen[(size_t) index] && hostRunsThisThread())
    {
        gestureOpen[(size_t) index] = true;
        hostParameter (index).beginChangeGesture();
    }

    return gestureOpen[(size_t) index];
}

void VelkorAudioProcessor::endGestureNow (int index)
{
    if (! gestureOpen[(size_t) index])
        return;

    gestureOpen[(size_t) index] = false;
    hostParameter (index).endChangeGesture();
}

void VelkorAudioProcessor::endGestureLater (int index)
{
    if (! gestureOpen[(size_t) index])
        return;

    // One entry per index is enough: the timer ends each open gesture once, 200 ms after its
    // own parameter's last change. The timer, when it runs, is due at an earlier change's
    // end already; when it finds this one not due yet, it runs again when it is. A gesture
    // that the hand holds by then, whether it took hold before this change or after, is the
    // hand's to end: the timer looks at the hold when it runs, not here.
    lastGestureChange[(size_t) index] = gestureClock();
    pendingGestureEnds.addIfNotAlreadyThere ((juce::uint16) index);

    if (! relay->isGestureTimerRunning())
        relay->startGestureTimer (gestureTimerMs);
}

void VelkorAudioProcessor::setParameterFromEditor (int index, int value, bool endGestureNow, bool sendToSynth)
{
    if (! HostParameters::isSynthParameter (index))
        return;

    const auto held = relay->hold();

    // Stored first: the host's echo through the parameter finds the byte unchanged.
    cntrState.bankStore().setEditBufferByte (index, value);
    beginGestureIfAllowed (index);
    reportSynthParameter (index);

    if (sendToSynth)
        cntrState.synthLink().sendParameterNrpn (cntrState.parameterTables().paramNrpn[index], value);

    cntrState.eventHub().postEvent (StateEvent::parameterChanged (index, value));

    if (endGestureNow)
        endParameterGesture (index);
    else
        endGestureLater (index);
}

void VelkorAudioProcessor::beginParameterGesture (int index)
{
    const auto held = relay->hold();

    // Any host parameter: a wheel holds the pitch bend or its controller as a knob holds
    // its synth parameter.
    if (HostParameters::isHostParameter (index) && beginGestureIfAllowed (index))
        gestureHeld[(size_t) index] = true;
}

void VelkorAudioProcessor::setParameterValue (int index, int value)
{
    setParameterFromEditor (index, value, false, true);
}

void VelkorAudioProcessor::endParameterGesture (int index)
{
    const auto held = relay->hold();

    if (! HostParameters::isHostParameter (index))
        return;

    // A value outside the synth's parameters (a wheel's) reaches the host through the host
    // changes, a turn of the message loop after it was sent: what is still queued goes in
    // before the end, so that the hand's last values (the pitch wheel's return to its
    // centre) belong to its gesture rather than to one of the timer's after it.
    if (! HostParameters::isSynthParameter (index) && gestureOpen[(size_t) index])
    {
        updateHostAfterEditBufferChange();
        drainHostChanges();
    }

    gestureHeld[(size_t) index] = false;
    endGestureNow (index);
}

void VelkorAudioProcessor::drainHostChanges()
{
    const auto changes = cntrState.eventHub().takeHostChanges();

    // The host and the editor want the newest value of each parameter: of the changes that
    // piled up since the last drain, each index is handled once, with its newest value and
    // in the order of the newest values. A stream from the synth then costs one report per
    // parameter and message-loop turn, however fast it comes.
    std::array<int, HostParameterIndex::count> newest;
    newest.fill (-1);

    for (int i = 0; i < changes.size(); ++i)
    {
        const auto index = changes.getUnchecked (i).index;

        if (HostParameters::isHostParameter (index))
            newest[(size_t) index] = i;
    }

    for (int i = 0; i < changes.size(); ++i)
    {
        const auto change = changes.getUnchecked (i);

        if (HostParameters::isHostParameter (change.index) && newest[(size_t) change.index] == i)
            reportHostChange (change.index, change.value);
    }
}

void VelkorAudioProcessor::reportHostChange (int index, int value)
{
    // The synth may report more than the host's range holds (a pitch wheel of 16383, a value
    // beyond a parameter's maximum): the host gets the nearest value it can hold, and what is
    // stored is what the host is told, so nothing goes back to the synth.
    if (HostParameters::isSynthParameter (index))
    {
        value = juce::jlimit ((int) cntrState.parameterTables().paramMin[index], juce::jmax (0, getParameterScale (index)), value);
        setParameterFromEditor (index, value, false, false);
        return;
    }

    value = juce::jlimit (0, getParameterScale (index), value);
    parameters.exchangeHostValue (index, value);
    parameters.setValueKnownToHost (index, value);
    beginGestureIfAllowed (index);
    hostParameter (index).setValueNotifyingHost (parameters.getNormalisedValue (index));
    endGestureLater (index);
}

void VelkorAudioProcessor::updateHostAfterEditBufferChange()
{
    const auto held = relay->hold();

    // The revision before the count: whoever replaces the sound counts itself first, so a
    // revision this look sees new comes with the count up until that caller is done.
    const auto revision = cntrState.bankStore().pluginBank().getEditBufferRevision();

    if (soundReplacementsInProgress > 0)
        return;

    const bool replaced = seenEditBufferRevision.exchange (revision) != revision;

    if (parameters.takeEchoesDropped() || replaced)
        tellHostOfChangedValues();
}

void VelkorAudioProcessor::tellHostWhatItDoesNotKnow()
{
    seenEditBufferRevision = cntrState.bankStore().pluginBank().getEditBufferRevision();
    tellHostOfChangedValues();
}

void VelkorAudioProcessor::tellHostNow()
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        relay->getTask().runNow();
        return;
    }

    if (! parameters.hasValuesUnknownToHost())
        return;

    // The message thread tells the host: the VST3 wrapper passes reports straight on from
    // there alone, and keeps any other thread's for the next block. The framework's own
    // thread is free to do it at once; a thread of the host's may be the very one that the
    // host holds up while it calls from here, and then hears it when the host lets it go.
    const auto request = relay->getTask().request();

    if (! messageThreadIsTheHosts)
        relay->getTask().waitFor (request, hostWaitLimit);
}

void VelkorAudioProcessor::lookFromTheMessageThread()
{
    // The framework may move the message thread (to the host's, once it lends a run loop).
    messageThreadIsTheHosts = hostRunsThisThread();

    if (! listeningToHostChanges)
    {
        listeningToHostChanges = true;
        cntrState.eventHub().addChangeListener (&relay->getChangeListener());

        // Whatever the controller state queued before it listened.
        updateHostAfterEditBufferChange();
        drainHostChanges();
    }
}

void VelkorAudioProcessor::tellHostOfChangedValues()
{
    // As plug-ins do after a preset change: each value the host does not know yet, inside a
    // gesture of its own where gestures are sent. The value is in store already, so the echo
    // sends nothing.
    for (int index = 0; index < HostParameterIndex::count; ++index)
    {
        const int value = parameters.getValueInRange (index);

        if (parameters.getValueKnownToHost (index) == value)
            continue;

        // A gesture still open (an edit in progress) carries it, and its timer ends it.
        const bool ownGesture = ! gestureOpen[(size_t) index] && beginGestureIfAllowed (index);

        if (HostParameters::isSynthParameter (index))
        {
            reportSynthParameter (index);
        }
        else
        {
            parameters.setValueKnownToHost (index, value);
            hostParameter (index).setValueNotifyingHost (parameters.toNormalisedValue (index, value));
        }

        if (ownGesture)
            endGestureNow (index);
    }
}

void VelkorAudioProcessor::reportSynthParameter (int index)
{
    // The value and the sound it belongs to, read in one step: what the host hears, and
    // what it hands back, is known to be of that sound (HostParameters::noteReported).
    const auto read = cntrState.bankStore().pluginBank().getRevisedEditBufferByte (index);
    const int value = parameters.toValueInRange (index, read.value);

    parameters.noteReported (index, value, read.revision);
    parameters.setValueKnownToHost (index, value);
    reportHook (index);

    // The framework hands the report straight back to the parameter when the sound changed
    // since the read: inside this call, on this thread.
    const HostParameters::ReportInProgress reporting (parameters, index);
    hostParameter (index).setValueNotifyingHost (parameters.toNormalisedValue (index, value));
}

void VelkorAudioProcessor::timerCallback()
{
    const auto held = relay->hold();
    relay->stopGestureTimer();

    // The gestures that are due, oldest first, leave the list before any ends: the host's
    // handler of an end may bring a change that opens another.
    const auto now = gestureClock();
    juce::Array<juce::uint16> due;
    auto nextDueIn = (juce::uint32) gestureTimerMs;

    for (int i = 0; i < pendingGestureEnds.size();)
    {
        const auto index = pendingGestureEnds.getUnchecked (i);
        const auto quietFor = (juce::uint32) (now - lastGestureChange[index]);

        // One that the hand holds is its to end, however long it keeps still, and whether
        // it took hold before this change or after (a wheel grabbed while the synth's last
        // move of it still had its gesture open).
        if (gestureHeld[index])
        {
            pendingGestureEnds.remove (i);
            continue;
        }

        if (! gestureOpen[index] || quietFor >= (juce::uint32) gestureTimerMs)
        {
            due.add (index);
            pendingGestureEnds.remove (i);
            continue;
        }

        nextDueIn = juce::jmin (nextDueIn, (juce::uint32) gestureTimerMs - quietFor);
        ++i;
    }

    for (const auto index : due)
        endGestureNow (index);

    if (! pendingGestureEnds.isEmpty())
        relay->startGestureTimer ((int) nextDueIn);
}

bool VelkorAudioProcessor::isTimerRunning() const
{
    return relay->isGestureTimerRunning();
}

//==============================================================================
bool VelkorAudioProcessor::silenceInProducesSilenceOut() const     { return false; }
