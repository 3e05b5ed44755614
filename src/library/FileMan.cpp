// FileMan: the editor's file dialogs and the readers of single-program and bank SysEx files.
#include "library/FileMan.h"

#include "core/engine/FileReading.h"
#include "core/engine/writeBlockToFile.h"
#include "model/DsiPacking.h"
#include "widgets/ModalClosing.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>

namespace
{
    // Each kind's dialogs: the title to open it, the title to save it (none: it is never
    // saved as such) and its file patterns, the same for both.
    struct DialogSpec
    {
        FileKind kind;
        const char* openTitle;
        const char* saveTitle;
        const char* patterns[2];
    };

    const DialogSpec dialogSpecs[] =
    {
        { FileKind::program,           "Load Single Mopho Program", "Save Mopho Program",         { "*.m_p", "*.syx" } },
        { FileKind::mainSettings,      "Load Mopho Main Settings",  "Save Mopho Main Settings",   { "*.m_m", "*.syx" } },
        { FileKind::programBank,       "Load Mopho Program Bank",   "Save Mopho Program Bank",    { "*.m_b", "*.syx" } },
        { FileKind::library,           "Load Program Library",      "Save Mopho Program Library", { "*.m_l", nullptr } },
        { FileKind::sequenceTemplates, "Load Sequence Templates",   "Save Sequence Templates",    { "*.m_s", nullptr } },
        { FileKind::data,              "Load Mopho Data",           "Save Mopho Data",            { "*.mph", nullptr } },
        { FileKind::sysex,             "Load Sysex File",           nullptr,                      { "*.syx", nullptr } },
        { FileKind::presetBank,        "Load FX Preset Bank",       "Save FX Preset Bank",        { "*.fxb", nullptr } },
        { FileKind::preset,            "Load FX Preset",            "Save FX Preset",             { "*.fxp", nullptr } },
    };

    //==============================================================================
    /** The platform's file dialogs and message boxes, all asynchronous. */
    class PlatformFileDialogs : public FileDialogs
    {
    public:
        void chooseFile (const Request& request, FileCallback onChosen) override
        {
            // The chooser must outlive its dialog; a new one (never while the FileMan waits
            // for the last) or the end of this object closes the old one.
            chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.filter,
                                                           true, false, nullptr);

            const bool save = request.mode == FileDialogMode::save;
            const int flags = save ? juce::FileBrowserComponent::saveMode
                                         | juce::FileBrowserComponent::canSelectFiles
                                         | juce::FileBrowserComponent::warnAboutOverwriting
                                   : juce::FileBrowserComponent::openMode
                                         | juce::FileBrowserComponent::canSelectFiles;

            // What lay under the dialog is repainted and the keys go back where they went
            // before it, before the answer is acted on.
            auto closing = std::make_shared<ModalClosing>();

            chooser->launchAsync (flags, [onChosen = std::move (onChosen), closing] (const juce::FileChooser& fc)
                                         {
                                             closing->closed();

                                             if (onChosen != nullptr)
                                                 onChosen (fc.getResult());
                                         });
            closing->opened();
        }

