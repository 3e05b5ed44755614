// The connection check: its scan, the verdict on the synth's global settings, and its notice.
#include "mainwindow/MIDI_scan.h"

#include "core/access/ConnectionCheck.h"
#include "core/access/SynthGlobals.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
// The global settings the editor needs, as bytes of the synth's global values.
constexpr int paramSendByte = 4;            // "MIDI PARAM SEND": 0 NRPN
constexpr int paramReceiveByte = 5;         // "MIDI PARAM RECV": 0 ALL
constexpr int controllerEnableByte = 6;     // "MIDI CONTROLLER ENA": 1 ON
constexpr int outSelectByte = 8;            // "MIDI OUT SELECT": 0 MIDI OUT
} // namespace

juce::File MIDI_scan::getHelpPageFile()
{
    // The plug-in's binary sits in Contents/<architecture>/ of its bundle.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
               .getParentDirectory().getParentDirectory()
               .getChildFile ("Resources").getChildFile (helpPageFileName);
}

juce::URL MIDI_scan::getHelpPageUrl()
{
    return juce::URL (getHelpPageFile());
}

MIDI_scan::MIDI_scan (ConnectionCheck& c, const SynthGlobals& g)
    : check (c), globals (g)
{
    check.setCheckRunning (true);

    linkButton = std::make_unique<juce::HyperlinkButton> ("Host settings", getHelpPageUrl());
    linkButton->setColour (juce::HyperlinkButton::textColourId, Palette::noticeLink);
    linkButton->setBounds (350, 10, 150, 24);
    addChildComponent (*linkButton);

    // No size while it scans: it covers nothing and takes no clicks.
    setSize (0, 0);
}

MIDI_scan::~MIDI_scan()
{
    stopTimer();
    check.setCheckRunning (false);
}

void MIDI_scan::start()
{
    startTimer (tickMs);
}

void MIDI_scan::timerCallback()
{
    if (check.isSynthOnline())
    {
        stopTimer();
        showResult();
        return;
    }

    if (stepA >= limitA)
    {
        stopTimer();
        notConnected = true;
        linkButton->setVisible (true);
        setBounds (panelBounds);
        repaint();
        return;
    }

    if (stepB < limitB)
    {
        // The plug-in keeps the step that reached the synth in the settings.
        check.setCheckStep (stepA + 1, stepB + 1);
        check.requestGlobalParameters();
        ++stepB;
    }
    else
    {
        stepB = 0;
        ++stepA;
    }
}

void MIDI_scan::showResult()
{
    const auto byte = [this] (int i) { return globals.getGlobalParameter (i); };

    hints.clear();

    if (byte (controllerEnableByte) != 1)
        hints.add ("- MIDI Controller Send/Receive = ON");

    if (byte (paramSendByte) != 0)
        hints.add ("- Parameter send = NRPN");

    if (byte (paramReceiveByte) != 0)
        hints.add ("- Parameter Receive = ALL");

    // The out select alone does not keep the editor from working; it is named with the rest.
    if (! hints.isEmpty() && byte (outSelectByte) != 0)
        hints.add ("- MIDI Out select = OUT.");

    if (hints.isEmpty())
    {
        sendChangeMessage();
        return;
    }

    setBounds (panelBounds.withHeight (20 * hints.size() + 50));
    repaint();
}

void MIDI_scan::mouseDown (const juce::MouseEvent&)
{
    stopTimer();
    sendChangeMessage();
}

void MIDI_scan::paint (juce::Graphics& g)
{
    if (! notConnected && hints.isEmpty())
        return;

    const auto frame = juce::Rectangle<float> (1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    g.setColour (Palette::noticeFill);
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (Palette::noticeOutline);
    g.drawRoundedRectangle (frame, 10.0f, 3.0f);

    g.setColour (Palette::white);

    if (notConnected)
    {
        g.setFont (Fonts::sans (17.0f, juce::Font::bold));
        g.drawSingleLineText ("NOT CONNECTED!", 10, 30);

        g.setFont (Fonts::sans (15.0f));
        g.drawSingleLineText ("- Check USB/MIDI cables.", 30, 55);
        g.drawSingleLineText ("- Check Mopho global setting: SYSEX send/receive should be set to ON.", 30, 75);
        return;
    }

    g.setFont (Fonts::sans (17.0f, juce::Font::bold));
    g.drawSingleLineText ("WARNING!", 10, 30);

    g.setFont (Fonts::sans (14.0f));
    g.drawSingleLineText ("Mopho global settings should be set MANUALLY as follows:", 100, 30);

    for (int j = 0; j < hints.size(); ++j)
        g.drawSingleLineText (hints[j], 120, 50 + 20 * j);
}
