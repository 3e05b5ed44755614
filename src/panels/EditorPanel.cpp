// The editor panel: building, laying out and painting it, and passing its edits on.
#include "panels/EditorPanel.h"

#include "core/adapter/EditorSize.h"
#include "model/ParameterSink.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <cmath>

namespace
{
    // Unscaled geometry of the children and the artwork.
    const juce::Rectangle<int> sequencerButtonAtStart (910, 20, 96, 24);
    // The constructor places the button at sequencerButtonAtStart; each setScale call moves it to
    // this rectangle times the scale. At scale 1 it sits at x 932 rather than 910.
    const juce::Rectangle<int> sequencerButtonBounds (932, 20, 96, 24);
    constexpr float sequencerButtonTextHeight = 12.0f;
    const juce::Point<int> displayPosition (696, 100);

    constexpr float titleHeight = 14.0f;
    constexpr int titleInset = 8;
    constexpr int titleBaseline = 16;
    constexpr float frameCorner = 2.0f;

    // The whole 326 by 180 logo image region is drawn at half size times the scale, at the top
    // edge. At scale 1 that is 163 by 90 pixels starting at x 704.
    const juce::Rectangle<int> logoSource (0, 0, 326, 180);
    constexpr float logoX = 704.0f;
    constexpr float logoShrink = 0.5f;
    const juce::Rectangle<int> wordmarkBounds (412, 580, 179, 52);
    const juce::Rectangle<int> taglineBounds (672, 142, 228, 20);
    constexpr float taglineHeight = 13.0f;
    const char* const tagline = "MONOPHONIC SYNTHESIZER";

    // The wooden cheeks are left out where they would be too thin to read as wood.
    constexpr float woodWidth = 28.0f;
    constexpr float woodHeight = 700.0f;
    // Compared with the window's scale, not the section scale. A window scale of exactly 0.5 still
    // shows the sides; 0.49 hides them.
    constexpr float woodMinimumScale = 0.5f;
}

EditorPanel::EditorPanel (ParameterSink& p)
    : sink (p),
      envelopeEdits (p)
{
    // paint fills the whole panel before anything else, so JUCE need not draw what lies behind it.
    setOpaque (true);

    synthLogo = EmbeddedImages::get ("SynthLogo");
    synthMakerWordmark = EmbeddedImages::get ("SynthMakerWordmark");
    woodSideLeft = EmbeddedImages::get ("WoodSideLeft");
    woodSideRight = EmbeddedImages::get ("WoodSideRight");

    // The controls and envelopes must exist before the listener loops below attach this panel to
    // them.
    createEditorControls (*this, sink, controls, envelopes);
    placeControls();

    sequencerButton = std::make_unique<QevBut> ("SEQUENCER", sequencerButtonId, QevButStyle::flat);
    addAndMakeVisible (*sequencerButton);
    // Until the owner first calls setScale, the button keeps these unscaled bounds.
    sequencerButton->setup (sequencerButtonAtStart.getX(), sequencerButtonAtStart.getY(),
                            sequencerButtonAtStart.getWidth(), sequencerButtonAtStart.getHeight(), true);

    display = std::make_unique<LCD_Comp>();
    addAndMakeVisible (*display);
    display->setTopLeftPosition (displayPosition);

    for (auto* control : controls)
        control->addListener (this);

    for (auto& envelope : envelopes)
        envelope->addChangeListener (this);

    setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
}

EditorPanel::~EditorPanel()
{
    // The controls go first, the last one first, then the other children.
    while (! controls.isEmpty())
        controls.removeLast();

    // Resetting here leaves null pointers, so the implicit member destruction that follows finds
    // nothing left to delete.
    for (auto& envelope : envelopes)
        envelope.reset();

    sequencerButton.reset();
    display.reset();
}

//==============================================================================
void EditorPanel::placeControls()
{
    placeEditorControls (controls);
}

