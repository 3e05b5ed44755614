// The library window: a desktop window without a system title bar that holds the library pages.
#pragma once

#include "library/Lib_Manager_Comp.h"

/** The library window, 1000 x 620, centred on the screen, without a system title bar: its
    content (Lib_Manager_Comp) draws the title strip and moves the window.

    Its owner (the editor's root component) builds it at the first request and keeps it until
    the editor goes: showWindow() brings it to the front on every request, hideWindow() closes
    it (as a DONE press or the caption strip's close command do), and followEditor() keeps it
    from floating on its own while the editor is hidden. Hiding silences the keyboard strip
    and saves the library.

    The window draws nothing and never lays out its content, which stays at the window's
    origin at its own size. Message thread only.
*/
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    static constexpr int windowWidth = 1000;
    static constexpr int windowHeight = 620;

    /** Builds the window and its content (on the PRESET BANK page); it is added to the
        desktop at once unless onDesktop is false (tests without a display), and stays
        invisible until showWindow().
    */
    Lib_Manager_Win (LibraryAccess access, LibraryWindowParts parts, bool onDesktop = true);
    ~Lib_Manager_Win() override;

    /** Shows the window in front of the host's windows, with the page last shown. */
    void showWindow();

    /** Hides the window; it is kept for the next request. */
    void hideWindow();

    /** Tells the window whether the editor shows: while it does not, the window hides too,
        and it comes back with the editor when it was open before.
    */
    void followEditor (bool editorShowing);

    Lib_Manager_Comp* getContent() const noexcept   { return content; }

    void paint (juce::Graphics&) override {}
    void resized() override {}
    void closeButtonPressed() override              { hideWindow(); }
    void visibilityChanged() override;

private:
    Lib_Manager_Comp* content = nullptr;
    bool reopenWithEditor = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Win)
};