        void confirmReplace (const juce::File& file, AnswerCallback onAnswer) override
        {
            auto closing = std::make_shared<ModalClosing>();

            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, "Replace File",
                                                "\"" + file.getFileName() + "\" already exists in \""
                                                    + file.getParentDirectory().getFullPathName()
                                                    + "\".\nDo you want to replace it?",
                                                "Replace", "Cancel", nullptr,
                                                juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer), closing] (int result)
                                                {
                                                    closing->closed();

                                                    if (onAnswer != nullptr)
                                                        onAnswer (result != 0);
                                                }));
            closing->opened();
        }

        void showFailure (const juce::String& boxTitle, const juce::String& boxMessage) override
        {
            auto closing = std::make_shared<ModalClosing>();

            // The box JUCE's asynchronous message box makes, kept by title so that it can be
            // closed again, by these dialogs or those of a window opened since; it deletes
            // itself once dismissed, however that comes.
            std::unique_ptr<juce::AlertWindow> box (juce::LookAndFeel::getDefaultLookAndFeel()
                                                        .createAlertWindow (boxTitle, boxMessage, TRANS ("OK"), {}, {},
                                                                            juce::MessageBoxIconType::WarningIcon, 1, nullptr));
            box->enterModalState (true, juce::ModalCallbackFunction::create ([closing] (int) { closing->closed(); }), true);

            auto& boxes = openBoxes();

            for (auto it = boxes.begin(); it != boxes.end();)
                it = it->second == nullptr ? boxes.erase (it) : std::next (it);

            boxes[boxTitle] = box.release();
            closing->opened();
        }

        void closeFailure (const juce::String& boxTitle) override
        {
            auto& boxes = openBoxes();
            const auto found = boxes.find (boxTitle);

            if (found == boxes.end())
                return;

            // Dismissed as its OK button would: the modal manager deletes it afterwards.
            if (auto* box = found->second.getComponent(); box != nullptr && box->isCurrentlyModal (false))
                box->exitModalState (0);

            boxes.erase (found);
        }

    private:
        // The message boxes on screen, by title: they outlive the window that opened them.
        // Message thread.
        static std::map<juce::String, juce::Component::SafePointer<juce::AlertWindow>>& openBoxes()
        {
            static std::map<juce::String, juce::Component::SafePointer<juce::AlertWindow>> boxes;
            return boxes;
        }

        std::unique_ptr<juce::FileChooser> chooser;
    };

    std::shared_ptr<FileDialogs>& overrideDialogs()
    {
        static std::shared_ptr<FileDialogs> dialogs;
        return dialogs;
    }

    /** The kinds of the synth's messages that a file holds programs in. */
    using MessageKinds = std::initializer_list<juce::uint8>;
    constexpr MessageKinds singleProgramKinds { DsiPacking::programDataMessage, DsiPacking::editBufferDataMessage };
    constexpr MessageKinds bankKinds { DsiPacking::programDataMessage };

    /** Whether a message of the synth of one of these kinds (program dump, edit buffer
        dump) begins at the bytes: F0, the maker's and the synth's ids, the kind. With
        mayBeCut, bytes that end before the kind count when they begin that way.
    */
    bool beginsSynthMessage (const juce::uint8* at, const juce::uint8* end, MessageKinds kinds, bool mayBeCut = false)
    {
        const juce::uint8 start[] = { DsiPacking::sysexStart, DsiPacking::dsiManufacturerId, DsiPacking::mophoKeyboardDeviceId };
        constexpr auto kindAt = (std::ptrdiff_t) std::size (start);
        const auto available = end - at;

        if (available <= kindAt)
            return mayBeCut && std::equal (at, end, start);

        return std::equal (start, start + kindAt, at) && std::find (kinds.begin(), kinds.end(), at[kindAt]) != kinds.end();
    }

    /** Why a file too short to hold any program gives none: too short when it is empty,
        when it begins as a message of one of these kinds as far as it goes, or when text
        before its first message is followed by the whole start of one (F0, the ids and the
        kind); of another kind otherwise: a text that merely ends in F0 begins no program dump.
    */
    LoadProblem problemOfShortSysexFile (const juce::uint8* bytes, size_t size, MessageKinds kinds)
    {
        const auto* end = bytes + size;
        const auto* start = std::find (bytes, end, DsiPacking::sysexStart);

        return size == 0 || (start != end && beginsSynthMessage (start, end, kinds, start == bytes))
                   ? LoadProblem::tooShort : LoadProblem::wrongHeader;
    }

    /** Why a file whose first message is not one that a single-program file holds gives no
        program: damaged when that message begins as a program or edit buffer dump (its
        length or its end is wrong), of another kind otherwise.
    */
    LoadProblem problemOfFirstMessage (const juce::uint8* bytes, size_t size)
    {
        const auto* end = bytes + size;
        const auto* start = std::find (bytes, end, DsiPacking::sysexStart);

        return beginsSynthMessage (start, end, singleProgramKinds)
                   ? LoadProblem::damaged : LoadProblem::wrongHeader;
    }

    /** Why a file without one whole program dump gives no bank: damaged when a program dump
        begins in it (cut short, or with its end in the wrong place), of another kind
        otherwise.
    */
    LoadProblem problemOfBankFile (const juce::uint8* bytes, size_t size)
    {
        const auto* end = bytes + size;

        for (const auto* at = std::find (bytes, end, DsiPacking::sysexStart); at != end;
             at = std::find (at + 1, end, DsiPacking::sysexStart))
            if (beginsSynthMessage (at, end, bankKinds))
                return LoadProblem::damaged;

        return LoadProblem::wrongHeader;
    }

    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        return c < 32 || (c >= 127 && c < 160);
    }
}

//==============================================================================
std::shared_ptr<FileDialogs> FileDialogs::makeDefault()
{
    if (auto dialogs = overrideDialogs())
        return dialogs;

    return std::make_shared<PlatformFileDialogs>();
}

FileDialogs::ScopedOverride::ScopedOverride (std::shared_ptr<FileDialogs> dialogs)
    : previous (std::exchange (overrideDialogs(), std::move (dialogs)))
{
}

