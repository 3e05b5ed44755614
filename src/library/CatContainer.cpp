// The category buttons and count labels of the library page.
#include "library/CatContainer.h"

#include "model/ProgramImage.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Palette.h"

CatContainer::CatContainer()
{
    const auto face = EmbeddedImages::get ("CategoryButtonFace");

    for (int i = 0; i < numButtons; ++i)
    {
        // Button i and label i share their index, which is how setLabelText and showCategoryCount
        // find the label under a button.
        auto* button = buttons.add (new QvBut ({}, i));
        addAndMakeVisible (button);
        auto* label = labels.add (new SimpleLabel());
        addAndMakeVisible (label);

        button->addChangeListener (this);
        button->caption = buttonCaption (i);
        button->faceImage = face;
        button->textColour = Palette::black;
        button->pressedTextColour = Palette::white;
        button->fontHeight = 12.0f;

        label->backgroundColour = Palette::libraryBackground;
        label->textColour = Palette::white;
        label->fontHeight = 12.0f;
        label->fontStyle = juce::Font::plain;
        label->justification = juce::Justification::centred;

        // For example, index 5 stands at (110, 46), and its label sits at y 64, one button height
        // lower.
        const auto position = buttonPosition (i);
        button->setBounds (position.x, position.y, buttonWidth, buttonHeight);
        label->setBounds (position.x, position.y + buttonHeight, buttonWidth, buttonHeight);
    }

    setSize (440, 380);
}

CatContainer::~CatContainer()
{
    // The buttons stop reporting to this container before they and their labels are deleted.
    for (auto* button : buttons)
        button->removeChangeListener (this);

    labels.clear();
    buttons.clear();
}

void CatContainer::addListener (CatListener* listener)       { listeners.add (listener); }
void CatContainer::removeListener (CatListener* listener)    { listeners.remove (listener); }

juce::String CatContainer::buttonCaption (int index)
{
    if (index == 0)
        return "-----";

    if (index == listAllIndex)
        return "LIST ALL";

    return ProgramImage::getCategoryName (index);
}

juce::Point<int> CatContainer::buttonPosition (int index)
{
    // Four columns, row after row; "LIST ALL" takes the last column of the bottom row, so
    // the place before it stays empty.
    constexpr int columnStep = 110, rowStep = 46;

    // Indices 24 and 25 fill the first two columns of row 6, so without this case "LIST ALL" would
    // take the third column, at (220, 276), instead of the fourth, at (330, 276).
    if (index == listAllIndex)
        return { 3 * columnStep, 6 * rowStep };

    return { (index % 4) * columnStep, (index / 4) * rowStep };
}

void CatContainer::setLabelText (int index, const juce::String& text)
{
    // The OwnedArray returns nullptr for an index outside 0..26, so such an index changes nothing.
    if (auto* label = labels[index])
    {
        label->text = text;
        label->repaint();
    }
}

void CatContainer::showCategoryCount (int category, int count)
{
    // The "LIST ALL" label is left alone, since it shows the library size; a count of 0 empties
    // the label.
    if (category >= 0 && category < listAllIndex)
        setLabelText (category, count != 0 ? juce::String (count) : juce::String());
}

void CatContainer::showLibrarySize (int numPrograms)
{
    setLabelText (listAllIndex, "Size: " + juce::String (numPrograms));
}

void CatContainer::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void CatContainer::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    int index = -1;

    // A source that is none of the buttons leaves index at -1 and is ignored.
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] == source)
            index = i;

    if (index < 0)
        return;

    // A listener may close the page that owns the buttons.
    if (index == listAllIndex)
        listeners.call (*this, [] (CatListener& l) { l.listAllSelected(); });
    else
        listeners.call (*this, [index] (CatListener& l) { l.categorySelected (index); });
}
