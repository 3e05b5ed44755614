// The connection check against the test synthesizer: the scan's requests, the verdict on the
// synth's global settings, the notice when nothing answers, closing by a click, and pictures.
#include "mainwindow/SettingsPanelTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "mainwindow/MIDI_scan.h"
#include "support/TestSynthesizer.h"
#include "support/TestSynthesizerLink.h"

using namespace SettingsPanelTest;

namespace
{
    // Each test starts with an open scan. SetUp builds the state and lets the test link follow its
    // ports. A tick runs one timer callback of the scan, then pumps the link so the synth hears
    // the requests and answers.
    class MidiScan : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            makeState();
            // This happens before openScan, so the requests of the scan started there reach the
            // test synth through the state's ports.
            link.followPorts (&state->synthLink().ports());
            openScan();
        }

        void openScan()
        {
            // The owner is given the editor's unscaled size before the scan is added, since the
            // tests compare the scan's bounds with panelBounds.
            owner.setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
            scan = std::make_unique<MIDI_scan> (*connectionCheck, *synthGlobals);
            owner.addAndMakeVisible (*scan);
            // The listener is added before start(), so a close that the scan signals is counted by
            // deliveredChanges().
            scan->addChangeListener (&changes);
            scan->start();
        }

        /** One tick of the scan, then the synth hears what was sent and answers. */
        void tick()
        {
            scan->timerCallback();
            link.pump();
        }

        // Pending messages are dispatched first, so change notices that wait on the message thread
        // are counted. std::exchange returns the count and resets it to zero, so each call sees
        // only the changes since the previous one.
        int deliveredChanges()
        {
            MessagePump::dispatchPending();
            return std::exchange (changes.count, 0);
        }

        // Only messages whose bytes equal globalRequest are counted; anything else the synth
        // received is ignored.
        int requestsSent()
        {
            int n = 0;

            for (const auto& m : synth.getReceived())
                n += messageBytes (m) == globalRequest ? 1 : 0;

            return n;
        }

        TestSynthesizer synth;
        TestSynthesizerLink link { *backend, synth };
        juce::Component owner;
        std::unique_ptr<MIDI_scan> scan;
        WidgetTest::ChangeCounter changes;
    };
} // namespace

