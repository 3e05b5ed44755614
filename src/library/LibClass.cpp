// The LIBRARY page: buttons, imports and their merge questions, rename, delete, add and apply.
#include "library/LibClass.h"

#include "core/access/PresetBank.h"
#include "core/access/ProgramsAndBanks.h"
#include "core/adapter/PluginState.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/PopupHelpers.h"

#include <algorithm>
#include <cstring>

// Runs the LIBRARY page: a list of library records, a category panel, a status line and a column
// of buttons built from this table. A button press goes to buttonClicked, which either acts at
// once or opens the overlay through showMessage or showTextEntry and stores the question; the
// overlay's three buttons come back as firstAnswer, middleAnswer or lastAnswer, which act on that
// stored question. Imports from a library file, a bank file, a synth bank or the FX preset bank
// put records into the list as pending, and askMergeDecision settles them. The default library
// file is read by readDefaultLibrary, checked for outside changes by a timer while the page shows,
// and written by writeDefaultLibrary, once more from the destructor as a last chance. Notices go
// through tellOnce, so a kind of notice already in told is not shown again.
const LibClass::ButtonSpec LibClass::buttonSpecs[numButtons] =
{
    { "LOAD",        loadId,       "Load Library or Bank Files" },
    { "SAVE",        saveId,       "Save Library File" },
    { "CLEAR ALL",   clearAllId,   "Remove all items from Library" },
    { "RENAME",      renameId,     "Rename selected program in the Library" },
    { "DELETE",      deleteId,     "Delete selected program from the Library" },
    { "ADD CURRENT", addCurrentId, "Add the current program to the Library" },
    { "DONE",        doneId,       "" },
};

namespace
{
    // resized uses these for every page button, and the list's height is a multiple of
    // buttonHeight.
    constexpr int buttonWidth = 100;
    constexpr int buttonHeight = 34;
    // The list is as tall as 15 button heights: 15 × 34 = 510 pixels.
    constexpr int listRows = 15;
}

//==============================================================================
LibClass::LibClass (const ProgramsAndBanks& programsToRead, PresetBank& presetsToUse, const juce::File& filesFolder,
                    std::shared_ptr<FileDialogs> dialogs)
    : programs (programsToRead),
      presets (presetsToUse),
      files (filesFolder, std::move (dialogs)),
      libraryFile (LibraryFile::defaultFile (filesFolder))
{
    list.backgroundColour = Palette::libraryBackground;
    // The page listens to the list so that its selection, rebuild and double-click callbacks
    // (rowSelected, listRebuilt, listDoubleClicked) reach this class.
    list.addListener (this);
    addAndMakeVisible (list);

    categoryTitle.backgroundColour = Palette::libraryBackground;
    categoryTitle.textColour = Palette::white;
    categoryTitle.fontHeight = 16.0f;
    categoryTitle.fontStyle = juce::Font::bold;
    categoryTitle.justification = juce::Justification::centredLeft;
    categoryTitle.setSize (100, 20);
    categoryTitle.setBounds (400, 16, 200, 20);
    addAndMakeVisible (categoryTitle);

    for (const auto& spec : buttonSpecs)
    {
        // There is one button per row of buttonSpecs, in table order; its id is what getButton,
        // updateButtons and buttonClicked match on.
        auto* button = buttons.add (new LibBut (spec.caption, spec.id));
        button->helpText = spec.helpText;
        addAndMakeVisible (button);
        button->addListener (this);
    }

    setSize (500, 600);
    // With the list still empty, this hides SAVE, CLEAR ALL, RENAME and DELETE from the start.
    updateButtons();

    categories.setBounds (400, 140, 440, 380);
    categories.addListener (this);
    addAndMakeVisible (categories);

    statusLabel.setFont (Fonts::sans (15.0f));
    statusLabel.setJustificationType (juce::Justification::centredLeft);
    statusLabel.setEditable (false, false, false);
    statusLabel.setColour (juce::Label::textColourId, Palette::libraryStatusText);
    statusLabel.setSize (400, 24);
    addAndMakeVisible (statusLabel);
}

