/*
 * Presents every synth parameter and a set of MIDI controls as host parameters. Host automation
 * becomes NRPNs or channel messages to the synth, host MIDI is forwarded and mirrored to the
 * editor, and a MIDI clock goes to the synth output. Synth parameters live in the plug-in bank's
 * edit buffer and the other parameters in hostValues. Values reported by the synth come back
 * through the controller state's change queue, are drained on the message thread by
 * changeListenerCallback, and reach the host inside change gestures that a timer closes. The saved
 * state is the plug-in bank's slots plus a current program image and a slot byte.
 */
#include "core/VelkorAudioProcessor.h"

#include "core/MidiDelay.h"
#include "core/PluginState.h"
#include "core/VelkorAudioProcessorEditor.h"
#include "model/DSI_Program.h"

#include <cmath>

namespace
{
// Pitch bend as the host sets it runs to 16363, not 16383.
constexpr int pitchBendScale = 16363;
// The bank parameter holds 0..2, shown as the letters A to C.
constexpr int bankScale = 2;
constexpr int sevenBitScale = 127;

// A clock message takes this many bytes in a MidiBuffer (position, size, status).
constexpr int clockEventBytes = 7;
// The clock buffer never shrinks below this size.
constexpr int minClockBufferBytes = 2048;

// Rounds to the nearest integer, a half to the even one (62.5 gives 62, 63.5 gives 64).
int roundHalfToEven (float value) noexcept
{
    // This follows the default round-to-nearest mode, which breaks ties toward even.
    return (int) std::nearbyint (value);
}

bool isSynthParameter (int index) noexcept
{
    return juce::isPositiveAndBelow (index, HostParameterIndex::numSynthParameters);
}

bool isHostParameter (int index) noexcept
{
    return juce::isPositiveAndBelow (index, HostParameterIndex::count);
}

juce::String bankLetter (int bank)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + bank));
}
} // namespace

//==============================================================================
/** One host parameter: forwards to the processor's operations for its index. */
class VelkorAudioProcessor::HostParameter : public juce::AudioProcessorParameter
{
public:
    // There is one instance per index, added in index order, so parameter i in getParameters() is
    // the one for index i.
    HostParameter (VelkorAudioProcessor& p, int hostIndex) : owner (p), index (hostIndex) {}

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    float getValue() const override                         { return owner.getParameter (index); }
    void setValue (float newValue) override                 { owner.setParameter (index, newValue); }
    juce::String getName (int maximumLength) const override { return owner.getParameterName (index).substring (0, maximumLength); }
    juce::String getCurrentValueAsText() const override     { return owner.getParameterText (index); }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    float getDefaultValue() const override                  { return owner.getDefaultParameterValue (index); }
    juce::String getLabel() const override                  { return {}; }

    // Every parameter takes whole values of its own range.
    bool isDiscrete() const override                        { return true; }
    // Scale 127 gives 128 steps, and a scale of 0 still gives 2.
    int getNumSteps() const override                        { return juce::jmax (1, owner.getParameterScale (index)) + 1; }

    juce::String getText (float normalisedValue, int maximumLength) const override
    {
        // The text is built from the stored value that setParameter would make from the same
        // normalised value.
        return owner.getParameterTextForValue (index, owner.toStoredValue (index, normalisedValue))
                    .substring (0, maximumLength);
    }

    float getValueForText (const juce::String& text) const override
    {
        return owner.getParameterValueForText (index, text);
    }

private:
    VelkorAudioProcessor& owner;
    const int index;
};

//==============================================================================
VelkorAudioProcessor::VelkorAudioProcessor() : VelkorAudioProcessor (MidiCntrStateOptions()) {}

