// The keyboard drawer: snapping, picking keys, velocities, gliding, the wheels, notes shown
// from outside, and that every way of leaving a key leaves no note on at the MIDI output.
#include "KeyboardTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "panels/KeyBrd.h"
#include "resources/EmbeddedImages.h"

using namespace KeyboardTest;
using WidgetTest::ChangeCounter;
using WidgetTest::mouseAt;

namespace
{
    class Drawer : public KeyboardFixture
    {
    protected:
        void SetUp() override
        {
            KeyboardFixture::SetUp();
            // A fixed velocity of 100 is what most expected note-ons below carry, and base octave
            // 2 makes key index i play note 24 + i. Both are set before the drawer exists because
            // its children read the state when they are built.
            state->settingsStore().setFixedVelocity (100);
            state->settingsStore().setBaseOctave (2);

            // The drawer is built only after the settings above, so it starts from them.
            drawer = std::make_unique<KeyBrd> (*notePlayer);
            parent.setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
            parent.addAndMakeVisible (*drawer);
            drawer->addChangeListener (&changes);
            // The player asks this function which computer keys are down. What it sees as held is
            // therefore exactly the `keys.down` set that holdComputerKey and the tests edit.
            drawer->getPlayer().setKeyDownFunction (keys.function());
        }

        void TearDown() override
        {
            // A test may already have destroyed the drawer itself, as
            // ClosingTheEditorDuringAPressSilencesExactlyTheHeldNotes does, so the listener is
            // removed only when the drawer is still there.
            if (drawer != nullptr)
                drawer->removeChangeListener (&changes);

            drawer.reset();
            // Messages posted while the drawer was torn down are delivered here, so none is left
            // queued after the test ends.
            MessagePump::dispatchPending();
        }

        KeyOverlay& overlay()       { return drawer->getPad().getOverlay(); }
        PianoKey& key (int i)       { return drawer->getPad().getKey (i); }

        /** Pulls the drawer by its handle until its top is at `top`, without letting go. */
        void pullTo (int top)
        {
            // The press at y 5 lands on the handle. The drag then moves the pointer by the
            // distance from the current top to the target. Closed at scale 1 (680), pulling to 528
            // drags to 5 + 528 − 680 = −147.
            drawer->mouseDown (mouseAt (*drawer, 300.0f, 5.0f));
            drawer->mouseDrag (mouseAt (*drawer, 300.0f, (float) (5 + top - drawer->getY())));
        }

        void letGo()
        {
            // After the drag the drawer has moved with the pointer, so y 5 is again the press
            // point and the release adds no movement of its own.
            drawer->mouseUp (mouseAt (*drawer, 300.0f, 5.0f));
        }

        void open()
        {
            // Every test that calls this continues from the open position, 528 at scale 1, so a
            // failed open stops the test here.
            pullTo (drawer->getOpenTop());
            letGo();
            ASSERT_EQ (drawer->getY(), drawer->getOpenTop());
        }

        int changeMessages()
        {
            // Change messages arrive asynchronously, so pending ones are delivered before
            // counting. Resetting the count to zero makes each call report only what came since
            // the previous call.
            MessagePump::dispatchPending();
            return std::exchange (changes.count, 0);
        }

        /** A computer key goes down on the drawer's strip. */
        void holdComputerKey (int keyCode)
        {
            // The key goes into the down set before keyStateChanged, so the player sees it held
            // when it checks, and only then is the press delivered.
            keys.down.insert (keyCode);
            drawer->getPlayer().keyStateChanged (true);
            drawer->getPlayer().keyPressed (juce::KeyPress (keyCode));
        }

        juce::Component parent;
        std::unique_ptr<KeyBrd> drawer;
        ChangeCounter changes;
        ScriptedKeys keys;
    };
}

