// The pitch wheel or the modulation wheel beside the on-screen keys.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The pitch wheel or the modulation wheel beside the on-screen keys, drawn from a film strip
    of a ribbed wheel.

    Moving a wheel hands its new value to the owner's sender at once (which sends pitch bend
    or controller 1 to the synth and tells the host); the pitch wheel springs back to its
    centre on release. A drag is one gesture for the host: the wheel tells the sender that
    the hand holds it before the drag's first new value, and that it lets go after the last,
    the pitch wheel's return to the centre included (a host recording the bend then records
    its return too, rather than leave the bend hanging where the hand let go). A wheel that
    goes mid-drag (the editor closed with the button down) lets go all the same, the pitch
    wheel back at its centre first. A turn of the mouse wheel is a value on its own. When
    the synth reports its own wheels, the main window moves these with notify false, so
    nothing goes back. Message thread only.
*/
class WheelCnt : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int centre = 64;

    /** Where a wheel's moves go, each told whether it is the pitch wheel: the hand takes
        hold of the wheel, a new value (0..127), the hand lets go. Only move is needed.
    */
    struct Sender
    {
        std::function<void (bool isPitch)> hold;
        std::function<void (bool isPitch, int value)> move;
        std::function<void (bool isPitch)> letGo;
    };

    /** Starts at initialValue (limited to 0..127); sends nothing. */
    WheelCnt (Sender sender, int initialValue, bool isPitch);
    ~WheelCnt() override;

    /** Moves the wheel to value (limited to 0..127). A new value goes to the sender when
        notify is set; the same value changes nothing.
    */
    void setValue (int value, bool notify);

    int getValue() const noexcept           { return (int) value; }
    int getFrame() const noexcept           { return frame; }
    bool isPitchWheel() const noexcept      { return isPitch; }

    /** True from a drag's first new value until the release: the hand holds the wheel. */
    bool isHeld() const noexcept            { return held; }

    float scale = 1.0f;

    /** The owner's unscaled placement of the wheel. */
    juce::Rectangle<float> geometry;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

private:
    static constexpr int numFrames = 35;
    static constexpr int framePitch = 54;

    static int frameFor (int value) noexcept    { return value * (numFrames - 1) / 127; }

    void letGo();

    const Sender sender;
    float value = 0.0f;
    int frame = 0;
    const float minimum = 0.0f, maximum = 127.0f;
    const bool isPitch;
    const juce::Image stripImage;
    int pressY = 0;
    int pressValue = 0;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WheelCnt)
};
