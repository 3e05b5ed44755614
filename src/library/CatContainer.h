// The block of category buttons on the library page, with a count label under each.
#pragma once

#include "widgets/ListenerArray.h"

#include "library/CatListener.h"
#include "widgets/Palette.h"
#include "widgets/QvBut.h"
#include "widgets/SimpleLabel.h"

/** Twenty-seven buttons in four columns: one per sound category (the first, for programs
    without a category, reads "-----") and "LIST ALL" at the bottom right, each with a small
    label under it for the page to fill with a count.

    A click on a category's button reaches the listeners with that category, a click on "LIST
    ALL" as such. Message thread only.
*/
class CatContainer : public juce::Component,
                     public juce::ChangeListener
{
public:
    static constexpr int numButtons = 27;
    static constexpr int listAllIndex = 26;
    static constexpr int buttonWidth = 100;
    static constexpr int buttonHeight = 18;

    CatContainer();
    ~CatContainer() override;

    /** Adds a listener; one already in the list is not added again. */
    void addListener (CatListener* listener);
    void removeListener (CatListener* listener);

    /** The button's caption: "-----" for 0, the category's name for 1..25, "LIST ALL" for 26. */
    static juce::String buttonCaption (int index);

    /** Where a button stands in the container; its label is buttonHeight lower. */
    static juce::Point<int> buttonPosition (int index);

    QvBut* getButton (int index) const noexcept          { return buttons[index]; }
    SimpleLabel* getLabel (int index) const noexcept     { return labels[index]; }

    /** Shows a text under a button (0..26) and repaints that label. */
    void setLabelText (int index, const juce::String& text);

    /** Shows a category's count under its button; nothing for a count of 0. */
    void showCategoryCount (int category, int count);

    /** Shows "Size: " and the number of programs under "LIST ALL". */
    void showLibrarySize (int numPrograms);

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override     { return false; }
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    juce::Colour backgroundColour { Palette::libraryBackground };

private:
    juce::OwnedArray<QvBut> buttons;
    juce::OwnedArray<SimpleLabel> labels;

    ListenerArray<CatListener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CatContainer)
};
