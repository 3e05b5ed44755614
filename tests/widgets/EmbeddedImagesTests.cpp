// The embedded pictures: every one there, at its size.
#include "resources/EmbeddedImages.h"
#include "widgets/QevResor.h"

#include <VelkorImages.h>

#include <gtest/gtest.h>

#include <map>

namespace
{
    // The pixel size a picture is expected to decode at.
    struct Picture { int width, height; };

    // Every picture the widgets and panels draw, at the size they draw it from.
    const std::map<juce::String, Picture> pictures
    {
        { "ListBoxBackground", { 200, 18 } },   { "ListBoxEndCap", { 14, 18 } },
        { "ListBoxField", { 113, 17 } },        { "SwitchStrip", { 74, 20 } },
        { "KnobFilmStrip", { 2939, 48 } },      { "KnobShadow", { 48, 48 } },
        { "OctaveStrip", { 269, 18 } },         { "VelocityValueBox", { 27, 13 } },
        { "WheelFilmStrip", { 1888, 200 } },    { "EnvelopeBackground", { 218, 73 } },
        { "GlassOverlay", { 210, 66 } },        { "LcdBackground", { 164, 43 } },
        { "ListBackground", { 246, 360 } },     { "ScrollThumb", { 25, 43 } },
        { "LibButBody", { 200, 48 } },          { "LibButEnd", { 10, 48 } },
        { "CategoryButtonFace", { 100, 18 } },  { "CheckButOn", { 20, 11 } },
        { "CheckButOff", { 20, 11 } },          { "CheckButPressed", { 20, 11 } },
        { "LedStrip", { 28, 9 } },              { "RateSliderBackground", { 200, 18 } },
        { "RateSliderPressed", { 200, 18 } },   { "WhiteKeyUp", { 25, 152 } },
        { "WhiteKeyDown", { 25, 152 } },        { "BlackKeyUp", { 16, 100 } },
        { "BlackKeyDown", { 16, 100 } },        { "SynthLogo", { 326, 180 } },
        { "SynthMakerWordmark", { 179, 52 } },  { "WoodSideLeft", { 33, 682 } },
        { "WoodSideRight", { 33, 682 } },       { "SequencerBackground", { 458, 155 } },
        { "KeyboardHandleBar", { 100, 20 } },   { "WheelWell", { 81, 206 } },
        { "AboutBackground", { 460, 260 } },    { "MakerLogo", { 389, 162 } },
        { "SynthPhoto", { 160, 93 } },          { "WindowButtons", { 53, 17 } },
        { "WindowButtonsHover", { 53, 17 } },   { "GlobalValueBox", { 200, 18 } },
        { "GlobalSwitchStrip", { 71, 22 } },    { "CloseCross", { 30, 30 } },
    };

    // True when every pixel in column x is fully transparent; x must lie inside the image. An
    // image with no rows counts as clear.
    bool columnIsClear (const juce::Image& image, int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;

        return true;
    }
}

TEST (EmbeddedImages, EveryPictureDecodesAtItsSize)
{
    // SCOPED_TRACE puts the picture's name on any failure inside the loop.
    for (const auto& [name, size] : pictures)
    {
        SCOPED_TRACE (name);
        const auto image = EmbeddedImages::get (name.toRawUTF8());
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), size.width);
        EXPECT_EQ (image.getHeight(), size.height);
    }
}

TEST (EmbeddedImages, NoPictureIsEmbeddedThatNothingDraws)
{
    // Together with the test above, this keeps the map and the embedded _png resources matching
    // both ways; resources without the _png suffix are not checked.
    for (int i = 0; i < VelkorImages::namedResourceListSize; ++i)
    {
        const juce::String resource (VelkorImages::namedResourceList[i]);

        if (resource.endsWith ("_png"))
        {
            // The resource name minus its four-character "_png" suffix must be a key of the map.
            EXPECT_EQ (pictures.count (resource.dropLastCharacters (4)), 1u) << resource;
        }
    }
}

