// A stand-in for the file dialogs that a test answers in place of a person.
#pragma once

#include "library/FileMan.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

/** Records every dialog a FileMan opens and keeps it open until the test answers it, as a
    person would, some time after the command that opened it has returned.

        auto dialogs = std::make_shared<ScriptedFileDialogs>();
        FileMan files (folder, dialogs);
        files.browse (FileDialogMode::save, FileKind::program, "Bass", done);
        dialogs->answer (folder.getChildFile ("Bass"));     // or dialogs->cancel()

    FileDialogs::ScopedOverride with one of these scripts the FileMans made inside the editor.
*/
class ScriptedFileDialogs : public FileDialogs
{
public:
    void chooseFile (const Request& request, FileCallback onChosen) override
    {
        requests.push_back (request);
        openDialogs.push_back (std::move (onChosen));
    }

    void confirmReplace (const juce::File& file, AnswerCallback onAnswer) override
    {
        replaceQuestions.push_back (file);
        openQuestions.push_back (std::move (onAnswer));
    }

    void showFailure (const juce::String& title, const juce::String& message) override
    {
        failures.add (title + ": " + message);
        shownFailures.add (title);
        boxes.add ("open " + title);
    }

    /** Closes a box that still shows (the oldest of that title); nothing else. */
    void closeFailure (const juce::String& title) override
    {
        if (shownFailures.contains (title))
        {
            shownFailures.removeString (title);
            closedFailures.add (title);
            boxes.add ("close " + title);
        }
    }

    /** Confirms the oldest open file dialog with the file. */
    void answer (const juce::File& file)
    {
        ASSERT_FALSE (openDialogs.empty()) << "no file dialog is open";
        auto callback = std::move (openDialogs.front());
        openDialogs.pop_front();
        callback (file);
    }

    void cancel()                           { answer (juce::File()); }

    /** Answers the oldest open replace question. */
    void answerReplace (bool replace)
    {
        ASSERT_FALSE (openQuestions.empty()) << "no replace question is open";
        auto callback = std::move (openQuestions.front());
        openQuestions.pop_front();
        callback (replace);
    }

    bool hasOpenDialog() const noexcept     { return ! openDialogs.empty(); }
    bool hasOpenQuestion() const noexcept   { return ! openQuestions.empty(); }

    const Request& lastRequest() const
    {
        static const Request none;
        return requests.empty() ? none : requests.back();
    }

    std::vector<Request> requests;
    std::vector<juce::File> replaceQuestions;
    juce::StringArray failures;             // "title: message", every box shown
    juce::StringArray shownFailures;        // the titles of those still on screen
    juce::StringArray closedFailures;       // the titles of those closed by their owner
    juce::StringArray boxes;                // "open <title>" and "close <title>", in turn

private:
    std::deque<FileCallback> openDialogs;
    std::deque<AnswerCallback> openQuestions;
};
