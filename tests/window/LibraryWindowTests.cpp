// Opens the library window on the X server and keeps a picture of its LIBRARY page.
#include <gtest/gtest.h>

#include "core/adapter/VelkorAudioProcessor.h"
#include "support/InProcessMidiBackend.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Win.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"

namespace
{
    struct TempSettings
    {
        TempSettings()  { folder.createDirectory(); }
        ~TempSettings() { folder.getParentDirectory().deleteRecursively(); }

        const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                      .getChildFile ("velkor-libwin-" + juce::Uuid().toString())
                                      .getChildFile ("VelkorSettings");
    };

    void writePicture (const juce::Image& image, const char* name)
    {
        juce::File file (juce::String (VELKOR_TEST_ARTIFACTS) + "/" + name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

TEST (LibraryWindowOnScreen, OpensCentredInFrontAndShowsTheLibrary)
{
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    TempSettings settings;

    // A default library of a few programs, as a user would have.
    {
        juce::MemoryBlock records;

        for (auto name : { "Warm Pad", "Fat Bass", "Sync Lead", "Glass Bells" })
        {
            juce::uint8 image[256] = {};
            ProgramImage::writeName (image, sizeof (image), name);
            image[ProgramImage::categoryIndex] = (juce::uint8) (juce::String (name).hashCode() & 15);
            records.append (image, sizeof (image));
        }

        const auto bytes = QevFile::makeLibraryFileBytes (records);
        ASSERT_TRUE (settings.folder.getChildFile ("mdskLib.m_l").replaceWithData (bytes.getData(), bytes.getSize()));
    }

    VelkorAudioProcessor processor (MidiCntrStateOptions { settings.folder, std::make_shared<InProcessMidiBackend>() });

    for (int request = 0; request < 2; ++request)
    {
        auto window = std::make_unique<Lib_Manager_Win> (processor, LibraryWindowParts());
        window->showWindow();
        MessagePump::dispatchPending();

        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isShowing());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_EQ (window->getWidth(), 1000);
        EXPECT_EQ (window->getHeight(), 620);

        const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
        ASSERT_NE (screen, nullptr);
        EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen->userArea.getCentreX(), 2);
        EXPECT_NEAR (window->getScreenBounds().getCentreY(), screen->userArea.getCentreY(), 2);

        auto& content = *window->getContent();
        content.showLibrary();
        MessagePump::dispatchPending();
        ASSERT_NE (content.getLibraryPage(), nullptr);
        EXPECT_EQ (content.getLibraryPage()->getList().getNumRecords(), 4);

        if (request == 0)
        {
            content.getLibraryPage()->categorySelected (CatContainer::listAllIndex);
            writePicture (window->createComponentSnapshot (window->getLocalBounds()), "library-window.png");
        }

        window->hideWindow();
        MessagePump::dispatchPending();
        EXPECT_FALSE (window->isShowing());

        window.reset();
        MessagePump::dispatchPending();
    }
}
