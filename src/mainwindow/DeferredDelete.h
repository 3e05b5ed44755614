// Taking a child component away at once and deleting it once the message thread is free again.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** Children that were taken away and wait to be deleted.

    For a panel or dialog whose own button (or the panel itself) may be what is calling:
    removeAndDeleteLater() hides it and takes it off its parent at once, and it is deleted
    from the message loop a moment later, never inside its own callback. Whatever still
    waits when this object goes (the editor closes first) is deleted then, with its owner:
    a panel's destructor may still use the controller state, which outlives the editor but
    not the processor, so nothing is left for the message loop to delete after that.
    Message thread only.
*/
class DeferredDelete : private juce::AsyncUpdater
{
public:
    DeferredDelete() = default;
    ~DeferredDelete() override     { cancelPendingUpdate(); }

    /** Nothing when the child is null; the pointer is null afterwards. */
    template <typename ComponentType>
    void removeAndDeleteLater (juce::Component& parent, std::unique_ptr<ComponentType>& child)
    {
        if (child == nullptr)
            return;

        child->setVisible (false);
        parent.removeChildComponent (child.get());

        doomed.emplace_back (child.release());
        triggerAsyncUpdate();
    }

    /** Deletes what waits now (the owner's destructor, or a test). */
    void deleteWaiting()
    {
        // A destructor may take another child away: it waits for the next turn.
        auto now = std::move (doomed);
        doomed.clear();
        now.clear();
    }

private:
    void handleAsyncUpdate() override   { deleteWaiting(); }

    std::vector<std::unique_ptr<juce::Component>> doomed;

    JUCE_DECLARE_NON_COPYABLE (DeferredDelete)
};
