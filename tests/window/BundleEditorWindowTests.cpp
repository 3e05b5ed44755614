// Each built bundle's editor, opened by a host in a real window, pictured from the X server.
#include <gtest/gtest.h>

#include "core/adapter/EditorSize.h"
#include "host/BundleLoader.h"
#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/ScreenGrab.h"

namespace
{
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
    EXPECT_EQ (editor->getWidth(), EditorSize::unscaledWidth) << "the screen is wide enough for the full size";
    EXPECT_EQ (editor->getHeight(), 700);

    editor->setTopLeftPosition (10, 10);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The host's window asks the plug-in's view what size it may take (checkSizeConstraint)
    // and takes that one: the editor's proportions, within its limits.
    struct Request { int width, height; };

    juce::Image shot;

    for (const auto& request : { Request { 1107, 568 }, Request { 705, 424 }, Request { 300, 100 }, Request { 2000, 1200 } })
    {
        SCOPED_TRACE (juce::String (request.width) + " x " + juce::String (request.height));
        editor->setSize (request.width, request.height);
        MessagePump::dispatchPending();

        const auto w = editor->getWidth(), h = editor->getHeight();
        EXPECT_NEAR ((double) w / EditorSize::aspectRatio, (double) h, 1.0) << w << " x " << h;
        EXPECT_GE (w, 452);
        EXPECT_LE (w, 1429);

        if (request.width == 1107)
        {
            // Painted down to the drawer's handle along the window's bottom edge.
            BundleLoader::waitForTheBundle ([&]
            {
                shot = ScreenGrab::grabWindow (*editor);
                return shot.isValid() && shot.getPixelAt (w / 2, h - 3).getPerceivedBrightness() > 0.15f;
            });

            WidgetTest::writeArtifact (shot, "bundle-editor-" + juce::String (GetParam().name) + "-request-1107x568.png");
        }
    }

    editor->setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
    MessagePump::dispatchPending();
    ASSERT_EQ (editor->getWidth(), EditorSize::unscaledWidth);
    ASSERT_EQ (editor->getHeight(), 700);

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

    const bool titlesShown = BundleLoader::waitForTheBundle ([&]
    {
        shot = ScreenGrab::grabWindow (*editor);

        if (! shot.isValid())
            return false;

        for (const auto& area : titles)
            if (! hasTitleInk (shot, area))
                return false;

        return true;
    });

    ASSERT_TRUE (shot.isValid());

    const auto file = WidgetTest::writeArtifact (shot, "bundle-editor-" + juce::String (GetParam().name) + ".png");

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
