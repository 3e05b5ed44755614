// The transparent layer over the on-screen keys that takes the mouse and picks the key meant.
#include "panels/KeyOverlay.h"

#include "panels/PianoKey.h"

KeyOverlay::KeyOverlay (juce::Array<PianoKey*> keysToUse)
    : keys (std::move (keysToUse))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

KeyOverlay::~KeyOverlay() = default;

int KeyOverlay::chooseKey (int x, int y) const
{
    if (keys.size() < 2)
        return -1;

    const float px = (float) x;

    // The black keys all have the height of the first one.
    if ((float) y < keys.getUnchecked (1)->keyArea.getHeight())
    {
        for (int i = keys.size(); --i >= 0;)
            if (keys.getUnchecked (i)->hitX <= px)
                return i;

        return -1;
    }

    for (int i = keys.size(); --i >= 0;)
    {
        const auto* key = keys.getUnchecked (i);

        if (! key->isBlack() && key->keyArea.getX() <= px)
            return i;
    }

    return -1;
}

void KeyOverlay::releaseAllKeys()
{
    for (auto* key : keys)
        key->release();
}

void KeyOverlay::mouseDown (const juce::MouseEvent& e)
{
    currentKey = chooseKey (e.x, e.y);

    if (currentKey >= 0)
        keys.getUnchecked (currentKey)->press ((float) e.y);
}

void KeyOverlay::mouseDrag (const juce::MouseEvent& e)
{
    const int chosen = chooseKey (e.x, e.y);

    if (chosen < 0 || chosen == currentKey)
        return;

    if (currentKey < 0)
    {
        currentKey = chosen;
        keys.getUnchecked (chosen)->press ((float) e.y);
        return;
    }

    // Leaving a key: let it go now, play the next one on the following drag event.
    keys.getUnchecked (currentKey)->release();
    currentKey = -1;
}

void KeyOverlay::mouseUp (const juce::MouseEvent&)
{
    releaseAllKeys();
}