VelkorAudioProcessor::VelkorAudioProcessor (MidiCntrStateOptions stateOptions)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      cntrState (std::move (stateOptions))
{
    // Parameters are added in index order, which hostParameter relies on for its unchecked lookup.
    for (int i = 0; i < HostParameterIndex::count; ++i)
        addParameter (new HostParameter (*this, i));

    gestureOpen.fill (false);

    for (auto& value : hostValues)
        value = 0;

    // Volume starts at 100, matching getDefaultParameterValue.
    hostValues[HostParameterIndex::volume] = 100;

    {
        // Hosts may construct the processor on a thread of their own (on Linux the framework
        // runs a message thread of its own beside the host's).
        const juce::MessageManagerLock mmLock;
        cntrState.addChangeListener (this);
    }

    setLatencySamples (0);

   #if ! VELKOR_CONTROLLER_BUILD
    clockBuffer.ensureSize (minClockBufferBytes);
   #endif

    // The plug-in bank exists before the controller state opens its MIDI input, which
    // reaches the edit buffer from the first message on.
    auto programBank = std::make_unique<Bank_Program> ("Program Bank");
    programBank->initialiseToDefault();
    // initialise opens the saved ports, so the bank is filled with defaults before it is handed
    // over.
    cntrState.initialise (std::move (programBank));
}

VelkorAudioProcessor::~VelkorAudioProcessor()
{
    {
        // The timer and gestures belong to the message thread, so they are stopped and ended under
        // its lock.
        const juce::MessageManagerLock mmLock;

        // Nothing from the controller state reaches this processor any more, and no gesture
        // outlives it.
        cntrState.removeChangeListener (this);
        stopTimer();

        // Any gesture still waiting for the timer is closed here, since the timer no longer runs.
        for (int i = 0; i < HostParameterIndex::count; ++i)
        {
            if (gestureOpen[(size_t) i])
            {
                gestureOpen[(size_t) i] = false;
                hostParameter (i).endChangeGesture();
            }
        }
    }

    // The controller state goes with the members: it closes the MIDI input, saves its
    // files and closes the output.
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

    // A user area narrower than 1191 takes the small layout: 1280 gives 1191 x 700 and 1024 gives
    // 1012 x 595. No primary display leaves the width at 0, which also picks small.
    const bool small = userAreaWidth < 1191;
    editorWidth  = small ? 1012 : 1191;
    editorHeight = small ? 595 : 700;
}

const juce::String VelkorAudioProcessor::getName() const   { return "Mopho VST"; }

void VelkorAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto rate = truncateSampleRate (newSampleRate);
    cntrState.sampleRate = rate;
    cntrState.sampleRateCode = sampleRateCodeFor (rate);
    cntrState.blockSize = maximumExpectedSamplesPerBlock;
    setLatencySamples (0);

   #if ! VELKOR_CONTROLLER_BUILD
    {
        // processorLock guards the clock and clockBuffer, which sendClock uses from the audio
        // thread.
        const juce::ScopedLock sl (processorLock);
        clock.setTicking (cntrState.clockOn);

        // Room for a block of nothing but clock messages, so that the clock never allocates.
        clockBuffer.ensureSize ((size_t) juce::jmax (minClockBufferBytes,
                                                     clockEventBytes * (maximumExpectedSamplesPerBlock + 4)));
    }
   #endif

    // The pending notes are cleared under the same lock that processBlock holds while it spreads
    // them.
    const juce::ScopedLock sl (cntrState.stateLock);
    cntrState.toHostMidi.clear();
}

void VelkorAudioProcessor::releaseResources()
{
   #if ! VELKOR_CONTROLLER_BUILD
    {
        const juce::ScopedLock sl (processorLock);
        clock.setTicking (cntrState.clockOn);
    }
   #endif

    const juce::ScopedLock sl (cntrState.stateLock);
    cntrState.toHostMidi.clear();
}

void VelkorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();

   #if ! VELKOR_CONTROLLER_BUILD
    // The sample rate is checked every block because the host may change it without calling
    // prepareToPlay again.
    updateSampleRate();
    cntrState.blockSize = numSamples;
    sendClock (numSamples);
   #endif

    {
        // stateLock is held across the forwarding and the spreading, so the events queued from
        // host MIDI and the notes taken out are consistent for the block.
        const juce::ScopedLock sl (cntrState.stateLock);

       #if ! VELKOR_CONTROLLER_BUILD
        forwardAndReflectHostMidi (midiMessages);
       #endif

        // The host's input is not passed on; only the notes from toHostMidi leave the plug-in.
        midiMessages.clear();
        spreadNotesForHost (midiMessages, numSamples);
    }

    // Audio passes through; any output channel without an input is cleared.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

