// The connection check: asks the synth for its global settings and says what to change, or that it does not answer.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class ConnectionCheck;
class SynthGlobals;

/** The connection check. While it exists the plug-in knows that a check is
    running (ConnectionCheck::isCheckRunning). Started, it asks the synth for its global parameters once a tick,
    limitB times a round with one idle tick between rounds, for limitA rounds, and covers
    nothing while it waits.

    - When a global dump arrives it tests three global settings: all suitable, it sends its
      change message at once (the owner closes it, showing nothing); otherwise it lists what
      to set on the synth, one line per setting, in a panel 20 x lines + 50 high.
    - When no dump arrives by the end it shows "NOT CONNECTED!" with two things to check and
      a "Host settings" link to the plug-in's own help page, which is installed inside the
      plug-in bundle (Contents/Resources) and opened as a file.

    A click on the shown panel, except on the link, stops it and sends the change message;
    the owner then hides it and deletes it later. Message thread only; tests call
    timerCallback() for each tick.
*/
class MIDI_scan : public juce::Component,
                  public juce::ChangeBroadcaster,
                  public juce::Timer
{
public:
    static constexpr int tickMs = 250;
    static constexpr int defaultLimitA = 4;
    static constexpr int defaultLimitB = 3;

    /** The help page's file name inside the bundle's Resources folder. */
    static constexpr const char* helpPageFileName = "HostSettings.html";

    /** Where the help page lies: in the Resources folder of the bundle this code was loaded
        from. Always the same place, whatever the settings or the synth say.
    */
    static juce::File getHelpPageFile();
    static juce::URL getHelpPageUrl();

    MIDI_scan (ConnectionCheck& check, const SynthGlobals& globals);
    ~MIDI_scan() override;

    /** Starts the ticks. */
    void start();

    /** One tick: the next request, or the result once a dump has arrived or the rounds are
        over.
    */
    void timerCallback() override;

    bool isNotConnected() const noexcept                    { return notConnected; }
    const juce::StringArray& getHints() const noexcept      { return hints; }
    int getStepA() const noexcept                           { return stepA; }
    int getStepB() const noexcept                           { return stepB; }
    juce::HyperlinkButton& getLinkButton() noexcept         { return *linkButton; }

    int limitA = defaultLimitA;
    int limitB = defaultLimitB;

    /** Where the panel shows a result; the hints take its position and width. */
    juce::Rectangle<int> panelBounds { 295, 200, 600, 95 };

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void showResult();

    ConnectionCheck& check;
    const SynthGlobals& globals;

    std::unique_ptr<juce::HyperlinkButton> linkButton;
    bool notConnected = false;
    juce::StringArray hints;
    int stepA = 0, stepB = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_scan)
};
