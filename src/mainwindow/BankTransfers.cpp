// Bank transfers: starting them, the transmit ticks, progress, the end, CANCEL and the grace after it.
#include "mainwindow/BankTransfers.h"

#include "core/adapter/EditorController.h"
#include "core/engine/MidiCntrState.h"
#include "model/DsiPacking.h"

#include <array>

namespace
{
    constexpr int numSynthBanks = BankStore::numSynthBanks;
}

BankTransfers::BankTransfers (EditorController& controller, juce::Component& overlayOwner)
    : state (controller.getMidiCntrState()), owner (overlayOwner)
{
    transmitTimer.onTick = [this] { transmitTimerCallback(); };
    graceTimer.onTick = [this] { graceTimerCallback(); };
}

BankTransfers::~BankTransfers()
{
    transmitTimer.stopTimer();
    graceTimer.stopTimer();
    removeOverlay (true);

    // Nothing would end a transfer or its grace once the editor is gone.
    state.bankStore().setTransfer (BankTransferState());
}

int BankTransfers::numTransmitSteps (BankTransferKind kind) noexcept
{
    return kind == BankTransferKind::transmitAllBanks ? numSynthBanks * Bank_Program::numSlots : Bank_Program::numSlots;
}

bool BankTransfers::isRunning() const noexcept
{
    return state.bankStore().getTransfer().running;
}

//==============================================================================
bool BankTransfers::startTransfer (BankTransferKind kind, int bank)
{
    const bool receive = isReceive (kind);

    if ((! receive && ! isTransmit (kind)) || ! juce::isPositiveAndBelow (bank, numSynthBanks)
         || isRunning() || overlay != nullptr)
        return false;

    if (isAllBanks (kind))
        bank = 0;

    graceTimer.stopTimer();

    overlay = std::make_unique<ProgBar> (owner.getWidth(), owner.getHeight());
    owner.addAndMakeVisible (*overlay);

    BankTransferState transfer;
    transfer.running = true;
    transfer.receiveMode = receive;
    transfer.kind = kind;
    state.bankStore().setTransfer (transfer);

    overlay->setAlwaysOnTop (true);
    overlay->cancelButton.addChangeListener (this);
    overlay->enterModalState (false);

    if (receive)
    {
        state.synthLink().requestProgram (bank, 0);
    }
    else
    {
        transmitFirstBank = bank;
        transmitKind = kind;
        transferTick = 0;
        transmitTimer.startTimer (transmitIntervalMs);
    }

    return true;
}

void BankTransfers::transmitTimerCallback()
{
    if (! isTransmit (transmitKind))
        return;

    const int step = transferTick;
    const int numSteps = numTransmitSteps (transmitKind);

    if (step >= numSteps)
        return;

    const int bank = transmitFirstBank + step / Bank_Program::numSlots;
    const int program = step % Bank_Program::numSlots;

    if (juce::isPositiveAndBelow (bank, numSynthBanks))
    {
        std::array<juce::uint8, ProgramImage::size> image {};
        state.bankStore().synthBank (bank).copyProgram (program, image.data(), image.size());

        const auto dump = makeProgramDump (bank, program, image.data(), image.size());
        state.synthLink().sendSysEx (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
    }

    transferTick = step + 1;
    state.eventHub().postEvent (StateEventKind::bankTransferProgress, 0, bank, program);

    if (step + 1 == numSteps)
        state.eventHub().postEvent (StateEventKind::bankTransferEnded);
}

void BankTransfers::showProgress (int bank, int program)
{
    if (overlay != nullptr)
        overlay->showStep (bank, program);
}

//==============================================================================
void BankTransfers::endTransfer()
{
    finish (false);
}

void BankTransfers::cancelTransfer()
{
    if (! isRunning())
        return;

    const bool wasReceiving = state.bankStore().getTransfer().receiveMode;
    finish (wasReceiving);

    if (wasReceiving)
        graceTimer.startTimer (cancelGraceMs);
}

void BankTransfers::graceTimerCallback()
{
    graceTimer.stopTimer();

    if (! isRunning())
        state.bankStore().setTransfer (BankTransferState());
}

void BankTransfers::finish (bool keepReceiveMode)
{
    BankTransferState transfer;
    transfer.receiveMode = keepReceiveMode;
    state.bankStore().setTransfer (transfer);

    transmitKind = BankTransferKind::none;
    stopTransmitTimer();
    removeOverlay (false);
}

void BankTransfers::stopTransmitTimer()
{
    transmitTimer.stopTimer();
}

void BankTransfers::qevbutChanged (QevBut* button)
{
    if (overlay != nullptr && button == &overlay->cancelButton)
        cancelTransfer();
}

void BankTransfers::removeOverlay (bool deleteNow)
{
    if (overlay == nullptr)
        return;

    overlay->setVisible (false);
    overlay->exitModalState (0);

    if (deleteNow)
    {
        owner.removeChildComponent (overlay.get());
        overlay.reset();
        return;
    }

    // CANCEL is a child of the overlay and may be calling us right now.
    closedOverlays.removeAndDeleteLater (owner, overlay);
}