LibClass::~LibClass()
{
    // The timer is stopped first, so no checkLibraryFile runs while the page is being torn down.
    stopTimer();
    // This is the last chance: it waits endWaitMs for the folder, and showResult is false, so the
    // list is not refilled with merged records as it goes.
    writeDefaultLibrary (false, true);
}

//==============================================================================
juce::File LibClass::libraryFilePath() const
{
    return libraryFile.getFile();
}

bool LibClass::readDefaultLibrary()
{
    // This merges changes that an instance which ended had kept. When the folder was held,
    // keptChangesWait makes checkLibraryFile try again later.
    const auto restored = libraryFile.restorePending (ScopedFolderLock::startWaitMs);
    keptChangesWait = restored.folderBusy;
    tellRestored (restored);

    // open fills a copy of the list's records; the list takes that copy only when something was
    // read.
    auto records = list.getRecords();
    const auto result = libraryFile.open (records);

    // A problem is told even when part of the file was read; someRead then picks the "damaged"
    // title and mentions the programs that were kept.
    if (result.problem.has_value())
        tellFileNotUsed (*result.problem, result.read);

    if (! result.read)
        return false;

    list.replaceRecords (records, false);
    return true;
}

bool LibClass::saveDefaultLibrary()
{
    return writeDefaultLibrary (true);
}

// Saves the list's records to the default library file. It returns true only when the file was
// written; the outcome decides which notice, if any, is shown.
bool LibClass::writeDefaultLibrary (bool showResult, bool lastChance)
{
    auto records = list.getRecords();
    // An ordinary save waits routineWaitMs for the folder, and the destructor's save waits
    // endWaitMs.
    const auto result = libraryFile.save (records, lastChance ? ScopedFolderLock::endWaitMs
                                                              : ScopedFolderLock::routineWaitMs);

    if (result.outcome == LibraryFile::SaveResult::postponed)
    {
        // Another instance is saving: a later save (the window hiding, the page going) merges
        // with what it stored. The last chance keeps the changes for the next start, and
        // tells the user only when even that cannot be done.
        if (lastChance)
        {
            // keepPending stores the records for a later start instead of the library file.
            const auto kept = libraryFile.keepPending (records);

            if (! kept.kept)
                tellOnce (Notice::notSaved, notSavedTitle,
                          "The library could not be saved: another instance of the plug-in kept its file busy:\n"
                              + libraryFile.getFile().getFullPathName());
            else if (kept.notDurable)
                tellOnce (Notice::notDurable, notDurableTitle,
                          "Another instance of the plug-in kept the library file busy, so the library's changes are kept "
                          "for the next start; the system could not confirm that they reached the disk:\n"
                              + libraryFile.getFile().getFullPathName());
        }

        // This returns false even when the changes were kept, because the library file itself was
        // not written.
        return false;
    }

    if (result.outcome == LibraryFile::SaveResult::notSaved)
    {
        // A file that cannot be read is left alone, as the user was told when it was found.
        // A damaged one that could not be moved aside (made read-only), or whose new file
        // could not be written, is a save that failed.
        if (result.problem.has_value())
            tellFileNotUsed (*result.problem, false);

        // A problem that leaves the file alone was already told by tellFileNotUsed just above.
        // Only a save with no problem, or one whose damaged file was to be moved aside, adds the
        // "not saved" box.
        if (! result.problem.has_value() || LibraryFile::isMovedAside (*result.problem))
            tellOnce (Notice::notSaved, notSavedTitle,
                      "The library file could not be written:\n" + libraryFile.getFile().getFullPathName()
                          + "\n\nThe library stays as it is in this window; SAVE can write it to another file.");

        return false;
    }

    // The save worked, but a damaged file was found on the way; it is told as well.
    if (result.problem.has_value())
        tellFileNotUsed (*result.problem, false);

    if (result.notDurable)
        tellOnce (Notice::notDurable, notDurableTitle,
                  "The library was saved, but the system could not confirm that it reached the disk. "
                  "After a power cut the file may hold what it held before:\n"
                      + libraryFile.getFile().getFullPathName());

    // What another instance stored is now part of this library too.
    if (showResult && ! LibraryFile::sameBytes (records, list.getRecords()))
    {
        // Only with showResult does the list take the merged records, and only when their bytes
        // differ from what it shows.
        list.replaceRecords (records, true);
        updateButtons();
    }

    return true;
}

