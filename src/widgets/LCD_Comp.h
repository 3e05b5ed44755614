// The program display: location, sound category and name of the current program.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The small liquid-crystal display of the editor: the current program's location (A:001),
    its sound category and its name.

    A press anywhere reports the area it fell in through a change message: the location, the
    category or the name line (getZone()). Geometry is designed for 180 x 43 pixels and
    multiplied by scale.
*/
class LCD_Comp : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    /** The areas of the display that a press can hit. */
    enum class Zone
    {
        none,           // nothing pressed yet
        location,
        name,
        category
    };

    static constexpr int unscaledWidth = 180;
    static constexpr int unscaledHeight = 43;

    /** Gives itself the unscaled size and keeps its position. */
    LCD_Comp();
    ~LCD_Comp() override;

    /** Shows a program: bank 0..2 and slot 0..127 become its location text. */
    void setProgram (int bank, int program, int category, const juce::String& name,
                     const juce::String& categoryText);

    /** Shows another category for the same program (after a pick from the category menu). */
    void setCategory (int category, const juce::String& categoryText);

    int getBank() const noexcept                        { return bank; }
    int getProgram() const noexcept                     { return program; }
    int getCategory() const noexcept                    { return category; }
    const juce::String& getLocation() const noexcept    { return location; }
    const juce::String& getName() const noexcept        { return name; }
    const juce::String& getCategoryText() const noexcept    { return categoryText; }

    /** The area of the last press. */
    Zone getZone() const noexcept                       { return zone; }

    /** Multiplies all drawn geometry; the owner sets it, then the bounds, and repaints. */
    float scale = 1.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    juce::String name;
    juce::String location;
    juce::String categoryText;
    int program = 0;
    int bank = 0;
    int category = 0;
    Zone zone = Zone::none;

    juce::Image sheenImage;
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LCD_Comp)
};