//==============================================================================
TEST_F (Drawer, LaysItselfOutAtTheScaleAndStartsClosed)
{
    // The pad is always 38 white keys wide at the truncated white-key width. At 0.85, 25 × 0.85 =
    // 21.25 becomes 21, and 38 × 21 = 798; at 1.5, 37 × 38 = 1406.
    struct Case
    {
        float scale;
        juce::Rectangle<int> drawer, octaveStrip, pitchWheel, modWheel, pad, velocityBar;
    };

    const Case cases[] = {
        { 1.0f, { 0, 680, 1191, 172 }, { 14, 25, 188, 11 }, { 90, 45, 31, 112 }, { 140, 45, 31, 112 },
          { 210, 20, 950, 151 }, { 20, 38, 70, 120 } },
        { 1.5f, { 0, 1020, 1786, 258 }, { 21, 38, 282, 16 }, { 135, 67, 46, 168 }, { 210, 67, 46, 168 },
          { 315, 30, 1406, 226 }, { 30, 57, 105, 180 } },
        { 0.85f, { 0, 578, 1012, 146 }, { 11, 22, 160, 9 }, { 76, 38, 26, 95 }, { 119, 38, 26, 95 },
          { 178, 17, 798, 128 }, { 17, 32, 59, 102 } },
    };

    for (const auto& c : cases)
    {
        drawer->setScale (c.scale);

        EXPECT_EQ (drawer->getBounds(), c.drawer) << c.scale;
        EXPECT_EQ (drawer->getOctaveStrip().getBounds(), c.octaveStrip) << c.scale;
        EXPECT_EQ (drawer->getPitchWheel().getBounds(), c.pitchWheel) << c.scale;
        EXPECT_EQ (drawer->getModWheel().getBounds(), c.modWheel) << c.scale;
        EXPECT_EQ (drawer->getPad().getBounds(), c.pad) << c.scale;
        EXPECT_EQ (drawer->getVelocityBar().getBounds(), c.velocityBar) << c.scale;
        // The computer-keyboard strip keeps the same bounds at every scale.
        EXPECT_EQ (drawer->getPlayer().getBounds(), juce::Rectangle<int> (400, 4, 200, 12)) << c.scale;
        // The octave strip is drawn at seven tenths of the drawer's scale.
        EXPECT_FLOAT_EQ (drawer->getOctaveStrip().scale, c.scale * 0.7f);
        // Each new layout leaves the drawer closed.
        EXPECT_TRUE (drawer->isClosed()) << c.scale;
    }
}

TEST_F (Drawer, TheChildrenStartFromTheState)
{
    // A fixed velocity of 300 is clamped to 127, and the clamp is written back to the settings.
    // Base octave 4 gives a base note of 12 × 4 = 48.
    state->settingsStore().setFixedVelocity (300);
    state->settingsStore().setBaseOctave (4);
    KeyBrd other (*notePlayer);

    EXPECT_EQ (other.getVelocityBar().getShownValue(), 127);
    EXPECT_EQ (state->settingsStore().getFixedVelocity(), 127);
    EXPECT_EQ (other.getOctaveStrip().baseNote, 48);
    // The pitch wheel starts centred at 64 and the mod wheel at 0.
    EXPECT_EQ (other.getPitchWheel().getValue(), 64);
    EXPECT_EQ (other.getModWheel().getValue(), 0);
    EXPECT_TRUE (other.getPlayer().getWantsKeyboardFocus());
    EXPECT_EQ (other.getPlayer().getPlace(), KeyPlayClass::Place::keyboardDrawer);
}

TEST_F (Drawer, ComesToTheFrontWhenLaidOut)
{
    // The sibling is added after the drawer, so only the layout can bring the drawer back to the
    // last child index.
    juce::Component sibling;
    parent.addAndMakeVisible (sibling);
    drawer->setScale (1.0f);

    EXPECT_EQ (parent.getIndexOfChildComponent (drawer.get()), parent.getNumChildComponents() - 1);
    EXPECT_TRUE (drawer->isAlwaysOnTop());
}

