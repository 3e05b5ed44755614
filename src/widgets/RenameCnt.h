// The write dialog's rename box, filled by the dialog.
#pragma once

#include "widgets/Fonts.h"
#include "widgets/QevBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The write dialog's rename box, 180x43: a field for a program name of at most 16
    characters over a Cancel button (left, id 1113) and an OK button (right, id 1111). The
    field's font narrows and shrinks as the name grows wide, so the whole name shows while it
    is typed.

    The owner places it over the name it edits, registers with both buttons
    (QevBut::addChangeListener), reads textField when OK is pressed and deletes the box on
    either button. Message thread only.
*/
class RenameCnt : public juce::Component
{
public:
    static constexpr int okButtonId = 1111;
    static constexpr int cancelButtonId = 1113;

    /** The field starts with the first 16 characters of the name, trailing blanks removed. */
    explicit RenameCnt (const juce::String& programName);
    ~RenameCnt() override;

    QevBut okButton { "OK", okButtonId, QevButStyle::dialogButton };
    QevBut cancelButton { "Cancel", cancelButtonId, QevButStyle::dialogButton };
    juce::TextEditor textField;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    void fitTextToField();

    const juce::Font fieldFont = Fonts::sans (14.0f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameCnt)
};
