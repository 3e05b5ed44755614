// The latency box: its labels and slider, the mode menu, and handing the latency to the plug-in.
#include "mainwindow/MIDI_Sync.h"

#include "core/access/MidiSettings.h"
#include "mainwindow/ValueFieldStyle.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
// Both value labels share this background and border.
void styleValueLabel (QevLabel& label)
{
    styleValueField (label, Palette::syncFieldBackground, Palette::syncFieldBorder);
}
} // namespace

// Codes 0 to 5 index the six rates, so code 3 gives "96000 Hz". Any other code gives empty text.
juce::String MIDI_Sync::sampleRateLabel (int sampleRateCode)
{
    static const char* const labels[] = { "44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "176400 Hz", "192000 Hz" };
    return juce::isPositiveAndBelow (sampleRateCode, (int) std::size (labels)) ? labels[sampleRateCode] : "";
}

// Unknown modes, including 0, give empty text.
juce::String MIDI_Sync::modeLabelText (int mode)
{
    switch (mode)
    {
        case userModeItem:   return "USER";
        case smallModeItem:  return "SMALL";
        case mediumModeItem: return "MEDIUM";
        case largeModeItem:  return "LARGE";
        default:             return {};
    }
}

// Whether the host is Logic is read once here and decides the layout for the box's whole life.
MIDI_Sync::MIDI_Sync (MidiSettings& s)
    : setup (s),
      hostIsLogic (s.isHostLogic())
{
    modeLabel = std::make_unique<QevLabel>();
    styleValueLabel (*modeLabel);
    modeLabel->setBounds (216, 30, 60, 14);
    // The mode label starts hidden; the constructor shows it only for Logic.
    addChildComponent (*modeLabel);
    modeLabel->addChangeListener (this);

    rateLabel = std::make_unique<QevLabel>();
    styleValueLabel (*rateLabel);
    rateLabel->setBounds (76, 30, 60, 14);
    addAndMakeVisible (*rateLabel);
    rateLabel->addChangeListener (this);

    delayLabel = std::make_unique<juce::Label> (juce::String(), "Delay:");
    delayLabel->setBounds (26, 48, 150, 24);
    delayLabel->setFont (Fonts::sans (12.0f));
    delayLabel->setJustificationType (juce::Justification::centredLeft);
    delayLabel->setEditable (false, false, false);
    delayLabel->setColour (juce::Label::textColourId, Palette::setupCaption);
    addAndMakeVisible (*delayLabel);

    slider = std::make_unique<RateSlider>();
    // A maximum of 1000 with trackLength / 1000 pixels per millisecond makes 1000 ms span the
    // whole track.
    slider->maximum = 1000.0f;
    slider->pixelsPerMillisecond = (float) RateSlider::trackLength / 1000.0f;
    slider->value = 0.0f;
    slider->setBounds (76, 50, 200, 18);
    addAndMakeVisible (*slider);
    slider->addChangeListener (this);

    setSize (300, 80);

    // Every host edits the delay of its sample rate; Logic edits the USER delay, which comes
    // after the six rates.
    const int rateCode = setup.getSampleRateCode();
    rateLabel->text = sampleRateLabel (rateCode);
    // index chooses which entry of delays the slider edits: the rate code 0 to 5 for other hosts,
    // userDelayIndex for Logic.
    index = hostIsLogic ? userDelayIndex : rateCode;
    modeLabel->setVisible (hostIsLogic);

    showSettings();
}

MIDI_Sync::~MIDI_Sync()
{
    slider->removeChangeListener (this);
    rateLabel->removeChangeListener (this);
    modeLabel->removeChangeListener (this);
}

void MIDI_Sync::showSettings()
{
    // Mode and delays are re-read from setup here, replacing the copies this box held.
    mode = setup.getMidiDelayMode();
    delays = setup.getUserDelays();

    if (hostIsLogic)
    {
        // On Logic the slider and its caption appear only in USER mode; on other hosts they stay
        // visible.
        const bool user = mode == userMidiDelay;
        slider->setVisible (user);
        delayLabel->setVisible (user);

        const auto text = modeLabelText (mode);

        if (modeLabel->text != text)
        {
            modeLabel->text = text;
            modeLabel->repaint();
        }
    }

    // A slider held or dragged has handed over each value it took, and a change chosen in
    // this session stands over a merged one: it stays where the pointer put it, and its
    // next step or move goes on from the pointer.
    const int stored = juce::isPositiveAndBelow (index, delays.size()) ? delays[index] : 0;
    // The stored delay is clamped to 0 to 1000, so 1500 shows as 1000, and an index the list lacks
    // shows 0.
    const auto shown = (float) juce::jlimit (0, (int) slider->maximum, stored);

    if (slider->value != shown)
    {
        slider->value = shown;
        slider->repaint();
    }
}

//==============================================================================
juce::PopupMenu MIDI_Sync::buildModeMenu() const
{
    juce::PopupMenu menu;

    for (const int item : { userModeItem, smallModeItem, mediumModeItem, largeModeItem })
        menu.addItem (item, modeLabelText (item));

    return menu;
}

void MIDI_Sync::applyModeMenuResult (int result)
{
    // A result of 0 (dismissed) or any other id outside the four items changes nothing.
    if (result < userModeItem || result > largeModeItem)
        return;

    const bool user = result == userModeItem;

    if (user)
    {
        // USER starts from no delay, and the slider says so.
        setDelay (0);
        slider->value = 0.0f;
        slider->repaint();
    }

    slider->setVisible (user);
    delayLabel->setVisible (user);
    modeLabel->text = modeLabelText (result);
    modeLabel->repaint();

    // The mode is set before commit so setLatency receives the new mode.
    mode = result;
    commit();
}

void MIDI_Sync::takeSliderValue()
{
    setDelay ((int) slider->value);

    // On Logic, moving the slider switches the mode to USER.
    if (hostIsLogic)
        mode = userMidiDelay;

    commit();
}

void MIDI_Sync::setDelay (int value)
{
    // A negative index is ignored. An index past the end grows the list so the entry exists before
    // it is set.
    if (index < 0)
        return;

    if (index >= delays.size())
        delays.resize (index + 1);

    delays.set (index, value);
}

void MIDI_Sync::commit()
{
    // Hands the mode and the whole delay list to the plug-in, then tells the owner through the
    // change message.
    setup.setLatency (mode, delays);
    sendChangeMessage();
}

//==============================================================================
void MIDI_Sync::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == modeLabel.get())
    {
        // The menu result may arrive after this box is deleted; the SafePointer drops it in that
        // case.
        const juce::Component::SafePointer<MIDI_Sync> safeThis (this);

        if (menuPresenter != nullptr)
            menuPresenter (buildModeMenu(), *this, nullptr, [safeThis] (int result)
                           {
                               if (safeThis != nullptr)
                                   safeThis->applyModeMenuResult (result);
                           });
    }
    else if (source == slider.get())
    {
        takeSliderValue();
    }
}

void MIDI_Sync::paint (juce::Graphics& g)
{
    g.setColour (Palette::setupCaption);
    g.setFont (Fonts::sans (12.0f));
    g.drawSingleLineText ("Latency settings:", 20, 14);
    g.drawSingleLineText ("S.Rate: ", 30, 41);

    // The "Buffer Range:" caption goes with the mode label, which only Logic shows.
    if (hostIsLogic)
        g.drawSingleLineText ("Buffer Range: ", 145, 41);
}
