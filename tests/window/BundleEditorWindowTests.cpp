// Each built bundle's editor, opened by a host in a real window, pictured from the X server.
#include <gtest/gtest.h>

#include "host/BundleLoader.h"
#include "support/MessagePump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
/** What the X server shows of a window and the windows inside it (the plug-in's own). */
juce::Image grabWindow (juce::Component& window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const auto handle = (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
    const int width = window.getWidth(), height = window.getHeight();
    juce::Image result;

    if (auto* grabbed = XGetImage (display, handle, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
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

/** Whether the area holds light lettering: a section title on the dark panel. */
bool hasTitleInk (const juce::Image& image, juce::Rectangle<int> area)
{
    int light = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.75f)
                ++light;

    return light > 10;
}

struct BundleCase
{
    const char* name;
    const char* path;
};

void PrintTo (const BundleCase& c, std::ostream* os)    { *os << c.name; }

class BundleEditorWindow : public testing::TestWithParam<BundleCase> {};
} // namespace

TEST_P (BundleEditorWindow, OpensTheFullEditorInAHostsWindow)
{
    BundleLoader loader;
    loader.load (GetParam().path);
    auto plugin = loader.instantiate();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1191) << "the screen is wide enough for the full size";
    EXPECT_EQ (editor->getHeight(), 700);

    editor->setTopLeftPosition (10, 10);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The plug-in paints from its own repaint timer, through the host's run loop: until the
    // panel's titles show.
    const juce::Rectangle<int> titles[] = {
        { 40, 29, 110, 14 },    // OSCILLATORS
        { 40, 192, 130, 14 },   // LOW PASS FILTER
        { 40, 355, 50, 14 },    // AMP
        { 614, 192, 110, 14 },  // MODULATORS
        { 825, 192, 90, 14 },   // CONTROLS
        { 614, 518, 50, 14 },   // LFO
    };

    juce::Image shot;
    const bool titlesShown = BundleLoader::waitForTheBundle ([&]
    {
        shot = grabWindow (*editor);

        if (! shot.isValid())
            return false;

        for (const auto& area : titles)
            if (! hasTitleInk (shot, area))
                return false;

        return true;
    });

    ASSERT_TRUE (shot.isValid());

    const juce::File file (juce::String (VELKOR_TEST_ARTIFACTS) + "/bundle-editor-" + GetParam().name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (shot, out);

    EXPECT_TRUE (titlesShown) << "section titles missing; see " << file.getFullPathName();

    // The application bar's orange along the top.
    const auto bar = shot.getPixelAt (600, 20);
    EXPECT_GT (bar.getRed(), 200);
    EXPECT_GT (bar.getGreen(), 140);
    EXPECT_LT (bar.getBlue(), 60);

    editor->setVisible (false);
    editor->removeFromDesktop();
    plugin->editorBeingDeleted (editor.get());
    editor.reset();
    MessagePump::dispatchPending();
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleEditorWindow,
                          testing::Values (BundleCase { "instrument", VELKOR_INSTRUMENT_VST3 },
                                           BundleCase { "controller", VELKOR_CONTROLLER_VST3 }),
                          [] (const auto& bundle) { return std::string (bundle.param.name); });
