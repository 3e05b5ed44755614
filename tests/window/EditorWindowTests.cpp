// Opens the editor as a real window and keeps a picture of what it shows.
#include <gtest/gtest.h>

#include "core/adapter/VelkorAudioProcessor.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"


TEST (EditorWindow, OpensOnTheDesktopAndRendersItsContent)
{
    VelkorAudioProcessor processor;

    // The editor is opened and closed twice from one processor, so a second editor must open after
    // the first was handed back and destroyed.
    for (int opening = 0; opening < 2; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        // Runs pending messages so the window's peer and layout settle before the checks.
        MessagePump::dispatchPending();

        EXPECT_TRUE (editor->isOnDesktop());
        EXPECT_GE (editor->getWidth(), 452);

        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_EQ (snapshot.getWidth(), editor->getWidth());

        // Only the first opening writes the picture.
        if (opening == 0)
            WidgetTest::writeArtifact (snapshot, "editor-window.png");

        // The processor is told before the editor is destroyed, so it no longer holds it as its
        // active editor.
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        MessagePump::dispatchPending();
    }
}
