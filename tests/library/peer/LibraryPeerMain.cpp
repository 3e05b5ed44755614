// A second plug-in instance in a process of its own, for the tests of two processes sharing one
// library file: it opens a LIBRARY page on a settings folder and works it as told on stdin.
//
//   open FOLDER            a processor on that settings folder and its library page, which
//                          reads the default library file
//   add NAME CAT SEED      ADD CURRENT of LibraryTest::makeRecord (NAME, CAT, SEED)
//   delete NAME            DELETE of the first record with that name, answered OK
//   check                  the page's look at the library file
//   names                  the library's names, in order
//   close                  the page goes (and saves the library, as when the editor closes)
//   hold SIGNALS           the next save of the library file waits just before its rename
//                          until the test releases it (HeldRename, the pipes in SIGNALS)
//   quit
//
// Every command is answered with one line: "ok" and what it gave, or "error" and why.
#include "engine/helper/HeldRename.h"
#include "library/LibraryTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "support/InProcessMidiBackend.h"
#include "library/LibClass.h"

#include <iostream>
#include <string>

namespace
{
    /** Dialogs that nobody answers; failures are printed for the test to read. */
    struct SilentDialogs : public FileDialogs
    {
        void chooseFile (const Request&, FileCallback) override {}
        void confirmReplace (const juce::File&, AnswerCallback) override {}
        void showFailure (const juce::String& title, const juce::String&) override  { failures.add (title); }
        void closeFailure (const juce::String&) override {}

        juce::StringArray failures;
    };

    class Peer
    {
    public:
        juce::String run (const juce::StringArray& words)
        {
            const auto& command = words[0];

            if (command == "open")
            {
                processor = std::make_unique<VelkorAudioProcessor> (
                    MidiCntrStateOptions { juce::File (words[1]), std::make_shared<InProcessMidiBackend>() });
                page = std::make_unique<LibClass> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().settings().getFilesFolder(), dialogs);
                page->readDefaultLibrary();
                return "ok " + juce::String (page->getList().getNumRecords());
            }

            if (command == "hold")
                return HeldRename::install (LibraryFile::defaultFileName, juce::File (words[1])) ? "ok" : "error no signal pipes";

            if (page == nullptr)
                return command == "close" ? "ok" : "error no page";

            auto& list = page->getList();

            if (command == "add")
            {
                const auto record = LibraryTest::makeRecord (words[1], words[2].getIntValue(), words[3].getIntValue());
                processor->getMidiCntrState().bankStore().pluginBank().setEditBuffer (record.data(), record.size());
                page->buttonClicked (page->getButton (LibClass::addCurrentId), LibClass::addCurrentId);

                if (! page->isDialogShown() || page->getQuestion() != LibClass::Question::addProgram)
                    return "error no name question";

                page->getDialog()->buttonClicked (nullptr, TextInputCont::firstButtonId);
                return "ok";
            }

            if (command == "delete")
            {
                page->listAllSelected();

                for (int record = 0; record < list.getNumRecords(); ++record)
                {
                    if (list.getRecordDisplayName (record).trimEnd() != words[1])
                        continue;

                    list.selectRow (list.getRowOfRecord (record));
                    page->buttonClicked (page->getButton (LibClass::deleteId), LibClass::deleteId);
                    page->getDialog()->buttonClicked (nullptr, TextInputCont::firstButtonId);
                    return "ok";
                }

                return "error no such program";
            }

            if (command == "check")
                return page->checkLibraryFile() ? "ok changed" : "ok unchanged";

            if (command == "names")
            {
                juce::StringArray names;

                for (int record = 0; record < list.getNumRecords(); ++record)
                    names.add (list.getRecordDisplayName (record).trimEnd());

                return "ok " + names.joinIntoString ("|");
            }

            if (command == "close")
            {
                page.reset();
                processor.reset();
                return dialogs->failures.isEmpty() ? "ok" : "ok told " + dialogs->failures.joinIntoString ("|");
            }

            return "error unknown command";
        }

        ~Peer()
        {
            page.reset();
            processor.reset();
        }

    private:
        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::shared_ptr<SilentDialogs> dialogs = std::make_shared<SilentDialogs>();
        std::unique_ptr<VelkorAudioProcessor> processor;
        std::unique_ptr<LibClass> page;
    };
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    Peer peer;
    std::string line;

    while (std::getline (std::cin, line))
    {
        const auto words = juce::StringArray::fromTokens (juce::String (line), " ", "\"");

        if (words.isEmpty())
            continue;

        if (words[0] == "quit")
            break;

        std::cout << peer.run (words) << std::endl;
    }

    return 0;
}
