// The bank browser: the synth's banks A, B and C listed by bank or by sound category, with the buttons of the bank commands.
#pragma once

#include "model/ProgramLocation.h"
#include "widgets/QevBut.h"
#include "widgets/QevGrid.h"
#include "widgets/SwitchLED.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class EditorMemory;
class ProgramsAndBanks;

/** What the bank browser leaves in getCommandCode() before it sends a change message; its
    owner carries it out (BankCommands).
*/
enum class BankCommand
{
    none,
    programMenu,        // right press on a program: the slot menu (getCommandLocation)
    presetsMenu,        // "PRESETS": factory banks and initialisation
    useLoadedData,      // the "Use Loaded Data" switch was toggled
    fileMenu,           // "FILE": bank files
    midiMenu            // "MIDI": receive and transmit banks
};

/** The bank browser: a panel laid over the editor that lists the programs of the synth's
    three banks as the plug-in mirrors them, one bank at a time (BANK A, B, C) or
    every program of one sound category across all three banks (the category buttons).

    A click on a program makes it the synth's current program (bank select and program change
    go out), or with "Use Loaded Data" on only loads the stored bytes into the edit buffer. A
    right press in the category column changes the program's category in the mirrored bank;
    anywhere else on a row it asks the owner for the slot menu. FILE, MIDI, PRESETS and the
    switch ask the owner as well: the browser stores a BankCommand and sends a change message.
    The OK button is the owner's to listen to.

    The browser holds no program data: banks, edit buffer and current location belong to the
    plug-in. Its owner places it with layout() and shows it with showCurrentBank().
    Message thread only.
*/
class BankComp : public juce::Component,
                 public qevbutChangeListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int numBanks = 3;
    static constexpr int numCategoryButtons = 28;       // 26 categories and two empty places
    static constexpr int numVisibleCategoryButtons = 26;

    /** The browser of the plug-in's banks A, B and C; the "Use Loaded Data" switch shows
        what the editor's memory keeps.
    */
    BankComp (ProgramsAndBanks& programs, const EditorMemory& memory);
    ~BankComp() override;

    //==============================================================================
    /** Places the browser and its children for an editor `width` wide whose keyboard drawer
        starts at `drawerTop` (both scaled); only the frame's margins follow the scale. The
        browser covers the editor from below the application bar down to the drawer.
    */
    void layout (int width, int drawerTop, float scale);

    /** What opening the browser shows: the switch as the editor's memory has it, the
        current bank, and the current program's row selected and scrolled into view.
    */
    void showCurrentBank();

    /** Lists the grid again with its own mode and value (after a program was stored). */
    void refreshList();

    //==============================================================================
    /** The BankCommand of the last change message. */
    BankCommand getCommandCode() const noexcept         { return commandCode; }

    /** The program that the last slot-menu request (BankCommand::programMenu) was for. */
    ProgramLocation getCommandLocation() const noexcept { return commandLocation; }

    /** Acts on the grid's last press: a click loads the program, a right press opens the
        category menu or asks for the slot menu. Nothing while the grid lists no program.
    */
    void listAction();

    /** The category menu's choice for a program: 0..25 is written into byte 117 of that slot
        of the mirrored bank (nothing is sent); -1 (dismissed) or a bank outside 0..2 changes
        nothing.
    */
    void applyCategoryChoice (int bank, int program, int category);

    //==============================================================================
    QevBut& getBankButton (int bank) noexcept           { return *bankButtons[(size_t) juce::jlimit (0, numBanks - 1, bank)]; }
    QevBut& getFileButton() noexcept                    { return *fileButton; }
    QevBut& getMidiButton() noexcept                    { return *midiButton; }
    QevBut& getPresetsButton() noexcept                 { return *presetsButton; }
    QevBut& getOkButton() noexcept                      { return *okButton; }
    SwitchLED& getLoadedDataSwitch() noexcept           { return *loadedDataSwitch; }
    QevGrid& getGrid() noexcept                         { return *grid; }

    /** Category button 0..27 (26 and 27 stay hidden), or nullptr. */
    QevBut* getCategoryButton (int index) const noexcept    { return categoryButtons[index]; }

    /** The caption of category button i: "-----" for 0, the category's name for 1..25. */
    static juce::String categoryCaption (int index);

    /** The dark frame that paint() draws; layout() sets it. */
    juce::Rectangle<int> frameRect;

    //==============================================================================
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override    { return false; }
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void qevbutChanged (QevBut* button) override;

private:
    void sendCommand (BankCommand command);

    ProgramsAndBanks& programs;
    const EditorMemory& memory;

    std::array<std::unique_ptr<QevBut>, numBanks> bankButtons;
    std::unique_ptr<QevBut> fileButton, midiButton, presetsButton, okButton;
    std::unique_ptr<SwitchLED> loadedDataSwitch;
    std::unique_ptr<QevGrid> grid;

    /** The buttons are owned by categoryButtonStore; this list only points at them. */
    juce::OwnedArray<QevBut> categoryButtonStore;
    juce::Array<QevBut*> categoryButtons;

    BankCommand commandCode = BankCommand::none;
    ProgramLocation commandLocation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankComp)
};
