// The caption-button strip: hover, the close command and painting.
#include "widgets/WinMovCan.h"

#include "resources/EmbeddedImages.h"

WinMovCan::WinMovCan()
    : buttons (EmbeddedImages::get ("WindowButtons")),
      buttonsHover (EmbeddedImages::get ("WindowButtonsHover"))
{
    setSize (defaultWidth, defaultHeight);
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::addListener (winToolListener* listener)
{
    const juce::ScopedLock lock (listenerLock);

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void WinMovCan::removeListener (winToolListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    listeners.removeAllInstancesOf (listener);
}

void WinMovCan::sendCommand (int command)
{
    // A listener may delete the window, and this strip with its lock, from its callback, so
    // the lock is only held to read the list, never across a call.
    const juce::Component::SafePointer<WinMovCan> alive (this);

    const auto toCall = [this]
    {
        const juce::ScopedLock lock (listenerLock);
        return listeners;
    }();

    for (int i = toCall.size(); --i >= 0;)
    {
        auto* listener = toCall.getUnchecked (i);

        {
            const juce::ScopedLock lock (listenerLock);

            if (! listeners.contains (listener))     // removed by an earlier listener
                continue;
        }

        listener->winToolCommand (this, command);

        if (alive == nullptr)
            return;
    }
}

void WinMovCan::mouseMove (const juce::MouseEvent&)
{
    if (hovering)
        return;

    hovering = true;
    repaint();
}

void WinMovCan::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void WinMovCan::mouseUp (const juce::MouseEvent&)
{
    sendCommand (WinToolCommand::close);
}

void WinMovCan::paint (juce::Graphics& g)
{
    // Opaque black, so that the pictures are drawn with their own alpha only.
    g.setColour (juce::Colour (0xff000000));
    g.drawImage (buttons, 0, buttonTop, buttonWidth, buttonHeight, 0, 0, buttonWidth, buttonHeight);

    if (hovering)
        g.drawImage (buttonsHover, 0, buttonTop, buttonWidth, buttonHeight, 0, 0, buttonWidth, buttonHeight);
}
