// Taking a child component away at once and deleting it once the message thread is free again.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Hides the child, takes it off its parent and deletes it from the message loop a moment
    later. For a panel or dialog whose own button (or the panel itself) may be what is
    calling: it is out of sight at once, but it is not deleted inside its own callback.
    Nothing when the child is null; the pointer is null afterwards.
*/
template <typename ComponentType>
void removeAndDeleteLater (juce::Component& parent, std::unique_ptr<ComponentType>& child)
{
    if (child == nullptr)
        return;

    child->setVisible (false);
    parent.removeChildComponent (child.get());

    std::shared_ptr<ComponentType> doomed (child.release());
    juce::MessageManager::callAsync ([doomed] {});
}
