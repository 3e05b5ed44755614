// The program display: texts, zones and painting.
#include "widgets/LCD_Comp.h"

#include "WidgetTestSupport.h"

#include <utility>

using namespace WidgetTest;

namespace
{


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
    struct Case { float scale; float x, y; int zone; };
    const Case cases[] = {
        { 1.0f, 10, 10, LCD_Comp::locationZone },
        { 1.0f, 62, 10, LCD_Comp::locationZone },    // exactly at the category's left edge
        { 1.0f, 63, 10, LCD_Comp::categoryZone },
        { 1.0f, 170, 22, LCD_Comp::categoryZone },   // exactly on the name line's top edge
        { 1.0f, 10, 23, LCD_Comp::nameZone },
        { 1.0f, 170, 40, LCD_Comp::nameZone },
        { 1.5f, 90, 30, LCD_Comp::locationZone },    // 62 * 1.5 = 93, 22 * 1.5 = 33
        { 1.5f, 94, 33, LCD_Comp::categoryZone },
        { 1.5f, 20, 34, LCD_Comp::nameZone },
    };

    for (const auto& c : cases)
    {
        display.scale = c.scale;

        for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
        {
            display.mouseDown (mouseAt (display, c.x, c.y, mods));
            EXPECT_EQ (display.getZoneCode(), c.zone) << c.scale << ": " << c.x << ", " << c.y;
            EXPECT_EQ (deliveredChanges(), 1);
        }
    }
}

TEST_F (LCD_CompTest, SnapshotsShowTheTexts)
{
    display.setProgram (0, 0, 2, "Velvet Sweep    ", "Pad");
    writeArtifact (snapshot (display), "lcd-a001.png");

    display.setProgram (2, 127, 25, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Sound Effects And Noises");
    writeArtifact (snapshot (display), "lcd-long-texts.png");

    display.scale = 2.0f;
    display.setSize (360, 86);
    display.setProgram (1, 99, 5, "Scaled Twice    ", "Keys");
    writeArtifact (snapshot (display), "lcd-scale-2.png");
}
