// The look-and-feel: the plug-in's face resolves to the embedded font, bold included.
#include "widgets/VelkorLookAndFeel.h"

#include "widgets/Fonts.h"

#include <gtest/gtest.h>

TEST (VelkorLookAndFeel, ArialIsServedFromTheEmbeddedLiberationSans)
{
    // The shared look-and-feel is kept alive for the whole test, since the font checks below
    // expect its embedded face to be in use.
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;

    const auto regular = Fonts::sans (20.0f);
    const auto bold = Fonts::sans (20.0f, juce::Font::bold);
    // This font is asked for by the platform's default sans-serif name rather than through Fonts,
    // so that an ordinary font request is also checked.
    const juce::Font defaultSans (juce::Font::getDefaultSansSerifFontName(), 20.0f, juce::Font::plain);

    EXPECT_EQ (regular.getTypefacePtr()->getName(), "Liberation Sans");
    EXPECT_EQ (regular.getTypefacePtr()->getStyle(), "Regular");
    EXPECT_EQ (bold.getTypefacePtr()->getName(), "Liberation Sans");
    EXPECT_EQ (bold.getTypefacePtr()->getStyle(), "Bold");
    EXPECT_EQ (defaultSans.getTypefacePtr()->getName(), "Liberation Sans");

    const juce::String sample ("Hello Arial");
    // The tolerance of 0.5 accepts widths from 80.1 to 81.1.
    EXPECT_NEAR (regular.getStringWidthFloat (sample), 80.6f, 0.5f);   // Arial's metrics
    // Bold must be more than 3 pixels wider, which a regular face reported as bold would not be.
    EXPECT_GT (bold.getStringWidthFloat (sample), regular.getStringWidthFloat (sample) + 3.0f);
}

TEST (VelkorLookAndFeel, IsTheDefaultWhileAliveAndPutsBackThePreviousOne)
{
    juce::LookAndFeel_V4 hostDefault;
    // A known host default is installed first, so the test can tell that exactly this object comes
    // back.
    juce::LookAndFeel::setDefaultLookAndFeel (&hostDefault);

    {
        juce::SharedResourcePointer<VelkorLookAndFeel> first;
        juce::SharedResourcePointer<VelkorLookAndFeel> second;   // the same object
        EXPECT_EQ (&*first, &*second);
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &*first);
    }

    // Once both pointers are out of scope, the shared object is gone and the earlier default is
    // back.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &hostDefault);
    // hostDefault is a local that dies at the end of the test, so the default is cleared and later
    // tests are not left with a dangling pointer.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