// Returns true only when a reload changed the list. Nothing is read while the file on disk is
// unchanged.
bool LibClass::checkLibraryFile()
{
    // Taken only when the folder is free at once; what it merges comes in by the reload.
    if (keptChangesWait)
    {
        // retryWaitMs applies here; while the folder stays busy, keptChangesWait stays set and the
        // next check tries again.
        const auto restored = libraryFile.restorePending (ScopedFolderLock::retryWaitMs);
        keptChangesWait = restored.folderBusy;
        tellRestored (restored);
    }

    if (! libraryFile.hasChangedOnDisk())
        return false;

    auto records = list.getRecords();
    const auto result = libraryFile.reload (records);

    if (result.problem.has_value())
        tellFileNotUsed (*result.problem, false);

    if (! result.changed)
        return false;

    list.replaceRecords (records, true);
    updateButtons();
    return true;
}

// The file is checked at once when the page appears, then every fileCheckIntervalMs until
// pageHidden stops the timer.
void LibClass::pageShown()
{
    checkLibraryFile();
    startTimer (fileCheckIntervalMs);
}

void LibClass::pageHidden()
{
    stopTimer();
}

void LibClass::timerCallback()
{
    // A tick only checks the file while the page is actually on screen.
    if (isShowing())
        checkLibraryFile();
}

// someRead is true only for a file that was partly read; it picks both the title and the extra
// sentence.
void LibClass::tellFileNotUsed (LoadProblem problem, bool someRead)
{
    const auto& file = libraryFile.getFile();
    auto text = describeLoadProblem (problem) + ":\n" + file.getFullPathName() + "\n\n";

    // A file that will be moved aside is kept beside the new one. Any other problem means the file
    // is never written over.
    if (LibraryFile::isMovedAside (problem))
    {
        if (someRead)
            text << "The programs that could still be read are in the library. ";

        text << "When the library is saved, this file is kept beside the new one with \".corrupt\" added to its name.";
    }
    else
    {
        text << "The file is left as it is, and the library is not saved into it.";
    }

    // Both titles share Notice::fileNotUsed, so after one such box no other file notice appears,
    // whatever its title.
    tellOnce (Notice::fileNotUsed, someRead ? fileDamagedTitle : fileNotUsedTitle, text);
}

void LibClass::tellRestored (const LibraryFile::RestoreResult& restored)
{
    // For example, 1 gives "1 program" and 3 gives "3 programs".
    const auto programsCount = [] (int count) { return juce::String (count) + (count == 1 ? " program" : " programs"); };
    const auto path = libraryFile.getFile().getFullPathName();
    juce::StringArray paragraphs;

    // Once merged, that they wait is no longer so: its box goes, where it still shows (this
    // page's, or one a page before it opened), before what the merge did is told.
    if (! restored.folderBusy)
        files.getDialogs().closeFailure (keptWaitingTitle);

    // With numAdded 2 and numRemoved 1 this reads "(2 programs added, 1 removed)"; the removed
    // count has no noun.
    if (restored.numAdded + restored.numRemoved > 0)
        paragraphs.add ("The library takes changes that an instance of the plug-in could not save as it ended ("
                        + programsCount (restored.numAdded) + " added, " + juce::String (restored.numRemoved)
                        + " removed):\n" + path);

    if (restored.numNotApplied > 0)
        paragraphs.add ("Another instance of the plug-in changed the library after one that ended kept changes to it. "
                        "The newer library stands, and these kept changes were not applied ("
                        + programsCount (restored.numNotApplied) + "):\n" + path);

    if (restored.keptForLater)
        paragraphs.add ("The library file could not take changes that an instance of the plug-in could not save as it "
                        "ended. They are kept, and a later start merges them:\n" + path);

    if (restored.notDurable)
        paragraphs.add ("The library was saved, but the system could not confirm that it reached the disk. "
                        "After a power cut the file may hold what it held before:\n" + path);

    for (const auto& notice : restored.notices)
        paragraphs.add (describeFileNotice (notice));

    // Every paragraph goes into one box under Notice::restored, so all the restore news of a start
    // shares a single notice.
    if (! paragraphs.isEmpty())
        tellOnce (Notice::restored, restoredTitle, paragraphs.joinIntoString ("\n\n"));

    // The waiting box follows the restore box. The closeFailure above removes it once a later call
    // finds the folder free.
    if (restored.folderBusy)
        tellOnce (Notice::keptWaiting, keptWaitingTitle,
                  "Changes to the library that an instance of the plug-in could not save as it ended still wait: "
                  "another instance of the plug-in holds its folder. They are merged once it lets go, while the "
                  "library is open, or when it next opens:\n" + path);
}

