// The editor's control table, its sections and envelopes, and the code that applies them.
#include "panels/EditorControlTable.h"

#include "model/ParameterSink.h"
#include "model/ParDes.h"
#include "widgets/Envel.h"
#include "widgets/Palette.h"
#include "widgets/QevCont.h"

#include <cmath>
#include <utility>

namespace
{
    // Short names for the widget kinds and sections, so each table row fits on one line.
    constexpr auto knob = QevContKind::knob;
    constexpr auto list = QevContKind::list;
    constexpr auto lamp = QevContKind::toggleSwitch;
    constexpr auto centred = QevContKind::centredSwitch;

    constexpr int filter = EditorSection::lowPassFilter;
    constexpr int amp = EditorSection::amp;
    constexpr int env3 = EditorSection::envelope3;
    constexpr int mods = EditorSection::modulators;
    constexpr int ctrls = EditorSection::controls;
    constexpr int lfo = EditorSection::lfo;
    constexpr int seq = EditorSection::sequencer;
    constexpr int osc = EditorSection::oscillators;
    constexpr int push = EditorSection::pushIt;
    constexpr int assign = EditorSection::assign;
    constexpr int none = EditorSection::none;

    // The sequencer track destinations live on the sequencer editor: their rows keep them
    // far above the panel, and 108..110 are never shown here.
    constexpr int offPanelY = -2000;
    // placeEditorControls hides controls 108 to 110 by their position in the array; control 107
    // stays visible, placed by its row at offPanelY.
    constexpr int firstHiddenControl = 108;
    constexpr int lastHiddenControl = 110;

    /** The control's own rule: the maximum first, so a range set up upside down gives its
        minimum.
    */
    int clampToControl (const QevCont& control, int value) noexcept
    {
        // For 0..127, 200 gives 127 and -5 gives 0; for a range 10..5, 7 gives jmin 5 then jmax
        // 10, the minimum.
        return juce::jmax (control.getMinimum(), juce::jmin (control.getMaximum(), value));
    }
}

