// WriteCommands: the write dialog's life and the write of a program into a synth slot.
#include "mainwindow/WriteCommands.h"

#include "core/access/EditorMemory.h"
#include "core/access/ProgramsAndBanks.h"
#include "core/access/SynthTransfers.h"
#include "model/ProgramImage.h"

WriteCommands::WriteCommands (const ProgramsAndBanks& programsToRead, SynthTransfers& transfersToUse,
                              const EditorMemory& memoryToRead, juce::Component& dialogOwner)
    : programs (programsToRead), transfers (transfersToUse), memory (memoryToRead), owner (dialogOwner)
{
}

WriteCommands::~WriteCommands()
{
    if (dialog != nullptr)
        owner.removeChildComponent (dialog.get());
}

void WriteCommands::open (int width, int height)
{
    if (dialog != nullptr)
        return;

    focusBeforeDialog = FocusReturn();
    dialog = std::make_unique<WriteSnd> (programs);
    owner.addChildComponent (*dialog);
    dialog->setAlwaysOnTop (false);
    dialog->setAlwaysOnTop (true);
    dialog->getWriteButton().addChangeListener (this);
    dialog->getCancelButton().addChangeListener (this);
    dialog->layout (width, height, memory.getEditorScale());
    dialog->showCurrentProgram();
    dialog->setVisible (true);
}

void WriteCommands::close()
{
    if (dialog == nullptr)
        return;

    // WRITE and CANCEL are the dialog's own buttons and may be calling us right now.
    closedDialogs.removeAndDeleteLater (owner, dialog);

    // Keys typed after WRITE or CANCEL go where they went before the dialog opened.
    focusBeforeDialog.restore();
}

void WriteCommands::layout (int width, int height)
{
    if (dialog != nullptr)
        dialog->layout (width, height, memory.getEditorScale());
}

bool WriteCommands::writeProgram()
{
    if (dialog == nullptr)
        return false;

    auto program = programs.getEditBuffer();
    program[(size_t) ProgramImage::categoryIndex] = (juce::uint8) dialog->getCategory();
    ProgramImage::writeName (program.data(), program.size(), dialog->getProgramName());

    return transfers.writeProgram (dialog->getDestination(), program);
}

void WriteCommands::qevbutChanged (QevBut* button)
{
    if (dialog == nullptr)
        return;

    const bool write = button == &dialog->getWriteButton();

    if (! write && button != &dialog->getCancelButton())
        return;

    if (write)
        writeProgram();

    close();

    if (onClosed != nullptr)
        onClosed();
}