void LibClass::tellOnce (Notice notice, const juce::String& title, const juce::String& text)
{
    // told is searched linearly; it grows by at most one entry per Notice value.
    if (std::find (told.begin(), told.end(), notice) != told.end())
        return;

    told.push_back (notice);
    files.getDialogs().showFailure (title, text);
}

//==============================================================================
LibBut* LibClass::getButton (int id) const noexcept
{
    // Returns null when no page button has the id; resized then skips that place.
    for (auto* button : buttons)
        if (button->getId() == id)
            return button;

    return nullptr;
}

bool LibClass::hasSelectedRecord() const noexcept
{
    // Both checks must pass, so RENAME, DELETE and applying a program all need a selected row that
    // is a real record.
    return list.getRowCount() >= 1 && list.isRecordIndex (list.getSelectedRecord());
}

void LibClass::updateButtons()
{
    const bool hasRows = list.getRowCount() >= 1;
    const bool hasSelection = hasSelectedRecord();

    for (auto* button : buttons)
    {
        // LOAD, ADD CURRENT and DONE always show.
        bool show = true;

        switch (button->getId())
        {
            case saveId:
            case clearAllId:    show = hasRows; break;
            case renameId:
            case deleteId:      show = hasSelection; break;
            default:            break;
        }

        // setVisible is called only on a change, since updateButtons runs after almost every
        // action.
        if (button->isVisible() != show)
            button->setVisible (show);
    }
}

void LibClass::applySelectedProgram()
{
    if (! hasSelectedRecord())
        return;

    juce::MemoryBlock preset;
    // The preset state is SinglePresetState's header followed by the record's bytes, which is the
    // form loadPresetState takes.
    preset.append (SinglePresetState::header, (size_t) SinglePresetState::headerSize);
    const auto record = list.getRecord (list.getSelectedRecord());
    preset.append (record.getData(), record.getSize());

    presets.loadPresetState (preset);
    updateButtons();
}

std::array<juce::uint8, ProgramImage::size> LibClass::editBufferImage() const
{
    // This returns a copy of the synth's current edit buffer, ProgramImage::size bytes long.
    return programs.getEditBuffer();
}

//==============================================================================
void LibClass::paint (juce::Graphics& g)
{
    g.fillAll (Palette::libraryBackground);
    g.setColour (Palette::libraryTitleBar);
    // This draws a 2-pixel bar across the full width, at y = 4.
    g.fillRect (0, 4, getWidth(), 2);
}

void LibClass::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // This leaves a 20-pixel margin right of the 100-pixel buttons: a width of 500 gives x = 380.
    const int x = w - 120;

    list.setListWidth (302);
    list.setBounds (20, 10, 334, listRows * buttonHeight);

    // LOAD, SAVE and CLEAR ALL sit from the top, the others from the bottom. With h = 600, ADD
    // CURRENT sits at y = 390, DELETE at 430, RENAME at 470 and DONE at 560.
    const std::pair<int, int> places[] = {
        { loadId, 10 },           { saveId, 50 },           { clearAllId, 90 },
        { addCurrentId, h - 210 }, { deleteId, h - 170 },   { renameId, h - 130 },
        { doneId, h - 40 },
    };

    for (const auto& [id, y] : places)
        if (auto* button = getButton (id))
            button->setBounds (x, y, buttonWidth, buttonHeight);

    // The status line sits 30 pixels above the bottom edge, right of the list.
    statusLabel.setBounds (400, h - 30, 400, 24);

    // The overlay covers whatever size the page has now.
    if (isDialogShown())
        dialog->setBounds (getLocalBounds());

    updateButtons();
}