// One row per control, found by paramIndex: 0..98 and 101..110, 109 rows, so controls 99 and 100
// get no setup and keep section none. min and max set the control's range, kind its widget, and
// text the value-text kind handed to ParDes::getValueText. The row's index is also the control's
// position in the array that placeEditorControls fills.
const std::array<EditorControlSpec, 109> kEditorControlTable
{ {
    //  index  label                 x     y    w    h  min  max  kind    text   section
    {   0, "Osc 1 Freq",            42,   42,  65,  64,  0, 120, knob,    778,  osc },
    {   1, "Fine",                 107,   42,  65,  64,  0, 100, knob,    888,  osc },
    {   2, "Shape/PW",             172,   42,  65,  64,  0, 103, knob,      2,  osc },
    {   3, "Glide",                237,   42,  65,  64,  0, 127, knob,    222,  osc },
    {   4, "Keyboard",             367,   68,  65,  32,  0,   1, centred, 333,  osc },
    {   5, "Sub Osc 1",            522,   42,  65,  64,  0, 127, knob,    222,  osc },
    {   6, "Osc 2 Freq",            42,  106,  65,  64,  0, 120, knob,    778,  osc },
    {   7, "Fine",                 107,  106,  65,  64,  0, 100, knob,    888,  osc },
    {   8, "Shape/PW",             172,  106,  65,  64,  0, 103, knob,      2,  osc },
    {   9, "Glide",                237,  106,  65,  64,  0, 127, knob,    222,  osc },
    {  10, "Keyboard",             367,  133,  65,  32,  0,   1, centred, 333,  osc },
    {  11, "Sub Osc 2",            522,  106,  65,  64,  0, 127, knob,    222,  osc },
    {  12, "Sync Osc 2->1",        155,   20, 105,  20,  0,   1, lamp,    333,  osc },
    {  13, "Glide Mode",           387,   33, 100,  32,  0,   3, list,     11,  osc },
    {  14, "Osc Slop",             432,  106,  65,  64,  0,   5, knob,    222,  osc },
    {  15, "Pitch Bend Range",    1039,  133, 110,  32,  0,  12, list,     93,  seq },
    {  16, "Mix",                  302,   42,  65,  64,  0, 127, knob,    222,  osc },
    {  17, "Noise",                302,  106,  65,  64,  0, 127, knob,    222,  osc },
    {  18, "FeedBk Vol",           587,   42,  65,  64,  0, 127, knob,    222,  osc },
    {  19, "FeedBk Gain",          587,  106,  65,  64,  0, 127, knob,    222,  osc },
    {  20, "Frequency",             42,  205,  65,  64,  0, 164, knob,    222,  filter },
    {  21, "Resonance",            107,  205,  65,  64,  0, 127, knob,    222,  filter },
    {  22, "Key Amt",              307,  205,  55,  64,  0, 127, knob,    222,  filter },
    {  23, "Audio Mod",            522,  269,  65,  64,  0, 127, knob,    222,  filter },
    {  24, "4 Pole",                42,  274,  65,  45,  0,   1, centred, 333,  filter },
    {  25, "Amount",               172,  205,  65,  64,  0, 254, knob,    555,  filter },
    {  26, "Velocity",             237,  205,  65,  64,  0, 127, knob,    222,  filter },
    {  27, "Delay",                107,  269,  65,  64,  0, 127, knob,    222,  filter },
    {  28, "Attack",               172,  269,  65,  64,  0, 127, knob,    222,  filter },
    {  29, "Decay",                237,  269,  65,  64,  0, 127, knob,    222,  filter },
    {  30, "Sustain",              302,  269,  65,  64,  0, 127, knob,    222,  filter },
    {  31, "Release",              367,  269,  65,  64,  0, 127, knob,    222,  filter },
    {  32, "VCA Level",             42,  368,  65,  64,  0, 127, knob,    222,  amp },
    {  33, "Amount",               107,  368,  65,  64,  0, 127, knob,    222,  amp },
    {  34, "Velocity",             172,  368,  65,  64,  0, 127, knob,    222,  amp },
    {  35, "Delay",                 42,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  36, "Attack",               107,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  37, "Decay",                172,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  38, "Sustain",              237,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  39, "Release",              302,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  40, "Pan Spread",           457,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  41, "Volume",               522,  432,  65,  64,  0, 127, knob,    222,  amp },
    {  42, "Frequency",            611,  529,  65,  62,  0, 166, knob,     37,  lfo },
    {  43, "Shape",                616,  591, 120,  32,  0,   4, list,     38,  lfo },
    {  44, "Amount",               676,  529,  65,  62,  0, 127, knob,    222,  lfo },
    {  45, "Destination",          616,  625, 120,  32,  0,  47, list,    400,  lfo },
    {  46, "Sync",                 660,  509,  66,  20,  0,   1, lamp,    333,  lfo },
    {  47, "Frequency",            749,  529,  65,  62,  0, 166, knob,     37,  lfo },
    {  48, "Shape",                754,  591, 120,  32,  0,   4, list,     38,  lfo },
    {  49, "Amount",               814,  529,  65,  62,  0, 127, knob,    222,  lfo },
    {  50, "Destination",          754,  625, 120,  32,  0,  47, list,    400,  lfo },
    {  51, "Sync",                 798,  509,  65,  20,  0,   1, lamp,    333,  lfo },
    {  52, "Frequency",            887,  529,  65,  62,  0, 166, knob,     37,  lfo },
    {  53, "Shape",                892,  591, 120,  32,  0,   4, list,     38,  lfo },
    {  54, "Amount",               952,  529,  65,  62,  0, 127, knob,    222,  lfo },
    {  55, "Destination",          892,  625, 120,  32,  0,  47, list,    400,  lfo },
    {  56, "Sync",                 936,  509,  65,  20,  0,   1, lamp,    333,  lfo },
    {  57, "Frequency",           1025,  529,  65,  62,  0, 166, knob,     37,  lfo },
    {  58, "Shape",               1030,  591, 120,  32,  0,   4, list,     38,  lfo },
    {  59, "Amount",              1090,  529,  65,  62,  0, 127, knob,    222,  lfo },
    {  60, "Destination",         1030,  625, 120,  32,  0,  47, list,    400,  lfo },
    {  61, "Sync",                1074,  509,  65,  20,  0,   1, lamp,    333,  lfo },
    {  62, "Destination",           44,  544, 115,  32,  0,  47, list,    400,  env3 },
    {  63, "Amount",               172,  531,  65,  64,  0, 254, knob,    555,  env3 },
    {  64, "Velocity",             237,  531,  65,  64,  0, 127, knob,    222,  env3 },
    {  65, "Delay",                307,  531,  55,  64,  0, 127, knob,    222,  env3 },
    {  66, "Attack",               107,  595,  65,  64,  0, 127, knob,    222,  env3 },
    {  67, "Decay",                172,  595,  65,  64,  0, 127, knob,    222,  env3 },
    {  68, "Sustain",              237,  595,  65,  64,  0, 127, knob,    222,  env3 },
    {  69, "Release",              302,  595,  65,  64,  0, 127, knob,    222,  env3 },
    {  70, "Repeat Mode",           42,  602,  68,  45,  0,   1, centred, 333,  env3 },
    {  71, "Mod Source",           620,  204, 115,  32,  0,  20, list,     65,  mods },
    {  72, "Amount",               740,  205,  60,  64,  0, 254, knob,    555,  mods },
    {  73, "Mod Dest",             620,  239, 115,  32,  0,  47, list,    400,  mods },
    {  74, "Mod Source",           620,  280, 115,  32,  0,  20, list,     65,  mods },
    {  75, "Amount",               740,  280,  60,  64,  0, 254, knob,    555,  mods },
    {  76, "Mod Dest",             620,  314, 115,  32,  0,  47, list,    400,  mods },
    {  77, "Mod Source",           620,  354, 115,  32,  0,  20, list,     65,  mods },
    {  78, "Amount",               740,  354,  60,  64,  0, 254, knob,    555,  mods },
    {  79, "Mod Dest",             620,  388, 115,  32,  0,  47, list,    400,  mods },
    {  80, "Mod Source",           620,  428, 115,  32,  0,  20, list,     65,  mods },
    {  81, "Amount",               740,  428,  60,  64,  0, 254, knob,    555,  mods },
    {  82, "Mod Dest",             620,  462, 115,  32,  0,  47, list,    400,  mods },
    {  83, "Amount",               950,  189,  60,  62,  0, 254, knob,    555,  ctrls },
    {  84, "Mod Wheel Destination", 830, 212, 115,  32,  0,  47, list,    400,  ctrls },
    {  85, "Amount",               950,  250,  60,  62,  0, 254, knob,    555,  ctrls },
    {  86, "Pressure Destination", 830,  274, 115,  32,  0,  47, list,    400,  ctrls },
    {  87, "Amount",               950,  311,  60,  62,  0, 254, knob,    555,  ctrls },
    {  88, "Breath Destination",   830,  335, 115,  32,  0,  47, list,    400,  ctrls },
    {  89, "Amount",               950,  372,  60,  62,  0, 254, knob,    555,  ctrls },
    {  90, "Velocity Destination", 830,  396, 115,  32,  0,  47, list,    400,  ctrls },
    {  91, "Amount",               950,  433,  60,  62,  0, 254, knob,    555,  ctrls },
    {  92, "Foot Destination",     830,  457, 115,  32,  0,  47, list,    400,  ctrls },
    {  93, "Mode",                1039,  436, 110,  32,  0,   4, list,     95,  assign },
    {  94, "Assign",              1039,  393, 110,  32,  0,   5, list,     96,  assign },
    {  95, "On / Off",            1039,  360, 110,  20,  0,   1, lamp,    333,  assign },
    {  96, "",                    1102,  214,  45,  32,  0, 127, list,    111,  push },
    {  97, "Note Vel",            1041,  208,  65,  60,  0, 127, knob,    222,  push },
    {  98, "Play Sw Mode",        1051,  275,  95,  32,  0,   2, list,    113,  push },
    { 101, "Tempo",               1062,   27,  65,  64, 30, 250, knob,    444,  seq },
    { 102, "Clock Divide",        1039,   92, 110,  32,  0,  12, list,     92,  seq },
    { 103, "Arpeggiator",          945,  133,  81,  32,  0,  14, list,     97,  seq },
    { 104, "",                     912,  132,  28,  16,  0,   1, lamp,    333,  seq },
    { 105, "Sequencer Trigger",    917,   92, 110,  32,  0,   5, list,     94,  seq },
    { 106, "Sequencer",            912,   70, 110,  20,  0,   1, lamp,    333,  seq },
    { 107, "Sequence 1 Dest",     1174, offPanelY, 110, 32, 0, 47, list,  400,  none },
    { 108, "Sequence 2 Dest",     1174, offPanelY, 110, 32, 0, 48, list, 4008,  none },
    { 109, "Sequence 3 Dest",     1174, offPanelY, 110, 32, 0, 47, list,  400,  none },
    { 110, "Sequence 4 Dest",     1174, offPanelY, 110, 32, 0, 48, list, 4010,  none },
} };