#if ! VELKOR_CONTROLLER_BUILD
void VelkorAudioProcessor::updateSampleRate()
{
    const auto rate = truncateSampleRate (getSampleRate());

    if (rate != (int) cntrState.sampleRate.load())
    {
        cntrState.sampleRate = rate;
        cntrState.sampleRateCode = sampleRateCodeFor (rate);
    }
}

void VelkorAudioProcessor::sendClock (int numSamples)
{
    const juce::ScopedLock sl (processorLock);

    // Without an output the clock stands still: it picks up where it was once one opens.
    if (! cntrState.ports->isOutputOpen())
        return;

    // The transport of this very block, so that blocks of any size line up.
    const auto rate = cntrState.sampleRate.load();
    // Clock events for this block are written into clockBuffer.
    clock.process (HostTransport::fromPlayHead (getPlayHead()), rate, numSamples, clockBuffer);

    if (clockBuffer.isEmpty())
        return;

    // Activity is flagged whenever the clock produced messages, even when clockOn is false and
    // nothing is queued.
    cntrState.clockActivity = true;
    // Ticking is reset every block, so a change of the clock setting takes effect within one
    // block.
    clock.setTicking (cntrState.clockOn);

    if (cntrState.clockOn)
        cntrState.ports->queueBlock (clockBuffer, juce::Time::getMillisecondCounterHiRes() + currentMidiDelay (cntrState),
                                     rate);

    clockBuffer.clear();
}

void VelkorAudioProcessor::forwardAndReflectHostMidi (const juce::MidiBuffer& midiMessages)
{
    const bool forward = cntrState.thruHostToSynth;
    // One start time serves the whole block; each event carries its own sample position and the
    // rate.
    const auto startTimeMs = juce::Time::getMillisecondCounterHiRes() + currentMidiDelay (cntrState);
    const auto rate = cntrState.sampleRate.load();

    for (const auto metadata : midiMessages)
    {
        const auto* data = metadata.data;
        const int size = metadata.numBytes;

        if (size <= 0)
            continue;

        const int status = data[0];
        const int type = status & 0xf0;
        // Channel messages get channel 1..16, and system messages get 0.
        const int channel = status < 0xf0 ? (status & 0x0f) + 1 : 0;
        const int data1 = size > 1 ? data[1] : 0;
        const int data2 = size > 2 ? data[2] : 0;
        const bool isController = type == 0xb0 && size >= 3;
        const bool isProgramChange = type == 0xc0 && size >= 2;

        // The synth's bank, program and NRPN registers are the plug-in's to set.
        const bool keptBack = isProgramChange
                              || (isController && (data1 == 6 || data1 == 32 || data1 == 38
                                                   || data1 == 98 || data1 == 99));

        if (forward && ! keptBack)
        {
            const MidiSendQueue::Event event { data, size, metadata.samplePosition };
            cntrState.ports->queueBlock (&event, 1, startTimeMs, rate);
        }

        if (isController && data1 == 32)
        {
            // With currentBank 0, a host controller 32 of value 1 sets bank 1, loads that bank's
            // current program into the edit buffer, and sends controller 32 and a program change
            // to the synth. A repeated value does nothing.
            if (data2 != cntrState.currentBank)
            {
                cntrState.currentBank = data2;
                cntrState.selectProgram (data2, cntrState.currentProgram, true, false);
            }
        }
        else if (isController)
        {
            // Controller 0 is not posted to the editor.
            if (data1 != 0)
                cntrState.postEvent (Controller, channel, data1, data2);
        }
        else if (isProgramChange)
        {
            if (data1 != cntrState.currentProgram)
            {
                cntrState.currentProgram = data1;
                cntrState.selectProgram (cntrState.currentBank, data1, true, false);
            }
        }
        else if (type == 0x90 && size >= 3 && data2 > 0)
        {
            cntrState.postEvent (NoteOn, channel, data1, data2);
        }
        else if ((type == 0x80 || type == 0x90) && size >= 3)
        {
            cntrState.postEvent (NoteOff, channel, data1, 0);
        }
        else if (type == 0xe0 && size >= 3)
        {
            // Only the wheel's high 7 bits are posted.
            cntrState.postEvent (PitchWheel, channel, 0, data2);
        }
    }
}
#endif

