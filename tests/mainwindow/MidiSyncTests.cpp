// The latency box: what it shows for each sample rate and mode, in Logic and elsewhere, and
// what the controller state and its settings take over from it.
#include "mainwindow/SettingsPanelTestSupport.h"

#include "core/engine/MidiDelay.h"
#include "mainwindow/MIDI_Sync.h"

using namespace SettingsPanelTest;

namespace
{
    // Checks the latency box against the fixture's state. openBox rebuilds the state for Logic or
    // another host, sets the delay mode, the host's sample rate code and seven user delays, then
    // builds the box with the fixture's menu presenter and a change counter. Tests move the
    // slider, answer the mode menu and call showSettings, then read back the state's delays and
    // mode, the settings items 10 to 18 and what the box shows. Outside Logic the slider edits the
    // delay at the host's rate code, 0 to 5. In Logic it edits the delay at index 6 and is shown
    // only in USER mode.
    class MidiSync : public Fixture
    {
    protected:
        void openBox (bool logic, int mode, int rateCode, std::array<int, 7> delays)
        {
            // The state is rebuilt on each call, so each case of a loop starts fresh.
            makeState (logic);
            state->settingsStore().setMidiDelayMode (mode);
            // The box goes by the rate code, not by the rate given with it: code 1 with 44100
            // still shows "48000 Hz".
            state->hostTiming().setSampleRate ({ 44100, rateCode });

            for (size_t i = 0; i < delays.size(); ++i)
                state->settingsStore().setUserDelay (i, delays[i]);

            // Built after the state is set up, so the box reads these settings as it starts.
            box = std::make_unique<MIDI_Sync> (*midiSetup);
            box->menuPresenter = menus.presenter();
            box->addChangeListener (&changes);
        }

        /** Settings items 10 to 18, as text. */
        juce::StringArray latencyItems() const
        {
            juce::StringArray items;

            // Item 10 comes first, then items 11 to 16 hold delays 0 to 5, item 17 the mode and
            // item 18 delay 6, as the expected lists below show.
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
            // Looks for pixels that differ from a transparent background by more than 100 inside
            // the area.
            return ! WidgetTest::inkBounds (image, area, juce::Colours::transparentBlack, 100).isEmpty();
        }

        std::unique_ptr<MIDI_Sync> box;
        WidgetTest::ChangeCounter changes;
    };

    // Each slot holds a different value, so a value shown tells which slot it came from.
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
        // Outside Logic the slot edited is the rate code itself.
        EXPECT_EQ (box->getIndex(), c.rateCode);
        // The slider shows that slot's delay, such as 14 for code 3.
        EXPECT_EQ (box->getSlider().value, (float) someDelays[(size_t) c.rateCode]);
    }
}

TEST_F (MidiSync, RateLabelsForEveryCode)
{
    EXPECT_EQ (MIDI_Sync::sampleRateLabel (1), "48000 Hz");
    // Codes outside 0 to 5 give an empty label.
    EXPECT_EQ (MIDI_Sync::sampleRateLabel (-1), "");
    EXPECT_EQ (MIDI_Sync::sampleRateLabel (6), "");

    // The codes the processor gives the usual rates.
    EXPECT_EQ (sampleRateCodeFor (48000), 1);
    // 48100 is no exact rate, so it gets code 0, as 44100 does.
    EXPECT_EQ (sampleRateCodeFor (48100), 0);
    EXPECT_EQ (sampleRateCodeFor (44100), 0);
}

TEST_F (MidiSync, MovingTheSliderHandsEveryLatencySettingToTheState)
{
    openBox (false, 0, 3, someDelays);

    box->getSlider().value = 250.0f;
    // Sending the slider's change message stands for a move of the slider.
    box->getSlider().sendChangeMessage();
    MessagePump::dispatchPending();

    EXPECT_EQ (changes.count, 1);
    EXPECT_EQ (box->getMode(), 0);                  // the slider leaves the mode alone here
    // Only slot 3, the delay for rate code 3, takes 250.
    EXPECT_EQ (stateDelays(), (std::array<int, 7> { 11, 12, 13, 250, 15, 16, 17 }));
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 0);
    EXPECT_EQ (latencyItems(), (juce::StringArray { "333", "11", "12", "13", "250", "15", "16", "0", "17" }));
    // The delay in use follows the slot of the host's rate.
    EXPECT_EQ (currentMidiDelay (*state), 250);
}

TEST_F (MidiSync, StoredDelaysOutsideTheSlidersRangeAreShownAtItsEnds)
{
    struct Case { int stored; float shown; };

    // The slider runs from 0 to 1000, so -5 is shown as 0 and 1500 as 1000.
    for (const auto& c : { Case { -5, 0.0f }, Case { 1500, 1000.0f }, Case { 1000, 1000.0f }, Case { 0, 0.0f } })
    {
        openBox (false, 0, 2, { 0, 0, c.stored, 0, 0, 0, 0 });
        EXPECT_EQ (box->getSlider().value, c.shown) << c.stored;
    }
}

TEST_F (MidiSync, InLogicTheModeDecidesAndTheSliderEditsTheUserDelay)
{
    struct Case { int mode; const char* text; bool slider; };
    // The modes are the codes 400 to 403; an unknown code such as 17 shows no text and no slider.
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
        // In Logic the slot is 6 whatever the rate.
        EXPECT_EQ (box->getIndex(), 6);
        // The slider holds delay 6, 17, even while it is hidden.
        EXPECT_EQ (box->getSlider().value, 17.0f);
    }
}