// Each section's heading, its page title and its frame in page coordinates; editorSectionsBottom
// takes the lowest edge from these rows.
const std::array<EditorSectionFrame, EditorSection::count> kEditorSections
{ {
    //  title               page title         x     y    w    h
    { "LOW PASS FILTER",   "LOW PASS FILTER",  35,  165, 562, 154 },
    { "AMP",               "AMP",              35,  328, 562, 154 },
    { "ENVELOPE 3",        "ENVELOPE 3",       35,  491, 562, 154 },
    { "MODULATORS",        "MODULATORS",      609,  165, 200, 317 },
    { "CONTROLS",          "CONTROLS",        820,  165, 200, 317 },
    { "LFO",               "LFO",             609,  491, 549, 154 },
    { "",                  "SEQUENCER",       907,    2, 250, 154 },    // the SEQUENCER button heads it
    { "OSCILLATORS",       "OSCILLATORS",      35,    2, 630, 154 },
    { " PUSH IT!",         " PUSH IT!",      1030,  165, 128, 140 },
    { " ASSIGN",           " ASSIGN",        1030,  318, 128, 164 },
} };

int editorSectionsBottom() noexcept
{
    // The lowest frame edge plus one pixel: ENVELOPE 3 and LFO both give 491 + 154 + 1 = 646, more
    // than MODULATORS' 165 + 317 + 1 = 483, so the result is 646.
    int bottom = 0;

    for (const auto& frame : kEditorSections)
        bottom = juce::jmax (bottom, frame.y + frame.height + 1);

    return bottom;
}

