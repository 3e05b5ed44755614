// The library window: building, showing, hiding and following the editor.
#include "library/Lib_Manager_Win.h"

#include "widgets/Palette.h"

Lib_Manager_Win::Lib_Manager_Win (LibraryAccess access, LibraryWindowParts parts, bool onDesktop)
    : juce::DocumentWindow ({}, Palette::black, 0, onDesktop)
{
    setTitleBarHeight (0);

    content = new Lib_Manager_Comp (std::move (access), std::move (parts));
    setContentOwned (content, true);
    content->setWindow (this);

    content->setSize (windowWidth, windowHeight);

    if (onDesktop)
        centreWithSize (windowWidth, windowHeight);
    else
        setSize (windowWidth, windowHeight);
}

Lib_Manager_Win::~Lib_Manager_Win()
{
    // The content goes first, while the window it moves and hides still exists.
    content = nullptr;
    clearContentComponent();
}

void Lib_Manager_Win::showWindow()
{
    reopenWithEditor = false;

    // Switching always-on-top off and on brings the window in front of the host's.
    setAlwaysOnTop (false);
    setAlwaysOnTop (true);
    setVisible (true);
    toFront (true);
}

void Lib_Manager_Win::hideWindow()
{
    setVisible (false);
}

void Lib_Manager_Win::followEditor (bool editorShowing)
{
    if (! editorShowing)
    {
        if (isVisible())
        {
            hideWindow();
            reopenWithEditor = true;
        }
    }
    else if (reopenWithEditor)
    {
        showWindow();
    }
}

void Lib_Manager_Win::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();

    if (content == nullptr)
        return;

    if (isVisible())
        content->windowShown();
    else
        content->windowHidden();
}
