// The parameter control: drags, wheel, switch toggles, value lists and painting.
#include "widgets/QevCont.h"

#include "model/ParDes.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"
#include "widgets/TextFit.h"

#include <cmath>

namespace
{
    int scaled (float value, float s) noexcept
    {
        // Truncates toward zero, so 12.7 becomes 12. Every scaled position and size loses its
        // fraction this way.
        return (int) (value * s);
    }
}

QevCont::QevCont (ParameterSink* sinkForEdits)
    : sink (sinkForEdits)
{
}

QevCont::~QevCont()
{
    // A drag cut off by the editor closing lets go of its gesture.
    if (dragGestureOpen && sink != nullptr)
        sink->endParameterGesture (paramIndex);
}

void QevCont::setup (int index, const juce::String& labelText, int x, int y, int w, int h,
                     int min, int max, QevContKind controlKind, int textKind, int extraData)
{
    // Stores the unscaled layout and range. The bounds are then set at scale 1, whatever scale was
    // set before.
    paramIndex = index;
    label = labelText;
    width = w;
    height = h;
    minimum = min;
    maximum = max;
    kind = controlKind;
    valueTextKind = textKind;
    extra = extraData;
    geometry = { (float) x, (float) (y - 16), (float) w, (float) h };
    // A fresh control shows 0 until its owner's first setValue.
    shownValue = 0;

    setBounds ((int) geometry.getX(), (int) geometry.getY(), (int) geometry.getWidth(), (int) geometry.getHeight());

    switch (kind)
    {
        case QevContKind::list:
            listBackground = EmbeddedImages::get ("ListBoxBackground");
            listEndCap = EmbeddedImages::get ("ListBoxEndCap");
            listField = EmbeddedImages::get ("ListBoxField");
            break;

        case QevContKind::toggleSwitch:
        case QevContKind::centredSwitch:
            switchStrip = EmbeddedImages::get ("SwitchStrip");
            break;

        case QevContKind::knob:
            knobStrip = EmbeddedImages::get ("KnobFilmStrip");
            knobShadow = EmbeddedImages::get ("KnobShadow");
            // Only knobs compute the range; knobFrameFor reads it. For other kinds it keeps its
            // earlier value.
            range = maximum - minimum;
            knobFrame = 0;
            break;

        case QevContKind::none:
            break;
    }
}

void QevCont::setValue (int value, const juce::String& newValueText)
{
    // The value is clamped before the comparison, so an out-of-range value equal in effect to the
    // shown one changes nothing.
    value = clampToRange (value);

    if (value == shownValue)
        return;

    shownValue = value;

    // Only knobs keep a film-strip frame in step with the value.
    if (kind == QevContKind::knob)
        knobFrame = knobFrameFor (value);

    valueText = newValueText;

    // While repaints are disabled, the change is only recorded. setRepaintEnabled(true) repaints
    // once, however many changes came in between.
    if (repaintEnabled)
        repaint();
    else
        repaintPending = true;
}

void QevCont::addListener (QevContListener* listener)
{
    const juce::ScopedLock sl (listenerLock);
    listeners.addIfNotAlreadyThere (listener);
}

void QevCont::setScale (float newScale)
{
    scale = newScale;
    // Each edge is truncated separately. For example, x 101 at scale 1.5 gives 151.
    setBounds ((int) (geometry.getX() * scale), (int) (geometry.getY() * scale),
               (int) (geometry.getWidth() * scale), (int) (geometry.getHeight() * scale));
}

void QevCont::setGeometry (juce::Rectangle<float> unscaledGeometry)
{
    geometry = unscaledGeometry;
    // setScale with the current scale does the work of applying the new geometry.
    setScale (scale);
}

void QevCont::setLabel (const juce::String& newLabel)
{
    if (label == newLabel)
        return;

    label = newLabel;

    if (repaintEnabled)
        repaint();
    else
        repaintPending = true;
}

void QevCont::setRepaintEnabled (bool enabled)
{
    repaintEnabled = enabled;

    if (enabled && repaintPending)
    {
        repaintPending = false;
        repaint();
    }
}