TEST_F (MidiSync, InLogicChoosingUserShowsTheSliderFromNoDelay)
{
    openBox (true, 402, 1, someDelays);

    // The menu ids are the mode codes themselves.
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
    // Choosing USER starts from no delay: slot 6 is reset from 17 to 0.
    EXPECT_EQ (box->getSlider().value, 0.0f);
    EXPECT_EQ (stateDelays(), (std::array<int, 7> { 11, 12, 13, 14, 15, 16, 0 }));
    EXPECT_EQ (state->settingsStore().getMidiDelayMode(), 400);
    EXPECT_EQ (latencyItems(), (juce::StringArray { "333", "11", "12", "13", "14", "15", "16", "400", "0" }));

    // Moving the slider sets the USER delay and keeps the mode USER.
    box->getSlider().value = 120.0f;
    // Takes the slider's value directly, as a move would.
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
    // The area where the buffer range text is written in Logic.
    const auto bufferRange = juce::Rectangle<int> (145, 30, 68, 14);

    openBox (true, 402, 0, someDelays);
    EXPECT_TRUE (drawsTextIn (bufferRange));
    WidgetTest::writeArtifact (WidgetTest::snapshot (*box), "MidiSync-logic.png");

    openBox (false, 0, 0, someDelays);
    EXPECT_FALSE (drawsTextIn (bufferRange));
    EXPECT_TRUE (drawsTextIn ({ 20, 3, 90, 14 }));      // "Latency settings:"
}

TEST_F (MidiSync, ShowsLatencySettingsChangedElsewhereAndHandsOverTheDelaysAsTheyStand)
{
    const std::array<int, 7> after { 21, 22, 23, 24, 25, 26, 27 };

    struct Case
    {
        const char* what;
        bool logic;
        int modeBefore, modeAfter;
        const char* modeText;
        bool slider;
        float shown;
        int edited;     // the delay the slider edits
    };

    // Outside Logic, rate code 1 shows after[1], 22. In Logic the slider holds after[6], 27, even
    // while hidden.
    const Case cases[] = {
        { "another host: the delays",            false, 0,   0,   "",      true,  22.0f, 1 },
        { "Logic: MEDIUM became USER",           true,  402, 400, "USER",  true,  27.0f, 6 },
        { "Logic: USER became LARGE",            true,  400, 403, "LARGE", false, 27.0f, 6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openBox (c.logic, c.modeBefore, 1, someDelays);

        // The state takes other settings without the box (kept changes merged), and says so.
        state->settingsStore().setMidiDelayMode (c.modeAfter);

        for (size_t i = 0; i < after.size(); ++i)
            state->settingsStore().setUserDelay ((int) i, after[i]);

        // Delivers what the state's changes sent, so the count taken next is the baseline for
        // showSettings.
        MessagePump::dispatchPending();
        const int changesBefore = changes.count;
        box->showSettings();
        MessagePump::dispatchPending();

        EXPECT_EQ (box->getMode(), c.modeAfter);
        EXPECT_EQ (box->getModeLabel().text, juce::String (c.modeText));
        EXPECT_EQ (box->getSlider().isVisible(), c.slider);
        EXPECT_EQ (box->getDelayLabel().isVisible(), c.slider);
        EXPECT_EQ (box->getSlider().value, c.shown);
        EXPECT_EQ (changes.count, changesBefore) << "showing hands nothing over";

        // The next move hands over the other delays as they stand now.
        box->getSlider().value = 300.0f;
        // A move writes all seven delays. The other slots must hold the values set elsewhere, not
        // the ones the box opened with.
        box->takeSliderValue();
        auto expected = after;
        expected[(size_t) c.edited] = 300;
        EXPECT_EQ (stateDelays(), expected);
    }
}

TEST_F (MidiSync, ASliderDraggedWhileTheSettingsChangeElsewhereGoesOnFromThePointer)
{
    openBox (false, 0, 1, someDelays);
    auto& slider = box->getSlider();
    // Pointer events at a given x along the slider, at a fixed y inside it.
    const auto at = [&slider] (float x) { return WidgetTest::mouseAt (slider, x, 9.0f); };

    slider.mouseDown (at (60.0f));
    slider.mouseDrag (at (100.0f));
    MessagePump::dispatchPending();
    const auto dragged = slider.value;
    // The drag has already moved the value past 100, and the state has taken it for slot 1.
    ASSERT_GT (dragged, 100.0f);
    ASSERT_EQ (stateDelays()[1], (int) dragged);

    // Mid-drag, the delays of other rates change elsewhere.
    state->settingsStore().setUserDelay (3, 333);
    state->settingsStore().setUserDelay (6, 66);
    // Reloads while the pointer is still held on the slider.
    box->showSettings();

    EXPECT_TRUE (slider.isDragging());
    EXPECT_EQ (slider.value, dragged) << "the slider stays under the pointer";

    slider.mouseDrag (at (120.0f));
    MessagePump::dispatchPending();
    slider.mouseUp (at (120.0f));

    const auto moved = slider.value;
    EXPECT_GT (moved, dragged);
    // Slot 1 takes the value dragged to, and slots 3 and 6 keep the values set elsewhere.
    EXPECT_EQ (stateDelays(), (std::array<int, 7> { 11, (int) moved, 13, 333, 15, 16, 66 }));
}