TEST (EmbeddedImages, EveryUserSharesOneDecodedCopy)
{
    // juce::Image equality compares the shared pixel data, so equal here means one decoded copy.
    const auto first = EmbeddedImages::get ("KnobFilmStrip");
    const auto second = EmbeddedImages::get ("KnobFilmStrip");
    EXPECT_EQ (first, second);   // the same pixel data, not an equal copy

    // So do the piano-key holders of two plug-in instances.
    QevResor instanceA, instanceB;
    EXPECT_EQ (instanceA.whiteKeyUp, instanceB.whiteKeyUp);
    EXPECT_EQ (instanceA.blackKeyDown, instanceB.blackKeyDown);
    // The key holders carry the map's sizes: white keys 25 x 152 and black keys 16 x 100.
    EXPECT_EQ (instanceA.whiteKeyDown.getBounds(), juce::Rectangle<int> (0, 0, 25, 152));
    EXPECT_EQ (instanceA.blackKeyUp.getBounds(), juce::Rectangle<int> (0, 0, 16, 100));
}

TEST (EmbeddedImages, PianoKeysShareOneSetOfPicturesWhileAnyHoldsIt)
{
    // Both calls return the same set while either is held.
    auto first = QevResor::getShared();
    auto second = QevResor::getShared();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first, second);

    const std::weak_ptr<const QevResor> watch (first);
    first.reset();
    second.reset();
    // The set is not kept alive once its last holder lets it go.
    EXPECT_TRUE (watch.expired()) << "the set goes with the last key";

    // A call after expiry builds a new set that decodes at the same sizes.
    const auto again = QevResor::getShared();
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->whiteKeyUp.getBounds(), juce::Rectangle<int> (0, 0, 25, 152));
}

TEST (EmbeddedImages, FilmStripFramesLoseNothingAtThePictureEdge)
{
    // Widgets read frame n from x = n * pitch, frameWidth columns wide. Where the last frame
    // reaches past the picture, the frames must not use those columns, and no frame may
    // show a sliver of its neighbour.
    struct Strip { const char* name; int frames, frameWidth, pitch; };
    // For example, WheelFilmStrip: lastX = 34 * 54 = 1836, and 1836 + 55 - 1888 leaves 3 columns
    // missing, so columns 52 to 54 of frames 0 to 33 must be clear. Its pitch of 54 is below its
    // width of 55, so frames share one column. LedStrip is missing 1 column; KnobFilmStrip,
    // SwitchStrip and GlobalSwitchStrip are missing none.
    const Strip strips[] = { { "KnobFilmStrip", 60, 47, 49 }, { "WheelFilmStrip", 35, 55, 54 },
                             { "SwitchStrip", 2, 37, 36 },    { "LedStrip", 2, 14, 15 },
                             { "GlobalSwitchStrip", 2, 35, 36 } };

    for (const auto& strip : strips)
    {
        SCOPED_TRACE (strip.name);
        const auto image = EmbeddedImages::get (strip.name);
        ASSERT_TRUE (image.isValid());

        const int lastX = (strip.frames - 1) * strip.pitch;
        const int missing = juce::jmax (0, lastX + strip.frameWidth - image.getWidth());

        // The last frame is left out: it is the frame that lacks those columns, and the others
        // must match it by being empty there.
        for (int frame = 0; frame < strip.frames - 1; ++frame)
            for (int column = strip.frameWidth - missing; column < strip.frameWidth; ++column)
                EXPECT_TRUE (columnIsClear (image, frame * strip.pitch + column)) << "frame " << frame << ", column " << column;

        // When the pitch is below the frame width, a frame's first column is also the previous
        // frame's last, so it must be clear for neither frame to show part of the other.
        if (strip.pitch < strip.frameWidth)
        {
            for (int frame = 1; frame < strip.frames; ++frame)
                EXPECT_TRUE (columnIsClear (image, frame * strip.pitch)) << "first column of frame " << frame;
        }
    }
}

// Every pixel's alpha must be at most 25 out of 255, yet at least one must be above 0, so the
// picture is not fully transparent.
TEST (EmbeddedImages, ListBoxFieldIsOnlyAFaintTint)
{
    const auto field = EmbeddedImages::get ("ListBoxField");
    ASSERT_TRUE (field.isValid());
    int highest = 0;

    for (int y = 0; y < field.getHeight(); ++y)
        for (int x = 0; x < field.getWidth(); ++x)
            highest = juce::jmax (highest, (int) field.getPixelAt (x, y).getAlpha());

    EXPECT_GT (highest, 0);
    EXPECT_LE (highest, 25);
}
