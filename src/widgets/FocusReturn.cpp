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