TEST_F (MidiScan, TheSynthsGlobalSettingsGiveTheHintsInTheirOrder)
{
    struct Case
    {
        const char* label;
        int controllerEnable, paramSend, paramReceive, outSelect;
        juce::StringArray hints;
    };

    // Expected hints follow the order in which the scan lists them. An empty list means the
    // settings suit, and the scan closes itself.
    const Case cases[] = {
        { "all suitable",                1, 0, 0, 0, {} },
        { "all suitable, thru out",      1, 0, 0, 1, {} },
        { "send CC, receive NRPN",       1, 1, 1, 0, { "- Parameter send = NRPN", "- Parameter Receive = ALL" } },
        { "all three",                   0, 2, 3, 0, { "- MIDI Controller Send/Receive = ON", "- Parameter send = NRPN",
                                                      "- Parameter Receive = ALL" } },
        { "controllers off, thru out",   0, 0, 0, 1, { "- MIDI Controller Send/Receive = ON", "- MIDI Out select = OUT." } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Each case starts from a fresh scan, so a verdict left by the previous case cannot carry
        // over.
        scan.reset();
        state->synthLink().setSynthOnline (false);     // the check opens only while the synth has not answered
        openScan();

        synth.setGlobal (6, c.controllerEnable);
        synth.setGlobal (4, c.paramSend);
        synth.setGlobal (5, c.paramReceive);
        synth.setGlobal (8, c.outSelect);

        tick();                     // asks; the synth answers at once
        EXPECT_EQ (scan->getWidth(), 0);
        EXPECT_TRUE (scan->isTimerRunning());

        tick();                     // the verdict
        EXPECT_FALSE (scan->isTimerRunning());
        EXPECT_EQ (scan->getHints(), c.hints);
        EXPECT_FALSE (scan->isNotConnected());

        if (c.hints.isEmpty())
        {
            EXPECT_EQ (deliveredChanges(), 1);          // the owner closes it
            EXPECT_TRUE (scan->getBounds().isEmpty());
        }
        else
        {
            EXPECT_EQ (deliveredChanges(), 0);
            // Each hint adds 20 pixels to a base of 50. With three hints, for example, the height
            // is 110.
            EXPECT_EQ (scan->getBounds(), scan->panelBounds.withHeight (20 * c.hints.size() + 50));
        }
    }
}

TEST_F (MidiScan, WithoutAnAnswerItAsksRoundByRoundThenSaysNotConnected)
{
    synth.dropAnswers (1000);
    // Each round takes limitB ticks that send a request, plus one tick that sends none. With
    // limitA 2 and limitB 3 this loop would run 8 ticks, and the synth would receive 6 requests.
    const int ticks = scan->limitA * (scan->limitB + 1);

    for (int i = 0; i < ticks; ++i)
    {
        tick();
        ASSERT_TRUE (scan->isTimerRunning()) << i;
        ASSERT_TRUE (scan->getBounds().isEmpty()) << i;
        ASSERT_FALSE (scan->getLinkButton().isVisible()) << i;
    }

    EXPECT_EQ (requestsSent(), scan->limitA * scan->limitB);
    EXPECT_EQ (state->synthLink().getScanStep().round, scan->limitA);
    EXPECT_EQ (state->synthLink().getScanStep().attempt, scan->limitB);

    // The tick after the last round gives the verdict. It sends no further request, as the
    // repeated count below checks.
    tick();

    EXPECT_TRUE (scan->isNotConnected());
    EXPECT_FALSE (scan->isTimerRunning());
    EXPECT_EQ (scan->getBounds(), scan->panelBounds);
    EXPECT_TRUE (scan->getLinkButton().isVisible());
    EXPECT_EQ (scan->getLinkButton().getBounds(), juce::Rectangle<int> (350, 10, 150, 24));
    EXPECT_EQ (requestsSent(), scan->limitA * scan->limitB);
    EXPECT_EQ (deliveredChanges(), 0);

    // The notice fits its texts: the longest line ends well inside the frame.
    const auto image = WidgetTest::snapshot (*scan);
    WidgetTest::writeArtifact (image, "ConnectionCheck-not-connected.png");
    // The text is searched in a 20 pixel band starting at (20, 60), painted in white on the
    // notice's background colour.
    const auto lastLine = WidgetTest::textBounds (image, { 20, 60, scan->getWidth() - 26, 20 },
                                                  juce::Colour (0xee15222a), juce::Colours::white);
    ASSERT_FALSE (lastLine.isEmpty());
    EXPECT_LT (lastLine.getRight(), scan->getWidth() - 8);
}

TEST_F (MidiScan, AnAnswerLateInTheScanIsKeptWithTheStepThatReachedTheSynth)
{
    // After the dropped answers, the second request of the second round is answered. That makes
    // five requests in all.
    synth.dropAnswers (4);       // the first round and the first request of the second go unanswered

    for (int i = 0; i < scan->limitB + 1 + 2; ++i)
        tick();

    EXPECT_EQ (requestsSent(), 5);
    ASSERT_TRUE (state->synthLink().isSynthOnline());

    state->eventHub().dispatchPendingEvents();     // the message thread writes the settings file
    const auto items = settingsFileItems();
    // The settings file keeps the step that reached the synth: round 2 in item 1 and attempt 2 in
    // item 2.
    EXPECT_EQ (items[1], "2");
    EXPECT_EQ (items[2], "2");

    // The tick after the answer ends the scan.
    tick();
    EXPECT_FALSE (scan->isTimerRunning());
}

TEST_F (MidiScan, AClickOnAShownResultClosesIt)
{
    synth.setGlobal (4, 1);
    tick();
    tick();
    ASSERT_FALSE (scan->getHints().isEmpty());

    WidgetTest::writeArtifact (WidgetTest::snapshot (*scan), "ConnectionCheck-hints.png");

    // A click anywhere on the shown hints closes the result. It delivers one change to the owner
    // and stops the timer.
    scan->mouseDown (WidgetTest::mouseAt (*scan, 200, 20));
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_FALSE (scan->isTimerRunning());
}

TEST_F (MidiScan, TheStateKnowsACheckIsOpenForAsLongAsItExists)
{
    EXPECT_TRUE (state->synthLink().isScanActive());
    // Destroying the scan clears the state's flag, so the flag lasts exactly as long as the
    // component.
    scan.reset();
    EXPECT_FALSE (state->synthLink().isScanActive());
}

TEST_F (MidiScan, TheLinkOpensOurOwnHelpPageInsideTheBundle)
{
    // The link points at a local file, the help page inside the bundle's Resources folder, and not
    // at a web address.
    const auto url = scan->getLinkButton().getURL();

    EXPECT_TRUE (url.isLocalFile());
    EXPECT_EQ (url.getScheme(), "file");
    EXPECT_EQ (url.getLocalFile(), MIDI_scan::getHelpPageFile());
    EXPECT_EQ (MIDI_scan::getHelpPageFile().getFileName(), "HostSettings.html");
    EXPECT_EQ (MIDI_scan::getHelpPageFile().getParentDirectory().getFileName(), "Resources");
    EXPECT_EQ (scan->getLinkButton().getButtonText(), "Host settings");
}