// Envelope n takes the Attack, Decay, Sustain and Release rows of the filter, amp and envelope 3
// sections as its stages 0..3, then the curve's bounds on the page; each parameter appears in only
// one envelope.
const std::array<EditorEnvelopeSpec, 3> kEditorEnvelopes
{ {
    { { 28, 29, 30, 31 }, 362, 170, 226, 82 },
    { { 36, 37, 38, 39 }, 362, 333, 226, 82 },
    { { 66, 67, 68, 69 }, 362, 496, 226, 82 },
} };

const EditorControlSpec* findEditorControlSpec (int paramIndex) noexcept
{
    // A linear search over the rows; 99, 100 and any index outside 0..110 give nullptr.
    for (const auto& row : kEditorControlTable)
        if (row.paramIndex == paramIndex)
            return &row;

    return nullptr;
}

int editorEnvelopeOf (int paramIndex) noexcept
{
    // The envelope holding the parameter, e.g. 37 gives 1 and 66 gives 2; any parameter outside
    // the envelopes gives -1.
    for (int n = 0; n < (int) kEditorEnvelopes.size(); ++n)
        for (const auto p : kEditorEnvelopes[(size_t) n].parameters)
            if (p == paramIndex)
                return n;

    return -1;
}

int editorEnvelopeStageOf (int paramIndex) noexcept
{
    // The stage number alone, whichever envelope holds it: 37 gives 1 and 66 gives 0, so callers
    // pair it with the right envelope themselves.
    for (const auto& envelope : kEditorEnvelopes)
        for (int stage = 0; stage < (int) envelope.parameters.size(); ++stage)
            if (envelope.parameters[(size_t) stage] == paramIndex)
                return stage;

    return -1;
}