// Returns before touching anything when the section scale is NaN, infinite, zero or negative, so
// the previous scale and layout stay. For example, setScale (0.0f, 1.0f) leaves the wood-side
// choice unchanged too.
void EditorPanel::setScale (float sectionScale, float windowScale)
{
    // A scale that is not a positive number would place everything nowhere.
    if (! (std::isfinite (sectionScale) && sectionScale > 0.0f))
        return;

    scale = sectionScale;
    // windowScale is not checked the way sectionScale is; it only decides whether the wooden sides
    // are shown.
    woodSidesShown = windowScale >= woodMinimumScale;

    // Track destinations 3 and 4 (109 and 110) keep their unscaled bounds: the sequencer
    // editor shows them.
    for (int i = 0; i <= 108 && i < controls.size(); ++i)
        controls.getUnchecked (i)->setScale (scale);

    for (size_t n = 0; n < envelopes.size(); ++n)
    {
        const auto& spec = kEditorEnvelopes[n];
        auto& envelope = *envelopes[n];
        envelope.scale = scale;
        // Each edge is truncated on its own. For example, x 100 at scale 1.5 gives 150, and x 101
        // at scale 0.75 gives 75.
        envelope.setBounds (scaled ((float) spec.x), scaled ((float) spec.y),
                            scaled ((float) spec.width), scaled ((float) spec.height));
        // The path is rebuilt only after both the envelope's scale and its bounds are updated.
        envelope.updatePath();
        envelope.repaint();
    }

    const auto b = sequencerButtonBounds.toFloat();
    // At scale 0.75 the button becomes 699, 15, 72, 18, and its text height 9.
    sequencerButton->setup (scaled (b.getX()), scaled (b.getY()), scaled (b.getWidth()), scaled (b.getHeight()), true);
    sequencerButton->setFontHeight (sequencerButtonTextHeight * scale);

    display->setBounds (scaled ((float) displayPosition.x), scaled ((float) displayPosition.y),
                        scaled ((float) LCD_Comp::unscaledWidth), scaled ((float) LCD_Comp::unscaledHeight));
    // The display's scale is set after its bounds, and the repaint follows both.
    display->scale = scale;
    display->repaint();

    // Repaints the panel itself, because its section frames, titles and artwork are drawn at the
    // new scale.
    repaint();
}

//==============================================================================
void EditorPanel::updateControl (QevCont& control, int value)
{
    // Only this panel's own controls: the envelope drawn for the control is this panel's.
    if (! controls.contains (&control))
    {
        // In a release build this just returns, and the value is shown nowhere.
        jassertfalse;
        return;
    }

    // editorEnvelopeOf gives -1 for a parameter no envelope draws, and getEnvelope turns that into
    // null.
    showEditorValue (control, value, getEnvelope (editorEnvelopeOf (control.getParameterIndex())));
}

void EditorPanel::showParameterValue (int paramIndex, int value)
{
    // OwnedArray's operator[] yields null for an index outside the array, so such an index is
    // ignored.
    if (auto* control = controls[paramIndex])
        updateControl (*control, value);
}

void EditorPanel::refreshAllControls (const juce::Array<juce::uint8>& editBuffer)
{
    for (int i = 0; i < controls.size(); ++i)
    {
        auto& control = *controls.getUnchecked (i);
        // Without this, a control already showing the buffer's value would be skipped and not
        // redrawn.
        control.forgetShownValue();
        // A 100-byte buffer, for example, shows parameters 100 and up as 0.
        updateControl (control, i < editBuffer.size() ? (int) editBuffer.getUnchecked (i) : 0);
    }

    // While repaints are suspended, the controls are only marked, and the panel itself is left
    // alone.
    if (repaintEnabled)
        repaint();
}

void EditorPanel::setRepaintEnabled (bool enabled)
{
    repaintEnabled = enabled;
    setEditorRepaintsEnabled (controls, envelopes, enabled);
}

//==============================================================================
Envel* EditorPanel::getEnvelope (int number) const noexcept
{
    // isPositiveAndBelow rejects negative numbers too, so -1 gives null.
    return juce::isPositiveAndBelow (number, (int) envelopes.size()) ? envelopes[(size_t) number].get() : nullptr;
}

int EditorPanel::findSectionAt (juce::Point<int> position) const noexcept
{
    const auto x = (float) position.x;
    const auto y = (float) position.y;

    for (int n = 0; n < (int) kEditorSections.size(); ++n)
    {
        const auto& frame = kEditorSections[(size_t) n];

        // The comparisons are strict, so a point on a frame's outline belongs to no section. The
        // first matching frame wins. A frame at x 10, 100 wide, at scale 2 takes x only in the
        // open range 20 to 220.
        if ((float) frame.x * scale < x && x < (float) (frame.x + frame.width) * scale
            && (float) frame.y * scale < y && y < (float) (frame.y + frame.height) * scale)
            return n;
    }

    return -1;
}

