// The program display: texts, zones and painting.
#include "widgets/LCD_Comp.h"

#include "WidgetTestSupport.h"

#include <utility>

using namespace WidgetTest;

namespace
{
    /** Where each text of a display shows: the pixels it changes, against the display without it.
        The display starts empty and takes the location, then the name, then the category.
    */
    struct DisplayedTexts
    {
        juce::Rectangle<int> location, category, name;
        juce::Image image;      // the display with all three
    };

    /** The smallest rectangle holding every pixel that differs between two pictures of one size. */
    juce::Rectangle<int> changedArea (const juce::Image& a, const juce::Image& b)
    {
        juce::Rectangle<int> area;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 40)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

        return area;
    }

    DisplayedTexts showTexts (float scale, int bank, int program, const juce::String& name,
                              const juce::String& categoryText)
    {
        LCD_Comp display;
        display.scale = scale;
        display.setSize (juce::roundToInt ((float) LCD_Comp::unscaledWidth * scale),
                         juce::roundToInt ((float) LCD_Comp::unscaledHeight * scale));

        const auto blank = snapshot (display);
        display.setProgram (bank, program, 0, {}, {});
        const auto withLocation = snapshot (display);
        display.setProgram (bank, program, 0, name, {});
        const auto withName = snapshot (display);
        display.setCategory (0, categoryText);
        const auto all = snapshot (display);

        return { changedArea (withLocation, blank), changedArea (all, withName),
                 changedArea (withName, withLocation), all };
    }

    class LCD_CompTest : public WidgetFixture
    {
    protected:
        LCD_CompTest()      { display.addChangeListener (&changes); }
        ~LCD_CompTest() override    { display.removeChangeListener (&changes); }

        int deliveredChanges()
        {
            display.dispatchPendingMessages();
            return std::exchange (changes.count, 0);
        }

        LCD_Comp display;
        ChangeCounter changes;
    };
}

TEST_F (LCD_CompTest, StartsEmptyAtItsOwnSize)
{
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (0, 0, 180, 43));
    EXPECT_TRUE (display.getLocation().isEmpty());
    EXPECT_TRUE (display.getName().isEmpty());
    EXPECT_TRUE (display.getCategoryText().isEmpty());

    display.setTopLeftPosition (696, 100);
    EXPECT_EQ (display.getBounds(), juce::Rectangle<int> (696, 100, 180, 43));
}

TEST_F (LCD_CompTest, SetProgramShowsTheLocationNameAndCategory)
{
    struct Case { int bank, program; const char* location; };
    const Case cases[] = {
        { 0, 0, "A:001" }, { 1, 99, "B:100" }, { 2, 127, "C:128" }, { 0, 9, "A:010" }, { 1, 41, "B:042" },
    };

    for (const auto& c : cases)
    {
        display.setProgram (c.bank, c.program, 7, "Fat Bass 2      ", "Bass");
        EXPECT_EQ (display.getLocation(), juce::String (c.location));
        EXPECT_EQ (display.getBank(), c.bank);
        EXPECT_EQ (display.getProgram(), c.program);
    }

    EXPECT_EQ (display.getName(), "Fat Bass 2      ");
    EXPECT_EQ (display.getCategoryText(), "Bass");
    EXPECT_EQ (display.getCategory(), 7);

    display.setCategory (12, "Lead");
    EXPECT_EQ (display.getCategory(), 12);
    EXPECT_EQ (display.getCategoryText(), "Lead");
    EXPECT_EQ (display.getLocation(), "B:042");     // the rest is kept
    EXPECT_EQ (display.getName(), "Fat Bass 2      ");
}

TEST_F (LCD_CompTest, PressesReportTheirZone)
{
    struct Case { float scale; float x, y; LCD_Comp::Zone zone; };
    const Case cases[] = {
        { 1.0f, 10, 10, LCD_Comp::Zone::location },
        { 1.0f, 62, 10, LCD_Comp::Zone::location },    // exactly at the category's left edge
        { 1.0f, 63, 10, LCD_Comp::Zone::category },
        { 1.0f, 170, 22, LCD_Comp::Zone::category },   // exactly on the name line's top edge
        { 1.0f, 10, 23, LCD_Comp::Zone::name },
        { 1.0f, 170, 40, LCD_Comp::Zone::name },
        { 1.5f, 90, 30, LCD_Comp::Zone::location },    // 62 * 1.5 = 93, 22 * 1.5 = 33
        { 1.5f, 94, 33, LCD_Comp::Zone::category },
        { 1.5f, 20, 34, LCD_Comp::Zone::name },
    };

    for (const auto& c : cases)
    {
        display.scale = c.scale;

        for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
        {
            display.mouseDown (mouseAt (display, c.x, c.y, mods));
            EXPECT_EQ (display.getZone(), c.zone) << c.scale << ": " << c.x << ", " << c.y;
            EXPECT_EQ (deliveredChanges(), 1);
        }
    }
}

TEST_F (LCD_CompTest, SnapshotsShowTheTexts)
{
    // The location at the left of the top line, the category beside it from x 62, the name
    // on the line below, all inside the display.
    const auto shown = showTexts (1.0f, 0, 0, "Velvet Sweep    ", "Pad");
    writeArtifact (shown.image, "lcd-a001.png");

    ASSERT_FALSE (shown.location.isEmpty());
    ASSERT_FALSE (shown.category.isEmpty());
    ASSERT_FALSE (shown.name.isEmpty());
    EXPECT_NEAR (shown.location.getX(), 10, 1);
    EXPECT_GE (shown.category.getX(), 62);
    EXPECT_LT (shown.location.getRight(), shown.category.getX());
    EXPECT_LE (shown.location.getBottom(), shown.name.getY());
    EXPECT_LE (shown.category.getBottom(), shown.name.getY());
    EXPECT_NEAR (shown.name.getX(), 10, 1);
    EXPECT_LE (shown.name.getBottom(), LCD_Comp::unscaledHeight);

    // Texts too long for their places shrink to fit them whole: the category up to where its
    // box ends, the name up to the display's edge.
    const auto longTexts = showTexts (1.0f, 2, 127, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Sound Effects And Noises");
    writeArtifact (longTexts.image, "lcd-long-texts.png");

    EXPECT_LE (longTexts.category.getRight(), 170);
    EXPECT_GT (longTexts.category.getRight(), 150);
    EXPECT_LT (longTexts.name.getRight(), LCD_Comp::unscaledWidth);
    EXPECT_GT (longTexts.name.getRight(), 160);
    EXPECT_LE (longTexts.name.getBottom(), LCD_Comp::unscaledHeight);

    // At twice the scale, every text takes twice the place.
    const auto twice = showTexts (2.0f, 0, 0, "Velvet Sweep    ", "Pad");
    writeArtifact (twice.image, "lcd-scale-2.png");

    const std::pair<juce::Rectangle<int>, juce::Rectangle<int>> scaled[] = {
        { shown.location, twice.location }, { shown.category, twice.category }, { shown.name, twice.name }
    };

    for (const auto& [once, doubled] : scaled)
    {
        EXPECT_NEAR (doubled.getX(), 2 * once.getX(), 2) << once.toString() << " / " << doubled.toString();
        EXPECT_NEAR (doubled.getY(), 2 * once.getY(), 2) << once.toString() << " / " << doubled.toString();
        EXPECT_NEAR (doubled.getRight(), 2 * once.getRight(), 2) << once.toString() << " / " << doubled.toString();
        EXPECT_NEAR (doubled.getBottom(), 2 * once.getBottom(), 2) << once.toString() << " / " << doubled.toString();
    }
}
