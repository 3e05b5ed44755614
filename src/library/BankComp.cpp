// The bank browser: its buttons, grid, switch and category buttons, their layout and what a press on them does.
#include "library/BankComp.h"

#include "core/access/EditorMemory.h"
#include "core/access/ProgramsAndBanks.h"
#include "library/BankGrid.h"
#include "model/ProgramImage.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"

#include <array>

namespace
{
    constexpr int buttonWidth = 70;
    constexpr int buttonHeight = 18;
}

// Each button starts hidden (addChildComponent) and is shown by layout, apart from the category
// buttons, whose visibility is set once below. The bank buttons take their bank index as id.
// categoryButtonStore owns the category buttons, while categoryButtons keeps them in index order
// so that qevbutChanged can map a press back to its category.
BankComp::BankComp (ProgramsAndBanks& programsToUse, const EditorMemory& memoryToRead)
    : programs (programsToUse), memory (memoryToRead)
{
    const auto makeButton = [this] (const juce::String& text, int id)
    {
        auto button = std::make_unique<QevBut> (text, id, QevButStyle::barButton);
        addChildComponent (*button);
        button->addChangeListener (this);
        return button;
    };

    for (int bank = 0; bank < numBanks; ++bank)
        bankButtons[(size_t) bank] = makeButton ("BANK " + ProgramLocation::bankLetter (bank), bank);

    fileButton = makeButton ("FILE", 6);
    midiButton = makeButton ("MIDI", 6);
    presetsButton = makeButton ("PRESETS", 6);
    okButton = makeButton ("OK", 0);

    loadedDataSwitch = std::make_unique<SwitchLED>();
    loadedDataSwitch->caption = "Use Loaded Data";
    loadedDataSwitch->textColour = Palette::loadedDataSwitchText;
    loadedDataSwitch->fontHeight = 10.0f;
    loadedDataSwitch->on = false;
    loadedDataSwitch->setBounds (10, 10, 100, 30);
    addAndMakeVisible (*loadedDataSwitch);
    loadedDataSwitch->addChangeListener (this);

    grid = std::make_unique<QevGrid> (programs.getSynthBanks());
    addAndMakeVisible (*grid);
    grid->addChangeListener (this);
    BankGrid::configure (*grid);
    // The grid opens on bank 0 until showCurrentBank moves it to the current program.
    grid->showPrograms (QevGrid::Mode::bank, 0);

    for (int i = 0; i < numCategoryButtons; ++i)
    {
        auto* button = categoryButtonStore.add (makeButton (categoryCaption (i), 0).release());
        categoryButtons.add (button);
        button->setVisible (i < numVisibleCategoryButtons);
    }
}

BankComp::~BankComp() = default;

juce::String BankComp::categoryCaption (int index)
{
    if (index == 0)
        return "-----";

    return ProgramImage::getCategoryName (index);
}

//==============================================================================
void BankComp::layout (int width, int drawerTop, float scale)
{
    // g centres a 550-pixel-wide block. o is the grid's height, rounded down to a multiple of 26
    // and never negative. For example, drawerTop 400 at scale 1 gives f = 165 and (400 − 165 − 84)
    // / 26 = 5, so o = 130 and the OK button sits at y = 317.
    const int e = (int) (33.0f * scale);
    const int f = (int) (165.0f * scale);
    const int g = (width - 550) / 2;
    const int o = juce::jmax (0, ((drawerTop - f - 84) / 26) * 26);

    frameRect = { e, f, juce::jmax (0, width - 2 * e), juce::jmax (0, drawerTop - f - 30) };

    const auto place = [] (QevBut& button, int x, int y)
    {
        button.setup (x, y, buttonWidth, buttonHeight, true);
        button.setVisible (true);
    };

    for (int bank = 0; bank < numBanks; ++bank)
        place (*bankButtons[(size_t) bank], g - 100, f + 40 + 36 * bank);

    place (*fileButton, g, f + 4);
    place (*midiButton, g + 78, f + 4);
    place (*presetsButton, g + 156, f + 4);

    loadedDataSwitch->setTopLeftPosition (g + 244, f + 10);

    // Category buttons are only set up here, not passed to place, so the ones the constructor hid
    // stay hidden. They form four columns: index 5 lands in row 1, column 1.
    for (int i = 0; i < numCategoryButtons; ++i)
    {
        const int row = i / 4, column = i % 4;
        categoryButtons[i]->setup (g + 380 + 78 * column, f + 40 + 36 * row, buttonWidth, buttonHeight, true);
    }

    place (*okButton, g + 614, f + 22 + o);
    grid->setBounds (g, f + 40, 350, o);

    setBounds (0, 23, width, juce::jmax (0, drawerTop - 24));
    repaint();
    // Clearing the flag first stops the following setAlwaysOnTop (true) from being ignored when
    // the flag is already set.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
}

