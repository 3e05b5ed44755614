// The section page: building it, laying out a section, showing values and closing it.
#include "panels/FlashPanel.h"

#include "core/adapter/EditorSize.h"
#include "model/ParameterSink.h"
#include "panels/EditorPanel.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
    // Unscaled geometry of the page, before pageScale.
    constexpr int frameGrowth = 5;              // a page frame is the editor's, grown by this
    constexpr int controlShiftX = 4;            // a control sits this far right of its place in the frame...
    constexpr int controlShiftY = -14;          // ... and this far above its table row's y
    constexpr int rowToTopEdge = 16;            // a control's top edge lies this far above its row's y
    constexpr float titleInset = 8.0f;
    constexpr float titleBaseline = 18.0f;
    constexpr float titleHeight = 14.0f;
    constexpr float frameCorner = 2.0f;

    // Where a section's envelope editor sits on the page (sections 0..2 share it).
    const juce::Rectangle<float> envelopeOnPage (330.0f, 4.0f, (float) Envel::unscaledWidth, (float) Envel::unscaledHeight);

    bool isSection (int section) noexcept
    {
        return juce::isPositiveAndBelow (section, (int) EditorSection::count);
    }

    /** The editor's frame of a control's section, or the origin for a control without one. */
    juce::Point<int> frameOrigin (int section) noexcept
    {
        if (! isSection (section))
            return {};

        const auto& frame = kEditorSections[(size_t) section];
        return { frame.x, frame.y };
    }
}

FlashPanel::FlashPanel (ParameterSink& p)
    : sink (p),
      envelopeEdits (p)
{
    // The cover is translucent: the editor shows dimmed beneath it.
    setOpaque (false);

    createEditorControls (*this, sink, controls, envelopes);
    placeControls();

    for (auto& envelope : envelopes)
        envelope->addChangeListener (this);

    // Every control moves from its place on the editor to its place on its section's page,
    // drawn at the page's scale. No control reports popup clicks here: the page is open.
    for (auto* control : controls)
    {
        control->setVisible (false);

        const auto origin = frameOrigin (control->section);
        control->setGeometry (control->getGeometry().translated ((float) (controlShiftX - origin.x),
                                                                 (float) (rowToTopEdge + controlShiftY - origin.y)));
        control->setScale (pageScale);
    }

    collectShownControls();

    setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
    setRepaintEnabled (false);
}

FlashPanel::~FlashPanel()
{
    // The controls go first, the last one first, then the envelopes.
    while (! controls.isEmpty())
        controls.removeLast();

    for (auto& envelope : envelopes)
        envelope.reset();
}

//==============================================================================
void FlashPanel::placeControls()
{
    placeEditorControls (controls);
}

bool FlashPanel::openSection (int section, const EditorPanel& editor)
{
    if (! isSection (section))
        return false;

    setRepaintEnabled (true);
    coverOwner();
    showSection (section, areaWidth());
    copyValuesFrom (editor);

    // Over every other child of the owner, the keyboard drawer (always on top) included.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
    return true;
}

void FlashPanel::close()
{
    if (! isVisible())
        return;

    setVisible (false);
    setRepaintEnabled (false);
    sendChangeMessage();
}

bool FlashPanel::showSection (int section, int width)
{
    if (! isSection (section))
        return false;

    setVisible (false);
    shownSection = section;

    for (const int index : shownControls)
        if (auto* control = controls[index])
            control->setVisible (false);

    for (auto& envelope : envelopes)
        envelope->setVisible (false);

    collectShownControls();
    layoutPage (width);
    return true;
}

void FlashPanel::collectShownControls()
{
    shownControls.clearQuick();

    for (auto* control : controls)
        if (control->section == shownSection)
            shownControls.add (control->getParameterIndex());
}

void FlashPanel::layoutPage (int width)
{
    const auto s = pageScale;
    const auto frame = getPageFrame (shownSection).toFloat();

    pageX = (int) (((float) width - frame.getWidth() * s) * 0.5f);
    pageY = pageTop;

    for (const int index : shownControls)
    {
        if (auto* control = controls[index])
        {
            const auto g = control->getGeometry();
            control->setTopLeftPosition ((int) ((float) pageX + g.getX() * s), (int) ((float) pageY + g.getY() * s));
            control->setVisible (true);
        }
    }

    // Sections 0..2 are the three envelopes' sections, in the same order.
    if (auto* envelope = getEnvelope (shownSection))
    {
        const auto e = envelopeOnPage;
        envelope->scale = s;
        envelope->setBounds ((int) (e.getX() * s + (float) pageX), (int) (e.getY() * s + (float) pageY),
                             (int) (e.getWidth() * s), (int) (e.getHeight() * s));
        envelope->updatePath();
        envelope->setVisible (true);
    }

    repaint();
}

