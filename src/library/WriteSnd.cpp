// The write dialog: its children, layout, painting, the destination, the category menu and the rename box.
#include "library/WriteSnd.h"

#include "core/access/ProgramsAndBanks.h"
#include "library/BankGrid.h"
#include "model/ProgramImage.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"

namespace
{
    // Every button the dialog places (bank, WRITE, CANCEL) has this size.
    constexpr int buttonWidth = 70;
    constexpr int buttonHeight = 18;
}

WriteSnd::WriteSnd (const ProgramsAndBanks& programsToRead)
    : programs (programsToRead)
{
    // The edit buffer's category and name, and the current location, are read once. The display
    // starts from them and is edited from then on.
    const int category = programs.getEditBufferCategory();
    const auto name = programs.getEditBufferName();
    const auto location = programs.getCurrentLocation();

    for (int bank = 0; bank < numBanks; ++bank)
    {
        auto& button = bankButtons[(size_t) bank];
        // Each bank button's id is its bank index. qevbutChanged() identifies bank buttons by
        // pointer.
        button = std::make_unique<QevBut> ("BANK " + ProgramLocation::bankLetter (bank), bank, QevButStyle::bankButton);
        // Children are added hidden and shown only by layout(), once they have positions.
        addChildComponent (*button);
        button->addChangeListener (this);
    }

    // WRITE and CANCEL share dialogButtonId and are told apart by pointer.
    writeButton = std::make_unique<QevBut> ("WRITE", dialogButtonId, QevButStyle::dialogButton);
    addChildComponent (*writeButton);
    cancelButton = std::make_unique<QevBut> ("CANCEL", dialogButtonId, QevButStyle::dialogButton);
    addChildComponent (*cancelButton);

    grid = std::make_unique<QevGrid> (programs.getSynthBanks());
    addAndMakeVisible (*grid);
    grid->addChangeListener (this);
    BankGrid::configure (*grid);
    // The grid opens on the bank of the current location.
    grid->showPrograms (QevGrid::Mode::bank, location.bank);

    display = std::make_unique<LCD_Comp>();
    addAndMakeVisible (*display);
    display->setProgram (location.bank, location.program, category, name, ProgramImage::getCategoryName (category));
    display->addChangeListener (this);
}

WriteSnd::~WriteSnd() = default;

//==============================================================================
void WriteSnd::layout (int width, int height, float scale)
{
    // The side margin scales with scale: 33 pixels at 1.0.
    const int c = (int) (33.0f * scale);
    frameRect = { c, 2, juce::jmax (0, width - 2 * c), juce::jmax (0, height - 8) };

    // d is the left edge of a 350-pixel column centred in the width: 225 at width 800.
    const int d = (width - 350) / 2;

    for (int bank = 0; bank < numBanks; ++bank)
    {
        auto& button = *bankButtons[(size_t) bank];
        // Bank buttons sit 100 pixels left of the column, one every 36 pixels starting at y 93.
        button.setup (d - 100, 93 + 36 * bank, buttonWidth, buttonHeight, true);
        button.setVisible (true);
    }

    display->scale = 1.0f;
    display->setBounds (d, 12, LCD_Comp::unscaledWidth, LCD_Comp::unscaledHeight);
    display->repaint();
    display->setVisible (true);

    // The grid height is rounded down to a multiple of 26: a height of 600 leaves 491, giving 18 *
    // 26 = 468.
    const int g = juce::jmax (0, ((height - 109) / 26) * 26);
    grid->setBounds (d, 87, 350, g);
    grid->setVisible (true);

    // CANCEL and WRITE line up right of the grid, 54 and 18 pixels above its bottom.
    cancelButton->setup (d + 380, 87 + g - 54, buttonWidth, buttonHeight, true);
    cancelButton->setVisible (true);
    writeButton->setup (d + 380, 87 + g - 18, buttonWidth, buttonHeight, true);
    writeButton->setVisible (true);

    // The dialog sets its own bounds, 23 pixels down from its parent's top.
    setBounds (0, 23, width, height);
}

void WriteSnd::showCurrentProgram()
{
    BankGrid::showProgram (*grid, programs.getCurrentLocation());
}

ProgramLocation WriteSnd::getDestination() const noexcept
{
    // The destination is whatever location the display shows, whether it was set by the grid or by
    // the constructor.
    return { display->getBank(), display->getProgram() };
}