void VelkorAudioProcessor::spreadNotesForHost (juce::MidiBuffer& midiMessages, int numSamples)
{
    auto& notes = cntrState.toHostMidi;

    if (notes.isEmpty())
        return;

    // The notes keep their distances in time, squeezed or stretched onto the block.
    const auto first = notes.getFirstEventTime();
    const auto last = notes.getLastEventTime();
    // Events at 100, 300 and 500 in a 256-sample block give a scale of 256 / 401, so they land at
    // 0, 128 and 255. A single event lands at 0.
    const auto scale = (double) numSamples / (double) (last - first + 1);

    for (const auto metadata : notes)
    {
        auto position = (int) std::nearbyint ((metadata.samplePosition - first) * scale);

        // The clamps keep rounding at the ends inside the block.
        if (position >= numSamples)
            position = numSamples - 1;

        if (position < 0)
            position = 0;

        midiMessages.addEvent (metadata.data, metadata.numBytes, position);
    }

    notes.clear();
}

double VelkorAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool VelkorAudioProcessor::acceptsMidi() const               { return true; }
bool VelkorAudioProcessor::producesMidi() const              { return true; }

juce::AudioProcessorEditor* VelkorAudioProcessor::createEditor()
{
    // The size is chosen when the first editor is made, under the lock that the framework holds
    // then.
    if (editorWidth <= 0 || editorHeight <= 0)
        chooseInitialEditorSize();

    return new VelkorAudioProcessorEditor (*this);
}

bool VelkorAudioProcessor::hasEditor() const                 { return true; }

//==============================================================================
int VelkorAudioProcessor::getNumPrograms()                   { return numHostPrograms; }

int VelkorAudioProcessor::getCurrentProgram()
{
    // A value of -1 means no slot has been chosen yet. It is reported as 0 and stored as 0, so
    // later calls agree.
    if (cntrState.currentPluginProgram < 0)
        cntrState.currentPluginProgram = 0;

    return cntrState.currentPluginProgram;
}

void VelkorAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, numHostPrograms))
        return;

    // recallCurrentProgram copies the slot into the edit buffer; an out-of-range index is ignored.
    cntrState.currentPluginProgram = index;
    cntrState.recallCurrentProgram();
    cntrState.postEvent (HostProgramChanged, 0, 0, 0);
}

const juce::String VelkorAudioProcessor::getProgramName (int index)
{
    return cntrState.pluginBank->getProgramName (index);
}

void VelkorAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, numHostPrograms))
        return;

    cntrState.pluginBank->setProgramName (index, newName);
    cntrState.currentPluginProgram = index;
    cntrState.recallCurrentProgram();
}

//==============================================================================
juce::String VelkorAudioProcessor::getSinglePresetHeader()   { return SinglePresetState::header; }
juce::String VelkorAudioProcessor::getBankHeader()           { return PluginBankState::header; }

void VelkorAudioProcessor::appendStringBytes (const juce::String& text, juce::MemoryBlock& block)
{
    // Appends to the block without replacing it, one byte per character holding the character's
    // low 8 bits.
    juce::MemoryOutputStream out (block, true);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        out.writeByte ((char) (juce::uint8) p.getAndAdvance());
}