TEST_F (Drawer, SnapsOpenOrClosedOnRelease)
{
    // The expectations give this rule. A release less than half the drawer above closed snaps
    // closed: 595 is 85 above 680. A release from there up to half the drawer above open snaps
    // open: 594 and 443 both go to 528. Anything higher stays put: 442 = 528 − 86. At 1.5, 891
    // opens and 663 stays.
    struct Case { float scale; int pulledTo; int endsAt; };

    // Closed 680, open 528 and half the drawer 86 at scale 1; 1020, 792 and 129 at 1.5.
    const Case cases[] = {
        { 1.0f, 600, 680 }, { 1.0f, 595, 680 }, { 1.0f, 594, 528 }, { 1.0f, 560, 528 },
        { 1.0f, 500, 528 }, { 1.0f, 450, 528 }, { 1.0f, 443, 528 }, { 1.0f, 442, 442 },
        { 1.0f, 400, 400 }, { 1.0f, 680, 680 },
        { 1.5f, 900, 1020 }, { 1.5f, 892, 1020 }, { 1.5f, 891, 792 }, { 1.5f, 664, 792 }, { 1.5f, 663, 663 },
    };

    for (const auto& c : cases)
    {
        drawer->setScale (c.scale);
        changeMessages();

        pullTo (c.pulledTo);
        EXPECT_EQ (drawer->getY(), c.pulledTo) << "pulled to " << c.pulledTo;
        // Dragging alone never sends a change message.
        EXPECT_EQ (changeMessages(), 0);

        letGo();
        EXPECT_EQ (drawer->getY(), c.endsAt) << "pulled to " << c.pulledTo << " scale " << c.scale;
        EXPECT_EQ (drawer->getX(), 0);
        EXPECT_EQ (drawer->getHeight(), (int) (172 * c.scale));
        // Every release sends exactly one change message, even when the drawer ends where it
        // started, as in the 680 case.
        EXPECT_EQ (changeMessages(), 1) << "pulled to " << c.pulledTo;
    }
}

// The pull is clamped between y 23 and the closed top, and it stays at the limit when the pointer
// goes further.
TEST_F (Drawer, IsNeverPulledAboveY23OrBelowClosed)
{
    drawer->mouseDown (mouseAt (*drawer, 300.0f, 5.0f));

    drawer->mouseDrag (mouseAt (*drawer, 300.0f, -900.0f));
    EXPECT_EQ (drawer->getY(), 23);

    drawer->mouseDrag (mouseAt (*drawer, 300.0f, 3.0f));       // 2 further up
    EXPECT_EQ (drawer->getY(), 23);

    drawer->mouseDrag (mouseAt (*drawer, 300.0f, 2000.0f));
    EXPECT_EQ (drawer->getY(), 680);

    letGo();
    // A release exactly at the closed top stays closed.
    EXPECT_EQ (drawer->getY(), 680);
}

// A press below the handle does not drag the drawer, yet its release still snaps and sends one
// change message.
TEST_F (Drawer, APressBelowTheHandleMovesNothingButStillSnaps)
{
    open();
    changeMessages();

    drawer->mouseDown (mouseAt (*drawer, 195.0f, 60.0f));
    drawer->mouseDrag (mouseAt (*drawer, 195.0f, 10.0f));
    EXPECT_EQ (drawer->getY(), 528);

    drawer->mouseUp (mouseAt (*drawer, 195.0f, 10.0f));
    EXPECT_EQ (drawer->getY(), 528);
    EXPECT_EQ (changeMessages(), 1);
}

