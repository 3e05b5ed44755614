// Shared set-up for the processor tests: a processor whose controller state has its own
// settings folder and talks to the in-process test synthesizer, and a stand-in for the
// host's side of the parameters.
#pragma once

#include "engine/StateTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "support/MessagePump.h"
#include "support/TestSynthesizerLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the VST3 wrapper hears from the processor: parameter changes and gestures, in order.
    With echo set it hands every reported value straight back, as a host playing back what it
    has just recorded does.
*/
class HostRecorder : public juce::AudioProcessorListener
{
public:
    struct Report
    {
        enum Kind { change, begin, end };
        Kind kind;
        int index;
        float value;
    };

    explicit HostRecorder (juce::AudioProcessor& p, bool echoChanges = false)
        : processor (p), echo (echoChanges)
    {
        processor.addListener (this);
    }

    ~HostRecorder() override     { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        reports.push_back ({ Report::change, index, value });

        if (echo)
            processor.getParameters()[index]->setValue (value);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        reports.push_back ({ Report::begin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        reports.push_back ({ Report::end, index, 0.0f });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int count (Report::Kind kind, int index) const
    {
        int n = 0;

        for (const auto& r : reports)
            n += (r.kind == kind && r.index == index) ? 1 : 0;

        return n;
    }

    std::vector<Report> reports;

private:
    juce::AudioProcessor& processor;
    const bool echo;
};

/** A processor connected to the test synthesizer through the in-process ports "Synth In"
    and "Synth Out".
*/
class ProcessorTest : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        backend->setInputDevices ({ device ("Synth In", "in-1") });
        backend->setOutputDevices ({ device ("Synth Out", "out-1") });
        writeFile (portsFile(), std::string ("Synth In") + '\x0f' + "Synth Out" + '\x10' + "NONE" + '\x11' + "0" + '\x12');
    }

    std::unique_ptr<VelkorAudioProcessor> makeProcessor()
    {
        auto p = std::make_unique<VelkorAudioProcessor> (options());
        portsUnderTest = &p->getMidiCntrState().synthLink().ports();
        link.followPorts (portsUnderTest);
        MessagePump::dispatchPending();
        portsUnderTest->waitForQueuedBlocks();
        backend->clearSentBlocks();
        synth.clearLogs();
        return p;
    }

    /** What reached the output port since the last clearing, as raw bytes per message. */
    std::vector<MessageBytes> sentMessages() const
    {
        EXPECT_NE (portsUnderTest, nullptr);
        return portsUnderTest != nullptr ? sentBytes (*portsUnderTest) : std::vector<MessageBytes>();
    }

    /** Events queued for the editor since the last call, kinds only. */
    static std::vector<StateEventKind> eventKinds (MidiCntrState& state)
    {
        std::vector<StateEventKind> kinds;

        for (auto e : state.eventHub().takeEvents())
            kinds.push_back (e.kind());

        return kinds;
    }

    static int nrpnOf (int index)
    {
        ParameterTables tables;
        tables.build();
        return tables.paramNrpn[index];
    }

    static std::vector<int> nrpnBytes (int nrpn, int value, int channel = 1)
    {
        const int status = 0xb0 + channel - 1;
        return { status, 99, nrpn / 128, status, 98, nrpn % 128, status, 6, value / 128, status, 38, value % 128 };
    }

    static std::vector<int> flatten (const std::vector<std::vector<int>>& messages)
    {
        std::vector<int> bytes;

        for (const auto& m : messages)
            bytes.insert (bytes.end(), m.begin(), m.end());

        return bytes;
    }

    TestSynthesizer synth;
    TestSynthesizerLink link { *backend, synth };

    // The ports of the processor made last; each test's processor outlives its checks.
    MIDI_PORTS_Control* portsUnderTest = nullptr;
};

/** What the message thread does while events wait: it dispatches the state's events until the
    editor (anything that counts the events it was handed) is handed none, then delivers what
    was posted.
*/
template <typename Editor>
void dispatchUntilHandled (MidiCntrState& state, const Editor& editor)
{
    for (int handled = -1; handled != editor.getNumEventsHandled();)
    {
        handled = editor.getNumEventsHandled();
        state.eventHub().dispatchPendingEvents();
    }

    MessagePump::dispatchPending();
}

/** A processor whose in-process output "Synth Out" is open from the start. */
class ProcessorWithOutputTest : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        backend->setOutputDevices ({ device ("Synth Out", "out-1") });
        processor = std::make_unique<VelkorAudioProcessor> (options());
        state().synthLink().choosePort (false, 1);
        ASSERT_TRUE (state().synthLink().ports().isOutputOpen());
    }

    MidiCntrState& state()      { return processor->getMidiCntrState(); }

    std::unique_ptr<VelkorAudioProcessor> processor;
};

/** What the gesture timer does once 200 ms have passed since every change so far: each open
    gesture ends. Then the gestures are timed by the real clock again.
*/
inline void letGesturesRunOut (VelkorAudioProcessor& p)
{
    const auto later = juce::Time::getMillisecondCounter() + 200;
    p.setGestureClock ([later] { return later; });
    p.timerCallback();
    p.setGestureClock ([] { return juce::Time::getMillisecondCounter(); });
}

/** A change from the host, as the VST3 wrapper makes it: through the parameter object. */
inline void setHostValue (juce::AudioProcessor& p, int index, float normalisedValue)
{
    p.getParameters()[index]->setValue (normalisedValue);
}

/** The value the host reads of a parameter. */
inline float hostValue (juce::AudioProcessor& p, int index)
{
    return p.getParameters()[index]->getValue();
}

/** The name a VST3 host lists a parameter under (its title, up to 128 characters). */
inline juce::String hostName (juce::AudioProcessor& p, int index)
{
    return p.getParameters()[index]->getName (128);
}

/** The text a host shows for the current value of a parameter. */
inline juce::String hostText (juce::AudioProcessor& p, int index)
{
    return p.getParameters()[index]->getCurrentValueAsText();
}

/** The four controllers of one parameter change, message by message. */
inline std::vector<MessageBytes> nrpnMessages (int nrpn, int value, int channel = 1)
{
    const int status = 0xb0 + channel - 1;
    return { { status, 0x63, nrpn / 128 }, { status, 0x62, nrpn % 128 },
             { status, 0x06, value / 128 }, { status, 0x26, value % 128 } };
}

