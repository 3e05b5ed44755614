// The push button: its looks by style, clicks and listeners.
#include "widgets/QevBut.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

QevBut::QevBut (const juce::String& captionText, int buttonId, QevButStyle buttonStyle)
    : caption (captionText), id (buttonId), style (buttonStyle)
{
    // A press leaves the keyboard focus where it was: typed keys keep going to the player
    // strip or the text field that had them, and Return never presses the button again.
    setMouseClickGrabsKeyboardFocus (false);
}

QevBut::~QevBut() = default;

// Each owner layout calls this again, so anything that must happen only once is guarded; the
// colours and bounds are reapplied every time.
void QevBut::setup (int x, int y, int width, int height, bool applyBounds)
{
    if (drawsFrameworkButton())
    {
        // The child is created only on the first setup. Later calls just recolour and resize it.
        // The flat style never gets a child.
        if (childButton == nullptr)
        {
            childButton = std::make_unique<juce::TextButton>();
            // Neither focus path is open on the child, so a press on it leaves the keys where they
            // were, as on the button itself.
            childButton->setWantsKeyboardFocus (false);
            childButton->setMouseClickGrabsKeyboardFocus (false);
            addAndMakeVisible (*childButton);
            // With both side edges connected, the framework draws the left and right sides square.
            // Together with the clipped top and bottom, this leaves a plain strip.
            childButton->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
            // The child's clicks come back through buttonClicked, which hands them to notifyClick.
            childButton->addListener (this);
        }

        // The child is taller than the button, so the button clips its rounded ends away.
        if (style == QevButStyle::dialogButton)
        {
            childButton->setColour (juce::TextButton::buttonColourId, Palette::dialogButtonFace);
            childButton->setColour (juce::TextButton::buttonOnColourId, Palette::black);
            // The child spans from 5 above the top to 2 above the bottom. With height 24 it covers
            // rows -5..21, so rows 22 and 23 are left to this component's own mouseDown.
            childButton->setBounds (0, -5, width, height + 3);
        }
        else
        {
            childButton->setColour (juce::TextButton::buttonColourId, Palette::actionButtonFace);
            childButton->setColour (juce::TextButton::buttonOnColourId, Palette::actionButtonPressedFace);
            // The child extends 3 pixels past both the top and bottom edges, so it covers the
            // whole button and takes every press.
            childButton->setBounds (0, -3, width, height + 6);
        }
    }

    // Only the flat style sets the frame and face colours. The other styles never use them,
    // because paint returns before drawing for those styles.
    switch (style)
    {
        case QevButStyle::flat:
            textColour = Palette::white;
            fontHeight = 13.0f;
            frameTopLeft = Palette::black;
            frameBottomRight = Palette::black;
            faceColour = Palette::flatButtonFace;
            pressedFaceColour = Palette::flatButtonPressedFace;
            pressedTextColour = Palette::white;
            break;

        case QevButStyle::barButton:
        case QevButStyle::bankButton:
            textColour = Palette::black;
            fontHeight = 12.0f;
            break;

        case QevButStyle::dialogButton:
            textColour = Palette::white;
            fontHeight = 13.0f;
            break;
    }

    // With applyBounds false, an owner can restyle the button without moving it.
    if (applyBounds)
        setBounds (x, y, width, height);
}

void QevBut::addClickListener (qevbutListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    clickListeners.addIfNotAlreadyThere (listener);
}

void QevBut::addChangeListener (qevbutChangeListener* listener)
{
    const juce::ScopedLock lock (listenerLock);
    changeListeners.addIfNotAlreadyThere (listener);
}

bool QevBut::notifyClick()
{
    // Owners delete their buttons from these callbacks (closing a dialog, for one), so the
    // button checks that it still exists after every call before it reads a member again.
    const juce::Component::SafePointer<QevBut> alive (this);

    for (int i = changeListeners.size(); --i >= 0;)
    {
        changeListeners.getUnchecked (i)->qevbutChanged (this);

        if (alive == nullptr)
            return false;
    }

    for (int i = clickListeners.size(); --i >= 0;)
    {
        clickListeners.getUnchecked (i)->qevbutClicked (id);

        if (alive == nullptr)
            return false;
    }

    // The button still exists, so the caller may go on to repaint it.
    return true;
}

bool QevBut::drawsFrameworkButton() const noexcept
{
    return style != QevButStyle::flat;
}

bool QevBut::handlesOwnMouse() const noexcept
{
    // Bar and bank buttons are driven entirely by their child. The flat and dialog styles also
    // take presses on this component.
    return style != QevButStyle::barButton && style != QevButStyle::bankButton;
}

void QevBut::mouseDown (const juce::MouseEvent&)
{
    if (! handlesOwnMouse())
        return;

    // The button is marked pressed before the listeners run, so they see isPressed() as true. It
    // is repainted only if it survived them.
    pressed = true;

    if (notifyClick())
        repaint();
}

void QevBut::mouseUp (const juce::MouseEvent&)
{
    if (! handlesOwnMouse())
        return;

    // A release anywhere clears the pressed look; it never reports a click.
    pressed = false;
    repaint();
}

void QevBut::buttonClicked (juce::Button* button)
{
    // Only this button's own child is answered; any other Button that reports here is ignored.
    if (button == childButton.get())
        notifyClick();
}

void QevBut::paint (juce::Graphics& g)
{
    // Framework styles are drawn by the child; their caption comes from paintOverChildren.
    if (drawsFrameworkButton())
        return;

    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setFont (Fonts::sans (fontHeight));

    // Raised look: the face is inset by 1 pixel, with one colour on the top-left edges and another
    // on the bottom-right. The pressed branch swaps the two edge colours and shifts the caption 1
    // pixel right and down.
    if (! pressed)
    {
        g.setColour (faceColour);
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.0f);
        g.setColour (textColour);
        g.drawText (caption, 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);
        g.setColour (frameTopLeft);
        g.drawLine (1.0f, 0.0f, w - 1.0f, 0.0f);
        g.drawLine (0.0f, 1.0f, 0.0f, h - 1.0f);
        g.setColour (frameBottomRight);
        g.drawLine (1.0f, h - 1.0f, w - 1.0f, h - 1.0f);
        g.drawLine (w - 1.0f, 1.0f, w - 1.0f, h - 1.0f);
    }
    else
    {
        g.setColour (pressedFaceColour);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
        g.setColour (frameBottomRight);
        g.drawLine (1.0f, 0.0f, w - 1.0f, 0.0f);
        g.drawLine (0.0f, 1.0f, 0.0f, h - 1.0f);
        g.setColour (frameTopLeft);
        g.drawLine (1.0f, h - 1.0f, w - 1.0f, h - 1.0f);
        g.drawLine (w - 1.0f, 1.0f, w - 1.0f, h - 1.0f);
        g.setColour (pressedTextColour);
        g.drawText (caption, 1, 1, getWidth(), getHeight(), juce::Justification::centred, false);
    }
}

void QevBut::paintOverChildren (juce::Graphics& g)
{
    if (! drawsFrameworkButton())
        return;

    // This is drawn after the child, so the caption sits on top of the child's face.
    g.setFont (Fonts::sans (fontHeight));
    g.setColour (textColour);
    g.drawText (caption, 0, 0, getWidth(), getHeight(), juce::Justification::centred, false);

    if (style == QevButStyle::barButton)
    {
        g.setColour (Palette::black);
        g.drawLine (0.0f, (float) getHeight(), (float) getWidth(), (float) getHeight());
    }
}
