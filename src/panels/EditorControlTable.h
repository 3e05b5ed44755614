// The editor's control table: which control shows which synth parameter, where, and how.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class Envel;
class QevCont;
class ParameterSink;
enum class QevContKind;

/** The ten framed sections of the editor, by number. A section's controls open together as
    one enlarged page.
*/
namespace EditorSection
{
    enum
    {
        none = -1,
        lowPassFilter = 0,
        amp = 1,
        envelope3 = 2,
        modulators = 3,
        controls = 4,
        lfo = 5,
        sequencer = 6,
        oscillators = 7,
        pushIt = 8,
        assign = 9,
        count = 10
    };
}

/** One control of the editor: the arguments of QevCont::setup and the section it belongs to.
    Geometry is unscaled, for an editor EditorSize::unscaledWidth pixels wide; the control's top edge lies 16
    pixels above y.
*/
struct EditorControlSpec
{
    int paramIndex;         // also the control's place in the panel's list
    const char* label;      // drawn by the control; empty for the push-it note and the arpeggiator lamp
    int x, y, width, height;
    int minimum, maximum;
    QevContKind kind;
    int valueTextKind;      // ParDes::getValueText kind
    int section;            // EditorSection, or EditorSection::none
};

/** A section's frame, unscaled, and its titles on the editor and on the enlarged page. */
struct EditorSectionFrame
{
    const char* title;
    const char* pageTitle;
    int x, y, width, height;
};

/** An envelope editor: its four parameters (attack, decay, sustain, release) and its
    unscaled bounds. Envelope n sits in section n.
*/
struct EditorEnvelopeSpec
{
    std::array<int, 4> parameters;
    int x, y, width, height;
};

/** Every parameter control of an editor page is one of these, indexed by parameter index;
    99, 100 and 111..114 have no row, and so no bounds and nothing to show.
*/
constexpr int numEditorControls = 115;

/** The rows in parameter order: 0..98 and 101..110. Rows 107..110 (the sequencer track
    destinations) lie far above the panel; the sequencer editor shows those parameters.
*/
extern const std::array<EditorControlSpec, 109> kEditorControlTable;

/** Indexed by EditorSection. */
extern const std::array<EditorSectionFrame, EditorSection::count> kEditorSections;

/** Indexed by envelope number 0..2 (filter, amplifier, envelope 3). */
extern const std::array<EditorEnvelopeSpec, 3> kEditorEnvelopes;

/** Where the lowest section frame ends, its outline included: unscaled, in the page's
    coordinates.
*/
int editorSectionsBottom() noexcept;

/** The row of a parameter, or null when it has none. */
const EditorControlSpec* findEditorControlSpec (int paramIndex) noexcept;

/** The envelope (0..2) that draws a parameter, or -1. */
int editorEnvelopeOf (int paramIndex) noexcept;

/** The stage (0 attack .. 3 release) of a parameter drawn by an envelope, or -1. */
int editorEnvelopeStageOf (int paramIndex) noexcept;

//==============================================================================
// Applying the table. An editor page holds numEditorControls controls in parameter order
// and three envelope editors; these do for any such page what the table says.

/** Builds a page's numEditorControls controls (hidden children of the page, in parameter
    order, opaque over the section grey) and its three envelope editors at the table's
    bounds (visible children).
*/
void createEditorControls (juce::Component& page, ParameterSink& sink,
                           juce::OwnedArray<QevCont>& controls, std::array<std::unique_ptr<Envel>, 3>& envelopes);

/** Sets up every control that has a row, gives it its row's section (the others get none),
    and shows the controls that belong on the panel: all but 108..110. Controls without a
    row stay as built: empty bounds, nothing shown.
*/
void placeEditorControls (juce::OwnedArray<QevCont>& controls);

/** Shows a value on one control, with its text, and on the envelope that draws the same
    parameter (clamped to the control's range, like the control itself). Repaints, or only
    marks what changed while repaints are suspended.
*/
void showEditorValue (QevCont& control, int value, Envel* envelopeOfControl);

/** What the drags on a page's three envelope editors send to the sink, and the host
    gestures they hold.

    While the hand holds an envelope, each parameter that its drag sets is held in a gesture
    of the sink's from its first value until the release, however long the hand keeps still
    (a handle may move two: decay and sustain); the release sends what had not gone yet and
    then ends them all. Whatever is held when the page goes (the editor closed with the
    button down) is let go of then. Message thread only.
*/
class EnvelopeEdits
{
public:
    explicit EnvelopeEdits (ParameterSink& sink);

    /** Lets go of every gesture still held. */
    ~EnvelopeEdits();

    /** After a change message of envelope n with valuesChanged or released: each of its
        four parameters whose value (truncated, clamped to its control's range) differs from
        what this drag last sent of it, or else from what the control shows, is handed to
        the sink, in the order attack, decay, sustain, release. A value the envelope sets
        while nobody holds it goes in a gesture of the sink's own. The controls change only
        when the edits come back as parameter events.
    */
    void envelopeChanged (const Envel& envelope, int envelopeNumber, const juce::OwnedArray<QevCont>& controls);

private:
    /** A parameter of an envelope: whether the drag holds its gesture, and its last value
        sent meanwhile.
    */
    struct HeldStage
    {
        bool held = false;
        int lastSent = 0;
    };

    void letGo (int envelopeNumber);

    ParameterSink& sink;
    std::array<std::array<HeldStage, 4>, 3> stages {};

    JUCE_DECLARE_NON_COPYABLE (EnvelopeEdits)
};

/** Suspends (false) or resumes (true) the repaints of a page's controls and envelope
    editors. Either way, whatever was marked meanwhile is repainted once now.
*/
void setEditorRepaintsEnabled (const juce::OwnedArray<QevCont>& controls,
                               const std::array<std::unique_ptr<Envel>, 3>& envelopes, bool enabled);