//==============================================================================
int QevCont::clampToRange (int value) const noexcept
{
    // The maximum first, so that a range set up upside down settles on its minimum.
    return juce::jmax (minimum, juce::jmin (maximum, value));
}

int QevCont::knobFrameFor (int value) const noexcept
{
    // A knob that cannot move stays at its start.
    if (range <= 0)
        return 0;

    // The pointer sweeps 300 of the strip's units; frame 56 is the end of the sweep, the
    // strip's last three frames are never shown.
    const double position = (300.0 - (maximum - value) * (300.0 / range)) / 5.35;
    // Worked example with minimum 0 and maximum 127: value 0 gives frame 0, 64 gives (300 - 63 ×
    // 2.362) / 5.35 ≈ 28.3, so frame 28, and 127 gives 56.07, so frame 56. With minimum 10 and
    // maximum 20, value 10 gives (300 - 10 × 30) / 5.35 = 0.
    return (int) std::nearbyint (juce::jlimit (0.0, 60.0, position));
}

void QevCont::edit (int value)
{
    // Without a sink, the edit is dropped; the shown value only changes through setValue.
    if (sink != nullptr)
        sink->setParameterValue (paramIndex, clampToRange (value));
}

void QevCont::editInOwnGesture (int value)
{
    if (sink != nullptr)
        sink->setParameterAsOneEdit (paramIndex, clampToRange (value));
}

void QevCont::toggle()
{
    // Any value other than 0 becomes 0, including the -1 left by forgetShownValue. The result is
    // then clamped by edit.
    edit (shownValue == 0 ? 1 : 0);
}

bool QevCont::isPopupClick (const juce::ModifierKeys& mods) noexcept
{
    return mods.isRightButtonDown() || mods.isCtrlDown();
}

//==============================================================================
juce::PopupMenu QevCont::buildValueMenu() const
{
    juce::PopupMenu menu;

    // Values below 0 are skipped even when the minimum is negative.
    for (int value = juce::jmax (0, minimum); value <= maximum; ++value)
    {
        const auto text = ParDes::getValueText (valueTextKind, value);

        // Item ids are value + 1, because the menu reports 0 when dismissed. Value 0 therefore
        // becomes id 1.
        if (text != ParDes::noTextMarker)
            menu.addItem (value + 1, text);
    }

    return menu;
}

void QevCont::applyValueMenuResult (int menuResult)
{
    // Undoes the +1 offset: id 1 edits value 0.
    if (menuResult > 0)
        editInOwnGesture (menuResult - 1);
}

void QevCont::showValueMenu()
{
    // The host may close the editor while the menu is open: the result then goes nowhere.
    const juce::Component::SafePointer<QevCont> safeThis (this);

    // The menu is built now, but the choice arrives later. The lambda holds only the SafePointer,
    // never a raw this.
    PopupHelpers::showMenuBelow (buildValueMenu(), this, [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->applyValueMenuResult (result);
    });
}

//==============================================================================
void QevCont::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e.mods))
    {
        // A popup click cancels any drag state; the release of this click returns early in
        // mouseUp.
        dragging = false;

        // The listener opens a page over the editor; it may take this control away with it.
        const juce::Component::SafePointer<QevCont> alive (this);

        // Listeners are called from the last added to the first.
        for (int i = listeners.size(); --i >= 0;)
        {
            listeners.getUnchecked (i)->popupClicked (paramIndex, section);

            if (alive == nullptr)
                return;
        }

        return;
    }

    pressX = e.x;
    pressY = e.y;

    switch (kind)
    {
        case QevContKind::list:
            // The list is armed only by a press on the box. At scale 2 that means y below 36; a
            // press on the label below does nothing.
            if ((float) e.y < listBoxHeight * scale)
                listArmed = true;
            break;

        case QevContKind::toggleSwitch:
            // Only the lamp area at the left toggles, for example x below 50 at scale 2.
            if ((float) e.x < 25.0f * scale)
                toggle();
            break;

        case QevContKind::knob:
            dragging = true;
            // No gesture starts yet. A press without movement sends nothing; the gesture begins
            // with the first drag that changes the value.
            dragGestureOpen = false;
            dragStartValue = shownValue;
            break;

        case QevContKind::centredSwitch:
        {
            // The lamp is 20 unscaled pixels wide, centred. For width 60, lampLeft is 20, so a
            // press strictly between 20 and 40 at scale 1 toggles.
            const int lampLeft = (width - 20) / 2;

            if ((float) lampLeft * scale < (float) e.x && (float) e.x < (float) (lampLeft + 20) * scale)
                toggle();

            break;
        }

        case QevContKind::none:
            break;
    }
}

