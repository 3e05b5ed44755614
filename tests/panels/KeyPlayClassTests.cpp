// Playing from the computer keyboard: the key map, the status texts, the limits of octave and
// velocity, and that no note is left on, checked at the in-process MIDI output.
#include "KeyboardTestSupport.h"

#include "panels/KeyPlayClass.h"
#include "panels/KeyPlayListener.h"

#include <string>

using namespace KeyboardTest;
using WidgetTest::mouseAt;

namespace
{
    // Fixture for the computer-keyboard strip. Each strip it makes asks the shared `keys` set
    // whether a key is down, not the system, so a test decides exactly which keys a key-state
    // change will find released.
    class ComputerKeyboard : public KeyboardFixture
    {
    protected:
        // Strips default to the keyboard drawer; `KeyMap` passes `libraryWindow` to show where the
        // two places differ (function keys and digits).
        std::unique_ptr<KeyPlayClass> makeStrip (KeyPlayClass::Place place = KeyPlayClass::Place::keyboardDrawer)
        {
            auto strip = std::make_unique<KeyPlayClass> (*notePlayer, place);
            // Without this function the strip would ask the real keyboard, and `releaseKey` could
            // not make a key read as up.
            strip->setKeyDownFunction (keys.function());
            return strip;
        }

        /** A key goes down as the system reports it: the key state first, then the press. */
        bool pressKey (KeyPlayClass& strip, int keyCode, juce::ModifierKeys mods = {})
        {
            // The key must be in the set before `keyStateChanged (true)`, so that the strip sees
            // it down by the time the press arrives.
            keys.down.insert (keyCode);
            strip.keyStateChanged (true);
            return strip.keyPressed (juce::KeyPress (keyCode, mods, 0));
        }

        /** The system's auto-repeat: another press without the key going up. */
        bool repeatKey (KeyPlayClass& strip, int keyCode)
        {
            return strip.keyPressed (juce::KeyPress (keyCode));
        }

        bool releaseKey (KeyPlayClass& strip, int keyCode)
        {
            // The key is taken out of the set first, so that when `keyStateChanged (false)` asks
            // the key function, this key reads as up and its held note is found. The return value
            // is the strip's answer to the state change; tests expect true when a held note was
            // released and false when nothing was.
            keys.down.erase (keyCode);
            return strip.keyStateChanged (false);
        }

        /** Presses and releases a key that plays nothing, returning the strip's text. */
        juce::String tap (KeyPlayClass& strip, int keyCode)
        {
            // Used for the octave, velocity and space keys, whose result shows only in the status
            // text. The text is read before any `timerCallback` clears it.
            pressKey (strip, keyCode);
            releaseKey (strip, keyCode);
            return strip.getText();
        }

        // Space sends 128 note-offs, for notes 0 to 127 in ascending order, on one channel; this
        // builds that list for comparison.
        static std::vector<Bytes> allNotesOff (int channel = 1)
        {
            std::vector<Bytes> result;

            for (int note = 0; note < 128; ++note)
                result.push_back (noteOff (note, channel));

            return result;
        }

        // The lambda from `function()` points at this member, so strips must not outlive the
        // fixture. Every strip in the test body is destroyed first.
        ScriptedKeys keys;
    };

    // Records each mouse callback as "name what x,y" in a log shared by several listeners, so the
    // order of calls across listeners can be compared.
    struct MouseLog : public KeyPlayListener
    {
        MouseLog (std::vector<std::string>& logToUse, const char* nameToUse) : log (logToUse), name (nameToUse) {}

        void keyPlayMouseDown (int x, int y) override   { add ("down", x, y); }
        void keyPlayMouseDrag (int x, int y) override   { add ("drag", x, y); }
        void keyPlayMouseUp (int x, int y) override     { add ("up", x, y); }

        void add (const char* what, int x, int y)
        {
            log.push_back (std::string (name) + " " + what + " " + std::to_string (x) + "," + std::to_string (y));
        }

        // Held by reference: the log must outlive each `MouseLog` that writes to it.
        std::vector<std::string>& log;
        const char* name;
    };
}

