// Grabbing windows and moving the keyboard focus through the test's own X connection.
#include "window/ScreenGrab.h"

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

void settle (juce::Component& window)
{
    // Asking whether the window has the focus waits for the server's answer, which comes
    // only after everything the plug-in sent before it.
    if (auto* peer = window.getPeer())
        (void) peer->isFocused();
}

void paintNow (juce::Component& window)
{
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();

    settle (window);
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

void wake (juce::Component& window)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
        event.xclient.message_type = XInternAtom (display, "VELKOR_TEST_WAKE", False);
        event.xclient.format = 32;

        XSendEvent (display, event.xclient.window, False, NoEventMask, &event);
        XSync (display, False);
        XCloseDisplay (display);
    }
}

void typeText (juce::Component& window, const juce::String& text)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    const auto target = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();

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