void QevCont::mouseDrag (const juce::MouseEvent& e)
{
    if (kind != QevContKind::knob || ! dragging)
        return;

    // Short ranges would fly by at a step per pixel.
    const int pixelsPerStep = maximum < 15 ? 15 : 1;
    // Right and up both raise the value. Each axis is divided separately, and the division
    // truncates toward zero. With maximum 10 (15 pixels per step), a drag 30 right and 15 up from
    // start value 2 gives 2 + 1 + 2 = 5.
    const int value = clampToRange ((e.x - pressX) / pixelsPerStep - (e.y - pressY) / pixelsPerStep + dragStartValue);

    if (value == shownValue)
        return;

    // The gesture opens only when a sink exists, so dragGestureOpen being true implies a sink.
    if (! dragGestureOpen && sink != nullptr)
    {
        dragGestureOpen = true;
        sink->beginParameterGesture (paramIndex);
    }

    edit (value);
}

void QevCont::mouseUp (const juce::MouseEvent& e)
{
    // A drag ends with the release, whatever keys are held by then.
    if (dragGestureOpen)
    {
        dragGestureOpen = false;
        // sink is non-null here, because dragGestureOpen is set only when a sink exists.
        sink->endParameterGesture (paramIndex);
    }

    if (isPopupClick (e.mods))
        return;

    // The result is decided before listArmed is cleared. It needs both the press and the release
    // on the box.
    const bool opensList = kind == QevContKind::list && listArmed && (float) e.y < listBoxHeight * scale;

    dragging = false;
    listArmed = false;

    if (opensList)
        showValueMenu();
}

void QevCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;

    // Each wheel event moves one step, whatever the size of the delta.
    const int value = clampToRange (shownValue + (wheel.deltaY > 0.0f ? 1 : -1));

    // At either end of the range the clamped value equals the shown one, so nothing is sent.
    if (value != shownValue)
        edit (value);
}

//==============================================================================
void QevCont::paint (juce::Graphics& g)
{
    const float s = scale;

    if (fillBackground)
        g.fillAll (backgroundColour);

    // Black is the default colour for whatever the kind painters draw before setting their own.
    g.setColour (Palette::black);

    switch (kind)
    {
        case QevContKind::list:             paintList (g, s); break;
        case QevContKind::toggleSwitch:     paintSwitch (g, s); break;
        case QevContKind::knob:             paintKnob (g, s); break;
        case QevContKind::centredSwitch:    paintCentredSwitch (g, s); break;
        case QevContKind::none:             break;
    }
}

void QevCont::paintList (juce::Graphics& g, float s)
{
    const int w = width, h = height;

    // The background is always drawn 200 wide; the end cap is then placed by the control's own
    // width.
    g.drawImage (listBackground, 0, 0, scaled (200, s), scaled (18, s), 0, 0, 200, 18);
    g.drawImage (listEndCap, scaled ((float) (w - listEndCapWidth), s), 0, scaled ((float) listEndCapWidth, s), scaled (18, s),
                 0, 0, listEndCapWidth, 18);
    // The field picture's 100 × 17 source is stretched across the control's full width.
    g.drawImage (listField, 0, 0, scaled ((float) w, s), scaled (18, s), 0, 0, 100, 17);

    // The value is centred 4 pixels right of the middle, but stays left of the end cap and
    // its arrow however long it is.
    const auto valueLeft = scaled (4, s);
    // For width 100 at scale 1, the value area runs from 4 to 84, leaving the 14-pixel cap and 2
    // more pixels clear.
    const auto valueArea = juce::Rectangle<int>::leftTopRightBottom (valueLeft, 0, scaled ((float) (w - listEndCapWidth - 2), s), scaled (20, s));

    g.setColour (Palette::listValueText);
    TextFit::drawLineCentredOn (g, valueText, valueArea, (float) valueLeft + (float) scaled ((float) w, s) * 0.5f, Fonts::sans (12.0f * s));

    g.setColour (Palette::white);
    TextFit::drawLine (g, label, { 0, scaled (10, s), scaled ((float) w, s), scaled ((float) h, s) },
                       Fonts::sans (12.0f * s), juce::Justification::centred);
}