//==============================================================================
TEST_F (ComputerKeyboard, KeyMap)
{
    using juce::KeyPress;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    const auto drawer = KeyPlayClass::Place::keyboardDrawer;
    const auto library = KeyPlayClass::Place::libraryWindow;

    struct Case
    {
        const char* what;
        int keyCode;
        int modifiers;
        KeyPlayClass::Place place;
        bool consumed;
        std::vector<Bytes> bytes;
        std::vector<StateEvent> events;
    };

    // Builds the event a UI key is expected to queue; the digit is only set for `UiKey::digit`.
    const auto ui = [] (UiKey key, int digit = 0) { return StateEvent::keyPressed (key, digit); };

    // Worked values: in the starting octave `z` plays 36 at velocity 100, `s` one semitone higher
    // at 37, and `M` eleven above at 47. Shift does not change the note. `o` and `I` are consumed
    // but send nothing, as are the arrow keys. A digit queues an event in the drawer, but in the
    // library it is only consumed. Ctrl or Alt, and `q`, `a`, Return and F10, are not consumed.
    const Case cases[] = {
        { "z",            'z', 0, drawer, true, { noteOn (36, 100) }, {} },
        { "Z with shift", 'Z', shift, drawer, true, { noteOn (36, 100) }, {} },
        { "s",            's', 0, drawer, true, { noteOn (37, 100) }, {} },
        { "M",            'M', 0, library, true, { noteOn (47, 100) }, {} },
        { "q",            'q', 0, drawer, false, {}, {} },
        { "a",            'a', 0, drawer, false, {}, {} },
        { "return",       KeyPress::returnKey, 0, drawer, false, {}, {} },
        { "ctrl z",       'z', ctrl, drawer, false, {}, {} },
        { "alt o",        'o', alt, drawer, false, {}, {} },
        { "o",            'o', 0, drawer, true, {}, {} },
        { "I",            'I', 0, drawer, true, {}, {} },
        { "F7",           KeyPress::F7Key, 0, drawer, true, {}, { ui (UiKey::f7) } },
        { "F8",           KeyPress::F8Key, 0, library, true, {}, { ui (UiKey::f8) } },
        { "F9",           KeyPress::F9Key, 0, library, true, {}, { ui (UiKey::f9) } },
        { "F10",          KeyPress::F10Key, 0, drawer, false, {}, {} },
        { "0 drawer",     '0', 0, drawer, true, {}, { ui (UiKey::digit, 0) } },
        { "7 drawer",     '7', 0, drawer, true, {}, { ui (UiKey::digit, 7) } },
        { "9 drawer",     '9', 0, drawer, true, {}, { ui (UiKey::digit, 9) } },
        { "7 library",    '7', 0, library, true, {}, {} },
        { "left",         KeyPress::leftKey, 0, drawer, true, {}, {} },
        { "down",         KeyPress::downKey, 0, library, true, {}, {} },
    };

    for (const auto& c : cases)
    {
        auto strip = makeStrip (c.place);

        // Only `keyPressed` is called here, without a key-state change, so each case checks the
        // map alone.
        EXPECT_EQ (strip->keyPressed (KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), 0)), c.consumed) << c.what;
        EXPECT_EQ (sent(), c.bytes) << c.what;
        EXPECT_EQ (state->eventHub().takeEvents(), c.events) << c.what;

        // Releasing and draining here stops a note played by one case from showing up in the next
        // case's bytes.
        strip->releaseHeldNotes();
        sent();
    }
}

TEST_F (ComputerKeyboard, AutoRepeatPlaysOneNoteAndTheReleaseSilencesIt)
{
    auto strip = makeStrip();

    // Presses after the first, while the key is still down, play nothing and are still consumed.
    EXPECT_TRUE (pressKey (*strip, 'z'));
    EXPECT_TRUE (repeatKey (*strip, 'z'));
    EXPECT_TRUE (repeatKey (*strip, 'z'));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (36, 100) }));

    // Another key going down is no release of Z.
    EXPECT_TRUE (pressKey (*strip, 'x'));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (38, 100) }));

    EXPECT_TRUE (releaseKey (*strip, 'z'));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (36) }));
    EXPECT_FALSE (strip->isNoteHeld (36));
    EXPECT_TRUE (strip->isNoteHeld (38));

    // The key is free again.
    EXPECT_TRUE (pressKey (*strip, 'Z'));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (36, 100) }));
}