//==============================================================================
void WriteSnd::paint (juce::Graphics& g)
{
    g.fillAll (Palette::writeDialogCover);
    BankGrid::paintFrame (g, frameRect);

    g.setColour (Palette::writeDialogCaption);
    g.setFont (Fonts::sans (13.0f, juce::Font::bold));
    g.drawText ("Destination:", frameRect.getX() + 105, frameRect.getY() + 15, 100, 20,
                juce::Justification::topLeft, true);
}

void WriteSnd::showDestination (int bank, int program)
{
    // Only the location changes; the category and name already on the display are kept.
    display->setProgram (bank, program, display->getCategory(), display->getName(), display->getCategoryText());
}

void WriteSnd::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
    {
        // Grid changes that leave no row selected do not move the destination.
        if (BankGrid::hasSelectedRow (*grid))
            showDestination (grid->getSelectedBank(), grid->getSelectedProgram());
    }
    else if (source == display.get())
    {
        switch (display->getZone())
        {
            case LCD_Comp::Zone::category:
            {
                // The category menu answers later, possibly after the dialog is gone. The
                // SafePointer drops a result that arrives too late.
                juce::Component::SafePointer<WriteSnd> self (this);

                PopupHelpers::showCategoryMenu (this, [self] (int category)
                {
                    if (self != nullptr)
                        self->applyCategoryChoice (category);
                });
                break;
            }

            case LCD_Comp::Zone::name:
                openRenameBox();
                break;

            case LCD_Comp::Zone::location:
            case LCD_Comp::Zone::none:
                break;
        }
    }
}

void WriteSnd::applyCategoryChoice (int category)
{
    // A value outside 0..numSoundCategories - 1 leaves the category unchanged.
    if (juce::isPositiveAndBelow (category, ProgramImage::numSoundCategories))
        display->setCategory (category, ProgramImage::getCategoryName (category));
}

//==============================================================================
void WriteSnd::openRenameBox()
{
    // While a rename box is open, another name press opens nothing.
    if (renameOpen)
        return;

    // The name is cut to ProgramImage::nameLength characters before it is offered for editing.
    programName = display->getName().substring (0, ProgramImage::nameLength);

    // Records the focus owner before the box takes focus, so closeRenameBox() can hand focus back.
    focusBeforeRename = FocusReturn();
    renameBox = std::make_unique<RenameCnt> (programName);
    renameBox->setTopLeftPosition (display->getX(), display->getY() + 10);
    addAndMakeVisible (*renameBox);
    renameBox->okButton.addChangeListener (this);
    renameBox->cancelButton.addChangeListener (this);
    renameOpen = true;

    FocusReturn::giveTo (renameBox->textField);
}

void WriteSnd::closeRenameBox (bool accept)
{
    if (! renameOpen || renameBox == nullptr)
        return;

    if (accept)
    {
        // The typed text goes through fitName before it replaces the display's name.
        programName = ProgramImage::fitName (renameBox->textField.getText());
        display->setProgram (display->getBank(), display->getProgram(), display->getCategory(),
                             programName, display->getCategoryText());
    }

    renameOpen = false;
    renameBox->setVisible (false);
    removeChildComponent (renameBox.get());

    // The box's own OK or Cancel may be calling us right now.
    std::shared_ptr<RenameCnt> doomed (renameBox.release());
    // The lambda holds the last reference, so the box is deleted only when the message loop runs
    // it, after the current button callback has returned.
    juce::MessageManager::callAsync ([doomed] {});

    // Focus returns to wherever it was before the box opened, whether the name was accepted or
    // not.
    focusBeforeRename.restore();
}

void WriteSnd::qevbutChanged (QevBut* button)
{
    // A bank button switches the grid to that bank's programs.
    for (int bank = 0; bank < numBanks; ++bank)
        if (button == bankButtons[(size_t) bank].get())
            grid->showPrograms (QevGrid::Mode::bank, bank);

    // The rename box's buttons are matched only while it is open.
    if (renameOpen && renameBox != nullptr)
    {
        if (button == &renameBox->cancelButton)
            closeRenameBox (false);
        else if (button == &renameBox->okButton)
            closeRenameBox (true);
    }
}