void EditorPanel::requestSectionPage (int section)
{
    // -1 from findSectionAt, or EditorSection::none, sends no change message.
    if (! juce::isPositiveAndBelow (section, (int) EditorSection::count))
        return;

    // The section is stored before the message goes out, because the owner reads it through
    // getRequestedSection. JUCE delivers change messages asynchronously and merges them, so after
    // two quick requests the owner sees only the last.
    requestedSection = section;
    sendChangeMessage();
}

//==============================================================================
void EditorPanel::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks that no child took arrive here. A plain left click on the panel does nothing.
    if (QevCont::isPopupClick (e.mods))
        requestSectionPage (findSectionAt (e.getPosition()));
}

void EditorPanel::popupClicked (int, int section)
{
    // The control supplies its own section, so the parameter index is not needed.
    requestSectionPage (section);
}

void EditorPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Messages from any broadcaster other than the three envelopes are ignored.
    for (auto& envelope : envelopes)
        if (source == envelope.get())
            envelopeChanged (*envelope);
}

void EditorPanel::envelopeChanged (Envel& envelope)
{
    const int number = envelope.envelopeIndex;

    switch (envelope.getChangeCode())
    {
        case Envel::ChangeCode::popupRequested:
            // Envelope n lies in section n.
            requestSectionPage (number);
            break;

        case Envel::ChangeCode::valuesChanged:
        case Envel::ChangeCode::released:
            envelopeEdits.envelopeChanged (envelope, number, controls);
            break;

        case Envel::ChangeCode::none:
            break;
    }
}

//==============================================================================
void EditorPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::panelAmber);
    paintSections (g);
    paintArtwork (g);
}

void EditorPanel::paintSections (juce::Graphics& g)
{
    const auto s = scale;
    const auto frameOf = [s] (const EditorSectionFrame& f)
    {
        return juce::Rectangle<float> ((float) f.x * s, (float) f.y * s, (float) f.width * s, (float) f.height * s);
    };

    g.setColour (Palette::controlSection);

    // All fills come first, then all outlines, then all titles, so no frame's fill covers a
    // neighbour's outline or title.
    for (const auto& frame : kEditorSections)
        g.fillRoundedRectangle (frameOf (frame), frameCorner * s);

    g.setColour (Palette::panelFrame);

    for (const auto& frame : kEditorSections)
        g.drawRoundedRectangle (frameOf (frame), frameCorner * s, s);

    g.setFont (Fonts::sans (titleHeight * s, juce::Font::bold));
    g.setColour (Palette::white);

    for (const auto& frame : kEditorSections)
        if (*frame.title != 0)
            g.drawSingleLineText (frame.title, scaled ((float) (frame.x + titleInset)), scaled ((float) (frame.y + titleBaseline)));
}

void EditorPanel::paintArtwork (juce::Graphics& g)
{
    const auto s = scale;

    g.drawImage (synthLogo, scaled (logoX), 0,
                 (int) ((float) logoSource.getWidth() * s * logoShrink), (int) ((float) logoSource.getHeight() * s * logoShrink),
                 logoSource.getX(), logoSource.getY(), logoSource.getWidth(), logoSource.getHeight());

    const auto w = wordmarkBounds.toFloat();
    // The image's top-left 179 by 52 region is stretched into the scaled wordmark bounds.
    g.drawImage (synthMakerWordmark, scaled (w.getX()), scaled (w.getY()), scaled (w.getWidth()), scaled (w.getHeight()),
                 0, 0, wordmarkBounds.getWidth(), wordmarkBounds.getHeight());

    const auto t = taglineBounds.toFloat();
    g.setFont (Fonts::sans (taglineHeight * s, juce::Font::bold));
    g.setColour (Palette::panelTagline);
    // The text is centred in its box, with no ellipsis when it does not fit.
    g.drawText (tagline, scaled (t.getX()), scaled (t.getY()), scaled (t.getWidth()), scaled (t.getHeight()),
                juce::Justification::centred, false);

    if (woodSidesShown)
    {
        const int woodW = scaled (woodWidth);
        const int woodH = scaled (woodHeight);
        g.drawImage (woodSideLeft, 0, 0, woodW, woodH, 0, 0, woodSideLeft.getWidth(), woodSideLeft.getHeight());
        // The right cheek's x is the panel width minus the scaled cheek width. At a width of 1200
        // and scale 1 that is 1172.
        g.drawImage (woodSideRight, (int) ((float) getWidth() - woodWidth * s), 0, woodW, woodH,
                     0, 0, woodSideRight.getWidth(), woodSideRight.getHeight());
    }
}
