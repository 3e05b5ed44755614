// An open editor shows the plug-in's settings as they stand after a change it did not make:
// kept changes of an ended instance merged, or any change whose event was dropped.
#include "adapter/ProcessorTestSupport.h"
#include "mainwindow/KeptSettingsSupport.h"
#include "mainwindow/ScriptedFileDialogs.h"

#include "core/adapter/EditorSize.h"
#include "core/engine/FolderLock.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MainComp.h"
#include "panels/KeyBrd.h"
#include "panels/PianoPad.h"
#include "widgets/Check_But.h"
#include "widgets/QevLabel.h"
#include "widgets/VelkorLookAndFeel.h"

#include <optional>

namespace
{
class SettingsInAnOpenEditor : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();

        // A first start makes every file; the instances of each test find them there.
        startState().reset();
    }

    void TearDown() override
    {
        main.reset();
        processor.reset();
    }

    /** Starts the plug-in (and opens its editor with the MIDI setup) while an instance's
        kept settings wait: that instance ended, and this one started, while another holds
        the folder, until freeTheFolder(). Till then no tick of the state's retry timer
        merges them, however long the test takes.
    */
    void openWhileKeptSettingsWait()
    {
        otherInstance.emplace (folder());
        ASSERT_TRUE (otherInstance->isLocked());
        KeptSettings::endKeepingChoices (options(), makePluginBank(), chosen);
        ASSERT_EQ (KeptSettings::pendingFiles (folder()).size(), 1u);
        processor = makeProcessor();

        ASSERT_TRUE (state().areKeptChangesWaiting());
        openEditor();
    }

    void freeTheFolder()        { otherInstance.reset(); }

    void openEditor()
    {
        if (processor == nullptr)
            processor = makeProcessor();

        processor->setAboutShown (true);
        main = std::make_unique<MainComp> (processor->getEditorController());
        main->setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
        main->qevbutClicked (MainComp::midiButtonId);
        drain();
    }

    MidiCntrState& state()      { return processor->getMidiCntrState(); }

    /** What the message thread does while events wait: it dispatches until the editor is
        handed none.
    */
    void drain()            { dispatchUntilHandled (state(), *main); }

    /** The channel, switches, SysEx size and shown delay that the bar and the MIDI setup show. */
    struct Shown
    {
        juce::String channel;
        bool clockOn, thruHostToSynth, thruSynthToHost;
        juce::String sysexSize;
        float delay;

        bool operator== (const Shown& o) const
        {
            return std::tie (channel, clockOn, thruHostToSynth, thruSynthToHost, sysexSize, delay)
                == std::tie (o.channel, o.clockOn, o.thruHostToSynth, o.thruSynthToHost, o.sysexSize, o.delay);
        }

        friend std::ostream& operator<< (std::ostream& out, const Shown& s)
        {
            return out << s.channel << ", clock " << s.clockOn << ", thru to the synth " << s.thruHostToSynth
                       << ", thru from the synth " << s.thruSynthToHost << ", " << s.sysexSize << ", " << s.delay << " ms";
        }
    };

    Shown shown()
    {
        auto* setup = main->getMidiSetupPanel();

        if (setup == nullptr || setup->getClockBox() == nullptr)
        {
            ADD_FAILURE() << "the instrument's MIDI setup is open";
            return {};
        }

        return { main->getChannelLabel().text, setup->getClockBox()->ticked, setup->getThruHostBox()->ticked,
                 setup->getThruInBox()->ticked, setup->getSysexLabel().text, setup->getLatencyBox()->getSlider().value };
    }

    KeptSettings::Chosen chosen;
    std::optional<ScopedFolderLock> otherInstance;

    // Notices of the kept changes go to these, not into message boxes.
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    FileDialogs::ScopedOverride scope { dialogs };

    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    std::unique_ptr<VelkorAudioProcessor> processor;
    std::unique_ptr<MainComp> main;
};
} // namespace

TEST_F (SettingsInAnOpenEditor, KeptSettingsMergedWhileItIsOpenShowOnTheBarAndTheMidiSetup)
{
    ASSERT_NO_FATAL_FAILURE (openWhileKeptSettingsWait());
    auto* setup = main->getMidiSetupPanel();
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (shown(), (Shown { "Chan: 1", false, true, false, "SySex Size", 0.0f }));

    // The synth plays a note that the keys show, as its key is held.
    auto& pad = main->getKeyboardDrawer()->getPad();
    auto& key = pad.getKey (60 - 12 * processor->getEditorController().notePlayer().getBaseOctave());
    state().eventHub().postEvent (StateEvent::noteOn (1, 60, 100));
    drain();
    ASSERT_TRUE (key.isLit());

    // The folder is free: the state's retry timer merges them on its next tick.
    freeTheFolder();
    state().retryKeptChanges();
    ASSERT_FALSE (state().areKeptChangesWaiting());
    drain();

    EXPECT_EQ (shown(), (Shown { "Chan: 9", true, true, true, "256", 120.0f }));
    EXPECT_EQ (main->getMidiSetupPanel(), setup) << "the panel stays open as it was";
    EXPECT_TRUE (key.isLit()) << "the note stays shown while its key is held";

    // What the bar says is what the plug-in uses: the next edit goes out on channel 9.
    state().synthLink().ports().waitForQueuedBlocks();
    backend->clearSentBlocks();
    processor->setParameterFromEditor (20, 5, true, true);
    const auto sent = sentMessages();
    ASSERT_FALSE (sent.empty());
    EXPECT_EQ (sent.front()[0], 0xb8);

    // A move of the slider hands over the delays of the other rates as the merge left them.
    auto& latency = *setup->getLatencyBox();
    latency.getSlider().value = 130.0f;
    latency.takeSliderValue();
    std::array<int, SettingsStore::numUserDelays> delays {};

    for (int i = 0; i < SettingsStore::numUserDelays; ++i)
        delays[(size_t) i] = state().settingsStore().getUserDelay (i);

    EXPECT_EQ (delays, (std::array<int, 7> { 130, 0, 0, 250, 0, 0, 0 }));
}

TEST_F (SettingsInAnOpenEditor, SettingsChangedWithoutTheEditorShowOnTheirOwnEventAndAfterAnOverflow)
{
    ASSERT_NO_FATAL_FAILURE (openEditor());

    struct Case
    {
        const char* what;
        std::function<void (EventHub&)> post;
        int channel;
        bool on;
    };

    const Case cases[] = {
        { "settings changed", [] (EventHub& hub) { hub.postEvent (StateEvent::SettingsChanged {}); }, 12, true },
        { "that event dropped, the queue full",
          [] (EventHub& hub)
          {
              for (int i = 0; i < StateEventQueue::capacity; ++i)
                  hub.postEvent (StateEvent::SynthOffline {});

              hub.postEvent (StateEvent::SettingsChanged {});
          },
          4, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& store = state().settingsStore();
        store.setMidiChannel (c.channel);
        store.setClockOn (c.on);
        store.setThruHostToSynth (c.on);
        store.setThruSynthToHost (c.on);
        store.setUserDelay (0, c.channel * 10);
        state().synthLink().ports().setSysexSizeChoice (c.on ? 1 : 0);

        c.post (state().eventHub());
        drain();

        EXPECT_EQ (shown(), (Shown { "Chan: " + juce::String (c.channel), c.on, c.on, c.on, c.on ? "256" : "SySex Size",
                                     (float) c.channel * 10.0f }));
    }
}
