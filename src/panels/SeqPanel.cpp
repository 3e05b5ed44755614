// The sequencer page: construction, the two views, showing values, the Draw Mode menu, paint.
#include "panels/SeqPanel.h"

#include "model/ParameterSink.h"
#include "model/ParDes.h"
#include "panels/EditorControlTable.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"

namespace
{
    // Sequencer parameters that the panel treats apart.
    constexpr int sequencerOnParameter = 106;
    // Subtracting this from a control's parameter gives the track that the destination drives:
    // parameter 109 gives track 2, the third track.
    constexpr int firstDestinationParameter = 107;     // 107..110: tracks 1..4

    // The last step parameter of the last track: with four tracks of sixteen steps, 120 + 64 - 1 =
    // 183. Parameters 120..183 go to the tracks, and all others go to the controls.
    constexpr int lastStepParameter = SeqClass::firstStepParameter + SeqPanel::numTracks * SeqClass::numSteps - 1;

    // Shared by the on/off row and showNormalView, which puts the label back after
    // showExpandedView has blanked it.
    const char* const sequencerLabel = "Sequencer";

    /** A control's place on this page; its range, kind and value texts are the editor's. */
    struct ControlRow
    {
        // Used both to look up the editor's spec for the control and as the control's index into
        // the edit buffer.
        int parameter;
        const char* label;
        int x, y, width, height;        // y is the row's, the control's top is 16 above it
        // Destinations leave this empty, because placeControlsExpanded places them from
        // expandedDestination or moves them aside.
        juce::Point<int> expandedTopLeft;   // in the expanded view; destinations: see below
    };

    // In the panel's order: the four destinations, tempo, clock divide, trigger, on/off.
    const ControlRow controlRows[SeqPanel::numControls] =
    {
        { 107, "Seq 1 Destination",  41,  56, 102, 32, {} },
        { 108, "Seq 2 Destination",  41, 224, 102, 32, {} },
        { 109, "Seq 3 Destination",  41, 390, 102, 32, {} },
        { 110, "Seq 4 Destination",  41, 550, 102, 32, {} },
        { 101, "Tempo",             811,  33,  65, 64, { 926, 17 } },
        { 102, "Clock Divide",      691, 132, 110, 32, { 806,  9 } },
        { 105, "Sequencer Trigger", 691,  92, 110, 32, { 806, 46 } },
        { 106, sequencerLabel,      691,  68, 110, 16, {  91, 24 } },
    };

    // The first numDestinations entries of controlRows must be the destinations:
    // placeControlsExpanded tells them apart by index alone.
    constexpr int numDestinations = SeqPanel::numTracks;

    // The large track's destination in the expanded view; the other three go out of sight.
    const juce::Point<int> expandedDestination (91, 46);
    // A hidden destination keeps its y, width and height and is only pushed far left, so it falls
    // outside the page.
    constexpr int hiddenDestinationX = -1500;

    // Tracks are stacked 165 units apart, each 522 x 155. Track 2's top is at 2 + 330 = 332.
    juce::Rectangle<float> normalTrackRect (int track)
    {
        return { 149.0f, (float) (2 + 165 * track), 522.0f, 155.0f };
    }

    // The large track keeps the 522 height but is laid flat across the page. SeqClass scales its
    // drawing from the rectangle it is given.
    const juce::Rectangle<float> expandedTrackRect (88.0f, 100.0f, 976.0f, 522.0f);

    // Preview slots sit 143 apart along the header: track 3 starts at 220 + 429 = 649. The
    // expanded track's own slot is left empty and painted over in paintExpanded.
    juce::Rectangle<float> previewSlot (int track)
    {
        return { (float) (220 + 143 * track), 20.0f, 136.0f, 60.0f };
    }

    // Both views start from this rectangle. The expanded view changes only its position, so sizes
    // stay the same. Tempo's row y of 33 gives a top of 17.
    juce::Rectangle<float> normalControlGeometry (const ControlRow& row)
    {
        return { (float) row.x, (float) (row.y - 16), (float) row.width, (float) row.height };
    }

