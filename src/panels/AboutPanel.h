// The About panel: the plug-in's about box over the darkened editor.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The About panel: a modal overlay over the whole editor that darkens it and shows the
    about box (our own card with the version line, a picture of the synth, the line
    "For Mopho Keyboards" and a notice that this editor is an independent project) with
    our mark below it.

    It exists only while shown: its owner creates it, opens it over itself (openOver),
    listens to its change messages and, on one, reads closeReason, calls dismiss and
    deletes it. A click anywhere on it, or Escape, asks to close it (CloseReason::byUser).
    Opened with an auto-close time (the editor's first opening), it also asks to close
    once that time has passed (CloseReason::timedOut), unless the user was quicker.
    Only a close by the user means "the user has seen enough": the owner then closes the
    connection check as well, which an auto-close must leave open.

    The picture does not scale with the editor: it stays at (365, 100), 460 x 260 pixels,
    whatever the window's size; the dark cover follows the owner's size. Message thread only.
*/
class AboutPanel : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    enum class CloseReason
    {
        none,       // nothing has asked to close it yet
        byUser,     // a click on it, or Escape
        timedOut    // the auto-close time passed first
    };

    /** The about box, in the panel's coordinates (not scaled). */
    static constexpr int pictureX = 365, pictureY = 100, pictureWidth = 460, pictureHeight = 260;

    /** The auto-close time of the editor's first opening. */
    static constexpr int firstOpeningAutoCloseMs = 2000;

    static constexpr const char* versionNumber = "3.0.0";
    static constexpr const char* releaseDate = "Dec 20, 2023";
    static constexpr const char* dedication = "For Mopho Keyboards";
    static constexpr const char* notice = "An independent project, not made by the synth's maker";

    /** "Version: 3.0.0 - Dec 20, 2023". */
    static juce::String versionLine();

    /** With autoCloseMs above 0 the panel asks to close after that time. */
    explicit AboutPanel (int autoCloseMs = 0);
    ~AboutPanel() override;

    /** Adds the panel to the owner over all of it, keeps it on top and makes it modal with
        keyboard focus, which shows it.
    */
    void openOver (juce::Component& owner);

    /** Stops the auto-close, hides the panel and leaves its modal state (result 0); the owner
        deletes it afterwards, outside the panel's own callbacks.
    */
    void dismiss();

    CloseReason getCloseReason() const noexcept     { return closeReason; }

    /** True when the user closed the panel: the owner closes the connection check too. */
    bool closesConnectionCheck() const noexcept     { return closeReason == CloseReason::byUser; }

    /** Still waiting for its auto-close time. */
    bool isAutoClosing() const noexcept             { return autoClose; }

    /** What the auto-close timer does when it fires: once, and only while auto-closing. */
    void autoCloseTimeReached();

    juce::Rectangle<int> getPictureBounds() const noexcept
    {
        return { pictureX, pictureY, pictureWidth, pictureHeight };
    }

    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;
    void parentSizeChanged() override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override;
    void closeByUser();

    const juce::Image background;
    const juce::Image mark;
    const juce::Image synthPicture;

    bool autoClose = false;
    CloseReason closeReason = CloseReason::none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
