// The message and text-entry overlay: layout, category box and answers.
#include "widgets/TextInputCont.h"

#include "model/ProgramImage.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"

TextInputCont::TextInputCont()
{
    // One line only: Return does not insert a newline.
    textEditor.setMultiLine (false);
    textEditor.setReturnKeyStartsNewLine (false);
    textEditor.setReadOnly (false);
    textEditor.setScrollbarsShown (true);
    textEditor.setCaretVisible (true);
    textEditor.setPopupMenuEnabled (true);
    textEditor.setFont (Fonts::sans (16.0f));
    addAndMakeVisible (textEditor);

    addAndMakeVisible (firstButton);
    // Cancel and NO start hidden; showDialog shows each button whose caption is not empty.
    addChildComponent (lastButton);
    addChildComponent (middleButton);

    title.setFont (Fonts::sans (24.0f));
    title.setJustificationType (juce::Justification::centred);
    title.setEditable (false, false, false);
    title.setColour (juce::Label::textColourId, Palette::white);
    title.setColour (juce::TextEditor::textColourId, Palette::white);
    title.setColour (juce::TextEditor::backgroundColourId, Palette::transparent);
    addAndMakeVisible (title);

    // All three buttons report to this overlay, and buttonClicked tells them apart by id.
    firstButton.addListener (this);
    lastButton.addListener (this);
    middleButton.addListener (this);

    setSize (600, 400);
}

TextInputCont::~TextInputCont() = default;

void TextInputCont::addListener (textmsgListener* listener)
{
    // The same lock guards the copy that buttonClicked makes before calling listeners.
    const juce::ScopedLock lock (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void TextInputCont::showDialog (const juce::String& titleText, const juce::String& text,
                                const juce::String& captionLast, const juce::String& captionFirst,
                                const juce::String& captionMiddle, int newCategory)
{
    title.setText (titleText, juce::dontSendNotification);
    // The text is set with a change notification to the editor's own listeners.
    textEditor.setText (text, true);

    category = newCategory;

    // The category is stored even when negative, so `category` always holds what the owner gave.
    categoryShown = newCategory >= 0;

    if (categoryShown)
        categoryText = ProgramImage::getCategoryName (newCategory);

    // An empty caption only hides the button; the button keeps the caption it had before.
    const auto applyCaption = [] (LibBut& button, const juce::String& caption)
    {
        if (caption.isNotEmpty())
            button.setCaption (caption);

        button.setVisible (caption.isNotEmpty());
    };

    applyCaption (lastButton, captionLast);
    applyCaption (firstButton, captionFirst);
    applyCaption (middleButton, captionMiddle);

    // The layout depends on categoryShown and on the middle button's visibility, both just set.
    resized();
}

juce::Rectangle<int> TextInputCont::getCategoryBox() const noexcept
{
    // The box is centred across: at a width of 600 it starts at x 160, the same column as the text
    // editor.
    return { (getWidth() - categoryBoxWidth) / 2, categoryBoxY, categoryBoxWidth, categoryBoxHeight };
}

void TextInputCont::resized()
{
    const int w = getWidth();
    textEditor.setBounds ((w - 280) / 2, 64, 280, 24);

    // When the category box is shown (y 94 to 124), the buttons move 20 pixels lower to stay clear
    // of it.
    const int buttonsTop = categoryShown ? 136 : 116;
    title.setBounds (20, 24, w - 40, 30);

    const auto place = [buttonsTop] (LibBut& button, int x)
    {
        button.setBounds (x, buttonsTop, 100, 34);
        button.repaint();
    };

    // Three buttons take 3 × 100 plus two 20-pixel gaps, 340 in all. At a width of 600 they start
    // at 130, 250 and 370. Two buttons take 220, starting at 190 and 310. Both layouts place first
    // and last whether or not they are visible.
    if (middleButton.isVisible())
    {
        const int x0 = (w - 340) / 2;
        place (firstButton, x0);
        place (middleButton, x0 + 120);
        place (lastButton, x0 + 240);
    }
    else
    {
        const int x0 = (w - 220) / 2;
        place (firstButton, x0);
        place (lastButton, x0 + 120);
    }
}

void TextInputCont::paint (juce::Graphics& g)
{
    g.fillAll (Palette::textFieldBackground);

    if (categoryShown)
    {
        const auto box = getCategoryBox();
        g.setColour (Palette::categoryBox);
        g.fillRect (box);
        g.setColour (Palette::categoryBoxText);
        g.setFont (Fonts::sans (categoryFontHeight));
        g.drawText (categoryText, box, juce::Justification::centred, true);
    }
}

void TextInputCont::mouseDown (const juce::MouseEvent& e)
{
    if (! categoryShown)
        return;

    // Strictly inside: a press on the box's border opens nothing.
    const auto box = getCategoryBox();

    // Strict comparisons: x equal to the box's left or right edge opens nothing.
    if (e.x > box.getX() && e.x < box.getRight() && e.y > box.getY() && e.y < box.getBottom())
        showCategoryMenu();
}

void TextInputCont::showCategoryMenu()
{
    // The menu opens below the text editor and answers later. The SafePointer drops the result if
    // the overlay has been deleted meanwhile.
    PopupHelpers::showMenuBelow (PopupHelpers::buildCategoryMenu(), &textEditor,
                                 [safeThis = juce::Component::SafePointer<TextInputCont> (this)] (int result)
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->chooseCategory (result);
                                 });
}

void TextInputCont::chooseCategory (int menuResult)
{
    const int chosen = PopupHelpers::categoryFromMenuResult (menuResult);

    // A negative result leaves the category and the box as they were.
    if (chosen < 0)
        return;

    category = chosen;
    categoryText = ProgramImage::getCategoryName (chosen);
    // Only the box shows the category, so only the box is redrawn.
    repaint (getCategoryBox());
}

bool TextInputCont::keyPressed (const juce::KeyPress&)
{
    // Returns false, so every key goes on to the parent; the text editor handles its own keys.
    return false;
}

void TextInputCont::buttonClicked (LibBut*, int id)
{
    // The answer is picked once as a member pointer; an unknown id calls no listener.
    void (textmsgListener::*answer)() = nullptr;

    switch (id)
    {
        case firstButtonId:  answer = &textmsgListener::firstAnswer; break;
        case middleButtonId: answer = &textmsgListener::middleAnswer; break;
        case lastButtonId:   answer = &textmsgListener::lastAnswer; break;
        default:             return;
    }

    // The owner usually hides the overlay from its answer, but it may also ask again or
    // delete the overlay. So the walk goes over a copy of the listeners and stops as soon as
    // the overlay is gone.
    juce::Array<textmsgListener*> toCall;

    {
        const juce::ScopedLock lock (listenerLock);
        // A copy is used so that a listener added or changed during an answer does not disturb the
        // walk.
        toCall = listeners;
    }

    const juce::Component::SafePointer<TextInputCont> alive (this);

    // Listeners are called from the last added to the first.
    for (int i = toCall.size(); --i >= 0;)
    {
        (toCall.getUnchecked (i)->*answer)();

        if (alive == nullptr)
            return;
    }
}