    /** An unscaled rectangle times the scale, each product truncated. */
    juce::Rectangle<int> scaled (int x, int y, int w, int h, float s)
    {
        // The products are truncated, not rounded. At scale 0.75, x 66 becomes 49.5 and then 49.
        return { (int) ((float) x * s), (int) ((float) y * s), (int) ((float) w * s), (int) ((float) h * s) };
    }

    // The caller passes a text height that has already been scaled.
    void placeButton (QevBut& button, juce::Rectangle<int> bounds, float textHeight, bool visible)
    {
        button.setup (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), true);
        button.setFontHeight (textHeight);
        button.setVisible (visible);
    }
}

// Buttons are made first, then the controls from controlRows, then the tracks. Only after that is
// the page sized and laid out in the normal view.
SeqPanel::SeqPanel (ParameterSink* sinkToUse)
    : sink (sinkToUse),
      woodLeft (EmbeddedImages::get ("WoodSideLeft")),
      woodRight (EmbeddedImages::get ("WoodSideRight"))
{
    // paint fills the whole area with the panel colour, so nothing behind the panel needs drawing.
    setOpaque (true);

    // Buttons start with zero bounds. They get a real place only from layoutNormal or
    // layoutExpanded, and addChildComponent alone does not show them.
    auto makeButton = [this] (const char* caption, int id, bool visible)
    {
        auto button = std::make_unique<QevBut> (caption, id, QevButStyle::flat);
        addChildComponent (*button);
        button->setup (0, 0, 0, 0, false);
        button->setVisible (visible);
        return button;
    };

    // The owner listens to "PROGRAM" itself.
    programButton = makeButton ("PROGRAM", programButtonId, true);
    // OK, Edit and Draw Mode all carry id 0. qevbutChanged tells them apart by pointer, not by id.
    okButton = makeButton ("OK", 0, false);

    for (auto& button : editButtons)
        button = makeButton ("Edit", 0, true);

    drawModeButton = makeButton ("Draw Mode", 0, true);

    // Every button registered here reports to qevbutChanged. PROGRAM is left to the owner.
    okButton->addChangeListener (this);

    for (auto& button : editButtons)
        button->addChangeListener (this);

    drawModeButton->addChangeListener (this);

    // Controls are added in the order of controlRows, so controls[i] belongs to controlRows[i].
    // Both placement methods depend on this.
    for (const auto& row : controlRows)
    {
        const auto* spec = findEditorControlSpec (row.parameter);
        jassert (spec != nullptr);

        auto* control = controls.add (new QevCont (sink));
        control->setup (row.parameter, row.label, row.x, row.y, row.width, row.height,
                        spec->minimum, spec->maximum, spec->kind, spec->valueTextKind, 0);
        // The control fills its own background with the section colour, which lets it declare
        // itself opaque.
        control->fillBackground = true;
        control->backgroundColour = Palette::controlSection;
        control->setOpaque (true);
        addAndMakeVisible (control);
    }

    // Each track reports open requests back to this panel, from a preview click or from its Edit
    // button.
    for (int t = 0; t < numTracks; ++t)
    {
        auto* track = tracks.add (new SeqClass (sink, t));
        track->setUnscaledBounds (normalTrackRect (t));
        track->addListener (this);
        addAndMakeVisible (track);
    }

    setSize (unscaledWidth, unscaledHeight);
    // The panel always starts in the normal view.
    layoutNormal (scale);
}

SeqPanel::~SeqPanel()
{
    // The controls are emptied here, ahead of the destruction of the other members.
    controls.clear();
}

//==============================================================================
void SeqPanel::scaleControlsAndTracks (float newScale)
{
    // The stored scale is reused by paint, by the miniature editor's bounds and by both
    // show...View methods.
    scale = newScale;

    for (auto* control : controls)
        control->setScale (newScale);

    for (auto* track : tracks)
        track->setScale (newScale);
}