void BankComp::showCurrentBank()
{
    // The switch mirrors the memory's flag, because flipping it only sends useLoadedData and
    // leaves the flag for the owner to set.
    loadedDataSwitch->on = memory.isUsingLoadedData();
    loadedDataSwitch->repaint();

    BankGrid::showProgram (*grid, programs.getCurrentLocation());
}

void BankComp::refreshList()
{
    grid->showPrograms (grid->getMode(), grid->getValue());
}

//==============================================================================
void BankComp::paint (juce::Graphics& g)
{
    g.fillAll (Palette::dimCover);
    BankGrid::paintFrame (g, frameRect);
}

void BankComp::sendCommand (BankCommand command)
{
    // The owner reads commandCode when the change callback arrives. JUCE coalesces change
    // messages, so if several commands are sent before that, only the last one is seen.
    commandCode = command;
    sendChangeMessage();
}

void BankComp::qevbutChanged (QevBut* button)
{
    if (button == fileButton.get())
        sendCommand (BankCommand::fileMenu);
    else if (button == midiButton.get())
        sendCommand (BankCommand::midiMenu);
    else if (button == presetsButton.get())
        sendCommand (BankCommand::presetsMenu);

    // A bank button keeps the current program number and switches the synth to that slot in the
    // chosen bank.
    for (int bank = 0; bank < numBanks; ++bank)
    {
        if (button == bankButtons[(size_t) bank].get())
        {
            programs.selectProgram ({ bank, programs.getCurrentLocation().program });
            grid->showPrograms (QevGrid::Mode::bank, bank);
        }
    }

    // A button that is not a category button gives −1 and is rejected by the range check. Index 0,
    // the "-----" button, passes whenever numSoundCategories is above zero.
    const int category = categoryButtons.indexOf (button);

    if (juce::isPositiveAndBelow (category, ProgramImage::numSoundCategories))
        grid->showPrograms (QevGrid::Mode::category, category);
}

void BankComp::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == grid.get())
    {
        listAction();
    }
    else if (source == loadedDataSwitch.get())
    {
        // The switch has flipped its own LED; the flag it stands for is the owner's to set.
        sendCommand (BankCommand::useLoadedData);
    }
}

void BankComp::listAction()
{
    if (! BankGrid::hasSelectedRow (*grid))
        return;

    const int bank = grid->getSelectedBank();
    const int program = grid->getSelectedProgram();

    // How a chosen row is handled depends on the loaded-data flag. Without it, the synth selects
    // the program. With it, only the edit buffer is loaded, and only for a bank below numBanks.
    switch (grid->getChangeCode())
    {
        case QevGrid::ChangeCode::rowSelected:
            if (! memory.isUsingLoadedData())
            {
                programs.selectProgram ({ bank, program });
            }
            else if (juce::isPositiveAndBelow (bank, numBanks))
            {
                // Only the edit buffer changes: the synth keeps playing its own program.
                ProgramImage::Bytes image {};
                programs.getSynthBank (bank).copyProgram (program, image.data(), image.size());
                programs.loadIntoEditBuffer (image);
            }
            break;

        case QevGrid::ChangeCode::programMenuRequest:
            // commandLocation is stored before the command is sent so that the owner can read
            // which program the menu is for.
            commandLocation = { bank, program };
            sendCommand (BankCommand::programMenu);
            break;

        case QevGrid::ChangeCode::categoryMenuRequest:
        {
            // The menu answers later, so the callback checks the SafePointer and does nothing if
            // this component has been deleted in the meantime.
            juce::Component::SafePointer<BankComp> self (this);

            PopupHelpers::showCategoryMenu (this, [self, bank, program] (int category)
            {
                if (self != nullptr)
                    self->applyCategoryChoice (bank, program, category);
            });
            break;
        }

        case QevGrid::ChangeCode::none:
            break;
    }
}

void BankComp::applyCategoryChoice (int bank, int program, int category)
{
    // bank, program and category come from the grid and the menu, so any value out of range leaves
    // the program's category unchanged. The grid is repainted afterwards to show the new category.
    if (! juce::isPositiveAndBelow (bank, numBanks) || ! juce::isPositiveAndBelow (program, Bank_Program::numSlots)
         || ! juce::isPositiveAndBelow (category, ProgramImage::numSoundCategories))
        return;

    programs.setProgramCategory (bank, program, category);
    grid->repaint();
}
