// Giving the keyboard focus back after a menu or dialog.
#include "widgets/FocusReturn.h"

FocusReturn::FocusReturn()
    : FocusReturn (juce::Component::getCurrentlyFocusedComponent())
{
}

FocusReturn::FocusReturn (juce::Component* componentToNote)
    : component (componentToNote)
{
}

void FocusReturn::restore() const
{
    auto* c = component.getComponent();

    if (c == nullptr || ! c->isShowing())
        return;

    // The component may still count as focused inside its window while the window itself
    // lost the system's focus: then only the window needs it back.
    if (auto* peer = c->getPeer(); peer != nullptr && ! peer->isFocused())
        peer->grabFocus();

    if (! c->hasKeyboardFocus (false))
        c->grabKeyboardFocus();
}

void FocusReturn::giveTo (juce::Component& c)
{
    if (! c.isShowing())
        return;

    auto* peer = c.getPeer();

    if (peer != nullptr && ! peer->isFocused())
        peer->grabFocus();

    c.grabKeyboardFocus();

    if (peer == nullptr || ! c.hasKeyboardFocus (false))
        return;

    // The window hands the focus, when its notice of having it arrives, to the component
    // that had it when the window last lost it: it is told of a loss while the component
    // has the focus, so that it remembers this one, and the component takes it again.
    peer->handleFocusLoss();
    c.grabKeyboardFocus();
}