// Controls and tracks only get the new scale here: their unscaled places come from
// placeControlsNormal and setUnscaledBounds.
void SeqPanel::layoutNormal (float newScale)
{
    const float s = newScale;
    scaleControlsAndTracks (s);

    placeButton (*programButton, scaled (936, 20, 96, 24, s), 13.0f * s, true);

    // Edit buttons follow the same 165-unit spacing as the tracks, so each one sits beside its own
    // track.
    for (int t = 0; t < numTracks; ++t)
        placeButton (*editButtons[(size_t) t], scaled (66, 91 + 165 * t, 60, 18, s), 11.0f * s, true);

    okButton->setVisible (false);
    placeButton (*drawModeButton, scaled (811, 117, 60, 18, s), 11.0f * s, true);

    // The miniature editor's bounds depend on the scale, so it is placed again on every layout.
    placeMiniatureEditor();
}

void SeqPanel::layoutExpanded (float newScale)
{
    const float s = newScale;
    scaleControlsAndTracks (s);

    // The expanded view has no PROGRAM or Edit buttons. Draw Mode moves to the top right, with OK
    // below it.
    programButton->setVisible (false);

    for (auto& button : editButtons)
        button->setVisible (false);

    placeButton (*drawModeButton, scaled (992, 16, 64, 24, s), 12.0f * s, true);
    placeButton (*okButton, scaled (992, 50, 64, 24, s), 13.0f * s, true);

    placeMiniatureEditor();
}

// Re-lays the panel at a new scale without changing which view is shown.
void SeqPanel::layout (float newScale)
{
    if (expanded)
        layoutExpanded (newScale);
    else
        layoutNormal (newScale);
}

void SeqPanel::placeControlsNormal()
{
    for (int i = 0; i < numControls; ++i)
        controls[i]->setGeometry (normalControlGeometry (controlRows[i]));
}

// With track 1 expanded, destination 1 moves to (91, 46) and destinations 0, 2 and 3 go to x
// -1500. Every other control moves to its expandedTopLeft.
void SeqPanel::placeControlsExpanded (int track)
{
    for (int i = 0; i < numControls; ++i)
    {
        const auto& row = controlRows[i];
        auto geometry = normalControlGeometry (row);

        if (i < numDestinations)
        {
            if (i == track)
                geometry.setPosition (expandedDestination.toFloat());
            else
                geometry.setX ((float) hiddenDestinationX);
        }
        else
        {
            geometry.setPosition (row.expandedTopLeft.toFloat());
        }

        controls[i]->setGeometry (geometry);
    }
}

void SeqPanel::showNormalView()
{
    expanded = false;

    if (auto* onOff = getControl (sequencerOnParameter))
        onOff->setLabel (sequencerLabel);

    // Controls and tracks go back to their normal places before layoutNormal applies the current
    // scale to them.
    placeControlsNormal();

    for (int t = 0; t < numTracks; ++t)
    {
        tracks[t]->setUnscaledBounds (normalTrackRect (t));
        tracks[t]->setTrackMode (SeqClass::TrackMode::normal);
    }

    layoutNormal (scale);
    repaint();
}

void SeqPanel::showExpandedView (int track)
{
    // An out-of-range track leaves the view unchanged.
    if (! juce::isPositiveAndBelow (track, numTracks))
        return;

    expandedTrack = track;
    expanded = true;

    // In the expanded view the on/off switch sits at the top left with no label. showNormalView
    // restores the label.
    if (auto* onOff = getControl (sequencerOnParameter))
        onOff->setLabel ({});

    placeControlsExpanded (track);

    for (int t = 0; t < numTracks; ++t)
    {
        if (t == track)
        {
            tracks[t]->setUnscaledBounds (expandedTrackRect);
            tracks[t]->setTrackMode (SeqClass::TrackMode::expanded);
        }
        else
        {
            // The other three tracks shrink into their preview slots and stop editing; a click on
            // one asks to open it.
            tracks[t]->setUnscaledBounds (previewSlot (t));
            tracks[t]->setTrackMode (SeqClass::TrackMode::preview);
        }
    }

    layoutExpanded (scale);
    repaint();
}