// The layout is the bank header bytes, then Bank_Program::bankSize slot bytes, then one
// ProgramImage::size image of the current program, then one slot byte.
void VelkorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto& bank = *cntrState.pluginBank;

    appendStringBytes (getBankHeader(), destData);

    auto slots = bank.getBankData();
    slots.setSize (Bank_Program::bankSize, true);     // a short bank reads as zeros
    destData.append (slots.getData(), slots.getSize());

    // A fresh instance has chosen no slot yet: its edit buffer goes into slot 0 (the slots
    // above still hold the old slot 0) and is the current program.
    std::array<juce::uint8, ProgramImage::size> current {};
    int slot = cntrState.currentPluginProgram;

    if (slot == -1)
    {
        slot = 0;
        // storeEditBuffer writes the edit buffer into slot 0 and returns its image.
        const auto stored = bank.storeEditBuffer (slot);
        std::memcpy (current.data(), stored.getData(), juce::jmin (current.size(), stored.getSize()));
    }
    else
    {
        slot = juce::jmax (0, slot);
        bank.copyProgram (slot, current.data(), current.size());
    }

    // Saving state has a side effect: the slot used here becomes the current plug-in program.
    cntrState.currentPluginProgram = slot;
    destData.append (current.data(), current.size());

    // The slot is stored in a single byte, so only its low 8 bits are kept.
    const auto slotByte = (juce::uint8) slot;
    destData.append (&slotByte, 1);
}

void VelkorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! PluginBankState::hasHeader (data, sizeInBytes))
        return;

    // The current program and slot stored at the end are not taken: the edit buffer and the
    // current slot stay as they are.
    const auto* bytes = static_cast<const juce::uint8*> (data);

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        const int offset = PluginBankState::slotOffset (slot);

        // Slots that do not fit wholly inside the data are not loaded, but the slots before them
        // are.
        if (offset + ProgramImage::size > sizeInBytes)
            break;

        cntrState.pluginBank->setProgram (slot, bytes + offset, (size_t) ProgramImage::size);
    }
}

void VelkorAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    appendStringBytes (getSinglePresetHeader(), destData);

    if (cntrState.currentPluginProgram < 0)
        cntrState.currentPluginProgram = 0;

    // The edit buffer is stored into the current slot, and its image follows the header.
    const auto image = cntrState.pluginBank->storeEditBuffer (cntrState.currentPluginProgram);
    destData.append (image.getData(), image.getSize());
}

void VelkorAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (! SinglePresetState::isValid (data, sizeInBytes))
        return;

    if (cntrState.currentPluginProgram < 0)
        cntrState.currentPluginProgram = 0;

    const auto* image = static_cast<const juce::uint8*> (data) + SinglePresetState::imageOffset;
    // The image replaces the current slot, which is 0 if no slot was chosen before.
    cntrState.pluginBank->setProgram (cntrState.currentPluginProgram, image, (size_t) ProgramImage::size);

    // Copies the slot into the edit buffer and tells the editor.
    cntrState.recallCurrentProgram();
}

//==============================================================================
int VelkorAudioProcessor::getNumParameters()                 { return HostParameterIndex::count; }

const juce::String VelkorAudioProcessor::getParameterName (int index)
{
    if (isSynthParameter (index))
        return ParDes::getParameterName (index);

    switch (index)
    {
        case HostParameterIndex::program:           return "PROGRAM";
        case HostParameterIndex::modWheel:          return "MOD WHEEL";
        case HostParameterIndex::volume:            return "VOLUME";
        case HostParameterIndex::bank:              return "BANK";
        case HostParameterIndex::pitchBend:         return "PITCHBEND";
        case HostParameterIndex::channelPressure:   return "CHANNELPRESS";
        default:                                    break;
    }

    // Controller parameters are numbered from firstController: index firstController + 7 is named
    // "CC# 7".
    if (index >= HostParameterIndex::firstController && index < HostParameterIndex::firstAftertouch)
        return "CC# " + juce::String (index - HostParameterIndex::firstController);

    if (index >= HostParameterIndex::firstAftertouch && index < HostParameterIndex::pitchBend)
        return "AT# " + juce::String (index - HostParameterIndex::firstAftertouch);

    return {};
}

int VelkorAudioProcessor::getParameterScale (int index) const noexcept
{
    // Synth parameters take their maximum from the tables, bank takes 2, pitch bend 16363 and the
    // other host parameters 127. An index outside the parameters gives 0.
    if (isSynthParameter (index))
        return cntrState.tables.paramMax[index];

    switch (index)
    {
        case HostParameterIndex::bank:       return bankScale;
        case HostParameterIndex::pitchBend:  return pitchBendScale;
        default:                             return isHostParameter (index) ? sevenBitScale : 0;
    }
}

