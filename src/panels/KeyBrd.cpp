// The keyboard drawer along the bottom of the editor.
#include "panels/KeyBrd.h"

#include "core/adapter/EditorSize.h"
#include "core/access/NotePlayer.h"
#include "panels/KeyboardLinks.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Palette.h"

namespace
{
    // The octave strip is a miniature: it is drawn at this part of the drawer's scale.
    constexpr float octaveStripScale = 0.7f;

    // Converts an unscaled length to pixels by truncating toward zero, not rounding: 269 at a
    // scale of 0.7 gives 188.
    int scaled (float value, float s) noexcept
    {
        return (int) (value * s);
    }

    juce::Rectangle<int> scaled (juce::Rectangle<float> r, float s) noexcept
    {
        // Each edge is truncated on its own, so a wheel at scale 1.5 gets the bounds (135, 67, 46,
        // 168).
        return { scaled (r.getX(), s), scaled (r.getY(), s), scaled (r.getWidth(), s), scaled (r.getHeight(), s) };
    }
}

KeyBrd::KeyBrd (NotePlayer& playerToUse)
    : notePlayer (playerToUse),
      handleImage (EmbeddedImages::get ("KeyboardHandleBar")),
      wheelWellImage (EmbeddedImages::get ("WheelWell")),
      velocityBar (KeyboardLinks::fixedVelocity (playerToUse)),
      pad (playerToUse),
      pitchWheel (KeyboardLinks::wheelSender (playerToUse), WheelCnt::centre, true),
      modWheel (KeyboardLinks::wheelSender (playerToUse), 0, false),
      octaveStrip (KeyboardLinks::baseOctave (playerToUse)),
      player (playerToUse, KeyPlayClass::Place::keyboardDrawer)
{
    // The layout fields and wheel geometries are set before the closing setScale call, which reads
    // them to place each child.
    setOpaque (true);

    velocityBar.layoutX = 20;
    velocityBar.layoutY = 38;
    velocityBar.layoutWidth = 70;
    velocityBar.layoutHeight = 120;
    velocityBar.takeValueFromState();
    addAndMakeVisible (velocityBar);

    addAndMakeVisible (pad);

    pitchWheel.geometry = { 90.0f, 45.0f, 31.0f, 112.0f };
    addAndMakeVisible (pitchWheel);

    modWheel.geometry = { 140.0f, 45.0f, 31.0f, 112.0f };
    addAndMakeVisible (modWheel);

    // The strip shows the band of notes the keys play now.
    octaveStrip.baseNote = 12 * juce::jlimit (0, 6, notePlayer.getBaseOctave());
    octaveStrip.span = PianoPad::numKeys;
    octaveStrip.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    octaveStrip.addMouseListener (&octaveWatcher, false);
    addAndMakeVisible (octaveStrip);

    player.setBounds (400, 4, 200, 12);
    player.backgroundColour = Palette::transparent;       // clear: the handle shows through
    player.textColour = Palette::white;
    player.textHeight = 10.0f;
    player.setWantsKeyboardFocus (true);
    player.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    player.addListener (this);
    addAndMakeVisible (player);

    // Lays everything out at scale 1 and puts the drawer at its closed top.
    setScale (1.0f);
}

KeyBrd::~KeyBrd()
{
    octaveStrip.removeMouseListener (&octaveWatcher);
    player.removeListener (this);
    // Silences anything still held on the keys or the computer-keyboard strip before the children
    // go away.
    releaseAllNotes();
}

//==============================================================================
void KeyBrd::setScale (float s)
{
    // Whatever is held on an open drawer goes off as it closes.
    if (! isClosed())
        releaseAllNotes();

    scale = s;
    // The drawer always lands at its closed top, so a change of scale also closes it.
    setBounds (0, getClosedTop(), scaled ((float) EditorSize::unscaledWidth, s), scaled ((float) unscaledHeight, s));

    // The octave strip is laid out at 0.7 of the drawer's scale; at scale 1 its bounds are (14,
    // 25, 188, 11).
    const float c = s * octaveStripScale;
    octaveStrip.scale = c;
    octaveStrip.setBounds (scaled (20.0f, c), scaled (37.0f, c), scaled (269.0f, c), scaled (16.0f, c));

    for (auto* wheel : { &pitchWheel, &modWheel })
    {
        wheel->scale = s;
        wheel->setBounds (scaled (wheel->geometry, s));
    }

    pad.setScale (s);

    velocityBar.scale = s;
    velocityBar.setBounds (scaled ((float) velocityBar.layoutX, s), scaled ((float) velocityBar.layoutY, s),
                           scaled ((float) velocityBar.layoutWidth, s), scaled ((float) velocityBar.layoutHeight, s));

    bringToFront();
}