//==============================================================================
void SeqPanel::setMiniatureEditor (juce::Component* editor)
{
    // A null editor is stored as well; placement then does nothing until an editor is set.
    miniatureEditor = editor;
    placeMiniatureEditor();
}

juce::Rectangle<int> SeqPanel::getMiniatureEditorBounds() const noexcept
{
    // These are panel coordinates at the current scale: at scale 0.5 they give (350, 100, 228,
    // 132).
    return scaled (700, 200, 456, 264, scale);
}

void SeqPanel::placeMiniatureEditor()
{
    auto* editor = miniatureEditor.getComponent();

    if (editor == nullptr)
        return;

    if (expanded)
    {
        // The large track needs the whole page.
        editor->setVisible (false);
        // The editor is moved far left as well as hidden, and its y is kept.
        editor->setTopLeftPosition (-2000, editor->getY());
        return;
    }

    auto area = getMiniatureEditorBounds();
    auto* parent = editor->getParentComponent();

    // An editor owned by another component gets the area converted into that parent's coordinates.
    // With no parent, or with this panel as parent, the area is used as it is.
    if (parent != nullptr && parent != this)
        area = parent->getLocalArea (this, area);

    editor->setBounds (area);
    editor->setVisible (true);
}

//==============================================================================
void SeqPanel::updateControl (QevCont* control, int value)
{
    // getControl returns null for parameters that have no control on this page. Those values are
    // dropped here.
    if (control == nullptr)
        return;

    const auto text = ParDes::getValueText (control->getValueTextKind(), value);
    control->setValue (value, text);

    // The control passed in need not be this page's own control. When it is not, this page's
    // control for the same parameter gets the same value and text.
    const int index = control->getParameterIndex();
    auto* own = getControl (index);

    if (own == nullptr)
        return;

    if (own != control)
        own->setValue (value, text);

    // Destinations 1..3 are the oscillator pitches: the track's levels are then notes.
    const int destinationTrack = index - firstDestinationParameter;

    // Only destination parameters fall in range. For example, parameter 108 with value 2 turns
    // note names on for track 1, while value 0 or 4 turns them off.
    if (juce::isPositiveAndBelow (destinationTrack, numTracks))
        tracks[destinationTrack]->setNoteDisplay (value >= 1 && value <= 3);
}

void SeqPanel::showStepValue (int parameterIndex, int value)
{
    if (parameterIndex < SeqClass::firstStepParameter || parameterIndex > lastStepParameter)
        return;

    // Parameter 150 gives offset 30, which is track 1, step 14.
    const int offset = parameterIndex - SeqClass::firstStepParameter;
    tracks[offset / SeqClass::numSteps]->setStepValue (offset % SeqClass::numSteps, value);
}

void SeqPanel::showParameterValue (int parameterIndex, int value)
{
    if (parameterIndex >= SeqClass::firstStepParameter && parameterIndex <= lastStepParameter)
        showStepValue (parameterIndex, value);
    else
        updateControl (getControl (parameterIndex), value);
}

void SeqPanel::refreshFromEditBuffer (const juce::Array<juce::uint8>& editBuffer)
{
    // Bytes beyond the copy read as 0.
    auto byteAt = [&editBuffer] (int index) { return (int) editBuffer[index]; };

    for (auto* control : controls)
    {
        // The control's shown value is dropped first, then set again from the buffer byte at its
        // parameter index.
        control->forgetShownValue();
        updateControl (control, byteAt (control->getParameterIndex()));
    }

    for (int t = 0; t < numTracks; ++t)
    {
        std::array<juce::uint8, SeqClass::numSteps> steps {};

        for (int i = 0; i < SeqClass::numSteps; ++i)
            steps[(size_t) i] = (juce::uint8) byteAt (SeqClass::firstStepParameter + SeqClass::numSteps * t + i);

        tracks[t]->setSteps (steps);
    }
}

