// The editor window keeps its proportions at every size it can take, so the keyboard
// drawer's handle and every section stay on screen.
#include "engine/StateTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "core/adapter/VelkorAudioProcessor.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "panels/EditorControlTable.h"
#include "panels/EditorPanel.h"
#include "panels/KeyBrd.h"
#include "widgets/Palette.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/GlyphRecorder.h"
#include "window/ScreenGrab.h"

namespace
{
    class EditorProportions : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            processor = std::make_unique<VelkorAudioProcessor> (options());
            processor->setAboutShown (true);    // no About panel over the pictures
            editor.reset (dynamic_cast<VelkorAudioProcessorEditor*> (processor->createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);

            editor->setTopLeftPosition (10, 10);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            MessagePump::dispatchPending();
        }

        void TearDown() override
        {
            processor->editorBeingDeleted (editor.get());
            editor.reset();
            MessagePump::dispatchPending();
        }

        /** The sections, the closed drawer and its handle all lie inside the window, the
            handle along its bottom edge with no keys showing beneath it.
        */
        void expectEverythingOnScreen()
        {
            auto& main = *editor->getMainComp();
            const auto window = editor->getLocalBounds();
            const auto content = main.getBounds();
            SCOPED_TRACE ("window " + window.toString() + ", content " + content.toString());

            EXPECT_TRUE (window.contains (content));
            EXPECT_NEAR ((double) content.getWidth() / EditorSize::aspectRatio, (double) content.getHeight(), 1.0);

            const auto s = (float) content.getWidth() / (float) EditorSize::unscaledWidth;
            const auto& drawer = *main.getKeyboardDrawer();
            const juce::Rectangle<int> handle (drawer.getX(), drawer.getY(), drawer.getWidth(),
                                               (int) ((float) KeyBrd::handleHeight * s));

            EXPECT_GT (handle.getHeight(), 0);
            EXPECT_TRUE (content.withZeroOrigin().contains (handle)) << "handle " << handle.toString();

            EXPECT_EQ (handle.getBottom(), content.getHeight()) << "keys show under the closed handle";

            // Every section of the editor ends above the drawer, its outline included.
            const auto& panel = *main.getEditorPanel();
            EXPECT_TRUE (panel.isVisible());

            for (const auto& frame : kEditorSections)
                EXPECT_LE ((float) panel.getY() + (float) (frame.y + frame.height) * panel.getScale() + 0.5f * panel.getScale(),
                           (float) drawer.getY())
                    << frame.title << " runs under the drawer";
        }

        std::unique_ptr<VelkorAudioProcessor> processor;
        std::unique_ptr<VelkorAudioProcessorEditor> editor;
    };

    struct Request
    {
        int width, height;
        const char* picture;
    };

    // The two sizes seen in a host, beyond both limits, and back to the full size.
    const Request requests[] = {
        { 1107, 568, "editor-request-1107x568.png" }, { 705, 424, "editor-request-705x424.png" },
        { 300, 100, "editor-smallest.png" }, { 2000, 1200, nullptr }, { 1191, 700, nullptr },
    };
}

TEST_F (EditorProportions, TheCornerAndTheHostsRequestsKeepTheProportionsWithinTheLimits)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    for (const auto& request : requests)
    {
        SCOPED_TRACE (juce::String (request.width) + " x " + juce::String (request.height));

        // A drag of the corner, or a host that asks the window for its size first.
        constrainer->setBoundsForComponent (editor.get(), editor->getBounds().withSize (request.width, request.height),
                                            false, false, true, true);
        MessagePump::dispatchPending();

        const auto w = editor->getWidth(), h = editor->getHeight();
        EXPECT_NEAR ((double) w / EditorSize::aspectRatio, (double) h, 1.0);
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (w - EditorSize::minWidth, EditorSize::maxWidth - EditorSize::minWidth));
        EXPECT_TRUE (juce::isPositiveAndNotGreaterThan (h - EditorSize::minHeight, EditorSize::maxHeight - EditorSize::minHeight));
        EXPECT_EQ (editor->getMainComp()->getBounds(), editor->getLocalBounds());
        expectEverythingOnScreen();

        if (request.picture != nullptr)
            WidgetTest::writeArtifact (editor->createComponentSnapshot (editor->getLocalBounds()), request.picture);
    }

    // The next window opens at the size the last one had.
    const auto last = editor->getBounds().getWidth();
    processor->editorBeingDeleted (editor.get());
    editor.reset (dynamic_cast<VelkorAudioProcessorEditor*> (processor->createEditorIfNeeded()));
    EXPECT_EQ (editor->getWidth(), last);
}

