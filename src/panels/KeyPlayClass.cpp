// The strip that plays the synth from the computer keyboard.
#include "panels/KeyPlayClass.h"

#include "core/access/NotePlayer.h"
#include "widgets/Fonts.h"

#include <algorithm>

namespace
{
    // The letter keys in the order of the semitones they play, as on a piano's lower rows.
    constexpr char kLetterKeys[KeyPlayClass::numLetterKeys] = { 'Z', 'S', 'X', 'D', 'C', 'V',
                                                                'G', 'B', 'H', 'N', 'J', 'M' };

    // Indexed by note % 12, so index 0 is C; noteName appends note / 12 as the octave number.
    constexpr const char* kNoteNames[12] = { "C", "C#", "D", "D#", "E", "F",
                                             "F#", "G", "G#", "A", "A#", "B" };

    // changeOctave refuses any base note above this: from the default 36, seven presses of P reach
    // 120 and an eighth (132) is refused.
    constexpr int highestBaseNote = 120;
    constexpr int octaveStep = 12;
    constexpr int velocityStep = 5;
    constexpr int highestVelocity = 125;

    int upperCase (int keyCode) noexcept
    {
        return (keyCode >= 'a' && keyCode <= 'z') ? keyCode - 'a' + 'A' : keyCode;
    }

    bool isArrowKey (int keyCode) noexcept
    {
        return keyCode == juce::KeyPress::leftKey || keyCode == juce::KeyPress::rightKey
            || keyCode == juce::KeyPress::upKey || keyCode == juce::KeyPress::downKey;
    }
}

// By default isKeyDown asks JUCE for the live key state; setKeyDownFunction can replace it.
KeyPlayClass::KeyPlayClass (NotePlayer& playerToUse, Place placeToUse)
    : player (playerToUse), place (placeToUse),
      isKeyDown ([] (int keyCode) { return juce::KeyPress::isKeyCurrentlyDown (keyCode); })
{

    // Without the focus, keyPressed and keyStateChanged never arrive.
    setWantsKeyboardFocus (true);
    setSize (10, 10);
}

KeyPlayClass::~KeyPlayClass()
{
    // The timer stops first so that no callback repaints a strip being deleted; the note-offs then
    // go out while the player is still reachable.
    stopTimer();
    releaseHeldNotes();
}

void KeyPlayClass::addListener (KeyPlayListener* listener)
{
    listeners.add (listener);
}

void KeyPlayClass::removeListener (KeyPlayListener* listener)
{
    listeners.remove (listener);
}

void KeyPlayClass::setKeyDownFunction (KeyDownFunction function)
{
    // A null function is ignored, so isKeyDown always holds something callable.
    if (function != nullptr)
        isKeyDown = std::move (function);
}

int KeyPlayClass::semitoneForKey (int keyCode) noexcept
{
    const int letter = upperCase (keyCode);

    // The table index is the semitone: 'x' becomes 'X', found at index 2.
    for (int k = 0; k < numLetterKeys; ++k)
        if (kLetterKeys[k] == letter)
            return k;

    return -1;
}

juce::String KeyPlayClass::noteName (int note)
{
    // Negative notes become 0, so the modulo stays inside the table; 61 gives kNoteNames[1] and
    // octave 5, "C#5".
    note = juce::jmax (0, note);
    return juce::String (kNoteNames[note % 12]) + juce::String (note / 12);
}

int KeyPlayClass::getHeldNote (int letterKey) const noexcept
{
    // An index outside 0..11 gives -1 instead of reading past the array.
    return juce::isPositiveAndBelow (letterKey, numLetterKeys) ? heldNotes[(size_t) letterKey].getNote() : -1;
}

bool KeyPlayClass::isNoteHeld (int note) const noexcept
{
    // A negative note is refused before the search, so -1 never counts as held.
    return note >= 0 && std::any_of (heldNotes.begin(), heldNotes.end(),
                                     [note] (const HeldNote& held) { return held.getNote() == note; });
}

//==============================================================================
bool KeyPlayClass::keyPressed (const juce::KeyPress& key)
{
    // Shortcuts with Ctrl, Alt or Command belong to the host.
    const auto modifiers = key.getModifiers();

    // Returning false leaves the key press to other components.
    if (modifiers.isCtrlDown() || modifiers.isAltDown() || modifiers.isCommandDown())
        return false;

    const int keyCode = key.getKeyCode();
    const int semitone = semitoneForKey (keyCode);

    if (semitone >= 0)
    {
        // This returns true even when auto-repeat plays nothing, so the repeats are consumed.
        playLetterKey (semitone);
        return true;
    }

    if (keyCode == juce::KeyPress::spaceKey)
    {
        allNotesOff();
        return true;
    }

    // The function keys are forwarded whatever the place.
    if (keyCode == juce::KeyPress::F7Key)  { player.pressCommandKey (UiKey::f7); return true; }
    if (keyCode == juce::KeyPress::F8Key)  { player.pressCommandKey (UiKey::f8); return true; }
    if (keyCode == juce::KeyPress::F9Key)  { player.pressCommandKey (UiKey::f9); return true; }

    // Digits are consumed in both places but forwarded only from the keyboard drawer, with their
    // value: '7' sends 7.
    if (keyCode >= '0' && keyCode <= '9')
    {
        if (place == Place::keyboardDrawer)
            player.pressCommandKey (UiKey::digit, keyCode - '0');

        return true;
    }

    // Arrow keys are swallowed and do nothing.
    if (isArrowKey (keyCode))
        return true;

    switch (upperCase (keyCode))
    {
        case 'O':   changeOctave (-octaveStep);     return true;
        case 'P':   changeOctave (octaveStep);      return true;
        case 'U':   changeVelocity (-velocityStep); return true;
        case 'I':   changeVelocity (velocityStep);  return true;
        default:    break;
    }

    // Any other key stays unhandled.
    return false;
}