TEST_F (Drawer, TheHandleCursorShowsOverTheHandleOnly)
{
    drawer->setScale (1.5f);

    // At scale 1.5, row 29 is the last row of the handle and row 30 the first row below it.
    drawer->mouseMove (mouseAt (*drawer, 100.0f, 29.0f));
    EXPECT_EQ (drawer->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    drawer->mouseMove (mouseAt (*drawer, 100.0f, 30.0f));
    EXPECT_EQ (drawer->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (Drawer, TheComputerKeyboardStripIsASecondHandle)
{
    auto& strip = drawer->getPlayer();
    changeMessages();

    // The strip sits at y 4: a press at 5 in it is y 9 in the drawer.
    strip.mouseDown (mouseAt (strip, 10.0f, 5.0f));
    // A press on the strip starts the drawer's own drag, so the strip works as part of the handle.
    EXPECT_TRUE (drawer->isDragging());

    strip.mouseDrag (mouseAt (strip, 10.0f, 5.0f - 150.0f));
    // A drag 150 up from closed moves the drawer to 680 − 150 = 530. That is within half the
    // drawer of open, so the release snaps it to 528.
    EXPECT_EQ (drawer->getY(), 530);

    strip.mouseUp (mouseAt (strip, 10.0f, 5.0f));
    EXPECT_EQ (drawer->getY(), 528);
    EXPECT_EQ (changeMessages(), 1);

    // A release without a press on the strip neither snaps nor tells anyone.
    drawer->setTopLeftPosition (0, 600);
    strip.mouseUp (mouseAt (strip, 10.0f, 5.0f));
    EXPECT_EQ (drawer->getY(), 600);
    EXPECT_EQ (changeMessages(), 0);
}

//==============================================================================
TEST_F (Drawer, PicksTheKeyUnderTheMouse)
{
    struct Case { float scale; int x; int y; int key; };

    // Pixels 31 and 32, past C#'s right edge at 30, still pick C#, because D's hit area begins
    // only at 33. Any x left of the pad gives −1.
    const Case cases[] = {
        // Upper zone at scale 1: C# is 15..30, D's hit area starts at 15 + 16 + 2 = 33.
        { 1.0f, 10, 50, 0 }, { 1.0f, 14, 50, 0 }, { 1.0f, 15, 50, 1 }, { 1.0f, 30, 50, 1 },
        { 1.0f, 32, 50, 1 }, { 1.0f, 33, 50, 2 }, { 1.0f, 44, 50, 3 }, { 1.0f, 61, 50, 3 },
        { 1.0f, 62, 50, 4 }, { 1.0f, 74, 50, 4 }, { 1.0f, 75, 50, 5 }, { 1.0f, 190, 50, 13 },
        { 1.0f, 949, 99, 64 }, { 1.0f, -1, 50, -1 },
        // Lower zone: white keys only, by their own edges.
        { 1.0f, 20, 99, 1 }, { 1.0f, 20, 100, 0 }, { 1.0f, 32, 120, 2 }, { 1.0f, 24, 120, 0 },
        { 1.0f, 25, 120, 2 }, { 1.0f, 924, 150, 62 }, { 1.0f, 925, 150, 64 }, { 1.0f, -1, 120, -1 },
        // Scale 1.5: white keys 37 wide, C# at 22..45, D's hit area from 22 + 24 + 3 = 49.
        { 1.5f, 21, 100, 0 }, { 1.5f, 22, 100, 1 }, { 1.5f, 48, 100, 1 }, { 1.5f, 49, 100, 2 },
        { 1.5f, 48, 150, 2 }, { 1.5f, 36, 150, 0 }, { 1.5f, 280, 10, 12 }, { 1.5f, 281, 10, 13 },
    };

    for (const auto& c : cases)
    {
        drawer->setScale (c.scale);
        EXPECT_EQ (overlay().chooseKey (c.x, c.y), c.key) << "x " << c.x << " y " << c.y << " scale " << c.scale;
    }
}

TEST_F (Drawer, KeysAreLaidOutFromTheOctavePattern)
{
    drawer->setScale (1.0f);

    // Of the 65 keys, 38 are white and 27 black.
    int white = 0, black = 0;

    for (int i = 0; i < PianoPad::numKeys; ++i)
        (key (i).isBlack() ? black : white) += 1;

    EXPECT_EQ (white, 38);
    EXPECT_EQ (black, 27);

    // Black keys of the second octave: 175 + 15, 44, 90, 116, 142.
    const std::pair<int, int> blackKeys[] = { { 13, 190 }, { 15, 219 }, { 18, 265 }, { 20, 291 }, { 22, 317 } };

    for (const auto& [index, x] : blackKeys)
    {
        // Black keys are 16 × 100 at scale 1.
        EXPECT_EQ (key (index).getBounds(), juce::Rectangle<int> (x, 0, 16, 100)) << index;
        // Each black key is a later child than the key before it, so it paints over its white
        // neighbour.
        EXPECT_GT (drawer->getPad().getIndexOfChildComponent (&key (index)),
                   drawer->getPad().getIndexOfChildComponent (&key (index - 1))) << "black key " << index << " lies in front";
    }

    EXPECT_EQ (key (64).getBounds(), juce::Rectangle<int> (925, 0, 25, 152));
    EXPECT_EQ (overlay().getBounds(), juce::Rectangle<int> (0, 0, 950, 152));
    // The overlay covers the whole pad as its last child, so mouse events reach the overlay and
    // not the keys.
    EXPECT_EQ (drawer->getPad().getIndexOfChildComponent (&overlay()), drawer->getPad().getNumChildComponents() - 1);
}

TEST_F (Drawer, Velocity)
{
    struct Case { int fixed; float scale; int keyIndex; float y; int velocity; };

    // A fixed velocity of 6, 100 or 127 plays that value wherever the key is hit. With 5 or 0 the
    // velocity comes from the height instead.
    const Case cases[] = {
        { 100, 1.0f, 0, 10.0f, 100 }, { 100, 1.0f, 1, 90.0f, 100 }, { 100, 1.0f, 0, 400.0f, 100 },
        { 6, 1.0f, 0, 150.0f, 6 }, { 127, 1.0f, 0, 0.0f, 127 },
        // From the height: a white key's top 52 pixels give the softest, 100 pixels more the loudest.
        { 5, 1.0f, 0, 60.0f, 10 }, { 5, 1.0f, 0, 10.0f, 5 }, { 5, 1.0f, 0, 52.0f, 5 }, { 5, 1.0f, 0, 100.0f, 60 },
        { 5, 1.0f, 0, 152.0f, 127 }, { 5, 1.0f, 0, 153.0f, -1 }, { 0, 1.0f, 2, 130.0f, 99 },
        { 5, 1.0f, 1, 0.0f, 5 }, { 5, 1.0f, 1, 50.0f, 63 }, { 5, 1.0f, 1, 100.0f, 127 }, { 5, 1.0f, 1, 101.0f, 127 },
        // The height counts unscaled.
        { 5, 1.5f, 0, 90.0f, 10 }, { 5, 1.5f, 0, 228.0f, 127 }, { 5, 1.5f, 0, 229.0f, -1 }, { 5, 1.5f, 1, 75.0f, 63 },
        { 5, 0.5f, 0, 30.0f, 10 }, { 5, 0.5f, 0, 77.0f, -1 },
    };

    for (const auto& c : cases)
    {
        state->settingsStore().setFixedVelocity (c.fixed);
        drawer->setScale (c.scale);
        auto& k = key (c.keyIndex);

        EXPECT_EQ (k.velocityFor (c.y), c.velocity) << "fixed " << c.fixed << " y " << c.y << " scale " << c.scale;

        // Each sent() call returns what went out since the previous call. A −1 velocity must send
        // nothing at all for the press and release.
        k.press (c.y);
        k.release();

        const int note = 24 + c.keyIndex;
        const auto expected = c.velocity < 0 ? std::vector<Bytes> {}
                                             : std::vector<Bytes> { noteOn (note, c.velocity), noteOff (note) };
        EXPECT_EQ (sent(), expected) << "fixed " << c.fixed << " y " << c.y << " scale " << c.scale;
    }
}

TEST_F (Drawer, AClickPlaysOnTheStateChannelAndOctave)
{
    // With channel 7 and octave 3, the lower-zone click at x 40 falls on the second white key,
    // index 2, and plays 36 + 2 = 38.
    state->settingsStore().setMidiChannel (7);
    state->settingsStore().setBaseOctave (3);

    overlay().mouseDown (mouseAt (overlay(), 40.0f, 120.0f));
    EXPECT_EQ (overlay().getCurrentKey(), 2);
    EXPECT_TRUE (key (2).isPressed());

    overlay().mouseUp (mouseAt (overlay(), 40.0f, 120.0f));
    EXPECT_FALSE (key (2).isPressed());
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (38, 100, 7), noteOff (38, 7) }));
}

