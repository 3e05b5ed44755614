// Grabbing windows and moving the keyboard focus through the test's own X connection.
#include "window/ScreenGrab.h"

#include "support/MessagePump.h"
#include "window/PeerConnection.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace ScreenGrab
{
juce::Image grabWindow (juce::Component& window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    // From the screen, so that whatever lies over the window (a menu) shows as it does to
    // a person.
    const auto area = window.getScreenBounds().getIntersection ({ 0, 0, DisplayWidth (display, DefaultScreen (display)),
                                                                  DisplayHeight (display, DefaultScreen (display)) });
    const int width = area.getWidth(), height = area.getHeight();
    juce::Image result;

    if (area.isEmpty())
    {
        XCloseDisplay (display);
        return {};
    }

    if (auto* grabbed = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                   (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
    {
        result = juce::Image (juce::Image::RGB, width, height, true);
        juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const auto p = XGetPixel (grabbed, x, y);
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                           (juce::uint8) (p & 0xff)));
            }
        }

        XDestroyImage (grabbed);
    }

    XCloseDisplay (display);
    return result;
}

void settle (juce::Component&)
{
    PeerConnection::roundTrip();
}

void paintWaiting (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr || ! PeerConnection::roundTrip())
        return;

    // After the round trip the server has reported every copy the window sent before.
    if (! PeerConnection::takeFinishedCopies (*peer))
        ADD_FAILURE() << PeerConnection::copiesOutstanding (*peer) << " copies of the window not reported after a round trip";

    peer->performAnyPendingRepaintsNow();
    PeerConnection::roundTrip();
}

void paintNow (juce::Component& window)
{
    // Until a round trip finds nothing more: reading an event (an enlarged window) or
    // delivering a message may ask the server for more, whose events come back in turn. A
    // window that keeps changing (a blinking caret) is quiet between two changes; the limit
    // only ends a loop that never would.
    MessagePump::dispatchPending();

    for (int pass = 0; pass < 1000 && PeerConnection::roundTrip() && PeerConnection::eventsWaiting() > 0; ++pass)
    {
        PeerConnection::readEvents();
        MessagePump::dispatchPending();
    }

    paintWaiting (window);
}

void focusElsewhere()
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XSetInputFocus (display, None, RevertToNone, CurrentTime);
        XSync (display, False);
        XCloseDisplay (display);
    }
}

void wake (juce::Component&)
{
    // Everything the server had for the plug-in when it answered is in the connection then,
    // also what the test's own connection caused before (it waits for its own answers).
    if (PeerConnection::roundTrip())
        PeerConnection::readEvents();
}

void typeText (juce::Component& window, const juce::String& text)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto target = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    settle (window);

    for (auto c : text)
    {
        const auto keycode = XKeysymToKeycode (display, c == ' ' ? (KeySym) XK_space : (KeySym) c);

        for (const int type : { KeyPress, KeyRelease })
        {
            XEvent event {};
            event.xkey.type = type;
            event.xkey.display = display;
            event.xkey.window = target;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.subwindow = None;
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = keycode;
            event.xkey.state = 0;

            XSendEvent (display, target, False, NoEventMask, &event);
        }
    }

    XSync (display, False);
    XCloseDisplay (display);
    wake (window);
}

namespace
{
    bool differ (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) > tolerance
            || std::abs ((int) a.getGreen() - (int) b.getGreen()) > tolerance
            || std::abs ((int) a.getBlue() - (int) b.getBlue()) > tolerance;
    }
}

int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    int count = 0;
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (differ (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                ++count;

    return count;
}

juce::Rectangle<int> differenceBounds (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    juce::Rectangle<int> bounds;
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (differ (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}
} // namespace ScreenGrab