void LibClass::mouseDown (const juce::MouseEvent&)
{
    // A click on the page's background filters the list to its current category again, even when
    // every program was shown.
    categorySelected (list.getFilterCategory());
}

//==============================================================================
void LibClass::buttonEnter (LibBut* button, int)
{
    // The status line shows a button's help while the pointer is over it; DONE has an empty help
    // text.
    if (button != nullptr)
        statusLabel.setText (button->helpText, juce::dontSendNotification);
}

void LibClass::buttonExit (LibBut*, int)
{
    statusLabel.setText ({}, juce::dontSendNotification);
}

void LibClass::buttonClicked (LibBut* button, int id)
{
    // The overlay's own buttons share ids with the page's: only the page's count here.
    if (button == nullptr || ! buttons.contains (button))
        return;

    switch (id)
    {
        case saveId:
            // The callback may come after the page is gone, so it works only through the
            // SafePointer.
            saveLibraryAs ([safe = juce::Component::SafePointer<LibClass> (this)] (bool)
                           {
                               if (safe != nullptr)
                                   safe->updateButtons();
                           });
            updateButtons();
            break;

        case clearAllId:
            // YES saves first and then clears (firstAnswer), NO clears without saving
            // (middleAnswer), and CANCEL closes the overlay. Nothing is asked for an empty
            // library.
            if (list.getNumRecords() >= 1)
                showMessage ("Save Current Library?", "CANCEL", "YES", "NO", Question::saveBeforeClearing);

            updateButtons();
            break;

        case renameId:
            if (hasSelectedRecord())
            {
                const auto record = list.getSelectedRecord();
                const auto image = list.getRecord (record);

                // The field holds the name as stored, so that an unchanged answer keeps it.
                const auto storedName = ProgramImage::readName (static_cast<const juce::uint8*> (image.getData()),
                                                                image.getSize()).trim();

                // The category goes into the overlay with the name, so an answer can change both.
                showTextEntry ("Rename " + list.getRecordDisplayName (record).trimEnd() + ":", storedName,
                               list.getRecordCategory (record), "CANCEL", "OK", Question::renameProgram);
            }
            break;

        case deleteId:
            // OK is the first answer, which deletes the selected row; there is no middle button.
            if (hasSelectedRecord())
                showMessage ("Delete " + list.getRecordDisplayName (list.getSelectedRecord()).trimEnd() + " ?",
                             "CANCEL", "OK", "", Question::deleteProgram);

            updateButtons();
            break;

        case addCurrentId:
            askAddCurrent();
            break;

        case loadId:
            showLoadMenu();
            break;

        default:
            break;      // DONE: the library window acts on it
    }
}

//==============================================================================
void LibClass::askAddCurrent()
{
    // The category that the entry dialog offers comes from the edit buffer's own category byte.
    const auto image = editBufferImage();
    const auto name = programs.getEditBufferName().trimEnd();
    const int category = image[ProgramImage::categoryIndex];

    // An identical image already in the list is only reported; the lone OK is the middle answer,
    // and it does nothing for programExists.
    if (list.findRecord (image.data(), image.size()) >= 0)
        showMessage (name + " Program already exists in the library.", "", "", "OK", Question::programExists);
    else
        showTextEntry ("Program name:", name, category, "CANCEL", "OK", Question::addProgram);
}