TEST_F (Drawer, GlidingReleasesOnTheFirstDragOverTheNextKeyAndPlaysItOnTheSecond)
{
    auto& o = overlay();

    o.mouseDown (mouseAt (o, 10.0f, 120.0f));                     // C, note 24
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (24, 100) }));

    o.mouseDrag (mouseAt (o, 12.0f, 120.0f));                     // still on C
    EXPECT_TRUE (sent().empty());

    // The first drag onto a new key only lets the old note go and leaves no current key.
    o.mouseDrag (mouseAt (o, 30.0f, 120.0f));                     // onto D
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (24) }));
    EXPECT_EQ (o.getCurrentKey(), -1);

    // The next drag on that same key plays it and makes it current.
    o.mouseDrag (mouseAt (o, 31.0f, 120.0f));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (26, 100) }));
    EXPECT_EQ (o.getCurrentKey(), 2);

    o.mouseDrag (mouseAt (o, 20.0f, 50.0f));                      // up onto C#
    o.mouseDrag (mouseAt (o, 21.0f, 50.0f));
    // Moving up into the black key's zone follows the same two steps: the first drag releases 26
    // and the second plays 25.
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (26), noteOn (25, 100) }));

    o.mouseUp (mouseAt (o, 21.0f, 50.0f));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (25) }));

    // A new press becomes the current key, so the first drag onto another key lets it go
    // instead of sounding both.
    o.mouseDown (mouseAt (o, 60.0f, 120.0f));                     // E, note 28
    o.mouseDrag (mouseAt (o, 80.0f, 120.0f));                     // onto F
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (28, 100), noteOff (28) }));
    o.mouseUp (mouseAt (o, 80.0f, 120.0f));
    EXPECT_TRUE (sent().empty());
}

