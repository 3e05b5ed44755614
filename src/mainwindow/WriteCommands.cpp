// WriteCommands: the write dialog's life and the write of a program into a synth slot.
#include "mainwindow/WriteCommands.h"

#include "core/adapter/EditorController.h"
#include "core/engine/MidiCntrState.h"
#include "model/DsiPacking.h"
#include "model/ProgramImage.h"

#include <array>

WriteCommands::WriteCommands (EditorController& controllerToUse, juce::Component& dialogOwner)
    : controller (controllerToUse), state (controllerToUse.getMidiCntrState()), owner (dialogOwner)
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
    dialog = std::make_unique<WriteSnd> (&state);
    owner.addChildComponent (*dialog);
    dialog->setAlwaysOnTop (false);
    dialog->setAlwaysOnTop (true);
    dialog->getWriteButton().addChangeListener (this);
    dialog->getCancelButton().addChangeListener (this);
    dialog->layout (width, height, controller.getEditorScale());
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
        dialog->layout (width, height, controller.getEditorScale());
}

bool WriteCommands::writeProgram()
{
    if (dialog == nullptr)
        return false;

    const auto destination = dialog->getDestination();

    if (! state.bankStore().isSynthBank (destination.bank)
         || ! juce::isPositiveAndBelow (destination.program, Bank_Program::numSlots))
        return false;

    std::array<juce::uint8, ProgramImage::size> program {};
    state.bankStore().pluginBank().copyEditBuffer (program.data(), program.size());
    program[(size_t) ProgramImage::categoryIndex] = (juce::uint8) dialog->getCategory();
    ProgramImage::writeName (program.data(), program.size(), dialog->getProgramName());

    state.bankStore().setCurrentLocation (destination.bank, destination.program);
    state.bankStore().storeProgramData (true, destination.bank, destination.program, program.data(), (int) program.size());
    state.bankStore().storeProgramData (false, 0, 0, program.data(), (int) program.size());

    const auto dump = makeProgramDump (destination.bank, destination.program, program.data(), program.size());
    state.synthLink().sendSysEx (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
    return true;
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