void LibClass::addCurrentProgram()
{
    // The answer is read before hideDialog, which only hides the overlay.
    const auto text = dialog->textEditor.getText();
    auto image = editBufferImage();

    // The overlay's category replaces the image's only when it fits in a byte. The -1 that
    // showMessage passes leaves the edit buffer's category as it was.
    if (juce::isPositiveAndBelow (dialog->category, 256))
        image[ProgramImage::categoryIndex] = (juce::uint8) dialog->category;

    // The overlay is gone before addProgram, whose selection applies the program and can open
    // other windows.
    hideDialog();

    // Selecting the added row (or the identical one) applies it as the current program.
    const juce::Component::SafePointer<LibClass> safe (this);
    list.addProgram (text.isEmpty() ? juce::String ("Untitled") : text, image.data(), image.size());

    // updateButtons runs only if the page still exists after addProgram's callbacks.
    if (safe != nullptr)
        updateButtons();
}

void LibClass::renameSelected()
{
    // Text and category are taken before the overlay hides.
    const auto text = dialog->textEditor.getText();
    const int category = dialog->category;
    hideDialog();

    // An empty name cancels the rename.
    if (text.isEmpty())
    {
        updateButtons();
        return;
    }

    if (hasSelectedRecord())
    {
        const auto record = list.getSelectedRecord();
        // The old bytes are copied before renameRecord, so noteRename gets both the old and the
        // new image.
        const auto oldImage = list.getRecord (record);
        list.renameRecord (record, text, category);
        libraryFile.noteRename (oldImage.getData(), list.getRecord (record).getData());
    }

    // The current category filter is applied again, so a row whose category changed leaves or
    // joins the shown list.
    categorySelected (list.getFilterCategory());
    list.repaint();
    updateButtons();
}

//==============================================================================
juce::PopupMenu LibClass::buildLoadMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (libraryFileItem, "From Library File");
    menu.addItem (bankFileItem, "From Program Bank File");
    menu.addSeparator();

    // Only existing synth banks get an item, with id synthBankItem plus the bank index.
    for (int b = 0; b < ProgramLocation::numSynthBanks; ++b)
        if (programs.isSynthBank (b))
            menu.addItem (synthBankItem + b, programs.getSynthBank (b).getName());

    menu.addSeparator();
    menu.addItem (presetBankItem, "Import from FX Preset Bank");
    return menu;
}

void LibClass::showLoadMenu()
{
    // The menu answers later; a dismissed menu gives 0, which applyLoadMenuResult ignores.
    PopupHelpers::showMenuBelow (buildLoadMenu(), getButton (loadId),
                                 [safe = juce::Component::SafePointer<LibClass> (this)] (int result)
                                 {
                                     if (safe != nullptr)
                                         safe->applyLoadMenuResult (result);
                                 });
}

void LibClass::applyLoadMenuResult (int result)
{
    const juce::Component::SafePointer<LibClass> safe (this);

    switch (result)
    {
        case libraryFileItem:
            // A cancelled dialog still clears the pending records but imports nothing.
            files.browse (FileDialogMode::open, FileKind::library, {}, [safe] (bool confirmed)
            {
                if (safe == nullptr)
                    return;

                // Records of an earlier import never stay pending, whatever the chosen file holds.
                safe->list.clearPending();

                if (confirmed)
                    safe->loadLibraryFile (juce::File (safe->files.chosenPath));

                safe->updateButtons();
            });
            break;

        case bankFileItem:
            // Pending records are cleared before the dialog opens, so a cancelled or failed bank
            // load leaves none behind.
            list.clearPending();

            files.loadProgramBank ([safe] (bool loaded)
            {
                if (safe == nullptr)
                    return;

                const auto* program = safe->files.program.get();

                // Only a read that found at least one dump imports anything. A failed read was
                // already reported by FileMan.
                if (loaded && program != nullptr && program->dumpCount >= 1)
                {
                    // The dumps are loaded into an unnamed Bank_Program, and importBank takes only
                    // the first dumpCount of them.
                    Bank_Program dumps { juce::String() };
                    dumps.loadSysexBank (program->data);
                    safe->list.importBank (dumps, program->dumpCount);
                    safe->askMergeDecision();
                }

                safe->updateButtons();
            });
            break;

        case synthBankItem:
        case synthBankItem + 1:
        case synthBankItem + 2:
            // result - synthBankItem is the bank index 0, 1 or 2; a bank that no longer exists is
            // skipped.
            if (programs.isSynthBank (result - synthBankItem))
            {
                list.importBank (programs.getSynthBank (result - synthBankItem), Bank_Program::numSlots);
                askMergeDecision();
            }
            break;

        case presetBankItem:
            // All numSlots presets of the FX preset bank are imported.
            list.importBank (presets.getPresets(), Bank_Program::numSlots);
            askMergeDecision();
            break;

        default:
            break;
    }

    if (safe != nullptr)
        updateButtons();
}

