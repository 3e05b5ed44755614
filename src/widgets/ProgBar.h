// The overlay with a progress bar shown while a bank travels to or from the synth.
#pragma once

#include "widgets/QevBut.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The overlay shown while a bank of 128 programs is received: it darkens its owner and
    shows, in a 400x40 block in the middle, a progress bar, the location of the program in
    transfer and a CANCEL button (id 999).

    The owner registers with cancelButton, keeps the overlay on top in its modal state, calls
    showStep() for every program received and deletes the overlay when the transfer ends or
    CANCEL is pressed. Message thread only.
*/
class ProgBar : public juce::Component
{
public:
    /** Covers an owner of this size: bounds (0, 0, width, height), bar, label and button
        placed in the middle block, the bar empty and the label "-".
    */
    ProgBar (int ownerWidth, int ownerHeight);
    ~ProgBar() override;

    /** Shows program `program` (0..127) of bank 0..2 as received: the value becomes the
        program clamped to minimum..maximum, the bar fills three pixels per step and the
        label shows the location, "A:1" to "C:128".
    */
    void showStep (int bank, int program);

    int value = 0;
    int minimum = 0;
    int maximum = 127;

    QevBut cancelButton { "CANCEL", 999, QevButStyle::dialogButton };
    juce::Label label { "-", "-" };
    juce::TextButton bar;
    juce::TextButton fill;

    /** Top-left corner of the block that holds bar, label and button. */
    const int x0, y0;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgBar)
};