void QevCont::paintSwitch (juce::Graphics& g, float s)
{
    // A switch without a label may be narrower than its picture (the arpeggiator's, beside
    // its list): it shows the picture smaller and whole rather than cut at its edge.
    const float fit = juce::jmin (1.0f, (float) width / (float) switchWidth);
    // For width 30, fit is 30 / 37 ≈ 0.81, so the lamp is drawn 30 by about 16.2. For width 37 or
    // more, fit stays 1.
    const float lampWidth = (float) switchWidth * fit, lampHeight = (float) switchHeight * fit;

    // Only values 0 and 1 draw a lamp. Any other value, such as -1 before the first setValue,
    // shows the label alone.
    if (shownValue == 1)
    {
        // The on half of the strip starts at source x 36, one pixel before switchWidth.
        g.drawImage (switchStrip, 0, 0, scaled (lampWidth, s), scaled (lampHeight, s), switchWidth - 1, 0, switchWidth, switchHeight);
        g.setColour (Palette::switchLampGlow);
        g.fillEllipse (0.0f, 0.0f, lampWidth * s, lampHeight * s);
    }
    else if (shownValue == 0)
    {
        g.drawImage (switchStrip, 0, 0, scaled (lampWidth, s), scaled (lampHeight, s), 0, 0, switchWidth, switchHeight);
    }

    g.setColour (Palette::white);
    // The label starts 36 unscaled pixels in, beside the lamp.
    TextFit::drawLine (g, label, juce::Rectangle<int>::leftTopRightBottom (scaled (36, s), 0, scaled ((float) width, s), scaled ((float) height, s)),
                       Fonts::sans (12.0f * s), juce::Justification::left);
}

void QevCont::paintKnob (juce::Graphics& g, float s)
{
    const int kx = scaled ((float) (width / 2 - 16), s);
    const int size = scaled ((float) knobFrameSize, s);

    g.drawImage (knobShadow, kx, 0, size, size, 0, 0, knobFrameSize, knobFrameSize);
    // A frame's source x is its index times the 49-pixel pitch; frame 28 starts at 1372.
    g.drawImage (knobStrip, kx, 0, size, size, knobFramePitch * knobFrame, 0, knobFrameSize, knobFrameSize);

    g.setColour (Palette::white);
    // The value text sits at unscaled y 9 over the knob, and the label below it at y 21.
    TextFit::drawLine (g, valueText, { 0, scaled (9, s), scaled ((float) width, s), scaled ((float) height, s) },
                       Fonts::sans (11.0f * s), juce::Justification::centred);
    TextFit::drawLine (g, label, { 0, scaled (21, s), scaled ((float) width, s), scaled ((float) height, s) },
                       Fonts::sans (12.0f * s), juce::Justification::centred);
}

void QevCont::paintCentredSwitch (juce::Graphics& g, float s)
{
    // The 37-wide picture is centred. For width 60, c is 11, and the division truncates odd
    // remainders.
    const int c = (width - 37) / 2;

    if (shownValue == 1)
    {
        g.drawImage (switchStrip, scaled ((float) c, s), 0, scaled (37, s), scaled (20, s), 36, 0, 37, 20);
        g.setColour (Palette::switchLampGlow);
        // The glow is 36 wide, one pixel narrower than the picture.
        g.fillEllipse ((float) c * s, 0.0f, 36.0f * s, 20.0f * s);
    }
    else if (shownValue == 0)
    {
        g.drawImage (switchStrip, scaled ((float) c, s), 0, scaled (37, s), scaled (20, s), 0, 0, 37, 20);
    }

    g.setColour (Palette::white);
    TextFit::drawLine (g, label, { 0, scaled (10, s), scaled ((float) width, s), scaled ((float) height, s) },
                       Fonts::sans (12.0f * s), juce::Justification::centred);
}
