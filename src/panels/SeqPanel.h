// The sequencer page: four step tracks with the sequencer's settings, in two views.
#pragma once

#include "panels/SeqClass.h"
#include "widgets/QevBut.h"
#include "widgets/QevCont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ParameterSink;

/** What SeqPanel leaves for its owner before it sends a change message. */
enum class SeqPanelCode
{
    none,
    backToNormalView,       // "OK" closed the large track: the panel is in its normal view
    expandTrack             // the value names the track (0..3) the user wants large
};

/** The sequencer editor: the synth's four sequencer tracks (SeqClass) and the controls of
    the sequencer's settings (tempo, clock divide, trigger mode, on/off and the four track
    destinations).

    In the normal view the four tracks are stacked, each with its destination and an "Edit"
    button, and a miniature of the main editor panel sits in the free corner (the owner hands
    it over with setMiniatureEditor). In the expanded view one track fills the page and the
    other three are small previews along the top; clicking a preview asks for that track.

    The panel reports to its owner with a change code and a change message: expandTrack with
    a track when the user asks to open a track large (the owner then calls showExpandedView),
    backToNormalView after "OK" has put the normal view back. The "PROGRAM" button (id 97) is for the owner,
    which listens to it itself.

    Values reach the panel only from the owner's event handling (updateControl,
    showStepValue, refreshFromEditBuffer); what the user changes goes to the parameter sink.
    Geometry is given unscaled, for an editor EditorSize::unscaledWidth pixels wide, and multiplied by the scale.
    Message thread only.
*/
class SeqPanel : public juce::Component,
                 public SeqClassListener,
                 public qevbutChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int numTracks = 4;
    static constexpr int numControls = 8;
    static constexpr int programButtonId = 97;

    static constexpr int unscaledWidth = 1148;
    static constexpr int unscaledHeight = 684;

    /** The miniature editor panel is the full panel drawn at 456 of its EditorSize::unscaledWidth pixels. */
    static constexpr float miniatureEditorScale = 0.38287154f;

    /** Draw Mode menu items. */
    enum DrawModeMenuItem
    {
        slidersItem = 1,
        penItem = 2,
        quantizeItem = 3
    };

    explicit SeqPanel (ParameterSink* sink);
    ~SeqPanel() override;

    //==============================================================================
    // Views.

    /** Lays the panel out for the scale in the normal view. */
    void layoutNormal (float scale);

    /** Lays the panel out for the scale in the expanded view. */
    void layoutExpanded (float scale);

    /** Lays the panel out for the scale in the view it shows. */
    void layout (float scale);

    /** Back to the four stacked tracks. */
    void showNormalView();

    /** One track large (0..3; others are ignored), the others as small previews. */
    void showExpandedView (int track);

    bool isExpanded() const noexcept                { return expanded; }
    int getExpandedTrack() const noexcept           { return expandedTrack; }
    float getScale() const noexcept                 { return scale; }

    //==============================================================================
    // The miniature editor panel. It belongs to the owner and stays its child; the panel
    // only places it: in the normal view over the free corner of the page (converted into
    // the miniature's parent's coordinates), in the expanded view hidden and out of sight.

    /** The component to place, or nullptr for none. Not owned. */
    void setMiniatureEditor (juce::Component* editor);
    juce::Component* getMiniatureEditor() const noexcept    { return miniatureEditor.getComponent(); }

    /** Where the miniature goes in the normal view, in this panel's coordinates. */
    juce::Rectangle<int> getMiniatureEditorBounds() const noexcept;

    /** The scale that the miniature's own layout needs: the page's scale times the
        miniature factor.
    */
    float getMiniatureEditorScale() const noexcept  { return scale * miniatureEditorScale; }

    //==============================================================================
    // Showing values: called by the owner's event handling.

    /** Shows a parameter value on a control of that parameter (which may belong to another
        panel) with its text; for the sequencer's own parameters the panel's control shows it
        too, and a destination turns its track's note names on or off.
    */
    void updateControl (QevCont* control, int value);

    /** Shows a sequencer step value, for parameter 120..183; other parameters are ignored. */
    void showStepValue (int parameterIndex, int value);

    /** Shows a parameter value wherever this panel shows that parameter: a step, or one of
        the panel's own controls. Parameters the panel does not show are ignored.
    */
    void showParameterValue (int parameterIndex, int value);

    /** Redraws every control and step from a copy of the edit buffer (bytes beyond it read
        as 0).
    */
    void refreshFromEditBuffer (const juce::Array<juce::uint8>& editBuffer);

    //==============================================================================
    // Parts, for the owner and for tests.

    /** The panel's control of a parameter, or nullptr when it has none. */
    QevCont* getControl (int parameterIndex) const noexcept;
    QevCont* getControlAt (int position) const noexcept     { return controls[position]; }

    SeqClass* getTrack (int track) const noexcept;

    QevBut& getProgramButton() noexcept             { return *programButton; }
    QevBut& getOkButton() noexcept                  { return *okButton; }
    QevBut& getEditButton (int track) noexcept      { return *editButtons[(size_t) juce::jlimit (0, numTracks - 1, track)]; }
    QevBut& getDrawModeButton() noexcept            { return *drawModeButton; }

    /** The code and value of the last change message (SeqPanelCode). */
    SeqPanelCode getChangeCode() const noexcept     { return changeCode; }
    int getChangeValue() const noexcept             { return changeValue; }

    //==============================================================================
    // The Draw Mode menu, built and applied apart so both can be checked without a person.

    juce::PopupMenu buildDrawModeMenu() const;

    /** 1 Sliders and 2 Pen set every track's draw mode, 3 toggles quantize on every track;
        anything else (0: dismissed) changes nothing.
    */
    void applyDrawModeMenuResult (int result);

    //==============================================================================
    void trackOpenRequested (int track) override;
    void qevbutChanged (QevBut* button) override;
    void paint (juce::Graphics&) override;

private:
    void showDrawModeMenu();

    /** Places every control at its position for a view (unscaled) at its own scale. */
    void placeControlsNormal();
    void placeControlsExpanded (int track);

    /** Scales the controls and the tracks; shared by both layouts. */
    void scaleControlsAndTracks (float newScale);
    void placeMiniatureEditor();

    void reportChange (SeqPanelCode code, int value);

    void paintNormal (juce::Graphics&) const;
    void paintExpanded (juce::Graphics&) const;

    ParameterSink* const sink;

    SeqPanelCode changeCode = SeqPanelCode::none;
    int changeValue = 0;
    bool expanded = false;
    int expandedTrack = 0;
    float scale = 1.0f;

    juce::Image woodLeft, woodRight;

    std::unique_ptr<QevBut> programButton, okButton, drawModeButton;
    std::array<std::unique_ptr<QevBut>, numTracks> editButtons;

    juce::OwnedArray<QevCont> controls;
    juce::OwnedArray<SeqClass> tracks;

    juce::Component::SafePointer<juce::Component> miniatureEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPanel)
};
