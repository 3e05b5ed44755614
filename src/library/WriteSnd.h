// The write dialog: where the edited program is to be written, under which name and with which sound category.
#pragma once

#include "model/ProgramLocation.h"
#include "widgets/FocusReturn.h"
#include "widgets/LCD_Comp.h"
#include "widgets/QevBut.h"
#include "widgets/QevGrid.h"
#include "widgets/RenameCnt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ProgramsAndBanks;

/** The write dialog: the user picks a destination slot in one of the synth's banks A, B and
    C from a program list like the bank browser's, and the name and sound category under
    which the program in the edit buffer is to be written there. A program display shows the
    choice: a click on its category opens the category menu, a click on its name a rename
    box over it.

    The dialog only collects the choice (getDestination, getCategory, getProgramName): its
    list loads and sends nothing, and WRITE and CANCEL are for the owner to listen to
    (WriteCommands). Choosing another bank changes only the list; the destination changes
    when a row is clicked.

    The rename box is deleted a moment after its OK or Cancel, never inside its own button's
    callback. Message thread only.
*/
class WriteSnd : public juce::Component,
                 public qevbutChangeListener,
                 public juce::ChangeListener,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int numBanks = 3;
    static constexpr int dialogButtonId = 999;

    /** Starts from the edit buffer's name and category and the current location, with the
        current bank listed.
    */
    explicit WriteSnd (const ProgramsAndBanks& programs);
    ~WriteSnd() override;

    /** Places the dialog at (0, 23) with the size given (the owner passes its width and the
        room above its keyboard drawer) and its children inside it; only the frame's margins
        follow the editor's scale.
    */
    void layout (int width, int height, float scale);

    /** Lists the current bank with the current program's row selected and scrolled to the top. */
    void showCurrentProgram();

    //==============================================================================
    // The choice, as the display shows it.

    ProgramLocation getDestination() const noexcept;
    int getCategory() const noexcept                    { return display->getCategory(); }
    juce::String getProgramName() const                 { return display->getName(); }

    /** A category from the menu: 0..25 becomes the program's category; -1 (dismissed) or
        anything else changes nothing.
    */
    void applyCategoryChoice (int category);

    //==============================================================================
    /** Opens the rename box over the display's name, starting from that name without its
        trailing blanks. Nothing while one is open.
    */
    void openRenameBox();

    /** Closes the rename box: with accept the field's text, cut to 16 characters and padded
        with blanks, becomes the program's name; without, the name stays.
    */
    void closeRenameBox (bool accept);

    bool isRenameOpen() const noexcept                  { return renameOpen; }
    RenameCnt* getRenameBox() const noexcept            { return renameBox.get(); }

    //==============================================================================
    QevBut& getBankButton (int bank) noexcept           { return *bankButtons[(size_t) juce::jlimit (0, numBanks - 1, bank)]; }
    QevBut& getWriteButton() noexcept                   { return *writeButton; }
    QevBut& getCancelButton() noexcept                  { return *cancelButton; }
    QevGrid& getGrid() noexcept                         { return *grid; }
    LCD_Comp& getDisplay() noexcept                     { return *display; }

    /** The frame that paint() draws; layout() sets it. */
    juce::Rectangle<int> frameRect;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void qevbutChanged (QevBut* button) override;

private:
    void showDestination (int bank, int program);

    const ProgramsAndBanks& programs;

    std::array<std::unique_ptr<QevBut>, numBanks> bankButtons;
    std::unique_ptr<QevBut> writeButton, cancelButton;
    std::unique_ptr<QevGrid> grid;
    std::unique_ptr<LCD_Comp> display;
    std::unique_ptr<RenameCnt> renameBox;
    FocusReturn focusBeforeRename;       // the keys go back there when the box closes

    bool renameOpen = false;
    juce::String programName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WriteSnd)
};
