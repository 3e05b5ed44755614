// The application bar: its parts, their places, the channel and status texts and its paint.
#include "mainwindow/AppBar.h"

#include "core/engine/MidiCntrState.h"

namespace
{
    struct CommandButton
    {
        const char* caption;
        int id;
        int x;
    };

    // Left to right; the gaps between them are the bar's own.
    constexpr CommandButton kCommandButtons[AppBar::numCommandButtons] = {
        { "MIDI",  AppBarButtonId::midi,    76 },
        { "BANK",  AppBarButtonId::bank,    130 },
        { "FILE",  AppBarButtonId::file,    184 },
        { "EDIT",  AppBarButtonId::edit,    235 },
        { "Send",  AppBarButtonId::send,    289 },
        { "Recv",  AppBarButtonId::receive, 340 },
        { "WRITE", AppBarButtonId::write,   394 },
    };
}

AppBar::AppBar (MidiCntrState& stateToUse)
    : state (stateToUse)
{
    setOpaque (true);

    libraryButton.setBounds (AppSetBarBut::offset, AppSetBarBut::offset, AppSetBarBut::size, AppSetBarBut::size);
    addAndMakeVisible (libraryButton);

    for (const auto& b : kCommandButtons)
    {
        auto* button = commandButtons.add (new QevBut (b.caption, b.id, QevButStyle::barButton));
        addAndMakeVisible (button);
        button->setup (b.x, buttonTop, buttonWidth, buttonHeight, true);
    }

    channelField.fontName = "Arial";
    channelField.fontHeight = 12.0f;
    channelField.textColour = juce::Colour (0xffffffff);
    channelField.justification = juce::Justification::centred;
    channelField.backgroundMode = 2;
    channelField.backgroundColour = juce::Colour (0xff000000);
    channelField.borderColour = juce::Colour (0xff9f9f9f);
    channelField.setOpaque (true);
    channelField.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    channelField.setBounds (channelFieldBounds());
    addAndMakeVisible (channelField);

    statusLabel.fontName = "Arial";
    statusLabel.fontHeight = 13.0f;
    statusLabel.textColour = juce::Colour (0xffffffff);
    statusLabel.justification = juce::Justification::left;
    statusLabel.backgroundMode = 1;
    statusLabel.backgroundColour = juce::Colour (barColour);
    statusLabel.setOpaque (true);
    statusLabel.setBounds (statusBounds());
    addAndMakeVisible (statusLabel);

    showChannel();
    setSize (initialWidth, barHeight);
}

AppBar::~AppBar() = default;

void AppBar::setBarWidth (int width)
{
    setBounds (getX(), getY(), juce::jmax (0, width), barHeight);
}

void AppBar::addCommandListener (qevbutListener* listener)
{
    for (auto* button : commandButtons)
        button->addClickListener (listener);
}

void AppBar::addPartsListener (juce::ChangeListener* listener)
{
    addChangeListener (listener);
    libraryButton.addChangeListener (listener);
    channelField.addChangeListener (listener);
}

void AppBar::removePartsListener (juce::ChangeListener* listener)
{
    removeChangeListener (listener);
    libraryButton.removeChangeListener (listener);
    channelField.removeChangeListener (listener);
}

void AppBar::showChannel()
{
    channelField.text = "Chan: " + juce::String (state.midiChannel.load());
    channelField.repaint();
}

void AppBar::setStatusText (const juce::String& text)
{
    statusLabel.text = text;
    statusLabel.repaint();
}

QevBut* AppBar::getCommandButton (int id) const noexcept
{
    for (auto* button : commandButtons)
        if (button->getId() == id)
            return button;

    return nullptr;
}

void AppBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (barColour));
}
