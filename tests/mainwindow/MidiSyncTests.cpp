// The latency box: what it shows for each sample rate and mode, in Logic and elsewhere, and
// what the controller state and its settings take over from it.
#include "mainwindow/SettingsPanelTestSupport.h"

#include "core/engine/MidiDelay.h"
#include "mainwindow/MIDI_Sync.h"

using namespace SettingsPanelTest;

namespace
{
    class MidiSync : public Fixture
    {
    protected:
        void openBox (bool logic, int mode, int rateCode, std::array<int, 7> delays)
        {
            makeState (logic);
            state->settingsStore().setMidiDelayMode (mode);
            state->hostTiming().setSampleRate ({ 44100, rateCode });

            for (size_t i = 0; i < delays.size(); ++i)
                state->settingsStore().setUserDelay (i, delays[i]);

            box = std::make_unique<MIDI_Sync> (*midiSetup);
            box->menuPresenter = menus.presenter();
            box->addChangeListener (&changes);
        }

        /** Settings items 10 to 18, as text. */
        juce::StringArray latencyItems() const
        {
            juce::StringArray items;

            for (int i = 10; i <= 18; ++i)
                items.add (state->settingsStore().settings().getItem (i));

            return items;
        }

        std::array<int, 7> stateDelays() const
        {
            std::array<int, 7> d {};

            for (size_t i = 0; i < d.size(); ++i)
                d[i] = state->settingsStore().getUserDelay (i);

            return d;
        }

        /** Whether the box draws any light text in an area (its captions). */
        bool drawsTextIn (juce::Rectangle<int> area)
        {
            const auto image = WidgetTest::snapshot (*box);
            return ! WidgetTest::inkBounds (image, area, juce::Colours::transparentBlack, 100).isEmpty();
        }

        std::unique_ptr<MIDI_Sync> box;
        WidgetTest::ChangeCounter changes;
    };

    const std::array<int, 7> someDelays { 11, 12, 13, 14, 15, 16, 17 };
} // namespace

TEST_F (MidiSync, OutsideLogicTheSliderEditsTheDelayOfTheHostsRate)
{
    struct Case { int rateCode; const char* label; };
    const Case cases[] = { { 0, "44100 Hz" }, { 1, "48000 Hz" }, { 2, "88200 Hz" }, { 3, "96000 Hz" },
                           { 4, "176400 Hz" }, { 5, "192000 Hz" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        openBox (false, 0, c.rateCode, someDelays);

        EXPECT_EQ (box->getRateLabel().text, c.label);
        EXPECT_TRUE (box->getRateLabel().isVisible());
        EXPECT_FALSE (box->getModeLabel().isVisible());
        EXPECT_TRUE (box->getSlider().isVisible());
        EXPECT_TRUE (box->getDelayLabel().isVisible());
        EXPECT_EQ (box->getIndex(), c.rateCode);
        EXPECT_EQ (box->getSlider().value, (float) someDelays[(size_t) c.rateCode]);
    }
}

TEST_F (MidiSync, RateLabelsForEveryCode)
{
    EXPECT_EQ (MIDI_Sync::sampleRateLabel (1), "48000 Hz");
    EXPECT_EQ (MIDI_Sync::sampleRateLabel (-1), "");
    EXPECT_EQ (MIDI_Sync::sampleRateLabel (6), "");

    // The codes the processor gives the usual rates.
    EXPECT_EQ (sampleRateCodeFor (48000), 1);
    EXPECT_EQ (sampleRateCodeFor (48100), 0);
    EXPECT_EQ (sampleRateCodeFor (44100), 0);
}

TEST_F (MidiSync, MovingTheSliderHandsEveryLatencySettingToTheState)
{
    openBox (false, 0, 3, someDelays);

    box->getSlider().value = 250.0f;
    box->getSlider().sendChangeMessage();
    MessagePump::dispatchPending();

    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (box->getMode(), 0);                  // the slider leaves the mode alone here
    EXPECT_EQ (stateDelays(), (std::array<int, 7> { 11, 12, 13, 250, 15, 16, 17 }));
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 0);
    EXPECT_EQ (latencyItems(), (juce::StringArray { "333", "11", "12", "13", "250", "15", "16", "0", "17" }));
    EXPECT_EQ (currentMidiDelay (*state), 250);
}

