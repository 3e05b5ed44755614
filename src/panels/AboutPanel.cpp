// The About panel: opening, the two ways it asks to close, and its paint.
#include "panels/AboutPanel.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
    // The synth picture is drawn from its top 92 rows.
    constexpr int synthPictureHeight = 92;

    /** Draws one line as an italic: the box's glyphs leant right about its middle line, as
        the embedded face has no italic of its own.
    */
    void drawLeaningText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        const float middle = (float) box.getCentreY();
        g.addTransform (juce::AffineTransform::translation (0.0f, -middle)
                            .sheared (-0.2f, 0.0f)
                            .translated (0.0f, middle));
        g.drawText (text, box, juce::Justification::centredLeft, true);
    }
}

juce::String AboutPanel::versionLine()
{
    return juce::String ("Version: ") + versionNumber + " - " + releaseDate;
}

AboutPanel::AboutPanel (int autoCloseMs)
    : background (EmbeddedImages::get ("AboutBackground")),
      mark (EmbeddedImages::get ("MakerLogo")),
      synthPicture (EmbeddedImages::get ("SynthPhoto"))
{
    setWantsKeyboardFocus (true);

    if (autoCloseMs > 0)
    {
        autoClose = true;
        startTimer (autoCloseMs);
    }
}

AboutPanel::~AboutPanel()
{
    stopTimer();
}

void AboutPanel::openOver (juce::Component& owner)
{
    owner.addChildComponent (this);
    setBounds (owner.getLocalBounds());
    setAlwaysOnTop (true);
    enterModalState (owner.isShowing(), nullptr, false);    // focus only on the screen
}

void AboutPanel::dismiss()
{
    stopTimer();
    autoClose = false;
    setVisible (false);

    if (isCurrentlyModal (false))
        exitModalState (0);
}

void AboutPanel::autoCloseTimeReached()
{
    stopTimer();

    if (! autoClose)
        return;

    autoClose = false;

    if (closeReason == CloseReason::none)
        closeReason = CloseReason::timedOut;

    sendChangeMessage();
}

void AboutPanel::closeByUser()
{
    // The user's close wins over an auto-close whose message has not been handled yet.
    stopTimer();
    autoClose = false;
    closeReason = CloseReason::byUser;
    sendChangeMessage();
}

void AboutPanel::timerCallback()
{
    autoCloseTimeReached();
}

void AboutPanel::mouseDown (const juce::MouseEvent&)
{
    closeByUser();
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey || key == juce::KeyPress::returnKey)
        closeByUser();

    return true;    // modal: no key reaches the editor below while it is shown
}

void AboutPanel::inputAttemptWhenModal()
{
    // A click elsewhere in the editor (its resize corner) closes it too, without a beep.
    closeByUser();
}

void AboutPanel::parentSizeChanged()
{
    // The owner's layout has just run and may have brought its own always-on-top children
    // (the keyboard drawer) forward: the panel covers them again.
    if (auto* parent = getParentComponent())
    {
        setBounds (parent->getLocalBounds());
        toFront (false);
    }
}

void AboutPanel::paint (juce::Graphics& g)
{
    const int x = pictureX, y = pictureY;

    g.fillAll (Palette::dimCover);

    g.setColour (Palette::black);
    g.drawImage (background, x, y, pictureWidth, pictureHeight, 0, 0, background.getWidth(), background.getHeight());

    g.setFont (Fonts::sans (15.0f));
    g.drawText (versionLine(), x + 36, y + 130, 200, 30, juce::Justification::centredLeft, true);

    g.setColour (Palette::aboutNotice);
    g.setFont (Fonts::sans (15.0f, juce::Font::bold));
    g.drawText (notice, x + 28, y + 228, 412, 30, juce::Justification::centred, true);

    g.setColour (Palette::black);
    g.drawImage (mark, x + 34, y + 300, 389, 162, 0, 0, mark.getWidth(), mark.getHeight());
    g.drawImage (synthPicture, x + 272, y + 10, 160, synthPictureHeight, 0, 0, 160, synthPictureHeight);

    g.setColour (Palette::aboutDedication);
    g.setFont (Fonts::sans (20.5f, juce::Font::bold | juce::Font::italic));
    drawLeaningText (g, dedication, { x + 36, y + 100, 240, 30 });
}
