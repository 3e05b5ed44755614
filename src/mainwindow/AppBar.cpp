// The application bar: its parts, their places, the channel and status texts and its paint.
#include "mainwindow/AppBar.h"

#include "mainwindow/ProgramCommands.h"
#include "mainwindow/ValueFieldStyle.h"
#include "widgets/Palette.h"

namespace
{
    // One entry per command button: its caption, the id its clicks report to the command
    // listeners, and its left edge in the bar's coordinates. Top, width and height are shared by
    // all and come from AppBar.
    struct CommandButton
    {
        const char* caption;
        int id;
        int x;
    };

    // Left to right; the gaps between them are the bar's own.
    constexpr CommandButton kCommandButtons[AppBar::numCommandButtons] = {
        { "MIDI",  AppBar::midiButtonId,             76 },
        { "BANK",  AppBar::bankButtonId,             130 },
        { "FILE",  ProgramCommands::fileButtonId,    184 },
        { "EDIT",  ProgramCommands::editButtonId,    235 },
        { "Send",  ProgramCommands::sendButtonId,    289 },
        { "Recv",  ProgramCommands::receiveButtonId, 340 },
        { "WRITE", AppBar::writeButtonId,            394 },
    };
}

// Every part gets its bounds here and keeps them: AppBar has no resized(), so a later setBarWidth
// moves nothing inside the bar.
AppBar::AppBar (int channel)
{
    setOpaque (true);

    // The offset is negative, so the button starts outside the bar. With offset -4 and size 36 it
    // covers -4..32 both ways.
    libraryButton.setBounds (AppSetBarBut::offset, AppSetBarBut::offset, AppSetBarBut::size, AppSetBarBut::size);
    addAndMakeVisible (libraryButton);

    for (const auto& b : kCommandButtons)
    {
        // The OwnedArray owns each button and deletes it with the bar. getCommandButtonAt's index
        // follows this table's order.
        auto* button = commandButtons.add (new QevBut (b.caption, b.id, QevButStyle::barButton));
        addAndMakeVisible (button);
        button->setup (b.x, buttonTop, buttonWidth, buttonHeight, true);
    }

    styleValueField (channelLabel, Palette::black, Palette::valueFieldBorder);
    channelLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    channelLabel.setBounds (channelLabelBounds());
    addAndMakeVisible (channelLabel);

    statusLabel.fontHeight = 13.0f;
    statusLabel.textColour = Palette::white;
    statusLabel.justification = juce::Justification::left;
    statusLabel.background = QevLabel::Background::filled;
    statusLabel.backgroundColour = Palette::panelAmber;
    statusLabel.setOpaque (true);
    statusLabel.setBounds (statusBounds());
    addAndMakeVisible (statusLabel);

    // A press anywhere on the bar leaves the keyboard focus where it was: the keys keep
    // going to the player strip (or wherever they went) after a button or a menu of the bar.
    setMouseClickGrabsKeyboardFocus (false);

    // This covers only the direct children present at this point, which are the four kinds added
    // above. A part added after this loop would still take the focus on a press.
    for (auto* part : getChildren())
        part->setMouseClickGrabsKeyboardFocus (false);

    // The text is set before the first paint; setSize then gives the bar its starting 1024 x 23.
    showChannel (channel);
    setSize (initialWidth, height);
}

AppBar::~AppBar() = default;

void AppBar::setBarWidth (int width)
{
    // jmax turns a negative width into 0. The height stays 23 whatever the caller asks.
    setBounds (getX(), getY(), juce::jmax (0, width), height);
}

void AppBar::addCommandListener (qevbutListener* listener)
{
    // One listener hears all seven buttons and tells them apart by the id in the table above.
    for (auto* button : commandButtons)
        button->addClickListener (listener);
}

void AppBar::addPartsListener (juce::ChangeListener* listener)
{
    // The same listener is put on three broadcasters, so its callback must compare the source
    // pointer to know which one sent.
    addChangeListener (listener);
    libraryButton.addChangeListener (listener);
    channelLabel.addChangeListener (listener);
}

void AppBar::removePartsListener (juce::ChangeListener* listener)
{
    removeChangeListener (listener);
    libraryButton.removeChangeListener (listener);
    channelLabel.removeChangeListener (listener);
}

void AppBar::showChannel (int channel)
{
    // The number is not range-checked here. For example, 10 shows "Chan: 10".
    channelLabel.text = "Chan: " + juce::String (channel);
    channelLabel.repaint();
}

void AppBar::setStatusText (const juce::String& text)
{
    statusLabel.text = text;
    statusLabel.repaint();
}

QevBut* AppBar::getCommandButton (int id) const noexcept
{
    // This is a linear search over the seven buttons, and the first match wins. For example, 969
    // gives WRITE and an unknown id gives nullptr.
    for (auto* button : commandButtons)
        if (button->getId() == id)
            return button;

    return nullptr;
}

void AppBar::paint (juce::Graphics& g)
{
    // This fills the whole bar, which the setOpaque (true) in the constructor relies on.
    g.fillAll (Palette::panelAmber);
}
