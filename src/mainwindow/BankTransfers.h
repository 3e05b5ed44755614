// Bank transfers between the editor and the synth: the progress overlay with CANCEL, the transmit timer and the grace after a cancelled receive.
#pragma once

#include "core/engine/BankTransferKind.h"
#include "mainwindow/DeferredDelete.h"
#include "widgets/ProgBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class SynthTransfers;

/** Receives banks from the synth and transmits banks to it, one program after the other,
    while a progress overlay (ProgBar) covers the editor and offers CANCEL.

    A receive asks for program 0 of the bank; the plug-in stores each program dump
    in its slot and asks for the next one on the MIDI input thread, posting a progress event
    for each and the end event after the last. A transmit sends one 300-byte program dump
    per tick of its timer (transmitIntervalMs, so that the synth has time to store each),
    posting the same progress and end events. The owner's event handling hands those events
    back here: showProgress() and endTransfer().

    CANCEL stops a transfer at once. A receive keeps its receive mode for cancelGraceMs
    longer, so that a dump still on its way is stored in its own slot instead of replacing
    the edit buffer.

    The overlay is a modal child of the owner given at construction, covering it. It is
    hidden the moment a transfer ends and deleted a moment later, never inside its own
    button's callback. Destroying this object (the editor closes) ends a running transfer.

    The timers' callbacks are public so that tests can drive them. Message thread only.
*/
class BankTransfers : private qevbutChangeListener
{
public:
    static constexpr int transmitIntervalMs = 150;
    static constexpr int cancelGraceMs = 1000;

    BankTransfers (SynthTransfers& synth, juce::Component& overlayOwner);
    ~BankTransfers() override;

    /** Starts a transfer of that kind: one bank (0..2) or all banks from A (bank ignored).
        Shows the overlay over the owner. False, doing nothing, for BankTransferKind::none,
        a bank the synth does not have, or while a transfer runs.
    */
    bool startTransfer (BankTransferKind kind, int bank);

    /** A progress event: the overlay shows the program (0..127) of the bank as done. */
    void showProgress (int bank, int program);

    /** The end event: the transfer state is reset, the transmit timer stops, the overlay goes. */
    void endTransfer();

    /** CANCEL: the same as the end, but a receive keeps its receive mode for the grace. */
    void cancelTransfer();

    bool isRunning() const noexcept;

    /** The overlay while a transfer runs, else nullptr. */
    ProgBar* getOverlay() const noexcept                { return overlay.get(); }

    //==============================================================================
    /** One tick of the transmit timer: sends the next program and posts its progress, and
        the end event after the last. Nothing unless a transmit runs.
    */
    void transmitTimerCallback();

    /** The grace after a cancelled receive is over: dumps become edit buffers again, unless
        a new transfer has started meanwhile.
    */
    void graceTimerCallback();

    bool isTransmitTimerRunning() const noexcept        { return transmitTimer.isTimerRunning(); }

    /** The transmit under way (one bank or all), else BankTransferKind::none. */
    BankTransferKind getTransmitKind() const noexcept   { return transmitKind; }
    bool isGraceTimerRunning() const noexcept           { return graceTimer.isTimerRunning(); }

private:
    struct CallbackTimer : public juce::Timer
    {
        std::function<void()> onTick;
        void timerCallback() override       { if (onTick != nullptr) onTick(); }
    };

    void qevbutChanged (QevBut* button) override;

    /** Resets the transfer state; a cancelled receive keeps its receive mode. */
    void finish (bool keepReceiveMode);

    void stopTransmitTimer();

    /** Hides the overlay and leaves its modal state at once; deleteNow false defers the
        deletion to the message loop.
    */
    void removeOverlay (bool deleteNow);

    static int numTransmitSteps (BankTransferKind kind) noexcept;

    SynthTransfers& synth;
    juce::Component& owner;

    std::unique_ptr<ProgBar> overlay;
    DeferredDelete closedOverlays;
    // A transmit sends one program per tick of the transmit timer: transmitKind says which
    // runs (none otherwise), transferTick counts the programs sent.
    BankTransferKind transmitKind = BankTransferKind::none;
    int transferTick = 0;
    int transmitFirstBank = 0;

    CallbackTimer transmitTimer, graceTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankTransfers)
};