//==============================================================================
QevCont* SeqPanel::getControl (int parameterIndex) const noexcept
{
    // A linear search that returns the first control with that parameter.
    for (auto* control : controls)
        if (control->getParameterIndex() == parameterIndex)
            return control;

    return nullptr;
}

SeqClass* SeqPanel::getTrack (int track) const noexcept
{
    return tracks[track];
}

//==============================================================================
juce::PopupMenu SeqPanel::buildDrawModeMenu() const
{
    // All four tracks always share their settings; track 1 speaks for them.
    const auto& first = *tracks.getFirst();

    juce::PopupMenu menu;
    menu.addItem (slidersItem, "Sliders", true, first.getDrawMode() == SeqClass::DrawMode::sliders);
    // Pen is ticked whenever the mode is not Sliders, so exactly one of the two items is always
    // ticked.
    menu.addItem (penItem, "Pen", true, first.getDrawMode() != SeqClass::DrawMode::sliders);
    menu.addSeparator();
    menu.addItem (quantizeItem, "Quantize", true, first.isQuantizing());
    return menu;
}

// A result that matches no item, as when the menu is dismissed, changes nothing.
void SeqPanel::applyDrawModeMenuResult (int result)
{
    switch (result)
    {
        case slidersItem:
        case penItem:
            for (auto* track : tracks)
                track->setDrawMode (result == penItem ? SeqClass::DrawMode::pen : SeqClass::DrawMode::sliders);
            break;

        case quantizeItem:
        {
            // The new setting is the opposite of track 1's, and it is then given to every track.
            // This keeps all four tracks alike even if they had drifted apart.
            const bool quantize = ! tracks.getFirst()->isQuantizing();

            for (auto* track : tracks)
                track->setQuantize (quantize);

            break;
        }

        default:
            break;
    }
}

void SeqPanel::showDrawModeMenu()
{
    // The host may close the editor while the menu is open: the choice then goes nowhere.
    const juce::Component::SafePointer<SeqPanel> safeThis (this);

    // The callback runs when the menu closes, which may be after this method has returned.
    PopupHelpers::showMenuBelow (buildDrawModeMenu(), drawModeButton.get(), [safeThis] (int result)
    {
        if (safeThis != nullptr)
            safeThis->applyDrawModeMenuResult (result);
    });
}

//==============================================================================
void SeqPanel::reportChange (SeqPanelCode code, int value)
{
    // JUCE delivers change messages asynchronously and merges pending ones. Two reports before
    // delivery therefore leave listeners seeing only the last code and value.
    changeCode = code;
    changeValue = value;
    sendChangeMessage();
}

void SeqPanel::trackOpenRequested (int track)
{
    // The panel does not expand itself. It reports the request so that its owner can act on it.
    reportChange (SeqPanelCode::expandTrack, track);
}

void SeqPanel::qevbutChanged (QevBut* button)
{
    if (button == okButton.get())
    {
        // The view is already normal when listeners receive backToNormalView.
        showNormalView();
        reportChange (SeqPanelCode::backToNormalView, 0);
        return;
    }

    for (int t = 0; t < numTracks; ++t)
    {
        if (button == editButtons[(size_t) t].get())
        {
            // Edit takes the same path as a preview click: the track asks its listeners, and this
            // panel then reports expandTrack.
            tracks[t]->requestOpen();
            return;
        }
    }

    if (button == drawModeButton.get())
        showDrawModeMenu();
}