bool KeyPlayClass::keyStateChanged (bool)
{
    // Every letter key that is up now releases the note it played, even when two went up
    // together and the system reports them as one change.
    bool released = false;

    for (int k = 0; k < numLetterKeys; ++k)
    {
        auto& held = heldNotes[(size_t) k];

        // A slot holding nothing, or a key still down, is left as it is.
        if (! held.isHeld() || isLetterKeyDown (k))
            continue;

        // The release gives the channel and note the press used, so the note-off matches even
        // after an octave or channel change.
        if (const auto off = held.release())
        {
            player.sendNoteOff (off->channel, off->number);
            released = true;
        }
    }

    // This is true only when at least one note-off was sent.
    return released;
}

void KeyPlayClass::focusLost (FocusChangeType)
{
    releaseHeldNotes();
}

bool KeyPlayClass::isLetterKeyDown (int semitone) const
{
    const int upper = kLetterKeys[semitone];
    // Both cases are asked because either one may be reported for the same key.
    return isKeyDown (upper) || isKeyDown (upper - 'A' + 'a');
}

void KeyPlayClass::releaseHeldNotes()
{
    for (auto& held : heldNotes)
        if (const auto off = held.release())
            player.sendNoteOff (off->channel, off->number);
}

//==============================================================================
void KeyPlayClass::playLetterKey (int semitone)
{
    // A key that already sounds plays nothing more: that is the keyboard's auto-repeat.
    const auto on = heldNotes[(size_t) semitone].press (player.getMidiChannel(), baseNote + semitone);

    // The note is baseNote + semitone: base 36 and D (semitone 2) play 38, shown as "D3".
    if (! on.has_value())
        return;

    player.sendNoteOn (on->channel, on->number, velocity);

    showText ("Play Chn: " + juce::String (on->channel) + " Key: " + noteName (on->number)
              + " Vel: " + juce::String (velocity));
}

void KeyPlayClass::allNotesOff()
{
    const int channel = player.getMidiChannel();

    // A note held from before a change of MIDI channel goes off where it went on.
    for (auto& held : heldNotes)
        if (const auto off = held.release(); off.has_value() && off->channel != channel)
            player.sendNoteOff (off->channel, off->number);

    // Every note on the current channel is then switched off, including held notes on that
    // channel, which is why the loop above skips them.
    for (int note = 0; note < 128; ++note)
        player.sendNoteOff (channel, note);

    showText ("All Notes OFF");
}

void KeyPlayClass::changeOctave (int step)
{
    // Lowering stops at 0, which steps of 12 from 36 reach exactly; raising is allowed only while
    // the result stays at most 120.
    if ((step < 0 && baseNote > 0) || (step > 0 && baseNote + step <= highestBaseNote))
        baseNote += step;

    // The shown octave is baseNote / 12 - 2: 36 shows 1, 0 shows -2 and 120 shows 8.
    showText ("Octave " + juce::String (baseNote / 12 - 2));
}

void KeyPlayClass::changeVelocity (int step)
{
    // The velocity moves only while the result stays within 0..125.
    if ((step < 0 && velocity + step >= 0) || (step > 0 && velocity + step <= highestVelocity))
        velocity += step;

    showText ("Note Velocity: " + juce::String (velocity));
}

void KeyPlayClass::showText (const juce::String& newText)
{
    text = newText;
    repaint();
    // Restarting the timer on each report keeps the newest text up for the full 750 ms.
    startTimer (statusMilliseconds);
}

void KeyPlayClass::timerCallback()
{
    // The timer is one-shot: the text is cleared once, and the next report starts it again.
    stopTimer();
    text.clear();
    repaint();
}

//==============================================================================
template <typename Callback>
void KeyPlayClass::callListeners (const juce::MouseEvent& e, Callback callback)
{
    // The event position plus the strip's own position gives parent coordinates, as
    // KeyPlayListener expects.
    const int x = e.x + getX();
    const int y = e.y + getY();

    listeners.call (*this, [&callback, x, y] (KeyPlayListener& l) { callback (l, x, y); });
}

void KeyPlayClass::mouseDown (const juce::MouseEvent& e)
{
    callListeners (e, [] (KeyPlayListener& l, int x, int y) { l.keyPlayMouseDown (x, y); });
}

void KeyPlayClass::mouseDrag (const juce::MouseEvent& e)
{
    callListeners (e, [] (KeyPlayListener& l, int x, int y) { l.keyPlayMouseDrag (x, y); });
}

void KeyPlayClass::mouseUp (const juce::MouseEvent& e)
{
    callListeners (e, [] (KeyPlayListener& l, int x, int y) { l.keyPlayMouseUp (x, y); });
}

void KeyPlayClass::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    g.setColour (textColour);
    g.setFont (Fonts::sans (textHeight));
    // The text is drawn left-aligned in a fixed 400-pixel box, whatever the strip's width, with an
    // ellipsis when it does not fit.
    g.drawText (text, 0, 0, 400, getHeight(), juce::Justification::centredLeft, true);
}