TEST_F (Drawer, AtTheTopOctaveKeysAbove127PlayNothingAndDoNotLight)
{
    // At base octave 6, key 0 is note 72, so key 55 is 127, the last playable note.
    state->settingsStore().setBaseOctave (6);

    key (55).press (10.0f);
    EXPECT_TRUE (key (55).isPressed());
    key (55).release();
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (127, 100), noteOff (127) }));

    // White keys in the lower zone, black keys in the upper.
    const std::pair<int, float> keysAbove127[] = { { 57, 130.0f }, { 60, 130.0f }, { 64, 130.0f }, { 56, 50.0f }, { 63, 50.0f } };

    for (const auto& [i, y] : keysAbove127)
    {
        // The point is 3 pixels inside the key's own area. y 130 is in the lower zone for the
        // white keys and y 50 in the upper zone for the black ones.
        const float x = key (i).keyArea.getX() + 3.0f;
        overlay().mouseDown (mouseAt (overlay(), x, y));
        // The overlay still takes the key as current even though the key plays nothing.
        EXPECT_EQ (overlay().getCurrentKey(), i);
        EXPECT_FALSE (key (i).isPressed()) << i;
        // The timer is run by hand because a key's look only follows its state on the timer. This
        // makes sure the look did not turn down later.
        key (i).timerCallback();
        EXPECT_FALSE (key (i).looksDown()) << i;
        overlay().mouseUp (mouseAt (overlay(), x, y));
    }

    EXPECT_TRUE (sent().empty());
}

TEST_F (Drawer, AKeyShowsItsLookThroughItsTimer)
{
    auto& k = key (0);
    // Both images are sampled at the same pixel. A channel distance of up to 2 allows for small
    // drawing differences.
    const auto up = EmbeddedImages::get ("WhiteKeyUp").getPixelAt (12, 100);
    const auto down = EmbeddedImages::get ("WhiteKeyDown").getPixelAt (12, 100);
    const auto shownAt = [&k] { return WidgetTest::snapshot (k).getPixelAt (12, 100); };

    EXPECT_LE (WidgetTest::channelDistance (shownAt(), up), 2);
    EXPECT_FALSE (k.isDrawnDown());

    k.press (10.0f);
    // Right after a press the drawn look is still up. The expectations that follow show that the
    // snapshot brings it down.
    EXPECT_FALSE (k.isDrawnDown()) << "the look follows on the timer";
    EXPECT_LE (WidgetTest::channelDistance (shownAt(), down), 2);
    EXPECT_TRUE (k.isDrawnDown());

    k.release();
    // After a release the timer is run before the snapshot, so the look goes back up.
    k.timerCallback();
    EXPECT_LE (WidgetTest::channelDistance (shownAt(), up), 2);
    EXPECT_FALSE (k.isDrawnDown());
}

//==============================================================================
// No note stays on.

// The held-note rules are HeldNote's, with their cases in tests/model; here, that a key on
// screen keeps the note it played.
TEST_F (Drawer, AKeyReleasedAfterAnOctaveAndAChannelChangeSilencesItsNoteWhereItWentOn)
{
    auto& strip = drawer->getOctaveStrip();
    state->settingsStore().setMidiChannel (2);

    overlay().mouseDown (mouseAt (overlay(), 10.0f, 120.0f));          // C at octave 2: 24
    // A press at x 100 on the octave strip selects octave 4.
    strip.mouseDown (mouseAt (strip, 100.0f, 5.0f));                   // octave 4
    ASSERT_EQ (state->settingsStore().getBaseOctave(), 4);
    state->settingsStore().setMidiChannel (9);

    overlay().mouseUp (mouseAt (overlay(), 10.0f, 120.0f));
    // The note-off goes to note 24 on channel 2, where the note began, not to the current octave
    // or channel.
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (24, 100, 2), noteOff (24, 2) }));

    overlay().mouseDown (mouseAt (overlay(), 10.0f, 120.0f));
    overlay().mouseUp (mouseAt (overlay(), 10.0f, 120.0f));
    // A new press uses the new settings: 12 × 4 + 0 = 48 on channel 9.
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (48, 100, 9), noteOff (48, 9) }));
}