void LibClass::loadLibraryFile (const juce::File& file)
{
    // An unreadable or wrong file is reported by FileMan's "File Not Loaded" box, and the list
    // stays untouched.
    const auto contents = LibraryFile::readForImport (file);

    if (contents.problem.has_value())
    {
        files.reportLoadFailure (file, *contents.problem);
        return;
    }

    list.importRecords (contents.records, 0);
    askMergeDecision();
}

void LibClass::askMergeDecision()
{
    // An import that found nothing has nothing to ask about.
    if (list.getNumPendingRecords() < 1)
        return;

    // With a library already present, YES appends (mergePending(true)), NO asks whether to save
    // before replacing, and CANCEL leaves the records pending.
    if (list.getNumRecords() >= 1)
    {
        showMessage ("Append Programs?", "CANCEL", "YES", "NO", Question::appendPrograms);
        return;
    }

    // An empty library takes the import directly, with nothing to ask.
    list.mergePending (false);
    updateButtons();
}

//==============================================================================
void LibClass::saveLibraryAs (std::function<void (bool)> onDone)
{
    // An empty library is never saved: onDone receives false without a dialog.
    if (list.getNumRecords() < 1)
    {
        if (onDone != nullptr)
            onDone (false);

        return;
    }

    // The bytes are made now, so changes to the list while the dialog is open are not written.
    files.saveToFile (FileKind::library, "Untitled", LibraryFile::makeFileBytes (list.getRecords()),
                      std::move (onDone));
}

// clearOnly true empties the library after the save; false replaces it with the pending records.
void LibClass::replaceLibraryAfterSave (bool clearOnly)
{
    // Only a library that reached its file is replaced or emptied: a cancelled or failed
    // save leaves both the library and the pending records as they are.
    saveLibraryAs ([safe = juce::Component::SafePointer<LibClass> (this), clearOnly] (bool saved)
    {
        if (safe == nullptr)
            return;

        safe->updateButtons();

        if (! saved)
            return;

        if (clearOnly)
            safe->list.clearLibrary();
        else
            safe->list.mergePending (false);

        safe->updateButtons();
    });
}

//==============================================================================
TextInputCont& LibClass::openDialog()
{
    // The overlay is made once, on first use, and reused for every later question.
    if (dialog == nullptr)
    {
        dialog = std::make_unique<TextInputCont>();
        addChildComponent (*dialog);
        dialog->addListener (this);
    }

    // Keys typed after the answer go where they went before the question.
    if (! dialog->isVisible())
        focusBeforeDialog = FocusReturn();

    // It covers the whole page, so the page's own buttons cannot be pressed while a question
    // waits.
    dialog->setBounds (getLocalBounds());
    dialog->setVisible (true);
    dialog->toFront (false);
    return *dialog;
}

void LibClass::showTextEntry (const juce::String& title, const juce::String& text, int category,
                              const juce::String& captionLast, const juce::String& captionFirst, Question toAsk)
{
    auto& d = openDialog();
    question = toAsk;
    d.textEditor.setVisible (true);
    d.showDialog (title.trimEnd(), text, captionLast, captionFirst, {}, category);
    // The whole text is selected, so typing replaces the offered name.
    d.textEditor.selectAll();
    FocusReturn::giveTo (d.textEditor);
}

void LibClass::showMessage (const juce::String& title, const juce::String& captionLast, const juce::String& captionFirst,
                            const juce::String& captionMiddle, Question toAsk)
{
    auto& d = openDialog();
    question = toAsk;
    d.textEditor.setVisible (false);
    // Category -1 marks a message without a category; addCurrentProgram's range check ignores it.
    d.showDialog (title.trimEnd(), {}, captionLast, captionFirst, captionMiddle, -1);
}