//==============================================================================
void createEditorControls (juce::Component& page, ParameterSink& sink,
                           juce::OwnedArray<QevCont>& controls, std::array<std::unique_ptr<Envel>, 3>& envelopes)
{
    // Each control is created hidden and unset, with its edits going to the sink; its position in
    // the array is the parameter index that placeEditorControls later gives it.
    for (int i = 0; i < numEditorControls; ++i)
    {
        auto* control = controls.add (new QevCont (&sink));
        control->fillBackground = true;
        control->backgroundColour = Palette::controlSection;
        // Opaque with a filled background, so the page behind need not be painted under it.
        control->setOpaque (true);
        page.addChildComponent (control);
    }

    // Envelope n gets envelopeIndex n and the bounds of kEditorEnvelopes row n, so its index
    // matches the row number that envelopeChanged and letGo use.
    for (size_t n = 0; n < envelopes.size(); ++n)
    {
        const auto& spec = kEditorEnvelopes[n];
        auto& envelope = envelopes[n];
        envelope = std::make_unique<Envel>();
        envelope->envelopeIndex = (int) n;
        envelope->setBounds (spec.x, spec.y, spec.width, spec.height);
        page.addAndMakeVisible (*envelope);
    }
}

void placeEditorControls (juce::OwnedArray<QevCont>& controls)
{
    // Requires createEditorControls to have run, since rows address controls by array position.
    jassert (controls.size() == numEditorControls);

    // Reset first, so a control with no row (99 or 100) ends in section none even after an earlier
    // placement.
    for (auto* control : controls)
        control->section = EditorSection::none;

    for (const auto& row : kEditorControlTable)
    {
        // OwnedArray's operator[] returns nullptr past the end, so a row beyond the array is
        // skipped.
        if (auto* control = controls[row.paramIndex])
        {
            control->setup (row.paramIndex, row.label, row.x, row.y, row.width, row.height,
                            row.minimum, row.maximum, row.kind, row.valueTextKind, 0);
            control->section = row.section;
        }
    }

    // Visibility goes by array position: controls 0..107 are shown and 108..110 hidden.
    for (int i = 0; i < controls.size(); ++i)
        controls.getUnchecked (i)->setVisible (i < firstHiddenControl || i > lastHiddenControl);
}

void showEditorValue (QevCont& control, int value, Envel* envelopeOfControl)
{
    // A value from a damaged program or a stray message is shown, in the control, its text
    // and its envelope, as the nearest value of the range: a knob at its end must not read
    // "200", nor a curve leave the envelope's frame.
    const int shown = clampToControl (control, value);
    // The text is made from the clamped value, so knob and text agree.
    control.setValue (shown, ParDes::getValueText (control.getValueTextKind(), shown));

    // For example control 30 (filter sustain) sent 200 shows 127, lies at stage 2, and sets the
    // passed envelope's stage 2 to 127.0; a control outside the envelopes gives -1 and leaves the
    // envelope alone.
    const int stage = editorEnvelopeStageOf (control.getParameterIndex());

    if (envelopeOfControl != nullptr && stage >= 0)
        envelopeOfControl->setValue ((Envel::Stage) stage, (float) shown);
}

// Keeps a reference to the sink, which must outlive this object: the destructor still ends
// gestures through it.
EnvelopeEdits::EnvelopeEdits (ParameterSink& sinkToUse)
    : sink (sinkToUse)
{
}

