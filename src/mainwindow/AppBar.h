// The application bar along the top of the editor: library button, command buttons, channel and status.
#pragma once

#include "mainwindow/AppSetBarBut.h"
#include "widgets/QevBut.h"
#include "widgets/QevLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>


/** The application bar: a 23-pixel amber strip along the top of the editor with, from the
    left, the library button (AppSetBarBut), the seven command buttons MIDI, BANK, FILE,
    EDIT, Send, Recv and WRITE, the MIDI channel label ("Chan: 1", a press on it asks for the
    channel menu) and the synth's status text.

    The bar builds, places and owns its parts; its owner registers with them
    (addCommandListener for the buttons' ids, addPartsListener for the change messages of
    the library button and the channel label) and tells them apart by pointer. FILE, EDIT,
    Send and Recv report the ids of ProgramCommands, which carries those commands out.

    The parts keep their places whatever the editor's width: only the bar's width follows
    the editor (setBarWidth). The bar itself takes no mouse input. Neither the bar nor any
    part of it takes the keyboard focus, on a press or otherwise. Message thread only.
*/
class AppBar : public juce::Component,
               public juce::ChangeBroadcaster
{
public:
    static constexpr int height = 23;
    static constexpr int initialWidth = 1024;
    static constexpr int numCommandButtons = 7;

    /** The ids of the command buttons that no other class handles. */
    static constexpr int midiButtonId = 77;
    static constexpr int bankButtonId = 99;
    static constexpr int writeButtonId = 969;

    /** Where each part sits, in the bar's coordinates. */
    static constexpr int buttonTop = 2, buttonWidth = 50, buttonHeight = 18;
    static juce::Rectangle<int> channelLabelBounds()    { return { 511, 3, 62, 15 }; }
    static juce::Rectangle<int> statusBounds()          { return { 582, 2, 300, 15 }; }

    /** The bar, its channel label showing MIDI channel 1..16. */
    explicit AppBar (int channel);
    ~AppBar() override;

    /** Keeps the bar's position and gives it the width; the parts keep their places. */
    void setBarWidth (int width);

    /** Registers the listener with every command button (no duplicates). */
    void addCommandListener (qevbutListener* listener);

    /** Registers the listener with the bar, the library button and the channel label. */
    void addPartsListener (juce::ChangeListener* listener);
    void removePartsListener (juce::ChangeListener* listener);

    /** The channel label shows "Chan: " and the MIDI channel. */
    void showChannel (int channel);

    /** The synth's status text (on-line, off-line), shown at once. */
    void setStatusText (const juce::String& text);

    AppSetBarBut& getLibraryButton() noexcept       { return libraryButton; }
    QevLabel& getChannelLabel() noexcept            { return channelLabel; }
    QevLabel& getStatusLabel() noexcept             { return statusLabel; }

    /** The command button with that id, or nullptr. */
    QevBut* getCommandButton (int id) const noexcept;

    /** The command buttons from left to right. */
    QevBut& getCommandButtonAt (int index) const    { return *commandButtons.getUnchecked (index); }

    void paint (juce::Graphics&) override;

private:

    // Made in this order and deleted last first.
    AppSetBarBut libraryButton;
    juce::OwnedArray<QevBut> commandButtons;
    QevLabel channelLabel;
    QevLabel statusLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AppBar)
};
