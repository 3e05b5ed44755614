// Bank transfers: starting them, the transmit ticks, progress, the end, CANCEL and the grace after it.
#include "mainwindow/BankTransfers.h"

#include "core/access/SynthTransfers.h"
#include "model/Bank_Program.h"

namespace
{
    // The bank count used for range checks and for the step count of an all-banks transmit.
    constexpr int numSynthBanks = ProgramLocation::numSynthBanks;
}

BankTransfers::BankTransfers (SynthTransfers& synthToUse, juce::Component& overlayOwner)
    : synth (synthToUse), owner (overlayOwner)
{
    // Both timers forward their ticks to public methods, so tests can call those methods directly
    // without waiting for a timer.
    transmitTimer.onTick = [this] { transmitTimerCallback(); };
    graceTimer.onTick = [this] { graceTimerCallback(); };
}

BankTransfers::~BankTransfers()
{
    transmitTimer.stopTimer();
    graceTimer.stopTimer();
    // Deletes the overlay at once, because deferring the deletion gains nothing while this object
    // is being destroyed.
    removeOverlay (true);

    // Nothing would end a transfer or its grace once the editor is gone.
    synth.setTransfer (BankTransferState());
}

int BankTransfers::numTransmitSteps (BankTransferKind kind) noexcept
{
    // An all-banks transmit walks every slot of every bank in order. A single-bank transmit walks
    // one bank's slots.
    return kind == BankTransferKind::transmitAllBanks ? numSynthBanks * Bank_Program::numSlots : Bank_Program::numSlots;
}

bool BankTransfers::isRunning() const noexcept
{
    return synth.getTransfer().running;
}

//==============================================================================
bool BankTransfers::startTransfer (BankTransferKind kind, int bank)
{
    const bool receive = isReceive (kind);

    // Rejects a kind that is neither receive nor transmit, a bank outside 0..numSynthBanks-1, a
    // running transfer, or an overlay still on screen.
    if ((! receive && ! isTransmit (kind)) || ! juce::isPositiveAndBelow (bank, numSynthBanks)
         || isRunning() || overlay != nullptr)
        return false;

    // All banks always start from the first bank, whatever bank was passed.
    if (isAllBanks (kind))
        bank = 0;

    // Stops the grace timer of an earlier cancelled receive, so that its tick cannot clear the new
    // transfer's state.
    graceTimer.stopTimer();

    overlay = std::make_unique<ProgBar> (owner.getWidth(), owner.getHeight());
    owner.addAndMakeVisible (*overlay);

    BankTransferState transfer;
    transfer.running = true;
    transfer.receiveMode = receive;
    transfer.kind = kind;
    // The synth gets the running state before the first request goes out, so the receive mode is
    // already on when the first dump arrives.
    synth.setTransfer (transfer);

    overlay->setAlwaysOnTop (true);
    overlay->cancelButton.addChangeListener (this);
    // The overlay is modal but does not block, so the message loop keeps delivering the progress
    // and end events.
    overlay->enterModalState (false);

    if (receive)
    {
        // Only program 0 is requested here. Each later step and the end come back through
        // showProgress() and endTransfer().
        synth.requestProgram ({ bank, 0 });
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
    // After finish() sets transmitKind to none, a tick that was already queued does nothing.
    if (! isTransmit (transmitKind))
        return;

    const int step = transferTick;
    const int numSteps = numTransmitSteps (transmitKind);

    // Once every step is sent, further ticks do nothing until the end event stops the timer.
    if (step >= numSteps)
        return;

    // If numSlots were 128, step 130 would give bank transmitFirstBank + 1 and program 2.
    const int bank = transmitFirstBank + step / Bank_Program::numSlots;
    const int program = step % Bank_Program::numSlots;

    if (juce::isPositiveAndBelow (bank, numSynthBanks))
        synth.transmitProgram ({ bank, program });

    transferTick = step + 1;
    // Reported even when the bank was out of range. The flag marks the last step, which triggers
    // the end event.
    synth.reportTransmitted ({ bank, program }, step + 1 == numSteps);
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

    // Read before finish() replaces the state.
    const bool wasReceiving = synth.getTransfer().receiveMode;
    finish (wasReceiving);

    if (wasReceiving)
        graceTimer.startTimer (cancelGraceMs);
}

void BankTransfers::graceTimerCallback()
{
    // The grace ends after a single tick.
    graceTimer.stopTimer();

    // If a new transfer started meanwhile, its state is left as it is.
    if (! isRunning())
        synth.setTransfer (BankTransferState());
}

void BankTransfers::finish (bool keepReceiveMode)
{
    // A default state is not running. Only receiveMode may carry over.
    BankTransferState transfer;
    transfer.receiveMode = keepReceiveMode;
    synth.setTransfer (transfer);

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

    // The overlay is hidden and leaves its modal state at once, even when its deletion is
    // deferred.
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
