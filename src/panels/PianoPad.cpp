// The on-screen keyboard: 65 keys and the overlay that plays them.
#include "panels/PianoPad.h"

#include "core/access/NotePlayer.h"
#include "widgets/Palette.h"

namespace
{
    // A black key's x inside its octave, in unscaled pixels; -1 for a white key.
    constexpr int kBlackKeyX[12] = { -1, 15, -1, 44, -1, -1, 90, -1, 116, -1, 142, -1 };

    // A white key after a black key starts its hit area this far (scaled) right of it.
    constexpr float blackKeyMargin = 2.0f;
}

PianoPad::PianoPad (NotePlayer& playerToUse)
    : player (playerToUse)
{
    setOpaque (true);

    juce::Array<PianoKey*> keyList;

    for (int i = 0; i < numKeys; ++i)
    {
        // The type follows i % 12, and the index becomes the key number, which the key adds to
        // base octave * 12.
        const auto type = isBlackSemitone (i % 12) ? PianoKey::Type::black : PianoKey::Type::white;
        keys[(size_t) i] = std::make_unique<PianoKey> (player, i, type);
        keyList.add (keys[(size_t) i].get());
    }

    // The overlay receives plain pointers to the keys, which stay owned by the pad.
    overlay = std::make_unique<KeyOverlay> (keyList);
    addAndMakeVisible (*overlay);

    for (auto& key : keys)
        addAndMakeVisible (*key);

    setScale (1.0f);
}

PianoPad::~PianoPad()
{
    // Keys still down send their note-offs before any key is destroyed.
    releaseAllKeys();

    for (auto& key : keys)
        key.reset();

    overlay.reset();
}

bool PianoPad::isBlackSemitone (int semitone) noexcept
{
    // A semitone outside 0..11 counts as white.
    return juce::isPositiveAndBelow (semitone, 12) && kBlackKeyX[semitone] >= 0;
}

void PianoPad::setScale (float s)
{
    scale = s;
    // Sizes are cut to whole pixels: at scale 1.5 a white key is 37 by 228.
    const int wW = (int) ((float) PianoKey::whiteKeyWidth * s);
    const int whiteHeight = (int) ((float) PianoKey::whiteKeyHeight * s);

    setBounds ((int) ((float) geometry.getX() * s), (int) ((float) geometry.getY() * s),
               numWhiteKeys * wW, (int) ((float) geometry.getHeight() * s));

    for (auto& key : keys)
        key->scale = s;

    int x = 0;

    // The white keys are laid side by side from x = 0, with no gaps.
    for (auto& key : keys)
    {
        if (key->isBlack())
            continue;

        key->keyArea = { (float) x, 0.0f, (float) wW, (float) whiteHeight };
        key->hitX = (float) x;
        key->setBounds (x, 0, wW, whiteHeight);
        x += wW;
    }

    for (int i = 0; i < numKeys; ++i)
    {
        auto& key = *keys[(size_t) i];

        if (! key.isBlack())
            continue;

        // The octave index times seven white widths, plus the table offset scaled: key 13 at scale
        // 1 starts 175 pixels plus its offset.
        const float blackX = (float) ((i / 12) * 7 * wW) + (float) kBlackKeyX[i % 12] * s;
        const int left = (int) blackX;
        const int width = (int) ((float) PianoKey::blackKeyWidth * s);

        key.keyArea = { (float) left, 0.0f, (float) width, (float) (int) ((float) PianoKey::blackKeyHeight * s) };
        key.hitX = (float) left;
        key.setBounds (key.keyArea.toNearestInt());

        // The white key after a black key starts its hit area to the right of that key, plus a
        // scaled margin.
        if (i + 1 < numKeys)
            keys[(size_t) i + 1]->hitX = (float) (left + width) + blackKeyMargin * s;

        // Bringing each black key forward makes it paint over the white keys next to it.
        key.toFront (false);
    }

    // The overlay spans the full width at white-key height and stays on top of every key, so it
    // takes the mouse.
    overlay->setBounds (0, 0, getWidth(), whiteHeight);
    overlay->toFront (false);
}

void PianoPad::releaseAllKeys()
{
    for (auto& key : keys)
        if (key != nullptr)
            key->release();
}

void PianoPad::showNote (int note, bool isOn)
{
    // Notes outside 0..127 are ignored.
    if (! juce::isPositiveAndBelow (note, 128))
        return;

    shownNotes[(size_t) note] = isOn;
    refreshLitKeys();
}

void PianoPad::clearShownNotes()
{
    shownNotes.fill (false);
    refreshLitKeys();
}

void PianoPad::refreshLitKeys()
{
    // Key i shows note lowest + i; notes above 127 stay unlit, so at base octave 9 (108) keys 20
    // and up never light.
    const int lowest = player.getBaseOctave() * 12;

    for (int i = 0; i < numKeys; ++i)
    {
        const int note = lowest + i;
        keys[(size_t) i]->setLit (juce::isPositiveAndBelow (note, 128) && shownNotes[(size_t) note]);
    }
}

void PianoPad::paint (juce::Graphics& g)
{
    g.fillAll (Palette::pianoPadBackground);
}