TEST_F (MidiSync, StoredDelaysOutsideTheSlidersRangeAreShownAtItsEnds)
{
    struct Case { int stored; float shown; };

    for (const auto& c : { Case { -5, 0.0f }, Case { 1500, 1000.0f }, Case { 1000, 1000.0f }, Case { 0, 0.0f } })
    {
        openBox (false, 0, 2, { 0, 0, c.stored, 0, 0, 0, 0 });
        EXPECT_EQ (box->getSlider().value, c.shown) << c.stored;
    }
}

TEST_F (MidiSync, InLogicTheModeDecidesAndTheSliderEditsTheUserDelay)
{
    struct Case { int mode; const char* text; bool slider; };
    const Case cases[] = { { 400, "USER", true }, { 401, "SMALL", false }, { 402, "MEDIUM", false },
                           { 403, "LARGE", false }, { 17, "", false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        openBox (true, c.mode, 3, someDelays);

        EXPECT_TRUE (box->getModeLabel().isVisible());
        EXPECT_EQ (box->getModeLabel().text, c.text);
        EXPECT_EQ (box->getSlider().isVisible(), c.slider);
        EXPECT_EQ (box->getDelayLabel().isVisible(), c.slider);
        EXPECT_EQ (box->getRateLabel().text, "96000 Hz");
        EXPECT_EQ (box->getIndex(), 6);
        EXPECT_EQ (box->getSlider().value, 17.0f);
    }
}

TEST_F (MidiSync, InLogicChoosingUserShowsTheSliderFromNoDelay)
{
    openBox (true, 402, 1, someDelays);

    EXPECT_EQ (menuItems (box->buildModeMenu()),
               (MenuItems { { 400, "USER" }, { 401, "SMALL" }, { 402, "MEDIUM" }, { 403, "LARGE" } }));

    // A press on the mode label puts the menu up.
    box->getModeLabel().mouseDown (WidgetTest::mouseAt (box->getModeLabel(), 10, 7));
    MessagePump::dispatchPending();
    ASSERT_EQ (menus.shown.size(), 1u);
    menus.answer (400);
    MessagePump::dispatchPending();

    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (box->getModeLabel().text, "USER");
    EXPECT_TRUE (box->getSlider().isVisible());
    EXPECT_TRUE (box->getDelayLabel().isVisible());
    EXPECT_EQ (box->getSlider().value, 0.0f);
    EXPECT_EQ (stateDelays(), (std::array<int, 7> { 11, 12, 13, 14, 15, 16, 0 }));
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 400);
    EXPECT_EQ (latencyItems(), (juce::StringArray { "333", "11", "12", "13", "14", "15", "16", "400", "0" }));

    // Moving the slider sets the USER delay and keeps the mode USER.
    box->getSlider().value = 120.0f;
    box->takeSliderValue();
    EXPECT_EQ (stateDelays()[6], 120);
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 400);
    EXPECT_EQ (currentMidiDelay (*state), 120);

    // A fixed size hides the slider again; the delays stay.
    box->applyModeMenuResult (403);
    EXPECT_EQ (box->getModeLabel().text, "LARGE");
    EXPECT_FALSE (box->getSlider().isVisible());
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 403);
    EXPECT_EQ (stateDelays()[6], 120);
    EXPECT_EQ (latencyItems()[7], "403");

    // Dismissed: nothing.
    MessagePump::dispatchPending();
    changes.count = 0;
    box->applyModeMenuResult (0);
    MessagePump::dispatchPending();
    EXPECT_EQ (changes.count, 0);
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 403);
}

TEST_F (MidiSync, BufferRangeIsWrittenInLogicOnly)
{
    const auto bufferRange = juce::Rectangle<int> (145, 30, 68, 14);

    openBox (true, 402, 0, someDelays);
    EXPECT_TRUE (drawsTextIn (bufferRange));
    WidgetTest::writeArtifact (WidgetTest::snapshot (*box), "MidiSync-logic.png");

    openBox (false, 0, 0, someDelays);
    EXPECT_FALSE (drawsTextIn (bufferRange));
    EXPECT_TRUE (drawsTextIn ({ 20, 3, 90, 14 }));      // "Latency settings:"
}