void LibClass::hideDialog()
{
    // The question is reset even when no overlay was ever made.
    question = Question::none;

    if (dialog == nullptr)
        return;

    dialog->setVisible (false);
    // The overlay is also moved off the page while hidden.
    dialog->setBounds (-100, -100, 50, 50);
    focusBeforeDialog.restore();
}

void LibClass::firstAnswer()
{
    // The question is copied first, because hideDialog resets it to none.
    const auto answered = question;
    hideDialog();

    switch (answered)
    {
        case Question::appendPrograms:
            list.mergePending (true);
            updateButtons();
            break;

        case Question::saveBeforeReplacing:     replaceLibraryAfterSave (false); break;
        case Question::saveBeforeClearing:      replaceLibraryAfterSave (true); break;

        case Question::deleteProgram:
            if (hasSelectedRecord())
            {
                list.removeRecord (list.getSelectedRecord());
                updateButtons();
            }
            break;

        case Question::renameProgram:           renameSelected(); break;
        case Question::addProgram:              addCurrentProgram(); break;
        case Question::programExists:
        case Question::none:                    break;
    }
}

void LibClass::middleAnswer()
{
    const auto answered = question;
    hideDialog();

    switch (answered)
    {
        case Question::appendPrograms:
            // YES to this saves and then replaces; NO replaces without saving; CANCEL keeps the
            // records pending.
            showMessage ("Save the Current Library?", "CANCEL", "YES", "NO", Question::saveBeforeReplacing);
            break;

        case Question::saveBeforeReplacing:
            list.mergePending (false);
            updateButtons();
            break;

        case Question::saveBeforeClearing:
            list.clearLibrary();
            updateButtons();
            break;

        case Question::none:
        case Question::programExists:
        case Question::deleteProgram:
        case Question::renameProgram:
        case Question::addProgram:
            break;
    }
}

void LibClass::lastAnswer()
{
    // CANCEL, or a lone OK, only closes the overlay and leaves any pending records as they are.
    hideDialog();
}

//==============================================================================
void LibClass::rowSelected (int)
{
    updateButtons();
    // Selecting a row applies its program as the current preset.
    applySelectedProgram();
}

void LibClass::listRebuilt()
{
    // Every sound category's count is shown again after each rebuild.
    for (int c = 0; c < ProgramImage::numSoundCategories; ++c)
        categories.showCategoryCount (c, list.getCategoryCount (c));

    categories.showLibrarySize (list.getNumRecords());
    showFilterHeading();

    updateButtons();
    // After a rebuild, the selected record, if any, is applied again.
    applySelectedProgram();
}

void LibClass::listDoubleClicked()
{
    // A double-click acts as DONE, through its listeners.
    pressDone();
}

void LibClass::pressDone()
{
    // The same as a press on DONE: every listener of the button hears it.
    if (auto* done = getDoneButton())
        done->click();
}

// The list's rebuild brings the heading along (showFilterHeading).
void LibClass::categorySelected (int category)
{
    // A category out of range leaves the filter as it was.
    if (juce::isPositiveAndBelow (category, ProgramImage::numSoundCategories))
    {
        list.setFilterCategory (category);
        list.setFilter (QevFile::FilterMode::oneCategory);
    }
}

void LibClass::listAllSelected()
{
    list.setFilter (QevFile::FilterMode::all);
}

void LibClass::showFilterHeading()
{
    // What the list shows: the category it is filtered to, or nothing above every program
    // (as LIST ALL shows it), also after a merge or a CLEAR ALL that showed everything.
    const auto heading = list.getFilterMode() == QevFile::FilterMode::oneCategory
                             ? ProgramImage::getCategoryName (list.getFilterCategory())
                             : juce::String();

    // The heading repaints only when its text changes.
    if (categoryTitle.text != heading)
    {
        categoryTitle.text = heading;
        categoryTitle.repaint();
    }
}