int VelkorAudioProcessor::toStoredValue (int index, float normalisedValue) const noexcept
{
    if (std::isnan (normalisedValue))
        normalisedValue = 0.0f;

    // With scale 127, 0.5 gives 63.5, which rounds to 64, while 62.5 would round to 62. A NaN
    // value counts as 0, and out-of-range values are clamped first.
    const float product = (float) getParameterScale (index) * juce::jlimit (0.0f, 1.0f, normalisedValue);
    return roundHalfToEven (product);
}

float VelkorAudioProcessor::getParameter (int index)
{
    const int scale = getParameterScale (index);

    if (scale <= 0)
        return 0.0f;

    const int value = isSynthParameter (index) ? (int) cntrState.pluginBank->getEditBufferByte (index)
                                               : hostValues[(size_t) index].load();
    // A scale of 0 returns early above, so this division never divides by zero.
    return (float) value / (float) scale;
}

const juce::String VelkorAudioProcessor::getParameterText (int index)
{
    if (isSynthParameter (index))
        return getParameterTextForValue (index, cntrState.pluginBank->getEditBufferByte (index));

    return isHostParameter (index) ? getParameterTextForValue (index, hostValues[(size_t) index])
                                   : juce::String();
}

juce::String VelkorAudioProcessor::getParameterTextForValue (int index, int value)
{
    if (isSynthParameter (index))
        return ParDes::getValueText (cntrState.tables.paramTextKind[index], value);

    if (index == HostParameterIndex::bank)
        return bankLetter (value);

    if (index == HostParameterIndex::program)
    {
        // The location and the name in the synth bank last chosen: "B:010 Name".
        const int bank = hostValues[HostParameterIndex::bank];
        juce::String name;

        if (juce::isPositiveAndBelow (bank, (int) cntrState.synthBanks.size()))
            name = cntrState.synthBanks[(size_t) bank]->getProgramName (value);

        return bankLetter (bank) + ":" + juce::String (value + 1).paddedLeft ('0', 3) + " " + name;
    }

    return isHostParameter (index) ? juce::String (value) : juce::String();
}

float VelkorAudioProcessor::getParameterValueForText (int index, const juce::String& text)
{
    const int scale = juce::jmax (1, getParameterScale (index));
    const auto trimmed = text.trim();

    if (isSynthParameter (index))
    {
        // A synth parameter matches the text against every value's text, from 0 up to the scale.
        for (int value = 0; value <= scale; ++value)
            if (getParameterTextForValue (index, value).trim() == trimmed)
                return (float) value / (float) scale;
    }
    else if (index == HostParameterIndex::bank && trimmed.length() == 1)
    {
        // "C" gives 2 / 2 = 1.0, and other letters are clamped into 0..2.
        return (float) juce::jlimit (0, scale, (int) trimmed[0] - 'A') / (float) scale;
    }
    else if (index == HostParameterIndex::program && trimmed.containsChar (':'))
    {
        // "B:010 Name" reads 10 after the colon, giving program 9, or 9/127.
        const int program = trimmed.fromFirstOccurrenceOf (":", false, false).getIntValue() - 1;
        return (float) juce::jlimit (0, scale, program) / (float) scale;
    }

    // "-5" passes this test and is clamped to 0. Text that matches nothing keeps the parameter's
    // current value.
    if (trimmed.containsOnly ("-0123456789") && trimmed.containsAnyOf ("0123456789"))
        return (float) juce::jlimit (0, scale, trimmed.getIntValue()) / (float) scale;

    return getParameter (index);
}

float VelkorAudioProcessor::getDefaultParameterValue (int index) const
{
    const int scale = getParameterScale (index);

    if (scale <= 0)
        return 0.0f;

    if (isSynthParameter (index))
    {
        // The default program is built once and then shared by every later call.
        static const DSI_Program defaultProgram;
        return juce::jlimit (0.0f, 1.0f, (float) defaultProgram.data[index] / (float) scale);
    }

    return index == HostParameterIndex::volume ? 100.0f / (float) scale : 0.0f;
}

