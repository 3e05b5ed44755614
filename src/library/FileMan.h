// FileMan: the editor's file dialogs and the readers of single-program and bank SysEx files.
#pragma once

#include "library/LoadProblem.h"
#include "model/Bank_Program.h"
#include "model/DSI_Program.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Whether a file dialog opens a file or saves one. */
enum class FileDialogMode
{
    open,
    save
};

/** The kinds of file the editor's dialogs offer. Each has a title and file patterns to open
    it and, all but a plain SysEx file, to save it (FileMan::getDialogSpec).
*/
enum class FileKind
{
    program,
    mainSettings,
    programBank,
    library,
    sequenceTemplates,
    data,
    sysex,
    presetBank,
    preset
};

/** What a FileMan asks the user: a file to open or to save, whether to replace an existing
    file, and the news that a file could not be written (a message box, which its owner may
    close again once it is no longer true).

    Every question is asynchronous: the answer arrives through the callback, at most once,
    on the message thread (an implementation may also answer before it returns). The
    platform's own dialogs stand behind it in the plug-in; tests install scripted answers.
*/
class FileDialogs
{
public:
    /** One file dialog. */
    struct Request
    {
        FileDialogMode mode = FileDialogMode::open;
        FileKind kind = FileKind::program;
        juce::String title;
        juce::String filter;            // the patterns joined with ";"
        juce::File initialFile;         // the folder to open in; for a save, the default file in it
    };

    /** Receives the chosen file, or juce::File() when the user cancelled. */
    using FileCallback = std::function<void (const juce::File& chosen)>;

    /** Receives true when the user agreed to replace the file. */
    using AnswerCallback = std::function<void (bool replace)>;

    virtual ~FileDialogs() = default;

    virtual void chooseFile (const Request& request, FileCallback onChosen) = 0;
    virtual void confirmReplace (const juce::File& file, AnswerCallback onAnswer) = 0;
    virtual void showFailure (const juce::String& title, const juce::String& message) = 0;

    /** Closes the message box of that title that showFailure put up, while it still shows:
        what it says is no longer so. Nothing when none shows.
    */
    virtual void closeFailure (const juce::String& title) = 0;

    /** The dialogs for a new FileMan: those of the innermost ScopedOverride alive, otherwise
        a fresh set of the platform's dialogs.
    */
    static std::shared_ptr<FileDialogs> makeDefault();

    /** While it lives, every FileMan made without dialogs of its own uses these (so a test
        can script the dialogs of FileMans that are made deep inside the editor). Message
        thread only; overrides nest.
    */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (std::shared_ptr<FileDialogs> dialogs);
        ~ScopedOverride();

    private:
        std::shared_ptr<FileDialogs> previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};

//==============================================================================
/** The editor's file dialogs and its SysEx file readers.

    browse() opens the dialog of one file kind (its title and file patterns)
    in the start folder and keeps the confirmed path in chosenPath. A save completes a name
    without a proper extension with the kind's first extension; when that changes the path
    the user confirmed and the completed file exists, the user is asked before it is
    replaced. saveToFile() adds the atomic write of a whole file to the save dialog.

    The readers take a whole file into memory, refusing files above a size cap, and find
    the first SysEx message of a single-program file or every 300-byte program dump of a
    bank file. The results stay in the members below until the next read; a read that
    fails leaves its reason in loadProblem. A load through a dialog that takes nothing
    from the chosen file says so in a message box ("File Not Loaded": which file and why),
    as a failed save does ("File Not Saved"); a cancelled dialog says nothing.

    Message thread only. Each callback is called once, unless this FileMan is deleted
    first; one dialog is open at a time, and a browse while one is open is refused at once.
*/
class FileMan : public juce::Component
{
public:
    /** The largest single-program or preset file that is read. */
    static constexpr juce::int64 maxProgramFileSize = 1 << 20;

    /** The largest bank or library file that is read. */
    static constexpr juce::int64 maxBankFileSize = 16 << 20;

    /** A bank holds no more programs than this, however many dumps a file has. */
    static constexpr int maxBankDumps = Bank_Program::numSlots;

    /** A file shorter than this holds no program. */
    static constexpr int minSysexFileSize = 10;

    /** Dialogs open in startFolder (the editor's come from the controller state's settings
        folder); with no dialogs given, FileDialogs::makeDefault().
    */
    explicit FileMan (juce::File startFolder, std::shared_ptr<FileDialogs> dialogs = {});
    ~FileMan() override;

