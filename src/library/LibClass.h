// The LIBRARY page of the library window: the program library with its commands and questions.
#pragma once

#include "library/CatContainer.h"
#include "library/FileMan.h"
#include "library/LibraryFile.h"
#include "library/QevFile.h"
#include "widgets/FocusReturn.h"
#include "widgets/LibBut.h"
#include "widgets/SimpleLabel.h"
#include "widgets/TextInputCont.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class PresetBank;
class ProgramsAndBanks;

/** The LIBRARY page: the user's program library (QevFile) beside the category buttons, with
    LOAD, SAVE, CLEAR ALL, ADD CURRENT, DELETE, RENAME and DONE.

    A click on a row makes that program the plug-in's current program at once (through the
    plug-in's single-preset state, so the preset bank's current slot and the edit buffer
    both take it). Imports gather pending records first; when the library already holds
    programs the user decides whether they are appended or replace the library, and may save
    the library first. Questions and name entry use one TextInputCont overlay that covers the
    page, made at its first use and hidden between uses.

    The library is the user's work: a "save first" that is cancelled or fails changes
    nothing. The default library file is shared with the other instances of the plug-in
    (LibraryFile): the page writes it when the window hides and when the page goes, but
    only when this page changed the library (a library emptied on purpose is written
    empty), merged with what the file holds by then. While the page shows, it looks at the
    file every second and when it is shown again, and takes in what another instance
    stored. Changes that ended instances kept for the library are merged into the file as
    the page is made; when another instance holds the folder then, the page waits only
    briefly, tells the user once that they wait, and merges them at a later look at the file
    while it shows (or a later start does). A library file that cannot be used, a library
    that could not be saved, and one saved whose folder could not be synced (it may not be
    on the disk), are each told to the user once, in the file dialogs' message box. DONE
    does nothing on the page itself; the library window listens to it.

    A load that takes nothing from a file the user chose says which file and why.

    Menus and file dialogs are asynchronous; each menu is built and applied apart, so tests
    read the items and apply a result. Message thread only.
*/
class LibClass : public juce::Component,
                 public LibButListener,
                 public textmsgListener,
                 public QevFileListener,
                 public CatListener,
                 private juce::Timer
{
public:
    enum ButtonId
    {
        loadId = 1319,
        saveId = 1209,
        clearAllId = 1205,
        renameId = 1203,
        deleteId = 1204,
        addCurrentId = 1207,
        doneId = 1201
    };

    /** The questions the page asks in its overlay. */
    enum class Question
    {
        none,                   // the overlay is hidden
        programExists,          // ADD CURRENT: the library holds the program already (OK)
        appendPrograms,         // an import: appended (YES), replacing the library (NO)?
        saveBeforeReplacing,    // the import replaces the library: save it first (YES) or not (NO)?
        saveBeforeClearing,     // CLEAR ALL: save the library first (YES) or not (NO)?
        deleteProgram,
        renameProgram,          // a name and category for the selected program
        addProgram              // a name and category for the current program
    };

    /** The items of the LOAD menu. */
    enum LoadMenuItem
    {
        synthBankItem = 100,        // 100, 101, 102: synth banks A, B and C
        libraryFileItem = 200,
        bankFileItem = 300,
        presetBankItem = 777
    };

    static constexpr int numButtons = 7;

    /** How often a showing page looks whether the library file changed on disk. */
    static constexpr int fileCheckIntervalMs = 1000;

    /** The message boxes about the default library file; each is shown at most once. */
    static constexpr const char* fileNotUsedTitle = "Library Not Loaded";
    static constexpr const char* fileDamagedTitle = "Library File Damaged";     // some programs read
    static constexpr const char* notSavedTitle = "Library Not Saved";
    static constexpr const char* notDurableTitle = "Library Perhaps Not On Disk";   // folder not synced
    static constexpr const char* restoredTitle = "Library Restored";
    static constexpr const char* keptWaitingTitle = "Library Changes Waiting";     // folder held at the start

    /** The page for the plug-in: it reads the edit buffer and the banks, and a program it
        applies goes in as the host's program state. Its library file lies in the plug-in's
        files folder, and its file dialogs open there, through the given dialogs or, without
        them, FileDialogs::makeDefault().
    */
    LibClass (const ProgramsAndBanks& programs, PresetBank& presets, const juce::File& filesFolder,
              std::shared_ptr<FileDialogs> dialogs = {});

    /** Saves the library to the default library file (saveDefaultLibrary), waiting longer
        for another instance that holds the file's folder: it is the last chance. Changes it
        cannot save while the folder stays busy are kept for the next start (a file of
        pending changes); only what cannot be kept either is told to the user.
    */
    ~LibClass() override;

    //==============================================================================
    /** "mdskLib.m_l" in the plug-in's files folder. */
    juce::File libraryFilePath() const;

    /** Merges into the default library file the changes that instances which ended could
        not save (and tells the user what it restored), then reads it into the library,
        replacing it, and shows all records. A missing file changes nothing; one that cannot
        be used changes nothing either (a damaged one gives the records it still has) and is
        told to the user. Returns true when records were taken from the file.
    */
    bool readDefaultLibrary();

    /** Writes the library to the default library file when this page changed it, merged
        with what the file holds now; the list then shows what was written. Returns true
        when the file holds this page's library. While another instance holds the file's
        folder nothing is written and the changes stay for the next save (false).
    */
    bool saveDefaultLibrary();

    /** When the default library file changed on disk, takes in what the other side stored
        (the list keeps its mode and selection). The page's timer calls it while the page
        shows. Returns true when the library changed.
    */
    bool checkLibraryFile();

    /** The page came into view (its tab, or its window): looks at the library file at once
        and then every second while it shows.
    */
    void pageShown();

    /** The page left view: the file is no longer looked at. */
    void pageHidden();

    const LibraryFile& getLibraryFile() const noexcept      { return libraryFile; }

    //==============================================================================
    /** Shows each button only when it can act: LOAD, ADD CURRENT and DONE always; SAVE and
        CLEAR ALL while the list shows rows; RENAME and DELETE while a shown row is selected.
    */
    void updateButtons();

    /** Makes the program of the selected row the current program. */
    void applySelectedProgram();

    /** The LOAD menu's items. */
    juce::PopupMenu buildLoadMenu() const;

    /** Acts on a result of the LOAD menu (0: dismissed). */
    void applyLoadMenuResult (int result);

    /** Saves the library into a file the user chooses; onDone hears whether it was written.
        An empty library writes nothing and asks nothing.
    */
    void saveLibraryAs (std::function<void (bool saved)> onDone = {});

    /** Opens the overlay for a text: title, text, category (negative: no category box),
        the captions of the last and first buttons and the question it answers.
    */
    void showTextEntry (const juce::String& title, const juce::String& text, int category,
                        const juce::String& captionLast, const juce::String& captionFirst, Question question);

    /** Opens the overlay for a message or question with up to three answers. */
    void showMessage (const juce::String& title, const juce::String& captionLast, const juce::String& captionFirst,
                      const juce::String& captionMiddle, Question question);

    /** Hides the overlay and parks it off the page; no question is open after. */
    void hideDialog();

    bool isDialogShown() const noexcept             { return dialog != nullptr && dialog->isVisible(); }

    /** The question the overlay asks; Question::none while it is hidden. */
    Question getQuestion() const noexcept           { return question; }

    //==============================================================================
    QevFile& getList() noexcept                     { return list; }
    CatContainer& getCategories() noexcept          { return categories; }
    LibBut* getButton (int id) const noexcept;
    LibBut* getDoneButton() const noexcept          { return buttons.getLast(); }
    const juce::OwnedArray<LibBut>& getButtons() const noexcept  { return buttons; }
    const SimpleLabel& getCategoryTitle() const noexcept         { return categoryTitle; }
    const juce::Label& getStatusLabel() const noexcept           { return statusLabel; }

    /** The overlay; null before its first use. */
    TextInputCont* getDialog() const noexcept       { return dialog.get(); }

    FileMan& getFiles() noexcept                    { return files; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    void firstAnswer() override;
    void middleAnswer() override;
    void lastAnswer() override;

    void buttonClicked (LibBut* button, int id) override;
    void buttonEnter (LibBut* button, int id) override;
    void buttonExit (LibBut* button, int id) override;

    void rowSelected (int record) override;
    void listRebuilt() override;
    void listDoubleClicked() override;

    void categorySelected (int category) override;
    void listAllSelected() override;

private:
    enum class Notice
    {
        fileNotUsed,
        notSaved,
        notDurable,
        restored,
        keptWaiting
    };

    struct ButtonSpec
    {
        const char* caption;
        int id;
        const char* helpText;
    };

    static const ButtonSpec buttonSpecs[numButtons];

    bool hasSelectedRecord() const noexcept;
    void showFilterHeading();
    void showLoadMenu();
    void askMergeDecision();
    void replaceLibraryAfterSave (bool clearOnly);
    void renameSelected();
    void addCurrentProgram();
    void askAddCurrent();
    void pressDone();
    TextInputCont& openDialog();

    void timerCallback() override;
    bool writeDefaultLibrary (bool showResult, bool lastChance = false);
    void tellFileNotUsed (LoadProblem problem, bool someRead);
    void tellRestored (const LibraryFile::RestoreResult& restored);
    void tellOnce (Notice notice, const juce::String& title, const juce::String& text);
    void loadLibraryFile (const juce::File& file);

    /** The edit buffer's 256 bytes, zero where it is shorter. */
    std::array<juce::uint8, ProgramImage::size> editBufferImage() const;

    const ProgramsAndBanks& programs;
    PresetBank& presets;
    FileMan files;

    QevFile list;
    SimpleLabel categoryTitle;
    juce::OwnedArray<LibBut> buttons;
    CatContainer categories;
    juce::Label statusLabel;
    std::unique_ptr<TextInputCont> dialog;
    Question question = Question::none;
    FocusReturn focusBeforeDialog;

    LibraryFile libraryFile;
    std::vector<Notice> told;

    // The page's start found kept changes but not the folder: each look at the file tries again.
    bool keptChangesWait = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LibClass)
};