// The held-note rules are HeldNote's, with their cases in tests/model; here, that each letter
// key keeps the note it played.
TEST_F (ComputerKeyboard, EachKeyReleasedAfterAnOctaveAndAChannelChangeSilencesItsNoteWhereItWentOn)
{
    // The channel is read when each note starts. `o` lowers the base note by 12 (36 to 24), so
    // `c`, four semitones up, plays 28 on channel 4. `p` raises the base back to 36.
    auto strip = makeStrip();
    state->settingsStore().setMidiChannel (3);

    pressKey (*strip, 'z');
    pressKey (*strip, 'o');
    releaseKey (*strip, 'o');
    EXPECT_EQ (strip->getBaseNote(), 24);
    state->settingsStore().setMidiChannel (4);
    pressKey (*strip, 'c');
    pressKey (*strip, 'p');

    // Each release sends the note-off on the channel that note started on, not on the current
    // channel.
    EXPECT_TRUE (releaseKey (*strip, 'z'));
    EXPECT_TRUE (releaseKey (*strip, 'c'));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (36, 100, 3), noteOn (28, 100, 4),
                                             noteOff (36, 3), noteOff (28, 4) }));

    // The same key now plays in the new octave, on the new channel.
    pressKey (*strip, 'z');
    releaseKey (*strip, 'z');
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (36, 100, 4), noteOff (36, 4) }));
}

TEST_F (ComputerKeyboard, SpaceSilencesEveryNote)
{
    auto strip = makeStrip();

    pressKey (*strip, 'z');
    pressKey (*strip, 'm');
    // Drains the two note-ons, so only the bytes from Space are compared.
    sent();

    EXPECT_TRUE (pressKey (*strip, juce::KeyPress::spaceKey));
    EXPECT_EQ (sent(), allNotesOff());
    EXPECT_EQ (strip->getText(), "All Notes OFF");

    // After Space, no letter key holds a note; -1 marks an empty slot.
    for (int k = 0; k < KeyPlayClass::numLetterKeys; ++k)
        EXPECT_EQ (strip->getHeldNote (k), -1) << "key " << k;

    // Nothing is held any more, so the releases send nothing.
    EXPECT_FALSE (releaseKey (*strip, 'z'));
    EXPECT_FALSE (releaseKey (*strip, 'm'));
    EXPECT_TRUE (sent().empty());
}

TEST_F (ComputerKeyboard, SpaceAfterAChannelChangeAlsoSilencesTheOldChannel)
{
    auto strip = makeStrip();
    // `v` (five semitones up) plays 41 on channel 2. Space then sends that note-off first,
    // followed by the 128 note-offs on the current channel 1.
    state->settingsStore().setMidiChannel (2);
    pressKey (*strip, 'v');
    state->settingsStore().setMidiChannel (1);
    sent();

    pressKey (*strip, juce::KeyPress::spaceKey);

    auto expected = allNotesOff();
    expected.insert (expected.begin(), noteOff (41, 2));
    EXPECT_EQ (sent(), expected);
}

TEST_F (ComputerKeyboard, TwoKeysGoingUpTogetherAreBothReleased)
{
    auto strip = makeStrip();

    pressKey (*strip, 'x');
    pressKey (*strip, 'z');
    pressKey (*strip, 'b');
    sent();

    // Both keys are taken out of the set before one state change, so a single `keyStateChanged`
    // has to find and release both. Their note-offs come in note order, 36 then 38.
    keys.down.erase ('z');
    keys.down.erase ('x');

    EXPECT_TRUE (strip->keyStateChanged (false));
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (36), noteOff (38) }));

    // A second state change finds nothing more to release and reports false; `b`, seven semitones
    // up at 43, stays held.
    EXPECT_FALSE (strip->keyStateChanged (false));
    EXPECT_TRUE (sent().empty());
    EXPECT_TRUE (strip->isNoteHeld (43));
}