    juce::File getStartFolder() const       { return startFolder; }
    FileDialogs& getDialogs() const         { return *dialogs; }

    //==============================================================================
    /** Asks for a file of a kind, to open or to save, with the default file name of a save
        (made legal here). onDone receives true when a file was confirmed; chosenPath then
        holds it. A cancel leaves chosenPath as it was. A browse while a dialog is open gives
        false at once without a dialog.
    */
    void browse (FileDialogMode mode, FileKind kind, const juce::String& defaultName,
                 std::function<void (bool confirmed)> onDone);

    /** Asks for a file in the save dialog of that kind (browse) and writes the content to
        it, replacing an old file only once the new one is complete. A failed write is shown
        to the user and leaves any old file as it was. onDone receives true when the file
        was written.
    */
    void saveToFile (FileKind kind, const juce::String& defaultName, juce::MemoryBlock content,
                     std::function<void (bool saved)> onDone = {});

    /** True while a dialog of this FileMan waits for the user. */
    bool isBusy() const noexcept            { return busy; }

    /** The title and patterns of a dialog; false for one that has none (saving a plain SysEx
        file).
    */
    static bool getDialogSpec (FileDialogMode mode, FileKind kind, juce::String& titleOut, juce::StringArray& patternsOut);

    /** The path with the first pattern's extension ("*.m_b" gives ".m_b") appended when its
        file name has an extension (the dot included) shorter than three characters; a
        trailing dot is dropped first. Otherwise, or without patterns, the path unchanged.
    */
    static juce::File completeExtension (const juce::File& file, const juce::StringArray& patterns);

    /** A file name made from a program name: trimmed, illegal characters removed, and
        "Untitled" when nothing usable is left.
    */
    static juce::String legalFileName (const juce::String& name);

    //==============================================================================
    /** fileData becomes the whole file at the absolute path. Returns false, leaving fileData
        empty, for a missing or unreadable file, a folder, a relative path or a file above
        maxSize bytes.
    */
    bool readFile (const juce::String& path, juce::int64 maxSize = maxBankFileSize);

    /** Opens the single-program dialog and reads the chosen file (readSingleProgram). */
    void loadSingleProgram (std::function<void (bool loaded)> onDone);

    /** Reads a single-program file: the first complete SysEx message (F0 up to the first F7
        after it) goes into message and, when it is a 300-byte program dump, a 298-byte edit
        buffer dump or 256 bytes long, into program. False for files under 10 bytes or above
        maxProgramFileSize, for a file without a complete message and for any other length;
        loadProblem then says why: a first message that begins as a program or edit buffer
        dump but is cut short or of the wrong length is damaged, any other is of the wrong kind.
    */
    bool readSingleProgram (const juce::File& file);

    /** Opens the program-bank dialog and reads the chosen file (readProgramBank). */
    void loadProgramBank (std::function<void (bool loaded)> onDone);

    /** Reads a bank file: every 300-byte stretch from an F0 to an F7 is one program dump,
        collected in program->data (at most 128 of them) and counted in program->dumpCount;
        the scan goes on after each dump and one byte on otherwise. True when at least one
        dump was found; fileData then holds the dumps instead of the whole file. Without one,
        loadProblem is damaged when a program dump begins in the file, wrong header otherwise.
    */
    bool readProgramBank (const juce::File& file);

    /** The first complete SysEx message in the bytes (F0 .. F7), or an empty block. */
    static juce::MemoryBlock findFirstSysexMessage (const juce::uint8* bytes, size_t size);

    /** Tells the user that a load took nothing from the file, and why. Every loader that
        reads a file the user chose calls it when that file is of no use.
    */
    void reportLoadFailure (const juce::File& file, LoadProblem problem);

    //==============================================================================
    juce::String chosenPath;                    // the file of the last confirmed dialog
    juce::String title;                         // the title of the last dialog
    juce::StringArray patterns;                 // the file patterns of the last dialog
    juce::MemoryBlock message;                  // the message readSingleProgram found
    juce::MemoryBlock fileData;                 // the bytes last read, or the dumps found
    std::unique_ptr<DSI_Program> program;       // the result of the last read; null before
    std::optional<LoadProblem> loadProblem;     // why the last read failed; nothing after one that worked

private:
    void finishSave (const juce::File& confirmed, std::function<void (bool)> onDone);
    void finish (std::function<void (bool)>& onDone, bool confirmed);

    const juce::File startFolder;
    const std::shared_ptr<FileDialogs> dialogs;
    bool busy = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FileMan)
};