EnvelopeEdits::~EnvelopeEdits()
{
    // Ends each gesture still open, so none is left begun without its end when this object is
    // destroyed mid-drag.
    for (int n = 0; n < (int) stages.size(); ++n)
        letGo (n);
}

void EnvelopeEdits::envelopeChanged (const Envel& envelope, int envelopeNumber,
                                     const juce::OwnedArray<QevCont>& controls)
{
    // Numbers outside 0..2 are ignored, which also keeps stages and letGo within their three rows.
    if (! juce::isPositiveAndBelow (envelopeNumber, (int) kEditorEnvelopes.size()))
        return;

    const auto& parameters = kEditorEnvelopes[(size_t) envelopeNumber].parameters;
    // Per stage of this envelope: whether a gesture is open and the last value sent within it.
    auto& held = stages[(size_t) envelopeNumber];

    // The release brings the drag's last values too, when a change message had not yet.
    const bool released = envelope.getChangeCode() == Envel::ChangeCode::released;
    // A gesture opens only while the envelope is held or on its release; a change with no hand on
    // it sends values without one.
    const bool handOn = released || envelope.isHeld();

    for (int stage = 0; stage < Envel::numStages; ++stage)
    {
        const int index = parameters[(size_t) stage];
        // nullptr when the array is shorter than the index, and that stage is then skipped.
        const auto* control = controls[index];

        if (control == nullptr)
            continue;

        const auto raw = envelope.getValue ((Envel::Stage) stage);
        // NaN and infinities become 0, others are cut toward zero and limited to ±1e6 so the int
        // cast cannot overflow: 63.9 gives 63, -0.7 gives 0.
        const int truncated = std::isfinite (raw) ? (int) juce::jlimit (-1.0e6f, 1.0e6f, std::trunc (raw)) : 0;
        // Then the control's range applies: 130.4 gives 130, then 127 on a 0..127 knob.
        const int value = clampToControl (*control, truncated);

        // Within a drag, what it sent counts, not the control: the control follows only
        // when the edit comes back, and a value must not go twice.
        auto& s = held[(size_t) stage];

        // Example: a drag sends 64 while the control still shows 60; the next message with 64
        // compares with lastSent and is skipped, though the control has not yet caught up.
        if (value == (s.held ? s.lastSent : control->getShownValue()))
            continue;

        if (handOn && ! s.held)
        {
            // Each stage begins its gesture once per drag, before its first value is sent.
            s.held = true;
            sink.beginParameterGesture (index);
        }

        s.lastSent = value;
        sink.setParameterValue (index, value);
    }

    // Only after the release's last values have gone out are the gestures ended.
    if (released)
        letGo (envelopeNumber);
}

void EnvelopeEdits::letGo (int envelopeNumber)
{
    // No range check here: callers pass 0..2, the destructor by its loop and envelopeChanged after
    // its own check.
    const auto& parameters = kEditorEnvelopes[(size_t) envelopeNumber].parameters;
    auto& held = stages[(size_t) envelopeNumber];

    for (size_t stage = 0; stage < held.size(); ++stage)
    {
        // std::exchange clears the flag as it tests it, so a stage ends its gesture only if it
        // began one, and a second letGo ends nothing.
        if (std::exchange (held[stage].held, false))
            sink.endParameterGesture (parameters[stage]);
    }
}

void setEditorRepaintsEnabled (const juce::OwnedArray<QevCont>& controls,
                               const std::array<std::unique_ptr<Envel>, 3>& envelopes, bool enabled)
{
    for (auto* control : controls)
    {
        // A control repaints what it marked only when it is enabled: let it, then suspend.
        if (! enabled && control->isRepaintPending())
            control->setRepaintEnabled (true);

        control->setRepaintEnabled (enabled);
    }

    // An envelope not yet created by createEditorControls is skipped.
    for (auto& envelope : envelopes)
        if (envelope != nullptr)
            envelope->setRepaintEnabled (enabled);
}
