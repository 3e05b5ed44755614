// Repainting under a closed menu or dialog, and giving the keyboard focus back.
#include "widgets/ModalClosing.h"

// The FocusReturn member notes the keyboard focus as this is made, and modalBefore holds whatever
// was already modal, so that opened() can tell a newly opened window from one that was up before.
ModalClosing::ModalClosing()
    : modalBefore (juce::Component::getCurrentlyModalComponent())
{
}

void ModalClosing::opened()
{
    auto* modal = juce::Component::getCurrentlyModalComponent();

    // With no new modal component (a native chooser of another process), window stays null and
    // area stays empty: closed() then repaints nothing, as repaintUnder returns on an empty area,
    // and only gives the focus back.
    if (modal == nullptr || modal == modalBefore.getComponent())
        return;

    window = modal;
    area = modal->getScreenBounds();
}

void ModalClosing::closed() const
{
    auto shownArea = area;

    if (auto* w = window.getComponent())
    {
        // A dialog may have been moved since it opened.
        if (w->isShowing())
            shownArea = w->getScreenBounds();

        w->setVisible (false);
    }

    repaintUnder (shownArea);
    focus.restore();
}

void ModalClosing::repaintUnder (juce::Rectangle<int> screenArea)
{
    if (screenArea.isEmpty())
        return;

    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* w = desktop.getComponent (i);

        if (w == nullptr || ! w->isShowing())
            continue;

        // The screen area is turned into each desktop window's own coordinates and clipped to its
        // bounds, so a window it never overlapped is skipped.
        const auto local = w->getLocalArea (nullptr, screenArea).getIntersection (w->getLocalBounds());

        if (local.isEmpty())
            continue;

        w->repaint (local);

        // Paints at once instead of waiting for the next event to arrive.
        if (auto* peer = w->getPeer())
            peer->performAnyPendingRepaintsNow();
    }
}
