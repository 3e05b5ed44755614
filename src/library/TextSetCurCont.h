// The overlay that asks for a program name and the preset slot it is to replace.
#pragma once

#include "library/textSetCurListener.h"
#include "widgets/ListenerArray.h"
#include "widgets/LibBut.h"
#include "widgets/LibButListener.h"
#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ProgramBank;

/** The destination chooser of the preset bank page: a name field ("Preset name:"), a box
    that shows the slot to replace ("Replace:") and opens a menu of all the slots of the
    plug-in bank, and OK and CANCEL.

    The owner fills it (textEditor, setChosenSlot), gives it bounds and shows it; OK tells
    every listener the chosen slot, CANCEL that nothing is to happen. The owner reads the
    name from textEditor and hides the overlay itself: the chooser never hides or deletes
    itself.

    The slot menu is asynchronous; buildSlotMenu and applySlotMenu are its two halves.
    Message thread only.
*/
class TextSetCurCont : public juce::Component,
                       public LibButListener,
                       public juce::ChangeBroadcaster
{
public:
    enum ButtonId
    {
        okButtonId = 1201,
        cancelButtonId = 1202
    };

    /** Slot i is item slotMenuBaseId + i of the slot menu. */
    static constexpr int slotMenuBaseId = 1000;

    static constexpr int slotBoxY = 140;
    static constexpr int slotBoxWidth = 280;
    static constexpr int slotBoxHeight = 30;

    /** 600x400 at the current position, with slot 0 chosen; the slot box lists the slots
        of the preset bank.
    */
    explicit TextSetCurCont (const ProgramBank& presets);
    ~TextSetCurCont() override;

    /** Adds a listener; one already in the list is not added again. */
    void addListener (textSetCurListener* listener);
    void removeListener (textSetCurListener* listener);

    /** Chooses a slot (clamped to 0..127) and shows its number and name in the slot box. */
    void setChosenSlot (int slot);
    int getChosenSlot() const noexcept                  { return chosenSlot; }

    /** What the slot box shows: the slot's number (1..128), four spaces and its name. */
    const juce::String& getSlotText() const noexcept    { return slotText; }

    /** The slot box for the current width; a press strictly inside it opens the menu. */
    juce::Rectangle<int> getSlotBox() const noexcept;

    /** One item per slot: id 1000 + slot, "<slot + 1>    <16-character name>". */
    juce::PopupMenu buildSlotMenu() const;

    /** A result of the slot menu: an item of it chooses that slot; anything else (0 for a
        dismissed menu) changes nothing.
    */
    void applySlotMenu (int result);

    /** The text of a slot as the box and the menu show it. */
    juce::String slotLabel (int slot) const;

    /** The program name; the owner fills it before showing the chooser and reads it on OK. */
    juce::TextEditor textEditor;

    LibBut& getOkButton() noexcept                      { return okButton; }
    LibBut& getCancelButton() noexcept                  { return cancelButton; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override    { return false; }
    void resized() override;

    void buttonClicked (LibBut* button, int id) override;
    void buttonEnter (LibBut*, int) override {}
    void buttonExit (LibBut*, int) override {}

    juce::Colour backgroundColour { Palette::textFieldBackground };

private:
    void showSlotMenu();

    const ProgramBank& bank;

    ListenerArray<textSetCurListener> listeners;

    int slotBoxX = 0;
    int chosenSlot = 0;
    juce::String slotText;

    LibBut okButton { "OK", okButtonId };
    LibBut cancelButton { "CANCEL", cancelButtonId };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextSetCurCont)
};
