// Shared set-up for the library page and library window tests: a processor with its own
// settings folder, scripted file dialogs and readers of the question overlay.
#pragma once

#include "engine/StateTestSupport.h"
#include "library/LibraryTestSupport.h"
#include "mainwindow/ScriptedFileDialogs.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"

#include <map>

/** What a library window may do with the plug-in, as the editor's root hands it over. */
inline LibraryAccess libraryAccess (EditorController& controller)
{
    return { controller.programs(), controller.presets(), controller.notePlayer(),
             controller.settings().getFilesFolder() };
}

namespace LibraryPageTest
{
    using LibraryTest::Record;

    /** The answers an overlay offers: button id to caption, shown buttons only. */
    inline std::map<int, juce::String> shownAnswers (const TextInputCont& dialog)
    {
        std::map<int, juce::String> answers;

        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<LibBut*> (child); button != nullptr && button->isVisible())
                answers[button->getId()] = button->getCaption();

        return answers;
    }

    inline juce::String titleOf (const TextInputCont& dialog)
    {
        for (auto* child : dialog.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return {};
    }

    inline const char* questionName (LibClass::Question question)
    {
        using Q = LibClass::Question;

        switch (question)
        {
            case Q::none:                   return "none";
            case Q::programExists:          return "exists";
            case Q::appendPrograms:         return "append";
            case Q::saveBeforeReplacing:    return "save-before-replacing";
            case Q::saveBeforeClearing:     return "save-before-clearing";
            case Q::deleteProgram:          return "delete";
            case Q::renameProgram:          return "rename";
            case Q::addProgram:             return "add";
        }

        return "?";
    }

    class LibraryPageFixture : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            backend->setOutputDevices ({ device ("Synth Out", "out-1") });
            processor = std::make_unique<VelkorAudioProcessor> (options());
            state().synthLink().choosePort (false, 1);
            state().eventHub().takeEvents();
        }

        void TearDown() override
        {
            page.reset();
            processor.reset();
        }

        MidiCntrState& state()      { return processor->getMidiCntrState(); }

        LibClass& makePage()
        {
            page = std::make_unique<LibClass> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().settings().getFilesFolder(), dialogs);
            page->setSize (1000, 528);
            return *page;
        }

        /** Puts records into the library as a merge of an import into an empty one does. */
        void fillLibrary (std::initializer_list<Record> records)
        {
            page->getList().importRecords (LibraryTest::blockOf (records), 0);
            page->getList().mergePending (false);
        }

        /** Presses one of the page's buttons. */
        void press (int id)
        {
            auto* button = page->getButton (id);
            ASSERT_NE (button, nullptr);
            page->buttonClicked (button, id);
        }

        /** Presses an answer of the open overlay, as its button does. */
        void answer (int buttonId)
        {
            ASSERT_TRUE (page->isDialogShown()) << "no question is open";
            page->getDialog()->buttonClicked (nullptr, buttonId);
        }

        /** The open question: what the page asks, its title and answers, or "none". */
        juce::String openQuestion() const
        {
            if (! page->isDialogShown())
                return page->getQuestion() == LibClass::Question::none ? "none" : "hidden but asked";

            const auto& d = *page->getDialog();
            juce::String text;
            text << questionName (page->getQuestion()) << " " << titleOf (d);

            // Left to right, as the overlay shows them.
            const auto answers = shownAnswers (d);

            for (int id : { TextInputCont::firstButtonId, TextInputCont::middleButtonId, TextInputCont::lastButtonId })
                if (answers.count (id) > 0)
                    text << " [" << answers.at (id) << "]";

            return text;
        }

        juce::StringArray visibleButtons() const
        {
            juce::StringArray captions;

            for (auto* button : page->getButtons())
                if (button->isVisible())
                    captions.add (button->getCaption());

            return captions;
        }

        Record editBuffer()
        {
            Record r {};
            state().bankStore().pluginBank().copyEditBuffer (r.data(), r.size());
            return r;
        }

        void setEditBuffer (const Record& r)
        {
            state().bankStore().pluginBank().setEditBuffer (r.data(), r.size());
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
        std::unique_ptr<VelkorAudioProcessor> processor;
        std::unique_ptr<LibClass> page;
    };
}
