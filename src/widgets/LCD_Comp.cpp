// The program display: its texts, zones and painting.
#include "widgets/LCD_Comp.h"

#include "resources/EmbeddedImages.h"
#include "model/ProgramLocation.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/TextFit.h"

LCD_Comp::LCD_Comp()
    : sheenImage (EmbeddedImages::get ("GlassOverlay")),
      backgroundImage (EmbeddedImages::get ("LcdBackground"))
{
    setSize (unscaledWidth, unscaledHeight);
}

LCD_Comp::~LCD_Comp() = default;

void LCD_Comp::setProgram (int newBank, int newProgram, int newCategory, const juce::String& newName,
                           const juce::String& newCategoryText)
{
    bank = newBank;
    program = newProgram;
    category = newCategory;
    // The location text is derived only here, so setCategory leaves it as it is.
    location = ProgramLocation::text (newBank, newProgram);
    name = newName;
    categoryText = newCategoryText;
    repaint();
}

void LCD_Comp::setCategory (int newCategory, const juce::String& newCategoryText)
{
    category = newCategory;
    categoryText = newCategoryText;
    repaint();
}

void LCD_Comp::mouseDown (const juce::MouseEvent& e)
{
    // Zone boundaries are unscaled: below y 22 is the name line, and above it the category lies
    // beyond x 62. At scale 2, a press at (130, 30) is not below y 44 but lies beyond x 124, so it
    // picks the category.
    if ((float) e.y > 22.0f * scale)
        zone = Zone::name;
    else if ((float) e.x > 62.0f * scale)
        zone = Zone::category;
    else
        zone = Zone::location;

    // Sent on every press, including repeated presses on the same zone; the owner reads the zone
    // it names.
    sendChangeMessage();
}

void LCD_Comp::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto scaled = [s] (float v) { return (int) (v * s); };
    const auto width = scaled ((float) unscaledWidth);
    const auto height = scaled ((float) unscaledHeight);

    g.fillAll (Palette::white);
    // The 164 by 43 background is stretched over the whole scaled display.
    g.drawImage (backgroundImage, 0, 0, width, height, 0, 0, 164, 43);

    // Each text fits its own box whole, inside the rim: a name of 16 wide letters too.
    const auto small = Fonts::sans (13.0f * s);
    g.setColour (Palette::lcdSmallText);
    TextFit::drawLine (g, location, { scaled (10), scaled (5), scaled (50), scaled (14) }, small, juce::Justification::centredLeft);
    TextFit::drawLine (g, categoryText, { scaled (62), scaled (5), scaled (108), scaled (13) }, small, juce::Justification::centredLeft);

    g.setColour (Palette::lcdNameText);
    // Trailing spaces are trimmed so that they take no room when the name is fitted to its box.
    TextFit::drawLine (g, name.trimEnd(), { scaled (10), scaled (22), scaled (160), scaled (12) },
                       Fonts::sans (18.0f * s, juce::Font::bold), juce::Justification::centredLeft);

    g.setOpacity (0x80 / 255.0f);
    // The whole sheen picture is stretched over the display at half opacity.
    g.drawImage (sheenImage, 0, 0, width, height, 0, 0, sheenImage.getWidth(), sheenImage.getHeight());
}