void FlashPanel::coverOwner()
{
    int width = EditorSize::unscaledWidth, height = EditorSize::unscaledHeight;

    if (auto* owner = getParentComponent())
    {
        width = juce::jmax (width, owner->getWidth());
        height = juce::jmax (height, owner->getHeight());
    }

    setBounds (0, 0, width, height);
}

int FlashPanel::areaWidth() const noexcept
{
    if (auto* owner = getParentComponent())
        return owner->getWidth();

    return EditorSize::unscaledWidth;
}

void FlashPanel::parentSizeChanged()
{
    coverOwner();

    // An open page stays centred in a window that the user resizes.
    if (isVisible())
        layoutPage (areaWidth());
}

//==============================================================================
void FlashPanel::updateControl (QevCont& control, int value)
{
    // Only this page's own controls: the envelope drawn for the control is this page's.
    if (! controls.contains (&control))
    {
        jassertfalse;
        return;
    }

    showEditorValue (control, value, getEnvelope (editorEnvelopeOf (control.getParameterIndex())));
}

void FlashPanel::showParameterValue (int paramIndex, int value)
{
    if (shownControls.contains (paramIndex))
        if (auto* control = controls[paramIndex])
            updateControl (*control, value);
}

void FlashPanel::refreshShownControls (const juce::Array<juce::uint8>& editBuffer)
{
    for (const int index : shownControls)
    {
        if (auto* control = controls[index])
        {
            control->forgetShownValue();
            updateControl (*control, index < editBuffer.size() ? (int) editBuffer.getUnchecked (index) : 0);
        }
    }
}

void FlashPanel::copyValuesFrom (const EditorPanel& editor)
{
    for (const int index : shownControls)
    {
        auto* control = controls[index];
        const auto* source = editor.getControl (index);

        if (control == nullptr || source == nullptr)
            continue;

        control->forgetShownValue();
        updateControl (*control, source->getShownValue());
    }
}

void FlashPanel::setRepaintEnabled (bool enabled)
{
    repaintEnabled = enabled;
    setEditorRepaintsEnabled (controls, envelopes, enabled);
}

//==============================================================================
juce::Rectangle<float> FlashPanel::getPageArea() const noexcept
{
    const auto frame = getPageFrame (shownSection).toFloat();
    return { (float) pageX, (float) pageY, frame.getWidth() * pageScale, frame.getHeight() * pageScale };
}

juce::Rectangle<int> FlashPanel::getPageFrame (int section) noexcept
{
    if (! isSection (section))
        return {};

    const auto& frame = kEditorSections[(size_t) section];
    return { frame.x, frame.y, frame.width + frameGrowth, frame.height + frameGrowth };
}

juce::String FlashPanel::getPageTitle (int section)
{
    return isSection (section) ? juce::String (kEditorSections[(size_t) section].pageTitle) : juce::String();
}

Envel* FlashPanel::getEnvelope (int number) const noexcept
{
    return juce::isPositiveAndBelow (number, (int) envelopes.size()) ? envelopes[(size_t) number].get() : nullptr;
}

//==============================================================================
void FlashPanel::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks that no control or envelope took arrive here: a click on the page itself,
    // edges included, does nothing; one on the cover beside it closes the page.
    const auto page = getPageArea();
    const auto x = (float) e.x;
    const auto y = (float) e.y;

    if (x < page.getX() || x > page.getRight() || y < page.getY() || y > page.getBottom())
        close();
}

void FlashPanel::popupClicked (int, int)
{
}

void FlashPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (size_t n = 0; n < envelopes.size(); ++n)
    {
        auto& envelope = *envelopes[n];

        // A popup click on a page envelope asks for nothing: its page is open.
        const auto code = envelope.getChangeCode();

        if (source == &envelope && (code == Envel::ChangeCode::valuesChanged || code == Envel::ChangeCode::released))
            envelopeEdits.envelopeChanged (envelope, (int) n, controls);
    }
}

//==============================================================================
void FlashPanel::paint (juce::Graphics& g)
{
    const auto s = pageScale;
    const auto page = getPageArea();

    g.fillAll (Palette::flashCover);

    g.setColour (Palette::controlSection);
    g.fillRoundedRectangle (page, frameCorner * s);

    g.setColour (Palette::flashOutline);
    g.drawRoundedRectangle (page, frameCorner * s, s);

    g.setFont (Fonts::sans (titleHeight * s, juce::Font::bold));
    g.setColour (Palette::white);
    g.drawSingleLineText (getPageTitle (shownSection),
                          (int) (titleInset * s + (float) pageX), (int) (titleBaseline * s + (float) pageY));
}