TEST_F (Drawer, ClosingTheDrawerSilencesWhatItHolds)
{
    // Dragged shut while a computer key holds a note.
    open();
    // With base octave 2, the expectations put 'z' at 36, 's' at 37, 'x' at 38, 'c' at 40, 'g' at
    // 42 and 'm' at 47.
    holdComputerKey ('x');
    holdComputerKey ('c');
    // Discards the note-ons so that later checks see only what closing sends.
    sent();

    pullTo (650);
    // Pulling alone sends nothing. The notes go off only when the release snaps the drawer shut:
    // 650 is 30 above 680, less than half the drawer.
    EXPECT_TRUE (sent().empty());
    letGo();
    EXPECT_TRUE (drawer->isClosed());
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (38), noteOff (40) }));

    // Closed by a new layout while a key and a computer key are held.
    open();
    overlay().mouseDown (mouseAt (overlay(), 200.0f, 130.0f));         // white key 8 * 25: 14, note 38
    holdComputerKey ('m');
    sent();

    // A new layout closes the open drawer and releases both the pad key and the computer key.
    drawer->setScale (1.0f);
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (38), noteOff (47) }));
    EXPECT_FALSE (key (14).isPressed());

    // Nothing is held, nothing is sent; the release that follows sends nothing either.
    overlay().mouseUp (mouseAt (overlay(), 200.0f, 130.0f));
    drawer->setScale (1.0f);
    open();
    // y 700 is clamped to the closed top, so the release closes the drawer.
    pullTo (700);
    letGo();
    EXPECT_TRUE (sent().empty());
}

TEST_F (Drawer, AClosedDrawerKeepsItsComputerKeyNotesWhenClickedOrLaidOutAgain)
{
    // The strip on the handle plays while the drawer is closed; a click on it or a layout that
    // leaves it closed does not cut the notes.
    holdComputerKey ('z');
    sent();

    auto& strip = drawer->getPlayer();
    // A click on the strip starts and ends a drag while the drawer stays closed.
    strip.mouseDown (mouseAt (strip, 10.0f, 5.0f));
    strip.mouseUp (mouseAt (strip, 10.0f, 5.0f));
    drawer->setScale (1.0f);
    EXPECT_TRUE (sent().empty());
    // The computer key's note is still held afterwards.
    EXPECT_TRUE (strip.isNoteHeld (36));
}

TEST_F (Drawer, HidingTheDrawerSilencesWhatItHolds)
{
    overlay().mouseDown (mouseAt (overlay(), 10.0f, 120.0f));
    holdComputerKey ('s');
    sent();

    drawer->setVisible (false);
    // Hiding sends note-offs for the pad key's 24 and for 's' (37).
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (24), noteOff (37) }));
}

TEST_F (Drawer, ClosingTheEditorDuringAPressSilencesExactlyTheHeldNotes)
{
    overlay().mouseDown (mouseAt (overlay(), 40.0f, 50.0f));          // D, right of C#: 26
    holdComputerKey ('g');
    holdComputerKey ('b');
    // Lifting 'b' ends its note before the drain below, so only 'g' is still held from the
    // computer keys.
    keys.down.erase ('b');
    drawer->getPlayer().keyStateChanged (false);
    sent();

    drawer->removeChangeListener (&changes);
    // Destroying the drawer sends note-offs for exactly the pad's 26 and 'g's 42.
    drawer.reset();

    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (26), noteOff (42) }));
}

