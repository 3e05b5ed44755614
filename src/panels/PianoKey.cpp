// One key of the on-screen keyboard.
#include "panels/PianoKey.h"

#include "core/access/NotePlayer.h"
#include "widgets/Palette.h"
#include "widgets/QevResor.h"

namespace
{
    // A fixed velocity of this or less means "from the height of the click".
    constexpr int heightVelocityLimit = 5;

    // The top of a white key, hidden by the black keys, plays the softest.
    constexpr double whiteKeyDeadZone = 52.0;
}

PianoKey::PianoKey (NotePlayer& playerToUse, int number, Type keyType)
    : player (playerToUse), images (QevResor::getShared()), keyNumber (number), type (keyType)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

PianoKey::~PianoKey()
{
    stopTimer();
}

int PianoKey::velocityFor (float y) const
{
    const int fixed = player.getFixedVelocity();

    if (fixed > heightVelocityLimit)
        return juce::jmin (fixed, 127);

    // Heights count in unscaled pixels, so a larger keyboard plays the same velocities.
    const double h = (double) y / (double) juce::jmax (0.01f, scale);

    // A click lower than a white key's bottom plays nothing.
    if (h > (double) whiteKeyHeight)
        return -1;

    double depth = 0.0;

    if (type == Type::white)
        depth = h < whiteKeyDeadZone + 1.0 ? 0.0 : h - whiteKeyDeadZone;
    else
        depth = h <= (double) blackKeyHeight ? h : 127.0;

    // 100 pixels of depth span the whole range: depth * 1.27.
    return juce::jlimit (heightVelocityLimit, 127, (int) (depth * 127.0 / 100.0));
}

void PianoKey::press (float y)
{
    if (isPressed())
        return;

    const int velocity = velocityFor (y);

    if (velocity < 0)
        return;

    const auto on = held.press (player.getMidiChannel(), player.getBaseOctave() * 12 + keyNumber);

    if (! on.has_value())
        return;

    player.sendNoteOn (on->channel, on->number, velocity);
    startTimer (pressLookDelayMs);
}

void PianoKey::release()
{
    const auto off = held.release();

    if (! off.has_value())
        return;

    player.sendNoteOff (off->channel, off->number);
    startTimer (releaseLookDelayMs);
}

void PianoKey::setLit (bool shouldBeLit)
{
    if (lit == shouldBeLit)
        return;

    lit = shouldBeLit;
    startTimer (lit ? pressLookDelayMs : releaseLookDelayMs);
}

void PianoKey::timerCallback()
{
    stopTimer();

    if (drawnDown != looksDown())
        repaint();
}

void PianoKey::paint (juce::Graphics& g)
{
    const bool down = looksDown();

    g.setColour (Palette::black);

    if (type == Type::white)
    {
        const auto& image = down ? images->whiteKeyDown : images->whiteKeyUp;
        g.drawImage (image, 0, 0, (int) (scale * (float) whiteKeyWidth), (int) (scale * (float) whiteKeyHeight),
                     0, 0, image.getWidth(), image.getHeight());
    }
    else
    {
        const auto& image = down ? images->blackKeyDown : images->blackKeyUp;
        g.drawImage (image, 0, 0, (int) (scale * (float) blackKeyWidth), (int) (scale * (float) blackKeyHeight),
                     0, 0, image.getWidth(), image.getHeight());
    }

    drawnDown = down;
}
