// The content of the library window: title strip, tabs, keyboard strip, status line and pages.
#pragma once

#include "library/FileMan.h"
#include "panels/KeyPlayClass.h"
#include "panels/KeyPlayListener.h"
#include "widgets/FocusReturn.h"
#include "widgets/LibBut.h"

#include <functional>
#include <memory>

class LibClass;
class NotePlayer;
class PresetBank;
class ProgramsAndBanks;
class Lib_Manager_Win;

/** A page of the library window as its maker hands it over. */
struct LibraryWindowPage
{
    /** The page; the window owns it from then on. */
    std::unique_ptr<juce::Component> component;

    /** The page's DONE button, when it has one: a press on it closes the window. */
    LibBut* doneButton = nullptr;

    /** Called every time the page comes up (for example to select the current slot). */
    std::function<void()> onShow;
};

/** What the library window may do with the plug-in: read the edit buffer and the banks,
    apply programs and import the preset bank (the LIBRARY page), play the synth from the
    computer keyboard (the key strip), and keep its library file in the plug-in's files folder.
*/
struct LibraryAccess
{
    const ProgramsAndBanks& programs;
    PresetBank& presets;
    NotePlayer& notePlayer;
    juce::File filesFolder;
};

/** What the owner of a library window gives it: the makers of the parts it does not build
    itself, and what closing means.
*/
struct LibraryWindowParts
{
    /** Makes the PRESET BANK page at its first showing. Its argument closes the window, for
        pages that report DONE otherwise than through a LibBut. Without a maker the tab
        shows an empty page.
    */
    std::function<LibraryWindowPage (std::function<void()> closeWindow)> makePresetPage;

    /** Makes the caption strip with the close button (placed at 2, 3, 54 x 22); the maker
        registers its own listener for the close command. Without it there is none.
    */
    std::function<std::unique_ptr<juce::Component>()> makeCaptionStrip;

    /** What a DONE press does; without it the window hides itself. */
    std::function<void()> onClose;

    /** The file dialogs of the LIBRARY page; without them FileDialogs::makeDefault(). */
    std::shared_ptr<FileDialogs> fileDialogs;
};

/** The content of the library window: a dark title strip that names the shown page and moves
    the window when dragged, the caption strip, the tabs PRESET BANK and LIBRARY, the
    computer-keyboard strip (which is a drag handle too) and a status line with the help text
    of the tab under the pointer.

    Each page is made at its first showing and then kept; the page not shown is hidden and
    parked off the content. A name field that was open for typing when its page was parked
    has the keys again when the page comes back (not the keyboard strip). The LIBRARY page
    reads the default library file when it is made, so at most once per window, and takes
    in what other instances stored whenever it comes into view again. When the window hides,
    the notes held in the keyboard strip are released and the library is saved to the
    default file (when this window changed it).

    Message thread only.
*/
class Lib_Manager_Comp : public juce::Component,
                         public LibButListener,
                         public KeyPlayListener,
                         public juce::ChangeBroadcaster
{
public:
    enum TabId
    {
        presetBankTabId = 1218,
        libraryTabId = 1217,
        doneId = 1201
    };

    /** Height of the title strip band that moves the window. */
    static constexpr int dragBandHeight = 20;

    /** The pointer over whatever moves the window. The four-way move arrows, drawn by the
        system: the framework's own dragging hand is decoded from a GIF by a loader that
        reads outside its buffer on Linux.
    */
    static constexpr auto dragCursor = juce::MouseCursor::UpDownLeftRightResizeCursor;

    Lib_Manager_Comp (LibraryAccess access, LibraryWindowParts parts);
    ~Lib_Manager_Comp() override;

    /** Switches to the PRESET BANK page, making it at its first showing. */
    void showPresetBank();

    /** Switches to the LIBRARY page, making it and reading the default library at its first
        showing.
    */
    void showLibrary();

    /** The window came into view: a shown LIBRARY page looks at the library file again. */
    void windowShown();

    /** The window hid: silences the keyboard strip and saves the library. */
    void windowHidden();

    /** A DONE press: the owner's close action, or the window hides. */
    void closeWindow();

    void setWindow (Lib_Manager_Win* newWindow) noexcept   { window = newWindow; }
    Lib_Manager_Win* getWindow() const noexcept            { return window; }

    const juce::String& getPageName() const noexcept       { return pageName; }
    juce::String getTitleText() const                      { return "MOPHO : " + pageName; }

    LibClass* getLibraryPage() const noexcept              { return libraryPage.get(); }
    juce::Component* getPresetPage() const noexcept        { return presetPage.get(); }
    juce::Component* getCaptionStrip() const noexcept      { return captionStrip.get(); }
    KeyPlayClass* getKeyPlayer() const noexcept            { return keyPlayer.get(); }
    juce::Label* getStatusLine() const noexcept            { return statusLine.get(); }
    LibBut* getTab (int index) const noexcept              { return tabs[index]; }

    bool isDragging() const noexcept                       { return dragging; }

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (LibBut* button, int id) override;
    void buttonEnter (LibBut* button, int id) override;
    void buttonExit (LibBut* button, int id) override;

    void keyPlayMouseDown (int x, int y) override;
    void keyPlayMouseDrag (int x, int y) override;
    void keyPlayMouseUp (int, int) override {}

private:
    /** Hides a shown page, noting the name field on it that has the keys. */
    void parkPage (juce::Component* page, FocusReturn& typing);

    /** Shows a page; coming back, the name field noted when it was parked gets the keys. */
    void showPage (juce::Component* page, const FocusReturn& typing);
    void moveWindowBy (int x, int y);
    void listenToDone (LibBut* done);

    LibraryAccess access;
    LibraryWindowParts parts;

    std::unique_ptr<juce::Label> statusLine;
    juce::String pageName;
    bool dragging = false;
    int anchorX = 0, anchorY = 0;
    Lib_Manager_Win* window = nullptr;

    std::unique_ptr<KeyPlayClass> keyPlayer;
    std::unique_ptr<juce::Component> captionStrip;

    std::unique_ptr<juce::Component> presetPage;
    std::function<void()> presetPageShown;

    // The name field that had the keys when each page was last parked.
    FocusReturn typingOnPresetPage { nullptr }, typingOnLibraryPage { nullptr };

    juce::OwnedArray<LibBut> tabs;

    std::unique_ptr<LibClass> libraryPage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lib_Manager_Comp)
};