//==============================================================================
TEST_F (Drawer, NotesFromOutsideLightTheirKeysAndSendNothing)
{
    drawer->showNoteOn (36);          // key 12 at octave 2
    drawer->showNoteOn (20);          // below the keys
    // Out-of-range and invalid notes light no key. The count below checks that only key 12 lights.
    drawer->showNoteOn (300);         // no note at all

    EXPECT_TRUE (key (12).isLit());
    EXPECT_TRUE (key (12).looksDown());
    // A lit key looks down without being pressed, so it plays nothing.
    EXPECT_FALSE (key (12).isPressed());

    int lit = 0;

    for (int i = 0; i < PianoPad::numKeys; ++i)
        lit += key (i).isLit() ? 1 : 0;

    EXPECT_EQ (lit, 1);

    // The light follows the octave: the drawer relights the keys after every press or drag
    // on the octave strip (a mouse listener, which only the system's mouse dispatch calls).
    auto& strip = drawer->getOctaveStrip();
    // A press at x 45 on the octave strip selects octave 1.
    strip.mouseDown (mouseAt (strip, 45.0f, 5.0f));               // octave 1
    ASSERT_EQ (state->settingsStore().getBaseOctave(), 1);
    drawer->getPad().refreshLitKeys();
    EXPECT_TRUE (key (24).isLit());
    // Note 20 was kept while it lay below the keys. It lights key 8 once octave 1 brings it into
    // range, since 12 + 8 = 20.
    EXPECT_TRUE (key (8).isLit());      // note 20
    EXPECT_FALSE (key (12).isLit());

    // A press and release of a lit key leaves it lit.
    overlay().mouseDown (mouseAt (overlay(), key (24).keyArea.getX() + 3.0f, 130.0f));
    overlay().mouseUp (mouseAt (overlay(), key (24).keyArea.getX() + 3.0f, 130.0f));
    // The key is still lit after the release, so it keeps looking down.
    EXPECT_TRUE (key (24).looksDown());

    drawer->showNoteOff (36);
    EXPECT_FALSE (key (24).isLit());
    // Clearing forgets every shown note, including note 20.
    drawer->clearShownNotes();
    EXPECT_FALSE (key (8).isLit());

    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (36, 100), noteOff (36) }));
}

TEST_F (Drawer, WheelsFollowTheSynthWithoutSendingAnything)
{
    struct Case { int value; int shown; int frame; };
    // Values are clamped to 0..127. The frames fit value × 34 / 127, truncated: 100 gives 26.77,
    // so frame 26; 64 gives 17.13, so frame 17.
    const Case cases[] = { { 100, 100, 26 }, { 127, 127, 34 }, { 300, 127, 34 }, { -4, 0, 0 }, { 64, 64, 17 } };

    for (const auto& c : cases)
    {
        drawer->showModWheel (c.value);
        drawer->showPitchWheel (c.value);

        for (auto* wheel : { &drawer->getModWheel(), &drawer->getPitchWheel() })
        {
            EXPECT_EQ (wheel->getValue(), c.shown) << c.value;
            EXPECT_EQ (wheel->getFrame(), c.frame) << c.value;
        }
    }

    EXPECT_TRUE (sent().empty());
    // Showing wheel values neither sends MIDI nor queues any change for the host.
    EXPECT_TRUE (state->eventHub().takeHostChanges().isEmpty());
}

//==============================================================================
TEST_F (Drawer, OpenDrawerPicture)
{
    state->settingsStore().setBaseOctave (3);
    drawer->setScale (1.0f);
    open();
    drawer->showModWheel (40);
    drawer->showPitchWheel (90);

    key (4).press (10.0f);             // E, white
    key (6).press (10.0f);             // F#, black
    holdComputerKey ('z');

    const auto shot = WidgetTest::snapshot (*drawer);
    // The two images are written out for viewing; the checks below read only the first one.
    WidgetTest::writeArtifact (shot, "KeyboardDrawer.png");
    WidgetTest::writeArtifact (drawer->createComponentSnapshot ({ 0, 0, 330, 172 }, true, 3.0f), "KeyboardDrawerControls.png");

    // The wood between the wheels and the keys, the handle bar above, the keys.
    EXPECT_LE (WidgetTest::channelDistance (shot.getPixelAt (195, 100), juce::Colour (0xff965805)), 2);
    EXPECT_GT (WidgetTest::channelDistance (shot.getPixelAt (700, 10), juce::Colour (0xff965805)), 60);
    // The pad starts at (210, 20). Pixel 12 of key 0 should show the up image, and the pressed
    // white key 4 at 2 × 25 = 50 should show the down image.
    EXPECT_LE (WidgetTest::channelDistance (shot.getPixelAt (210 + 12, 20 + 130),
                                            EmbeddedImages::get ("WhiteKeyUp").getPixelAt (12, 130)), 2);
    EXPECT_LE (WidgetTest::channelDistance (shot.getPixelAt (210 + 50 + 12, 20 + 130),
                                            EmbeddedImages::get ("WhiteKeyDown").getPixelAt (12, 130)), 2);

    // The strip's text on the handle.
    const auto text = WidgetTest::textBounds (shot, { 400, 4, 200, 12 }, shot.getPixelAt (398, 10), juce::Colours::white);
    EXPECT_FALSE (text.isEmpty());

    // The keys and the computer key pressed for the picture are still held, so every note is
    // released before teardown.
    drawer->releaseAllNotes();
}