FileDialogs::ScopedOverride::~ScopedOverride()
{
    overrideDialogs() = std::move (previous);
}

//==============================================================================
FileMan::FileMan (juce::File folder, std::shared_ptr<FileDialogs> dialogsToUse)
    : startFolder (std::move (folder)),
      dialogs (dialogsToUse != nullptr ? std::move (dialogsToUse) : FileDialogs::makeDefault())
{
}

FileMan::~FileMan() = default;

bool FileMan::getDialogSpec (FileDialogMode mode, FileKind kind, juce::String& titleOut, juce::StringArray& patternsOut)
{
    for (const auto& spec : dialogSpecs)
    {
        const auto* title = mode == FileDialogMode::open ? spec.openTitle : spec.saveTitle;

        if (spec.kind != kind || title == nullptr)
            continue;

        titleOut = title;
        patternsOut.clear();

        for (const auto* pattern : spec.patterns)
            if (pattern != nullptr)
                patternsOut.add (pattern);

        return true;
    }

    return false;
}

juce::File FileMan::completeExtension (const juce::File& file, const juce::StringArray& patternList)
{
    const auto extension = patternList[0].fromFirstOccurrenceOf ("*", false, false);

    if (! extension.startsWithChar ('.') || extension.length() < 2)
        return file;

    auto name = file.getFileName();

    if (name.length() > 1 && name.endsWithChar ('.'))
        name = name.dropLastCharacters (1);

    if (file.getSiblingFile (name).getFileExtension().length() >= 3)
        return file;

    return file.getSiblingFile (name + extension);
}

juce::String FileMan::legalFileName (const juce::String& name)
{
    juce::String printable;

    for (auto c : name)
        if (! isControlCharacter (c))
            printable << juce::String::charToString (c);

    const auto legal = juce::File::createLegalFileName (printable.trim()).trim();

    // Nothing left, or only dots, which would name the folder itself or its parent.
    return legal.containsOnly (".") ? juce::String ("Untitled") : legal;
}

//==============================================================================
void FileMan::browse (FileDialogMode mode, FileKind kind, const juce::String& defaultName, std::function<void (bool)> onDone)
{
    if (busy)
    {
        if (onDone != nullptr)
            onDone (false);

        return;
    }

    patterns.clear();
    juce::String newTitle;
    juce::StringArray newPatterns;

    if (getDialogSpec (mode, kind, newTitle, newPatterns))
    {
        title = newTitle;
        patterns = newPatterns;
    }

    const bool save = (mode == FileDialogMode::save);

    FileDialogs::Request request;
    request.mode = mode;
    request.kind = kind;
    request.title = title;
    request.filter = patterns.joinIntoString (";");
    request.initialFile = save ? startFolder.getChildFile (legalFileName (defaultName)) : startFolder;

    busy = true;
    juce::Component::SafePointer<FileMan> self (this);

    dialogs->chooseFile (request, [self, save, onDone = std::move (onDone)] (const juce::File& chosen) mutable
    {
        if (self == nullptr)
            return;

        if (chosen.getFullPathName().isEmpty())
            self->finish (onDone, false);
        else if (save)
            self->finishSave (chosen, std::move (onDone));
        else
        {
            self->chosenPath = chosen.getFullPathName();
            self->finish (onDone, true);
        }
    });
}

void FileMan::finishSave (const juce::File& confirmed, std::function<void (bool)> onDone)
{
    const auto completed = completeExtension (confirmed, patterns);

    // The user confirmed another name (and may have agreed to replace that file): ask
    // again before a different file is replaced.
    if (completed != confirmed && completed.exists())
    {
        juce::Component::SafePointer<FileMan> self (this);

        dialogs->confirmReplace (completed, [self, completed, onDone = std::move (onDone)] (bool replace) mutable
        {
            if (self == nullptr)
                return;

            if (replace)
                self->chosenPath = completed.getFullPathName();

            self->finish (onDone, replace);
        });

        return;
    }

    chosenPath = completed.getFullPathName();
    finish (onDone, true);
}

void FileMan::finish (std::function<void (bool)>& onDone, bool confirmed)
{
    busy = false;

    // The callback may delete this FileMan: nothing of it is touched afterwards.
    if (auto callback = std::move (onDone))
        callback (confirmed);
}

void FileMan::saveToFile (FileKind kind, const juce::String& defaultName, juce::MemoryBlock content,
                          std::function<void (bool)> onDone)
{
    browse (FileDialogMode::save, kind, defaultName, [this, content = std::move (content), onDone = std::move (onDone)] (bool confirmed)
    {
        bool saved = false;

        if (confirmed)
        {
            const juce::File file (chosenPath);
            saved = writeBlockToFile (content, file);

            if (! saved)
                dialogs->showFailure ("File Not Saved", "The file could not be written:\n" + file.getFullPathName());
        }

        if (onDone != nullptr)
            onDone (saved);
    });
}

