// The overlay that shows a message or asks for a text, with up to three answers.
#pragma once

#include "widgets/LibBut.h"
#include "widgets/LibButListener.h"
#include "widgets/textmsgListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The overlay with which the library pages ask the user something: a message or question
    with up to three answers, or a one-line name entry with an optional sound-category box.

    It covers its owner's page. The owner shows or hides the text editor, gives the overlay
    its bounds, makes it visible and calls showDialog(); the pressed answer goes to every
    listener, and the owner, which keeps what it asked, then reads textEditor and category
    and hides the overlay itself: the overlay never hides itself.

    A click on the category box opens the category menu (asynchronously); a chosen category
    is kept in `category` and shown in the box, and no listener is told.

    A listener may delete the overlay from its answer: the remaining listeners are then not
    called and the overlay touches nothing of itself any more. Message thread only.
*/
class TextInputCont : public juce::Component,
                      public LibButListener,
                      public juce::ChangeBroadcaster
{
public:
    enum ButtonId
    {
        middleButtonId = 1200,
        firstButtonId = 1201,
        lastButtonId = 1202
    };

    /** 600x400 at the current position; OK shown, Cancel and NO hidden, no category box. */
    TextInputCont();
    ~TextInputCont() override;

    /** Adds a listener; one already in the list is not added again. There is no removal:
        the listeners are the overlay's owners.
    */
    void addListener (textmsgListener* listener);

    /** Fills the overlay for a new question and lays it out. A negative category hides the
        category box; a category above 25 shows an empty box and is kept as it is. A button
        with an empty caption is hidden and keeps its previous caption. Neither the overlay's
        nor the text editor's visibility is changed, nor the keyboard focus.
    */
    void showDialog (const juce::String& title, const juce::String& text,
                     const juce::String& captionLast, const juce::String& captionFirst,
                     const juce::String& captionMiddle, int category);

    /** Applies a result of the category menu: item id n (1..26) chooses category n - 1; a
        dismissed menu (0) changes nothing.
    */
    void chooseCategory (int menuResult);

    /** Where the category box lies for the current width (its text is drawn there and a
        press strictly inside it opens the menu).
    */
    juce::Rectangle<int> getCategoryBox() const noexcept;

    bool isCategoryShown() const noexcept                 { return categoryShown; }
    const juce::String& getCategoryText() const noexcept  { return categoryText; }

    /** The entered text; the owner shows or hides the editor and reads it when answered. */
    juce::TextEditor textEditor;

    /** The chosen category 0..25, or what the owner gave to showDialog(). */
    int category = -1;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (LibBut* button, int id) override;
    void buttonEnter (LibBut*, int) override {}
    void buttonExit (LibBut*, int) override {}

private:
    static constexpr int categoryBoxY = 94;
    static constexpr int categoryBoxWidth = 280;
    static constexpr int categoryBoxHeight = 30;

    void showCategoryMenu();

    juce::Array<textmsgListener*> listeners;
    juce::CriticalSection listenerLock;

    bool categoryShown = false;
    juce::String categoryText;
    const float categoryFontHeight = 15.0f;

    LibBut firstButton { "OK", firstButtonId };
    LibBut lastButton { "Cancel", lastButtonId };
    LibBut middleButton { "NO", middleButtonId };
    juce::Label title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInputCont)
};