TEST_F (ComputerKeyboard, LosingTheFocusSilencesTheHeldNotesOnly)
{
    auto strip = makeStrip();

    pressKey (*strip, 'z');
    pressKey (*strip, 'x');
    releaseKey (*strip, 'x');
    pressKey (*strip, 'c');
    sent();

    // Only the notes still held get a note-off: `z` at 36 and `c` at 40. There is none for the
    // already released `x`, and no full 128-note sweep.
    strip->focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (36), noteOff (40) }));

    // A second focus loss sends nothing. Releasing `z` afterwards also sends nothing, because
    // focus loss cleared its held note.
    strip->focusLost (juce::Component::focusChangedDirectly);
    releaseKey (*strip, 'z');
    EXPECT_TRUE (sent().empty());
}

TEST_F (ComputerKeyboard, DeletingTheStripSilencesTheHeldNotesOnly)
{
    auto strip = makeStrip();

    // `j` plays 46 (ten semitones up) and `p` raises the base to 48. The repeat of `j` plays
    // nothing, and `h`, eight semitones up, plays 56. Deleting the strip sends a note-off for each
    // held note, and `j`'s note-off is still 46, where it went on.
    pressKey (*strip, 'j');
    pressKey (*strip, 'p');
    pressKey (*strip, 'j');       // a repeat after the octave change plays nothing
    pressKey (*strip, 'h');
    sent();

    strip.reset();
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOff (56), noteOff (46) }));
}

TEST_F (ComputerKeyboard, StatusTexts)
{
    struct Case { int channel; const char* keys; const char* text; };

    // Key names count 36 as C3, so octave = note / 12. For "pis": base 48, velocity 105, then `s`
    // plays 49 = C#4. For "oooouum": the base stops at 0, velocity drops by 5 twice to 90, and `m`
    // plays 11 = B0. "Octave n" shows base / 12 - 2, so one `o` from 36 shows 0 and one `p` shows
    // 2.
    const Case cases[] = {
        { 1, "z", "Play Chn: 1 Key: C3 Vel: 100" },
        { 16, "pis", "Play Chn: 16 Key: C#4 Vel: 105" },
        { 5, "oooouum", "Play Chn: 5 Key: B0 Vel: 90" },
        { 1, "o", "Octave 0" },
        { 1, "p", "Octave 2" },
        { 1, "u", "Note Velocity: 95" },
        { 1, "i", "Note Velocity: 105" },
        { 1, "z ", "All Notes OFF" },
    };

    for (const auto& c : cases)
    {
        auto strip = makeStrip();
        state->settingsStore().setMidiChannel (c.channel);

        for (const char* k = c.keys; *k != 0; ++k)
            tap (*strip, *k);

        EXPECT_EQ (strip->getText(), c.text) << c.keys;

        // The timer callback clears the status text, whatever kind it was.
        strip->timerCallback();
        EXPECT_TRUE (strip->getText().isEmpty()) << c.keys;
    }
}

TEST_F (ComputerKeyboard, OctaveStopsAtItsLimits)
{
    auto strip = makeStrip();

    // From the starting base 36 (shown as octave 1), three steps down reach base 0 (octave -2). A
    // fourth step is ignored.
    for (const auto* expected : { "Octave 0", "Octave -1", "Octave -2", "Octave -2" })
        EXPECT_EQ (tap (*strip, 'o'), expected);

    EXPECT_EQ (strip->getBaseNote(), 0);

    // Capital `P` steps up like `p`. Ten steps reach base 120 (octave 8), and the eleventh is
    // ignored.
    for (const auto* expected : { "Octave -1", "Octave 0", "Octave 1", "Octave 2", "Octave 3", "Octave 4",
                                  "Octave 5", "Octave 6", "Octave 7", "Octave 8", "Octave 8" })
        EXPECT_EQ (tap (*strip, 'P'), expected);

    EXPECT_EQ (strip->getBaseNote(), 120);
}

TEST_F (ComputerKeyboard, VelocityStopsAtItsLimits)
{
    auto strip = makeStrip();

    // Velocity moves in steps of 5. Twenty steps down from 100 reach exactly 0, and any more would
    // be clamped.
    for (int i = 0; i < 20; ++i)
        tap (*strip, 'u');

    EXPECT_EQ (strip->getVelocity(), 0);
    EXPECT_EQ (strip->getText(), "Note Velocity: 0");

    // A note at velocity 0 still goes out as a note-on.
    tap (*strip, 'z');
    EXPECT_EQ (sent(), (std::vector<Bytes> { noteOn (36, 0), noteOff (36) }));

    // Thirty steps up from 0 would reach 150; velocity is clamped at 125.
    for (int i = 0; i < 30; ++i)
        tap (*strip, 'i');

    EXPECT_EQ (strip->getVelocity(), 125);
    EXPECT_EQ (strip->getText(), "Note Velocity: 125");
}