//==============================================================================
bool FileMan::readFile (const juce::String& path, juce::int64 maxSize)
{
    fileData.reset();
    loadProblem.reset();

    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
    {
        loadProblem = LoadProblem::missing;
        return false;
    }

    const auto result = readWholeFile (juce::File (path), maxSize, fileData);

    if (result != FileReadResult::read)
    {
        loadProblem = loadProblemOf (result);
        return false;
    }

    return true;
}

void FileMan::reportLoadFailure (const juce::File& file, LoadProblem problem)
{
    dialogs->showFailure (LoadFailureMessage::title, LoadFailureMessage::text (file, problem));
}

juce::MemoryBlock FileMan::findFirstSysexMessage (const juce::uint8* bytes, size_t size)
{
    if (bytes == nullptr)
        return {};

    const auto* end = bytes + size;
    const auto* start = std::find (bytes, end, DsiPacking::sysexStart);

    if (start == end)
        return {};

    const auto* last = std::find (start, end, DsiPacking::sysexEnd);

    if (last == end)
        return {};

    return juce::MemoryBlock (start, (size_t) (last - start) + 1);
}

void FileMan::loadSingleProgram (std::function<void (bool)> onDone)
{
    message.reset();

    // browse() calls back only while this FileMan exists.
    browse (FileDialogMode::open, FileKind::program, {}, [this, onDone = std::move (onDone)] (bool confirmed)
    {
        const bool loaded = confirmed && readSingleProgram (juce::File (chosenPath));

        if (confirmed && ! loaded)
            reportLoadFailure (juce::File (chosenPath), loadProblem.value_or (LoadProblem::unreadable));

        if (onDone != nullptr)
            onDone (loaded);
    });
}

bool FileMan::readSingleProgram (const juce::File& file)
{
    message.reset();

    if (! readFile (file.getFullPathName(), maxProgramFileSize))
        return false;

    if (fileData.getSize() < (size_t) minSysexFileSize)
    {
        loadProblem = problemOfShortSysexFile (static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize(),
                                               singleProgramKinds);
        return false;
    }

    message = findFirstSysexMessage (static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize());
    auto loaded = std::make_unique<DSI_Program>();

    // Without a whole message, or with one that is not a program, it is no program file.
    if (message.isEmpty() || ! loaded->loadFromSysex (message.getData(), (int) message.getSize()))
    {
        loadProblem = problemOfFirstMessage (static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize());
        return false;
    }

    program = std::move (loaded);
    return true;
}

void FileMan::loadProgramBank (std::function<void (bool)> onDone)
{
    browse (FileDialogMode::open, FileKind::programBank, {}, [this, onDone = std::move (onDone)] (bool confirmed)
    {
        const bool loaded = confirmed && readProgramBank (juce::File (chosenPath));

        if (confirmed && ! loaded)
            reportLoadFailure (juce::File (chosenPath), loadProblem.value_or (LoadProblem::unreadable));

        if (onDone != nullptr)
            onDone (loaded);
    });
}

bool FileMan::readProgramBank (const juce::File& file)
{
    program = std::make_unique<DSI_Program>();
    program->data.clearQuick();
    program->dumpCount = 0;

    if (! readFile (file.getFullPathName(), maxBankFileSize))
        return false;

    if (fileData.getSize() < (size_t) minSysexFileSize)
    {
        loadProblem = problemOfShortSysexFile (static_cast<const juce::uint8*> (fileData.getData()), fileData.getSize(),
                                               bankKinds);
        return false;
    }

    constexpr size_t dumpSize = DsiPacking::programDumpSize;
    const auto* bytes = static_cast<const juce::uint8*> (fileData.getData());
    const size_t size = fileData.getSize();

    for (size_t i = 0; i + dumpSize <= size && program->dumpCount < maxBankDumps;)
    {
        if (bytes[i] == DsiPacking::sysexStart && bytes[i + dumpSize - 1] == DsiPacking::sysexEnd)
        {
            program->data.addArray (bytes + i, (int) dumpSize);
            ++program->dumpCount;
            i += dumpSize;
        }
        else
        {
            ++i;
        }
    }

    if (program->dumpCount == 0)
    {
        loadProblem = problemOfBankFile (bytes, size);
        return false;
    }

    fileData.replaceAll (program->data.begin(), (size_t) program->data.size());
    return true;
}
