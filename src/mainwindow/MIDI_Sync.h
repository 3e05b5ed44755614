// The latency box of the MIDI setup: the delay the instrument puts on what it sends to the synth.
#pragma once

#include "mainwindow/MenuPresenter.h"
#include "widgets/QevLabel.h"
#include "widgets/RateSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MidiSettings;

/** The latency box of the MIDI setup panel (instrument build): the delay in milliseconds
    that the instrument puts on what it sends to the synth.

    In most hosts the slider sets the delay for the host's current sample rate (one delay
    per rate). In Logic a mode label offers USER, SMALL, MEDIUM and LARGE; the slider, shown
    for USER only, sets the USER delay.

    Every change is taken over by the plug-in at once (mode, the seven delays and
    settings items 10 to 18; the settings file is written later), then the box sends its
    change message. Message thread only.
*/
class MIDI_Sync : public juce::Component,
                  public juce::ChangeListener,
                  public juce::ChangeBroadcaster
{
public:
    /** Items of the mode menu: the MidiDelayMode values. */
    static constexpr int userModeItem = 400;
    static constexpr int smallModeItem = 401;
    static constexpr int mediumModeItem = 402;
    static constexpr int largeModeItem = 403;

    /** The text of the rate label for a sample-rate code (0..5), or the empty text. */
    static juce::String sampleRateLabel (int sampleRateCode);

    /** The mode label's text for a MidiDelayMode, or the empty text. */
    static juce::String modeLabelText (int mode);

    /** Builds the box (300 x 80) from the plug-in's latency settings. */
    explicit MIDI_Sync (MidiSettings& setup);
    ~MIDI_Sync() override;

    /** The mode, the delays and the slider show what the plug-in holds now, so that the
        next change hands over the other delays as they stand, not as they stood when the
        box was built. An open mode menu stays open.
    */
    void showSettings();

    int getMode() const noexcept                        { return mode; }
    int getIndex() const noexcept                       { return index; }
    bool isLogicHost() const noexcept                   { return hostIsLogic; }
    const juce::Array<int>& getDelays() const noexcept  { return delays; }

    QevLabel& getModeLabel() noexcept                   { return *modeLabel; }
    QevLabel& getRateLabel() noexcept                   { return *rateLabel; }
    RateSlider& getSlider() noexcept                    { return *slider; }
    juce::Label& getDelayLabel() noexcept               { return *delayLabel; }

    //==============================================================================
    juce::PopupMenu buildModeMenu() const;

    /** 400 shows the slider and makes the delay it edits 0; 401..403 hide it; each takes
        the mode and hands it to the plug-in. 0 (dismissed) changes nothing.
    */
    void applyModeMenuResult (int result);

    /** The slider's value becomes the delay it edits (and, in Logic, the mode USER). */
    void takeSliderValue();

    MenuPresenter menuPresenter = makeAsyncMenuPresenter();

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics&) override;

private:
    /** The plug-in takes over the mode and the delays, and the box tells its
        listeners.
    */
    void commit();

    void setDelay (int value);

    MidiSettings& setup;

    const bool hostIsLogic;
    int mode = 0;
    int index = 0;
    juce::Array<int> delays;

    std::unique_ptr<QevLabel> modeLabel, rateLabel;
    std::unique_ptr<juce::Label> delayLabel;
    std::unique_ptr<RateSlider> slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Sync)
};
