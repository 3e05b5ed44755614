// The library pages' push button, with a help text for the status line.
#pragma once

#include "widgets/LibButListener.h"
#include "widgets/ListenerArray.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The library pages' push button: a face drawn from two pictures and a one-line caption.

    It reports the press, the mouse entering and the mouse leaving to its listeners, from the
    last added to the first. It has no hover or pressed look. A listener may delete the button
    from its callback; the button then calls no further listener. Message thread only.
*/
class LibBut : public juce::Component
{
public:
    /** A 60x40 button at the current position. */
    LibBut (const juce::String& caption, int id);
    ~LibBut() override;

    /** Adds a listener; one already in the list is not added again. There is no removal:
        a button's listeners are its owners, which delete the button before themselves.
    */
    void addListener (LibButListener* listener);

    /** Replaces the caption; the owner repaints the button. */
    void setCaption (const juce::String& newCaption)  { caption = newCaption; }
    const juce::String& getCaption() const noexcept   { return caption; }

    int getId() const noexcept                        { return id; }

    /** Tells every listener of a press, as a mouse press on the button does. */
    void click();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** The owner's help text for this button; the button itself never reads it. */
    juce::String helpText;

private:
    void callListeners (void (LibButListener::*callback) (LibBut*, int));

    ListenerArray<LibButListener> listeners;
    juce::String caption;
    const int id;
    const float fontHeight = 12.0f;
    const juce::Image bodyImage, endImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibBut)
};
