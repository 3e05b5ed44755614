// The editor's push button and its styles.
#pragma once

#include "widgets/qevbutChangeListener.h"
#include "widgets/qevbutListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The looks of QevBut. */
enum class QevButStyle
{
    flat,           // face, edge lines and caption drawn by the button; reports on the press
    barButton,      // orange framework button under the caption, black line along the bottom
    bankButton,     // orange framework button under the caption
    dialogButton    // dark framework button under the caption
};

/** The general push button: a caption, an id chosen by the owner and a style.

    A click is reported first to the change listeners (with the button), then to the click
    listeners (with the id), each list from the last registered listener to the first. A
    listener may delete the button from its callback: the button then stops at once and
    touches nothing of itself any more.

    The bar, bank and dialog styles draw a plain framework TextButton under the caption; it
    reports a click the framework's way (released inside after a press on it). The flat style
    and the part of a dialog button that the child button leaves uncovered report on the
    press itself.

    No style takes the keyboard focus, neither on a press nor through the framework button:
    the keys stay with whatever had them before the press. Message thread only.
*/
class QevBut : public juce::Component,
               public juce::Button::Listener
{
public:
    QevBut (const juce::String& caption, int id, QevButStyle style);
    ~QevBut() override;

    /** Applies the style for a button of this size, and sets the bounds when asked to.
        Owners call it again with new geometry whenever they lay themselves out.
    */
    void setup (int x, int y, int width, int height, bool applyBounds);

    /** Adds a listener to the id; a listener already in the list is not added again. */
    void addClickListener (qevbutListener* listener);

    /** Adds a listener to the button pointer; a listener already there is not added again. */
    void addChangeListener (qevbutChangeListener* listener);

    int getId() const noexcept           { return id; }
    bool isPressed() const noexcept      { return pressed; }

    /** Owners that scale their layout set the caption height after setup. */
    void setFontHeight (float newHeight) { fontHeight = newHeight; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;

private:
    /** Tells every listener; false when a listener deleted the button. */
    bool notifyClick();

    bool handlesOwnMouse() const noexcept;
    bool drawsFrameworkButton() const noexcept;

    juce::Array<qevbutListener*> clickListeners;
    juce::Array<qevbutChangeListener*> changeListeners;
    juce::CriticalSection listenerLock;

    const juce::String caption;
    const int id;
    juce::Colour frameTopLeft, frameBottomRight;
    juce::Colour faceColour, pressedFaceColour;
    juce::Colour textColour, pressedTextColour;
    const QevButStyle style;
    float fontHeight = 0.0f;
    std::unique_ptr<juce::TextButton> childButton;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevBut)
};
