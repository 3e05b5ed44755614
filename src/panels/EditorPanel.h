// The editor panel: every synth parameter of the edit buffer as a control, in ten sections.
#pragma once

#include "panels/EditorControlTable.h"
#include "widgets/Envel.h"
#include "widgets/LCD_Comp.h"
#include "widgets/QevBut.h"
#include "widgets/QevCont.h"
#include "widgets/QevContListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ParameterSink;

/** The main view of the sound editor, of EditorSize's unscaled size: one control per synth parameter
    (laid out by kEditorControlTable), grouped in ten framed sections, with the three
    envelope editors, the program display and the SEQUENCER button.

    The panel never reads the edit buffer. Its owner pushes values in (showParameterValue,
    updateControl, refreshAllControls) whenever a parameter event arrives; an edit made here
    goes straight to the parameter sink and shows when its event comes back.

    A popup click (right button, or control held) on a section's free area, on one of its
    controls or on an envelope asks the owner for that section's page: the panel notes the
    section (getRequestedSection) and sends a change message. The
    owner listens to the display and to the SEQUENCER button (id 98) itself.

    While a page covers it, the owner suspends the panel's repaints: values still arrive, the
    changed controls are only marked, and resuming repaints each of them once.

    Message thread only.
*/
class EditorPanel : public juce::Component,
                    public QevContListener,
                    public juce::ChangeListener,
                    public juce::ChangeBroadcaster
{
public:
    /** The id of the SEQUENCER button, the code of the sequencer view. */
    static constexpr int sequencerButtonId = 98;

    explicit EditorPanel (ParameterSink& sink);
    ~EditorPanel() override;

    //==============================================================================
    /** Sets up every control from the table; the constructor calls it once. */
    void placeControls();

    /** Places every child for the section scale and decides the wooden sides (drawn at the section
        scale) from the window's scale (the owner's width / EditorSize::unscaledWidth): they show from
        0.5 on; below it they would be too thin to read as wood. An owner that draws the sections a
        little smaller than its window (above the keyboard drawer's handle) passes both, so that the
        sides stay at every window size from 0.5 on. The panel's own bounds are the owner's to set.
    */
    void setScale (float sectionScale, float windowScale);

    /** The sections drawn at the window's own scale. */
    void setScale (float newScale)                      { setScale (newScale, newScale); }

    float getScale() const noexcept                     { return scale; }

    //==============================================================================
    // Showing values. The owner's event consumer calls these on the message thread.

    /** Shows a value on one of this panel's controls (clamped to its range) with its text,
        and on the envelope editor that draws the same parameter. A control that already
        shows the value is left alone; call QevCont::forgetShownValue first to redraw it.
    */
    void updateControl (QevCont& control, int value);

    /** The same for parameter index 0..114; any other index is ignored. */
    void showParameterValue (int paramIndex, int value);

    /** Shows every parameter from an edit buffer image (byte i is parameter i; bytes past
        its end read as 0), redrawing every control whether or not its value changed.
    */
    void refreshAllControls (const juce::Array<juce::uint8>& editBuffer);

    /** Suspends (false) or resumes (true) the repaints of the controls and the envelope
        editors. Either way, whatever was marked meanwhile is repainted once now.
    */
    void setRepaintEnabled (bool enabled);
    bool isRepaintEnabled() const noexcept              { return repaintEnabled; }

    //==============================================================================
    /** The section (an EditorSection) whose page was last asked for, -1 before any request;
        read it when the change message arrives.
    */
    int getRequestedSection() const noexcept            { return requestedSection; }

    /** Control i shows parameter i, for i in 0..114. */
    QevCont* getControl (int paramIndex) const noexcept { return controls[paramIndex]; }
    int getNumControls() const noexcept                 { return controls.size(); }

    /** Envelope editor 0, 1 or 2 (filter, amplifier, envelope 3); null for any other. */
    Envel* getEnvelope (int number) const noexcept;

    LCD_Comp& getDisplay() noexcept                     { return *display; }
    QevBut& getSequencerButton() noexcept               { return *sequencerButton; }

    /** The section whose frame holds the point strictly inside (panel pixels), or -1. */
    int findSectionAt (juce::Point<int> position) const noexcept;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void popupClicked (int paramIndex, int section) override;

private:
    /** Sends the values of an edited envelope, or asks for its section's page. */
    void envelopeChanged (Envel& envelope);

    /** Stores the code and tells the owner. */
    void requestSectionPage (int section);

    /** The panel coordinate times the scale, truncated toward zero. */
    int scaled (float unscaledValue) const noexcept     { return (int) (unscaledValue * scale); }

    void paintSections (juce::Graphics&);
    void paintArtwork (juce::Graphics&);

    ParameterSink& sink;
    EnvelopeEdits envelopeEdits;
    float scale = 1.0f;
    bool woodSidesShown = true;
    bool repaintEnabled = true;
    int requestedSection = -1;

    juce::OwnedArray<QevCont> controls;
    std::array<std::unique_ptr<Envel>, 3> envelopes;
    std::unique_ptr<QevBut> sequencerButton;
    std::unique_ptr<LCD_Comp> display;

    juce::Image synthLogo, synthMakerWordmark, woodSideLeft, woodSideRight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorPanel)
};
