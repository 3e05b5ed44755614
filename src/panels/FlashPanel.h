// The section page: one section of the editor enlarged by half over the dimmed editor.
#pragma once

#include "panels/EditorControlTable.h"
#include "widgets/Envel.h"
#include "widgets/QevCont.h"
#include "widgets/QevContListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class EditorPanel;
class ParameterSink;

/** One section of the editor panel shown as a page 1.5 times its size, whatever the window's
    scale, over a translucent black cover that dims everything beneath it.

    The page has a complete set of its own 115 parameter controls, set up from the same
    kEditorControlTable as the editor panel's and moved into page coordinates, and three
    envelope editors of its own; only the controls of the shown section (and its envelope,
    for sections 0..2) are visible. Edits on the page go straight to the parameter sink, as on
    the editor panel; the page shows values only when its owner pushes them in.

    Opening: openSection() lays the page out for a section, centred in the owner's width,
    copies the section's values from the editor panel, covers the owner and comes to the
    front. The owner suspends the editor panel's repaints while the page is open.

    Closing: any click beside the page (on the dim cover) closes it: the page hides itself,
    suspends its own repaints and sends a change message, on which the owner resumes the
    editor panel's repaints. close() does the same from the owner's side.

    While the page is closed its repaints stay suspended, so values pushed into it only mark
    the controls; opening repaints the ones that changed.

    Message thread only.
*/
class FlashPanel : public juce::Component,
                   public QevContListener,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster
{
public:
    /** The page is drawn this much larger than the editor's unscaled geometry. */
    static constexpr float pageScale = 1.5f;

    /** The page's top edge in the cover's pixels. */
    static constexpr int pageTop = 100;

    explicit FlashPanel (ParameterSink& sink);
    ~FlashPanel() override;

    //==============================================================================
    /** Sets up every control from the table, as on the editor panel; the constructor calls
        it once and then moves the controls into page coordinates.
    */
    void placeControls();

    /** Opens the page for a section: resumes its repaints, covers the owner, lays the page
        out centred in the owner's width, shows the editor panel's values of that section,
        brings the page to the front and shows it. A section outside 0..9 is refused and
        changes nothing (the result is false).
    */
    bool openSection (int section, const EditorPanel& editor);

    /** Hides the page, suspends its repaints and tells the owner with a change message.
        Nothing when the page is closed already.
    */
    void close();

    bool isOpen() const noexcept                            { return isVisible(); }

    /** Makes a section the shown one and lays the page out centred in a width of areaWidth
        pixels; the page is hidden meanwhile (openSection shows it). A section outside 0..9
        is refused and changes nothing (the result is false).
    */
    bool showSection (int section, int areaWidth);

    /** Sizes the cover to its owner's size, but never below the editor's unscaled size
        (EditorSize), at the owner's top-left corner.
    */
    void coverOwner();

    //==============================================================================
    // Showing values. The owner's event consumer calls these on the message thread.

    /** Shows a value on one of this page's controls (clamped to its range) with its text,
        and on the page's envelope editor that draws the same parameter.
    */
    void updateControl (QevCont& control, int value);

    /** A parameter event: shows the value when the parameter is one of the shown section's
        controls; any other parameter is ignored.
    */
    void showParameterValue (int paramIndex, int value);

    /** Shows the shown section's parameters from an edit buffer image (byte i is parameter
        i; bytes past its end read as 0), redrawing each whether or not its value changed.
    */
    void refreshShownControls (const juce::Array<juce::uint8>& editBuffer);

    /** Shows on the shown section's controls what the editor panel's controls of the same
        parameters show.
    */
    void copyValuesFrom (const EditorPanel& editor);

    /** Suspends (false) or resumes (true) the repaints of the controls and the envelope
        editors. Either way, whatever was marked meanwhile is repainted once now.
    */
    void setRepaintEnabled (bool enabled);
    bool isRepaintEnabled() const noexcept                  { return repaintEnabled; }

    //==============================================================================
    int getShownSection() const noexcept                    { return shownSection; }

    /** The parameter indices of the shown section's controls, in index order. */
    const juce::Array<int>& getShownControls() const noexcept   { return shownControls; }

    /** The page's top-left corner in the cover's pixels. */
    juce::Point<int> getPagePosition() const noexcept       { return { pageX, pageY }; }

    /** The shown section's page: its position and its enlarged frame, in the cover's pixels. */
    juce::Rectangle<float> getPageArea() const noexcept;

    /** A section's frame on the page, unscaled: the editor's frame grown by 5 each way.
        An empty rectangle for a section outside 0..9.
    */
    static juce::Rectangle<int> getPageFrame (int section) noexcept;

    /** The page's title of a section; empty outside 0..9. */
    static juce::String getPageTitle (int section);

    /** Control i shows parameter i, for i in 0..114. */
    QevCont* getControl (int paramIndex) const noexcept     { return controls[paramIndex]; }
    int getNumControls() const noexcept                     { return controls.size(); }

    /** Envelope editor 0, 1 or 2 (filter, amplifier, envelope 3); null for any other. */
    Envel* getEnvelope (int number) const noexcept;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void parentSizeChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The page's controls report no popup clicks to it; a popup click on the page does
        nothing.
    */
    void popupClicked (int paramIndex, int section) override;

private:
    /** Lists the shown section's controls in shownControls, in index order. */
    void collectShownControls();

    /** Places the shown section's controls and its envelope on a page centred in areaWidth. */
    void layoutPage (int areaWidth);

    /** The owner's width, or the editor's unscaled width without an owner. */
    int areaWidth() const noexcept;

    ParameterSink& sink;
    EnvelopeEdits envelopeEdits;
    bool repaintEnabled = true;

    int shownSection = 0;
    int pageX = 10, pageY = 10;
    juce::Array<int> shownControls;

    juce::OwnedArray<QevCont> controls;
    std::array<std::unique_ptr<Envel>, 3> envelopes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlashPanel)
};
