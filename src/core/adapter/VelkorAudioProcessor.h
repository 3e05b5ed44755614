// The processor that the VST3 component creates: the host's view of the synth.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/access/EditorMemory.h"
#include "core/adapter/HostParameters.h"
#include "core/adapter/MessageLoopRelay.h"
#include "core/adapter/StateAccess.h"
#include "core/engine/MidiClockGenerator.h"
#include "core/engine/MidiCntrState.h"
#include "core/engine/TestHook.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>

/** The processor. It processes no audio: it is the host's view of the synthesizer and the
    owner of everything that talks to it.

    The host sees 443 parameters (HostParameterIndex, mapped by HostParameters), each an
    object that keeps nothing itself: its value is the edit buffer byte or the kept host value,
    and a change from the host goes to the synth from it. Everything the plug-in reports to
    the host is stored first, so that the framework's call back into the parameter finds it
    unchanged and sends nothing to the synth. A report is read with the sound it belongs to
    (the edit buffer's revision): when that sound is replaced before the report, or the
    host's echo of it in a later block, comes back to the parameter, the value is dropped,
    so that it never lands in another program (HostParameters::isEchoOfAnotherSound). A
    value the host sets between blocks, on a thread that runs none of them, is the host's
    own, and applies.

    The host hears the plug-in's changes on the message thread only. Where that thread is
    one of the host's (its run loop runs our messages, as on Linux once it shows an editor),
    each report comes inside a change gesture; one that the editor's hand holds (the drag of
    a knob, an envelope handle, a sequencer step or a wheel) ends when it lets go, and one
    that nobody holds (the synth, a turn of the mouse wheel, a click) ends 200 ms after the
    last change of its own parameter. Where it is the framework's own thread
    (Linux, before the host lends a run loop), reports carry no gesture: the host may restore
    a state on its own thread at any moment, and the VST3 wrapper drops a begin or an end that
    meets a restore, so a gesture from beside the host's threads could reach it half told.

    When the edit buffer is replaced as a whole (a program recalled or received, a dump, a
    restored state), the host is told every parameter whose value changed: a watch timer
    notices the edit buffer's new revision (whichever thread replaced it, the audio thread
    included), and the drain of host changes looks as well. A sound the host itself replaces
    reaches it sooner: a program it chooses, and anything it does not know yet before its next
    save, are told before its call returns (tellHostNow), unless the message thread is held
    up longer than a host may be kept waiting. A sound that its parameters or MIDI choose
    during a block waits for the watch: the audio thread takes no lock, and telling the host
    takes the framework's listener lock.

    No call of the host's waits for another thread longer than hostWaitLimit, and no thread
    ever stands in for the message thread. Everything the message loop brings to the
    processor (its timers, the task a host's call asks for, the controller state's change
    message) comes through a MessageLoopRelay, under whose lock all of its message-thread
    work runs: the destructor detaches it, waiting for a callback that runs at that moment
    and never for the message loop, and nothing reaches the processor after.

    The instrument and the controller builds share all of it but block processing and the
    entry point (VelkorAudioProcessorVariant.cpp, compiled once per build).

    The editor sees the plug-in through its EditorController (getEditorController): the
    parameter sink and the editor's memory are the processor's own, everything else is the
    controller state's (StateAccess).
*/
class VelkorAudioProcessor : public juce::AudioProcessor,
                             public ParameterSink,
                             public EditorMemory
{
public:
    /** A processor whose controller state uses the user's settings folder, the system's MIDI
        devices and the framework's host detection.
    */
    VelkorAudioProcessor();

    /** A processor whose controller state keeps its files and finds its ports as given. */
    explicit VelkorAudioProcessor (MidiCntrStateOptions stateOptions);

    ~VelkorAudioProcessor() override;

    /** Whether this is the instrument build (MIDI clock, host MIDI to the synth, thru and
        latency settings) rather than the controller build.
    */
    static bool isInstrumentBuild() noexcept;

    const juce::String getName() const override;

    // Block processing (VelkorAudioProcessorVariant.cpp), on the host's audio thread.
    // None of it allocates or touches a file.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    // Programs: the 128 slots of the plug-in bank "Program Bank".

    int getNumPrograms() override;

    /** The current slot; one that was never chosen becomes 0. */
    int getCurrentProgram() override;

    /** Slot 0..127 becomes current and is recalled into the edit buffer; the editor hears
        hostProgramChanged, and the host hears the recalled sound's values before this
        returns (tellHostNow). Any other index is ignored. Any thread but the audio thread.

        The host is not told of the program: it calls this itself when it changes the
        program (the VST3 wrapper's "Program" parameter, from its edit controller), and the
        wrapper would hand the change straight back to it. A caller in the editor follows
        this, and changeProgramName, with updateHostDisplay (programChanged).
    */
    void setCurrentProgram (int index) override;

    const juce::String getProgramName (int index) override;

    /** Renames slot 0..127, makes it current and recalls it. Any other index is ignored. */
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    // State: a PluginBankState for the host's project and a SinglePresetState for one
    // program (PluginState.h). Blocks that do not begin with our header change nothing;
    // short ones are read only as far as they go.

    /** A PluginBankState, then the values of the host parameters from PROGRAM on
        (HostValuesState). The edit buffer is stored into the current slot first (a slot
        never chosen becomes 0), so the block holds the sound being edited; and the host is
        first told every value it does not know yet (tellHostNow), so that the values it
        saves beside the block are the block's.
    */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Takes the block's programs, its current program as the edit buffer and its slot byte
        as the current slot (only when it is 0..127), and the host parameter values when the
        block carries them; nothing is sent to the synth. The editor hears editBufferLoaded
        and hostProgramChanged. On the message thread the host is then told each value that
        changed (a host restoring its project reads them all itself, and the VST3 wrapper
        drops these reports while it restores); on another thread only a host restores, and
        the values are taken as known to it. It first waits for the message thread's work in
        progress (off the message thread hostWaitLimit at most), which waits for it in turn:
        a report of the sound before never reaches the host after the restore. Nor is a
        value of the sound before that the host sets after it taken for an echo: the host
        reads the restored values back, in place of what it held.
    */
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    /** "MophoPluginSettings" followed by "Version100". */
    static juce::String getSinglePresetHeader();

    /** "MophoPluginBank" followed by "Version100". */
    static juce::String getBankHeader();

    /** Appends the text to the block, one byte per character. */
    static void appendStringBytes (const juce::String& text, juce::MemoryBlock& block);

    //==============================================================================
    // Host parameters: the objects of getParameters(), in HostParameterIndex order.

    /** An edit of synth parameter 0..183 made in the editor (sendToSynth) or reported by the
        synth: the edit buffer takes the value, the host is told (inside a gesture on a thread
        of the host's), the editor hears parameterChanged. The gesture ends now, when the
        hand that holds it lets go (endParameterGesture), or else 200 ms after this
        parameter's last change. Any other index is ignored. Message thread.
    */
    void setParameterFromEditor (int index, int value, bool endGestureNow, bool sendToSynth);

    /** What the normalised value stands for in the parameter's own range. */
    int toStoredValue (int index, float normalisedValue) const noexcept   { return parameters.toStoredValue (index, normalisedValue); }

    /** The largest value of the parameter: its normalised value is value / scale. */
    int getParameterScale (int index) const noexcept override             { return parameters.getScale (index); }

    //==============================================================================
    // The editor's parameter sink: values go through setParameterFromEditor, sent to the
    // synth; a gesture begun here is the host's change gesture of the parameter, held by
    // the hand: no pause ends it, only endParameterGesture (or the processor going). Any
    // host parameter can be held, not only the synth's: the wheels hold the pitch bend and
    // the modulation wheel's controller through the note player, and their end takes in
    // first whatever host changes are still queued, so that the last values of the drag
    // fall inside its gesture.
    void beginParameterGesture (int index) override;
    void setParameterValue (int index, int value) override;
    void endParameterGesture (int index) override;

    const HostParameters& getHostParameters() const noexcept              { return parameters; }

    //==============================================================================
    bool silenceInProducesSilenceOut() const override;

    /** What the gesture timer does (message thread): ends each open gesture whose parameter
        has not changed for 200 ms by the gesture clock, and runs again when the next one is
        due. Tests call it instead of waiting.
    */
    void timerCallback();

    /** Whether a gesture waits for the gesture timer to end it. */
    bool isTimerRunning() const;

    /** A test's hook, called on a thread that is about to wait while another thread runs
        this processor's message-thread work (MessageLoopRelay::setWaitHook).
    */
    void setMessageThreadWaitHook (std::function<void()> hook)    { relay->setWaitHook (std::move (hook)); }

    /** A test's hook, run on the message thread as a report of a synth parameter has read
        its value and not yet told the host (the index); none by default.
    */
    void setReportHook (std::function<void (int)> hook)   { reportHook.set (std::move (hook)); }

    /** The clock that times the gestures, in milliseconds (wrapping around); by default
        juce::Time::getMillisecondCounter. Tests give one of their own. Message thread.
    */
    void setGestureClock (std::function<juce::uint32()> newClock)  { gestureClock = std::move (newClock); }

    /** When the edit buffer was replaced as a whole since the last look, tells the host the
        new value of every parameter that changed; nothing goes to the synth. Message thread:
        the watch timer calls it several times a second, and tests call it instead of waiting.
        While a host call replaces the sound on another thread, it leaves the sound be.
    */
    void updateHostAfterEditBufferChange();

    /** Tells the host, before returning, every value it does not know yet, as
        updateHostAfterEditBufferChange does. On the message thread it tells at once. On a
        thread of the host's, the message thread is asked to tell; while that is the
        framework's own thread, this waits for it, hostWaitLimit at most (the host's handler
        may itself wait for a thread that waits for this one); while it is one of the host's
        threads, which the host may be holding up, it does not wait, and the host hears as
        soon as that thread turns its loop. Not for the audio thread.
    */
    void tellHostNow();

    /** The longest that a host's call waits for the message thread, unless told otherwise. */
    static constexpr std::chrono::milliseconds defaultHostWaitLimit { 50 };

    /** How long a host's call may wait for the message thread (a test that holds the message
        thread up gives 0, to see the call come back without waiting for any clock). Set it
        before the host's threads call.
    */
    void setHostWaitLimit (std::chrono::milliseconds limit) noexcept    { hostWaitLimit = limit; }

    //==============================================================================
    // What the editor keeps across its windows. Message thread.

    /** The size that the next editor window opens with; every resize of a window updates it. */
    int getEditorWidth() const noexcept override        { return editorWidth; }
    int getEditorHeight() const noexcept override       { return editorHeight; }
    void setEditorSize (int width, int height) noexcept override { editorWidth = width; editorHeight = height; }

    /** The editor's scale (its width over its unscaled width), as its last layout left it. */
    float getEditorScale() const noexcept override      { return editorScale; }
    void setEditorScale (float scale) noexcept override { editorScale = scale; }

    /** Whether an editor of this instance has shown the About panel, which it shows on its
        first opening only.
    */
    bool isAboutShown() const noexcept override         { return aboutShown; }
    void setAboutShown (bool shown) noexcept override   { aboutShown = shown; }

    /** The bank browser's "Use Loaded Data" switch: a click on a program loads the stored
        bytes into the edit buffer without a program change.
    */
    bool isUsingLoadedData() const noexcept override    { return useLoadedData; }
    void setUsingLoadedData (bool use) noexcept override { useLoadedData = use; }

    //==============================================================================
    /** The controller state; it lives as long as the processor. */
    MidiCntrState& getMidiCntrState() noexcept          { return cntrState; }

    /** What the editor windows see of this instance. */
    EditorController& getEditorController() noexcept    { return editorAccess; }

private:
    class HostParameter;

    static constexpr int numHostPrograms = Bank_Program::numSlots;    // the plug-in bank's
    static constexpr int gestureTimerMs = 200;

    void chooseInitialEditorSize();

    juce::AudioProcessorParameter& hostParameter (int index) const;

    // The instrument's steps of block processing.
    void updateSampleRate();
    void sendClock (int numSamples, double blockStartMs);

    /** Drains the host changes queued by the controller state (message thread): each index
        reaches the host, inside a gesture, with the newest of its queued values, clamped to
        its range.
    */
    void drainHostChanges();

    void reportHostChange (int index, int value);
    bool beginGestureIfAllowed (int index);

    /** Ends the parameter's gesture at the host, if one is open. Message thread, under the
        relay's lock.
    */
    void endGestureNow (int index);

    void endGestureLater (int index);
    void tellHostOfChangedValues();

    /** Tells the host synth parameter `index`'s value, read with the sound it belongs to. */
    void reportSynthParameter (int index);

    void restoreHostValues (const juce::uint8* bytes, int sizeInBytes);

    /** What the message thread does whenever it looks in: notes whether it is a thread of
        the host's, and joins the controller state's listeners the first time. Message thread.
    */
    void lookFromTheMessageThread();

    /** What the message loop brings to this processor, through the relay. */
    MessageLoopRelay::Callbacks messageLoopCallbacks();

    /** Tells the host every value it does not know yet, whatever replaced the sound. Message thread. */
    void tellHostWhatItDoesNotKnow();

    /** Whether the calling thread, which runs the message loop, is one of the host's rather
        than the framework's own: only there do reports come inside gestures.
    */
    static bool hostRunsThisThread() noexcept;

    // Freed last (and then on the message thread): the controller state's broadcaster, which
    // holds it as a listener, goes before it.
    MessageLoopRelay::Ptr relay { MessageLoopRelay::create (messageLoopCallbacks()) };

    // Lives as long as the processor: the hub through which everything reaches the synth.
    MidiCntrState cntrState;
    HostParameters parameters { cntrState };

    // The instrument's clock and its buffer belong to block processing, which takes no lock
    // for them: prepareToPlay and releaseResources touch them only while no block runs (the
    // host never prepares or releases during a block, which the framework's wrapper relies
    // on for its own buffers too).
    MidiClockGenerator clock;
    juce::MidiBuffer clockBuffer;

    // What the editor keeps across its windows (message thread).
    int editorWidth = 0;
    int editorHeight = 0;
    float editorScale = 1.0f;
    bool aboutShown = false;
    bool useLoadedData = false;

    // The editor's view of this instance, over the controller state.
    StateAccess editorAccess { cntrState, *this, *this, *this, isInstrumentBuild() };

    // Message thread only, under the relay's lock: the gestures open at the host, those of
    // them the hand holds (begun by the editor's beginParameterGesture: only its end
    // closes them), the ones the timer ends with the gesture clock's time of their
    // parameter's last change, and whether the processor listens to the controller state's
    // host changes yet.
    std::array<bool, HostParameterIndex::count> gestureOpen {};
    std::array<bool, HostParameterIndex::count> gestureHeld {};
    std::array<juce::uint32, HostParameterIndex::count> lastGestureChange {};
    juce::Array<juce::uint16> pendingGestureEnds;
    std::function<juce::uint32()> gestureClock { [] { return juce::Time::getMillisecondCounter(); } };
    TestHook<int> reportHook;
    bool listeningToHostChanges = false;

    // The watch looks for a replaced edit buffer on the message thread; only the edit
    // buffer's revision tells it, since the audio thread, which may replace it too, cannot post.
    static constexpr int editBufferWatchHz = 30;

    std::atomic<juce::uint32> seenEditBufferRevision { 0 };

    // Counts the host's calls that are replacing the sound on threads of their own (a state
    // being restored, a program being recalled): the watch leaves a half-replaced sound be.
    std::atomic<int> soundReplacementsInProgress { 0 };

    // Whether the message thread, when it last looked in, was one of the host's; read on any
    // thread. Until it has looked, a host's call waits for it.
    std::atomic<bool> messageThreadIsTheHosts { false };

    std::chrono::milliseconds hostWaitLimit = defaultHostWaitLimit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessor)
};
