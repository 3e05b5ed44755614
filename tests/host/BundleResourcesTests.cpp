// What each built bundle carries besides its binary: the help pages that the editor opens.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (BundleResources, TheHostSettingsPageLiesBesideTheBinaryInEveryBundle)
{
    for (const char* path : { VELKOR_INSTRUMENT_VST3, VELKOR_CONTROLLER_VST3 })
    {
        SCOPED_TRACE (path);
        const juce::File bundle (path);

        // The editor looks for it from its own binary: <binary's folder>/../Resources.
        const auto binaries = bundle.getChildFile ("Contents").findChildFiles (juce::File::findFiles, true, "*.so");
        ASSERT_EQ (binaries.size(), 1);

        const auto page = binaries[0].getParentDirectory().getParentDirectory()
                              .getChildFile ("Resources").getChildFile ("HostSettings.html");
        ASSERT_TRUE (page.existsAsFile());

        const auto text = page.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<!DOCTYPE html>"));
        EXPECT_TRUE (text.contains ("Host settings"));
        EXPECT_FALSE (text.containsIgnoreCase ("http"));      // nothing but the page itself
    }
}