void VelkorAudioProcessor::setParameter (int index, float normalisedValue)
{
    if (! isHostParameter (index))
        return;

    const int value = toStoredValue (index, normalisedValue);

    if (isSynthParameter (index))
    {
        // An unchanged byte returns early, so the echo of a value that setParameterFromEditor
        // already stored sends no second NRPN.
        if (value == cntrState.pluginBank->getEditBufferByte (index))
            return;

        cntrState.setEditBufferByte (index, value);
       #if VELKOR_CONTROLLER_BUILD
        cntrState.sendParameterNrpn (cntrState.tables.paramNrpn[index], value);
       #else
        cntrState.sendParameterNrpn (cntrState.tables.paramNrpn[index], value,
                                     currentMidiDelay (cntrState), cntrState.sampleRate);
       #endif
        cntrState.postEvent (ParameterChanged, 0, index, value);
        return;
    }

    // exchange returns the old value, so a repeated host value sends nothing.
    if (hostValues[(size_t) index].exchange (value) == value)
        return;

    sendHostParameter (index, value);
}

void VelkorAudioProcessor::sendHostParameter (int index, int value)
{
    const int channel = cntrState.midiChannel;

    // The program is selected within the current bank and sent to the synth, but not reported back
    // to the host, which set it.
    if (index == HostParameterIndex::program)
    {
        cntrState.currentProgram = value;
        cntrState.selectProgram (cntrState.currentBank, value, true, false);
    }
    else if (index == HostParameterIndex::bank)
    {
        // The bank is only recorded; it takes effect when the next program is selected.
        cntrState.currentBank = value;
    }
    else if (index < HostParameterIndex::firstAftertouch)
    {
        // Indexes below firstAftertouch, apart from program and bank, go out as controller number
        // index - firstController.
        cntrState.sendController (channel, index - HostParameterIndex::firstController, value);

        if (index == HostParameterIndex::modWheel)
            cntrState.postEvent (Controller, channel, 1, value);
    }
    else if (index == HostParameterIndex::pitchBend)
    {
        cntrState.sendPitchWheel (channel, value);
        // The editor gets the high 7 bits: 8192 posts 64.
        cntrState.postEvent (PitchWheel, channel, 0, value / 128);
    }
    else if (channel >= 0 && channel <= 16)
    {
        // Channel 0 is sent on the first channel.
        const auto nibble = (juce::uint8) juce::jlimit (0, 15, channel - 1);

        if (index == HostParameterIndex::channelPressure)
        {
            const juce::uint8 bytes[] = { (juce::uint8) (0xd0 | nibble), (juce::uint8) (value & 0x7f) };
            cntrState.sendMessageNow (juce::MidiMessage (bytes, 2));
        }
        else
        {
            const auto note = (juce::uint8) ((index - HostParameterIndex::firstAftertouch) & 0x7f);
            const juce::uint8 bytes[] = { (juce::uint8) (0xa0 | nibble), note, (juce::uint8) (value & 0x7f) };
            cntrState.sendMessageNow (juce::MidiMessage (bytes, 3));
        }
    }
}

//==============================================================================
juce::AudioProcessorParameter& VelkorAudioProcessor::hostParameter (int index) const
{
    jassert (isHostParameter (index));
    // This relies on the parameters having been added in index order.
    return *getParameters().getUnchecked (index);
}

void VelkorAudioProcessor::beginGestureIfNeeded (int index)
{
    if (! gestureOpen[(size_t) index])
    {
        gestureOpen[(size_t) index] = true;
        hostParameter (index).beginChangeGesture();
    }
}

void VelkorAudioProcessor::endGestureLater (int index)
{
    // One entry per index is enough: the timer ends each open gesture once.
    pendingGestureEnds.addIfNotAlreadyThere ((juce::uint16) index);
    // startTimer restarts a running timer, so gestures end gestureTimerMs after the last change,
    // not the first.
    startTimer (gestureTimerMs);
}