TEST_F (ComputerKeyboard, TheTopOctavePlaysUpToNote127Only)
{
    auto strip = makeStrip();

    // Seven octave steps from 36 give 36 + 84 = 120.
    for (int i = 0; i < 7; ++i)
        tap (*strip, 'p');

    ASSERT_EQ (strip->getBaseNote(), 120);

    std::vector<Bytes> expected;

    // `z` through `b` are semitones 0 to 7, so they play 120 to 127.
    for (const char key : { 'z', 's', 'x', 'd', 'c', 'v', 'g', 'b' })
    {
        const int note = 120 + KeyPlayClass::semitoneForKey (key);
        EXPECT_TRUE (pressKey (*strip, key));
        expected.push_back (noteOn (note, 100));
    }

    // `h`, `n`, `j` and `m` would give 128 to 131, above the MIDI range. The keys are still
    // consumed, but no note is held or sent.
    for (const char key : { 'h', 'n', 'j', 'm' })
    {
        EXPECT_TRUE (pressKey (*strip, key)) << key;
        EXPECT_EQ (strip->getHeldNote (KeyPlayClass::semitoneForKey (key)), -1) << key;
    }

    EXPECT_EQ (sent(), expected);
}

TEST_F (ComputerKeyboard, MouseEventsGoToTheListenersInTheParentsCoordinates)
{
    juce::Component parent;
    auto strip = makeStrip();
    parent.addAndMakeVisible (*strip);
    // With the strip at (400, 4) in its parent, the local point (10, 5) is reported as 410,9.
    // Points dragged above the strip, with a negative y, are still passed on.
    strip->setBounds (400, 4, 200, 12);

    std::vector<std::string> log;
    MouseLog first (log, "first"), second (log, "second");
    strip->addListener (&first);
    strip->addListener (&second);
    // Adding `first` a second time does not make it hear events twice. The log shows each listener
    // once per event, `second` before `first`.
    strip->addListener (&first);

    strip->mouseDown (mouseAt (*strip, 10.0f, 5.0f));
    strip->mouseDrag (mouseAt (*strip, 12.0f, -30.0f));
    strip->mouseUp (mouseAt (*strip, 12.0f, -31.0f));

    EXPECT_EQ (log, (std::vector<std::string> { "second down 410,9", "first down 410,9",
                                                "second drag 412,-26", "first drag 412,-26",
                                                "second up 412,-27", "first up 412,-27" }));

    // After removal only `first` hears the mouse-up; the local (0, 0) maps to the strip's origin,
    // 400,4.
    strip->removeListener (&second);
    log.clear();
    strip->mouseUp (mouseAt (*strip, 0.0f, 0.0f));
    EXPECT_EQ (log, (std::vector<std::string> { "first up 400,4" }));
}

TEST_F (ComputerKeyboard, ShowsItsTextOnTheBackground)
{
    auto strip = makeStrip();
    strip->setBounds (0, 0, 200, 14);
    strip->backgroundColour = juce::Colour (0xff202020);
    strip->textColour = juce::Colours::white;
    strip->textHeight = 10.0f;

    const auto area = strip->getLocalBounds();
    // With no status text, nothing but the background colour is drawn anywhere in the strip.
    EXPECT_TRUE (WidgetTest::inkBounds (WidgetTest::snapshot (*strip), area, strip->backgroundColour).isEmpty());

    tap (*strip, 'z');
    // The status text of one played note is drawn starting within 3 pixels of the left edge and
    // spans over 100 of the 200 pixels.
    const auto ink = WidgetTest::textBounds (WidgetTest::snapshot (*strip), area, strip->backgroundColour, juce::Colours::white);
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_LT (ink.getX(), 3);
    EXPECT_GT (ink.getWidth(), 100);

    strip->timerCallback();
    EXPECT_TRUE (WidgetTest::inkBounds (WidgetTest::snapshot (*strip), area, strip->backgroundColour).isEmpty());
}