TEST_F (EditorProportions, AHostThatForcesAnotherSizeGetsTheWholeEditorInsideIt)
{
    for (const auto& request : requests)
    {
        SCOPED_TRACE (juce::String (request.width) + " x " + juce::String (request.height));

        editor->setSize (request.width, request.height);
        MessagePump::dispatchPending();

        const auto content = editor->getMainComp()->getBounds();
        EXPECT_EQ (content.getPosition(), juce::Point<int>());
        EXPECT_TRUE (content.getWidth() == request.width || content.getHeight() == request.height)
            << "the content is as large as the window allows: " << content.toString();
        expectEverythingOnScreen();

        if (request.width == 1107)
            WidgetTest::writeArtifact (editor->createComponentSnapshot (editor->getLocalBounds()), "editor-forced-1107x568.png");
    }
}

TEST_F (EditorProportions, TheWoodenSidesShowFromHalfSizeOnAlsoWhereTheSectionsAreDrawnSmaller)
{
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // Widths around half size (595.5), the size seen without them, one where the sections are
    // not reduced, and the full size.
    for (const int width : { 452, 594, 597, 600, 620, 780, 1191 })
    {
        SCOPED_TRACE (width);
        constrainer->setBoundsForComponent (editor.get(), editor->getBounds().withSize (width, width * 700 / 1191),
                                            false, false, true, true);
        MessagePump::dispatchPending();

        const auto& main = *editor->getMainComp();
        const auto& panel = *main.getEditorPanel();
        const auto windowScale = (float) main.getWidth() / (float) EditorSize::unscaledWidth;
        const bool expected = windowScale >= 0.5f;

        // What the window shows at the panel's left and right edges, half-way down the sections.
        const auto picture = editor->createComponentSnapshot (editor->getLocalBounds());
        const int y = panel.getY() + (int) ((float) editorSectionsBottom() * panel.getScale() / 2.0f);

        for (const int x : { 2, main.getWidth() - 3 })
            EXPECT_EQ (WidgetTest::channelDistance (picture.getPixelAt (x, y), Palette::panelAmber) > 40, expected)
                << "at x " << x << " (panel scale " << panel.getScale() << ")";

        if (main.getWidth() == 600)
            WidgetTest::writeArtifact (picture, "editor-600x353-wood-sides.png");
    }
}

TEST_F (EditorProportions, NoKeyTopsShowUnderTheClosedDrawersHandleAtAnyWidth)
{
    // The screen's last row of the window is the handle's last row, at widths whose scaled
    // sizes round every way: no row of the keys beneath the handle shows.
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    for (const int asked : { 452, 600, 781, 1012, 1107, 1190, 1191, 1300, 1429 })
    {
        SCOPED_TRACE (asked);
        constrainer->setBoundsForComponent (editor.get(),
                                            editor->getBounds().withSize (asked, juce::roundToInt (asked / EditorSize::aspectRatio)),
                                            false, false, true, true);
        MessagePump::dispatchPending();
        ScreenGrab::paintNow (*editor);

        // The constrainer keeps the proportions, and may move the width by a pixel to do so.
        const int width = editor->getWidth(), height = editor->getHeight();
        const auto& main = *editor->getMainComp();
        auto& drawer = *main.getKeyboardDrawer();
        ASSERT_EQ (main.getBounds(), juce::Rectangle<int> (0, 0, width, height));
        ASSERT_TRUE (drawer.isClosed());

        const int handleHeight = (int) ((float) KeyBrd::handleHeight * drawer.getScale());
        const auto screen = ScreenGrab::grabWindow (*editor);
        ASSERT_EQ (screen.getBounds(), main.getBounds());

        // Left of the resize corner, which lies over the bottom right.
        const juce::Rectangle<int> row (0, 0, width - 20, 1);
        const auto lastRow = screen.getClippedImage (row.withY (height - 1));
        const auto handlesLastRow = drawer.createComponentSnapshot (row.withY (handleHeight - 1));
        EXPECT_EQ (ScreenGrab::countDifferences (lastRow, handlesLastRow, row, 8), 0)
            << "the window ends " << height - drawer.getY() - handleHeight << " rows below the handle";

        if (asked == 1012)
        {
            WidgetTest::writeArtifact (screen, "editor-1012x595-closed-drawer.png");
            WidgetTest::writeArtifact (screen.getClippedImage ({ 0, height - 40, 400, 40 })
                                           .rescaled (1600, 160, juce::Graphics::lowResamplingQuality),
                                       "editor-1012x595-handle-bottom-4x.png");
        }
    }
}
