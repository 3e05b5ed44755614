// JUCE's side of the X connection: round trips, its waiting events and its shared-memory copies.
//
// JUCE's own modules reach its X window system this way (the definition below before the
// module's header); this file compiles without the precompiled header, which has the module
// without it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "window/PeerConnection.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace PeerConnection
{
namespace
{
    ::Display* display()
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        return system != nullptr ? system->getDisplay() : nullptr;
    }

    ::Window windowOf (juce::ComponentPeer& peer)
    {
        return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    }
}

bool roundTrip()
{
    auto* d = display();

    if (d == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync (d, False);
    return true;
}

void readEvents()
{
    if (auto* d = display())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (juce::X11Symbols::getInstance()->xConnectionNumber (d));
}

int eventsWaiting()
{
    auto* d = display();

    if (d == nullptr)
        return 0;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (d, QueuedAlready);
}

bool takeFinishedCopies (juce::ComponentPeer& peer)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    if (system == nullptr)
        return true;

    system->processPendingPaintsForWindow (windowOf (peer));
    return system->getNumPaintsPendingForWindow (windowOf (peer)) == 0;
}

int copiesOutstanding (juce::ComponentPeer& peer)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getNumPaintsPendingForWindow (windowOf (peer)) : 0;
}
} // namespace PeerConnection