void VelkorAudioProcessor::setParameterFromEditor (int index, int value, bool endGestureNow, bool sendToSynth)
{
    if (! isSynthParameter (index))
        return;

    // Stored first: the host's echo through setParameter finds the byte unchanged.
    cntrState.setEditBufferByte (index, value);
    beginGestureIfNeeded (index);

    const int scale = getParameterScale (index);
    // setValueNotifyingHost calls back into setParameter, which finds the byte already stored and
    // sends nothing more.
    hostParameter (index).setValueNotifyingHost (scale > 0 ? (float) value / (float) scale : 0.0f);

    if (sendToSynth)
    {
       #if VELKOR_CONTROLLER_BUILD
        cntrState.sendParameterNrpn (cntrState.tables.paramNrpn[index], value);
       #else
        // Editor moves go to the synth at once, without the MIDI delay.
        cntrState.sendParameterNrpn (cntrState.tables.paramNrpn[index], value, 0, 0.0);
       #endif
    }

    cntrState.postEvent (ParameterChanged, 0, index, value);

    if (! endGestureNow)
    {
        endGestureLater (index);
    }
    else if (gestureOpen[(size_t) index])
    {
        gestureOpen[(size_t) index] = false;
        hostParameter (index).endChangeGesture();
    }
}

void VelkorAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    const auto changes = cntrState.takeHostChanges();

    // The host and the editor want the newest value of each parameter: of the changes that
    // piled up since the last drain, each index is handled once, with its newest value and
    // in the order of the newest values. A stream from the synth then costs one report per
    // parameter and message-loop turn, however fast it comes.
    std::array<int, HostParameterIndex::count> newest;
    // The entry for an index holds the position of its last change, or -1 when the index has none.
    newest.fill (-1);

    for (int i = 0; i < changes.size(); ++i)
    {
        const int index = (int) (changes.getUnchecked (i) / 65536);

        if (isHostParameter (index))
            newest[(size_t) index] = i;
    }

    for (int i = 0; i < changes.size(); ++i)
    {
        const int index = (int) (changes.getUnchecked (i) / 65536);

        if (isHostParameter (index) && newest[(size_t) index] == i)
            reportHostChange (index, (int) (changes.getUnchecked (i) % 65536));
    }
}

void VelkorAudioProcessor::reportHostChange (int index, int value)
{
    // The synth may report more than the host's range holds (a pitch wheel of 16383, a value
    // beyond a parameter's maximum): the host gets the nearest value it can hold, and what is
    // stored is what the host is told, so nothing goes back to the synth.
    if (isSynthParameter (index))
    {
        // The value is clamped between the parameter's minimum and its scale. It is then stored
        // and reported with sendToSynth off, so it is not echoed back to the synth.
        value = juce::jlimit ((int) cntrState.tables.paramMin[index], juce::jmax (0, getParameterScale (index)), value);
        setParameterFromEditor (index, value, false, false);
        return;
    }

    // A pitch wheel of 16383 is capped at 16363.
    value = juce::jmin (value, getParameterScale (index));
    hostValues[(size_t) index] = value;
    beginGestureIfNeeded (index);
    hostParameter (index).setValueNotifyingHost ((float) value / (float) getParameterScale (index));
    endGestureLater (index);
}

void VelkorAudioProcessor::timerCallback()
{
    // The timer fires once, and each later change starts it again.
    stopTimer();

    for (const auto index : pendingGestureEnds)
    {
        if (gestureOpen[index])
        {
            gestureOpen[index] = false;
            hostParameter (index).endChangeGesture();
        }
    }

    pendingGestureEnds.clearQuick();
}

//==============================================================================
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
const juce::String VelkorAudioProcessor::getInputChannelName (int channelIndex) const
{
    // Channel names count from 1.
    return juce::String (channelIndex + 1);
}

const juce::String VelkorAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VelkorAudioProcessor::isInputChannelStereoPair (int) const    { return true; }
bool VelkorAudioProcessor::isOutputChannelStereoPair (int) const   { return true; }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

bool VelkorAudioProcessor::silenceInProducesSilenceOut() const     { return false; }