//==============================================================================
void SeqPanel::paint (juce::Graphics& g)
{
    const float s = scale;
    g.fillAll (Palette::panelAmber);

    if (expanded)
        paintExpanded (g);
    else
        paintNormal (g);

    // Below half scale the wooden sides are left out.
    if (s >= 0.5f)
    {
        // At scale 1 each side is drawn 28 x 700, stretched from a 33 x 682 source region.
        const int sideWidth = (int) (28.0f * s), sideHeight = (int) (700.0f * s);
        g.drawImage (woodLeft, 0, 0, sideWidth, sideHeight, 0, 0, 33, 682);
        // The right side is drawn flush with the panel's right edge, 28 scaled units in.
        g.drawImage (woodRight, (int) ((float) getWidth() - 28.0f * s), 0, sideWidth, sideHeight, 0, 0, 33, 682);
    }
}

void SeqPanel::paintNormal (juce::Graphics& g) const
{
    const float s = scale;

    // The first box holds the page's settings as well, so it reaches further right. Its top
    // stays at 1 whatever the scale.
    const juce::Rectangle<float> boxes[numTracks] = {
        { 34.0f * s, 1.0f, 850.0f * s, 158.0f * s },
        { 34.0f * s, 166.0f * s, 660.0f * s, 158.0f * s },
        { 34.0f * s, 331.0f * s, 660.0f * s, 158.0f * s },
        { 34.0f * s, 496.0f * s, 660.0f * s, 158.0f * s },
    };

    g.setColour (Palette::controlSection);

    for (const auto& box : boxes)
        g.fillRoundedRectangle (box, 2.0f * s);

    g.setColour (Palette::panelFrame);

    for (const auto& box : boxes)
        g.drawRoundedRectangle (box, 2.0f * s, 1.0f * s);

    g.setFont (Fonts::sans (14.0f * s, juce::Font::bold));
    g.setColour (Palette::white);

    // The baselines follow the track spacing: the title of track t is drawn at (18 + 165 t) times
    // the scale.
    for (int t = 0; t < numTracks; ++t)
        g.drawSingleLineText ("SEQUENCER  " + juce::String (t + 1), (int) (47.0f * s), (int) ((float) (18 + 165 * t) * s));
}

void SeqPanel::paintExpanded (juce::Graphics& g) const
{
    const float s = scale;
    // The width is truncated to whole pixels; both boxes share it.
    const float width = (float) (int) (992.0f * s);
    const juce::Rectangle<float> header (78.0f * s, 2.0f, width, 84.0f * s);
    const juce::Rectangle<float> body (78.0f * s, 95.0f * s, width, 532.0f * s);

    g.setColour (Palette::controlSection);
    g.fillRoundedRectangle (header, 10.0f * s);
    g.fillRoundedRectangle (body, 10.0f * s);

    g.setColour (Palette::black);
    g.drawRoundedRectangle (header, 10.0f * s, 2.0f * s);
    g.drawRoundedRectangle (body, 10.0f * s, 2.0f * s);

    g.setColour (Palette::white);
    g.setFont (Fonts::sans (14.0f * s, juce::Font::bold));
    g.drawSingleLineText ("SEQUENCER  " + juce::String (expandedTrack + 1), (int) (91.0f * s), (int) (18.0f * s));

    g.setFont (Fonts::sans (11.0f * s));

    for (int i = 0; i < numTracks; ++i)
    {
        g.setColour (Palette::white);
        // Each preview label starts 30 units right of its slot's x.
        g.drawSingleLineText ("SEQUENCER " + juce::String (i + 1), (int) ((float) (250 + 143 * i) * s), (int) (16.0f * s));

        // The large track has left its preview slot empty.
        if (i == expandedTrack)
        {
            // The slot is filled in the empty-slot colour to show where the large track came from.
            g.setColour (Palette::sequencerEmptySlot);
            g.fillRect (juce::Rectangle<float> ((float) (220 + 143 * i) * s, 20.0f * s, 136.0f * s, 58.0f * s));
        }
    }
}