int KeyBrd::getClosedTop() const noexcept
{
    // The closed top is the editor's height rounded at this scale minus the scaled handle, so the
    // handle's bottom meets the window's bottom.
    return juce::roundToInt ((float) EditorSize::unscaledHeight * scale) - scaled ((float) handleHeight, scale);
}

void KeyBrd::bringToFront()
{
    // setAlwaysOnTop only acts when the flag changes, so it is cleared first; setting it again
    // then raises the drawer above siblings that came forward in the meantime.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
}

void KeyBrd::snap()
{
    const int top = getY();
    const int closed = getClosedTop();
    // Half the drawer's scaled height is the snap margin; at scale 1 it is 86, so with the open
    // top at 528 a release lower than 442 snaps open.
    const int half = (int) ((float) unscaledHeight * scale * 0.5f);
    const int open = getOpenTop();

    // A release in the bottom half-height snaps closed, one in the next band snaps open, and one
    // higher than that stays where it is.
    if (top > closed - half)
    {
        moveTop (closed);

        // Notes are released only when the drawer actually had to move down to the closed
        // position.
        if (top != closed)
            releaseAllNotes();
    }
    else if (top > open - half)
    {
        moveTop (open);
    }
}

void KeyBrd::releaseAllNotes()
{
    pad.releaseAllKeys();
    player.releaseHeldNotes();
}

//==============================================================================
void KeyBrd::showNoteOn (int note)
{
    pad.showNote (note, true);
}

void KeyBrd::showNoteOff (int note)
{
    pad.showNote (note, false);
}

void KeyBrd::clearShownNotes()
{
    pad.clearShownNotes();
}

void KeyBrd::showModWheel (int value)
{
    modWheel.setValue (juce::jlimit (0, 127, value), false);
}

void KeyBrd::showPitchWheel (int value)
{
    pitchWheel.setValue (juce::jlimit (0, 127, value), false);
}

//==============================================================================
void KeyBrd::startDrag (int y)
{
    dragStartY = y;
    dragging = true;
}

void KeyBrd::dragTo (int y)
{
    // y is relative to the drawer, which moves with the drag, so adding getY keeps the grabbed
    // point under the pointer.
    if (dragging)
        moveTop (y - dragStartY + getY());
}

void KeyBrd::moveTop (int top)
{
    // The drawer never goes lower than closed, and never higher than highestTop, which is not
    // scaled.
    top = juce::jmin (top, getClosedTop());

    if (top <= highestTop)
        top = highestTop;

    setTopLeftPosition (0, top);
}

void KeyBrd::finishDrag()
{
    snap();
    // The owner reacts to this message by bringing the drawer to the front again.
    sendChangeMessage();
}

void KeyBrd::keyPlayMouseDown (int, int y)
{
    toFront (false);
    startDrag (y);
}

void KeyBrd::keyPlayMouseDrag (int, int y)
{
    dragTo (y);
}

void KeyBrd::keyPlayMouseUp (int, int)
{
    // Only a press that started a drag on the strip snaps the drawer; a plain release there does
    // nothing.
    if (! dragging)
        return;

    dragging = false;
    finishDrag();
}

void KeyBrd::mouseMove (const juce::MouseEvent& e)
{
    // Only the scaled handle band shows the resize cursor, for example the top 30 pixels at scale
    // 1.5.
    setMouseCursor ((float) e.y < (float) handleHeight * scale ? juce::MouseCursor::UpDownResizeCursor
                                                               : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown (const juce::MouseEvent& e)
{
    toFront (false);
    // Clears any stale drag, so a press below the handle never moves the drawer.
    dragging = false;

    if ((float) e.y < (float) handleHeight * scale)
        startDrag (e.y);
}

void KeyBrd::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.y);
}

void KeyBrd::mouseUp (const juce::MouseEvent&)
{
    // Any release, even after a press below the handle, snaps the drawer and sends a change
    // message.
    dragging = false;
    finishDrag();
}

void KeyBrd::visibilityChanged()
{
    if (! isVisible())
        releaseAllNotes();
}

void KeyBrd::paint (juce::Graphics& g)
{
    const float s = scale;

    g.fillAll (Palette::keyboardDrawer);
    g.setColour (Palette::black);

    g.drawImage (handleImage, 0, 0, scaled ((float) EditorSize::unscaledWidth, s), scaled ((float) handleHeight, s),
                 0, 0, handleImage.getWidth(), handleImage.getHeight());

    // Each well starts 1 pixel left of and 2 above its wheel and is 116 tall, not 112, so it
    // frames the wheel.
    for (const float x : { 89.0f, 139.0f })
        g.drawImage (wheelWellImage, scaled (x, s), scaled (43.0f, s), scaled (43.0f, s), scaled (116.0f, s),
                     0, 0, wheelWellImage.getWidth(), wheelWellImage.getHeight());
}
