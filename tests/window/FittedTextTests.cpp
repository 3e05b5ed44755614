// Every name and value text shows whole inside its box: list values left of their arrows,
// names in the display, the bank grids and the program lists, measured glyph by glyph.
#include "engine/StateTestSupport.h"
#include "library/LibraryTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/BankComp.h"
#include "library/Plugin_File.h"
#include "library/QevFile.h"
#include "library/TextSetCurCont.h"
#include "library/WriteSnd.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "model/ParDes.h"
#include "model/ProgramImage.h"
#include "panels/EditorControlTable.h"
#include "panels/EditorPanel.h"
#include "panels/SeqPanel.h"
#include "widgets/LCD_Comp.h"
#include "widgets/QevCont.h"
#include "widgets/RenameCnt.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/GlyphRecorder.h"

#include <set>

namespace
{
    using GlyphCheck::expectWhole;

    const juce::String wideNames[] = { juce::String::repeatedString ("W", 16), juce::String::repeatedString ("M", 16),
                                       "ABCDEFGHIJKLMNOP", "Gliding Low" };

    class FittedTexts : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            processor = std::make_unique<VelkorAudioProcessor> (options());
            state = &processor->getMidiCntrState();
        }

        /** Names a slot of a synth bank and gives it a category. */
        void nameSlot (int bank, int slot, const juce::String& name, int category)
        {
            state->bankStore().synthBank (bank).setProgramName (slot, name);
            state->bankStore().synthBank (bank).setProgramCategory (slot, category);
        }

        /** Every text of every visible row of a bank grid, whole inside its column: the
            location from x 7, the name from 6 pixels past the first column, the category from
            6 pixels past the second, each up to its column's right edge (the owners' columns
            are 50, 140 and 100 pixels wide).
        */
        void expectGridRowsWhole (QevGrid& grid)
        {
            const std::vector<GlyphRecorder::Glyph> glyphs = GlyphRecorder::paint (grid);
            const juce::Rectangle<float> columns[] = { { 7.0f, 0.0f, 43.0f, 1.0f }, { 56.0f, 0.0f, 134.0f, 1.0f },
                                                       { 196.0f, 0.0f, 94.0f, 1.0f } };
            size_t next = 0;

            for (int i = 0; i < juce::jmin (grid.getCapacity(), grid.getRowCount()); ++i)
            {
                // The grids here list one bank: the row is the slot.
                const int row = grid.getTopRow() + i;
                const auto& bank = state->bankStore().synthBank (grid.getValue());
                const int slot = row;
                SCOPED_TRACE ("row " + juce::String (row));

                expectWhole (glyphs, next, grid.locationText (row), columns[0]);
                expectWhole (glyphs, next, bank.getProgramName (slot).trimEnd(), columns[1]);
                expectWhole (glyphs, next, ProgramImage::getCategoryName (bank.getProgramCategory (slot)), columns[2]);
            }

            EXPECT_EQ (next, glyphs.size()) << "the grid drew more than its rows' texts";
        }

        std::unique_ptr<VelkorAudioProcessor> processor;
        MidiCntrState* state = nullptr;
        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };

    /** Where a list control's arrow begins: its end cap, the last 14 unscaled pixels. */
    float arrowLeft (const QevCont& control)
    {
        return (float) (int) ((control.getGeometry().getWidth() - (float) QevCont::listEndCapWidth) * control.getScale());
    }

    /** Paints a control with each of its values in turn and checks the value text (left of
        the arrow for a list) and the label, glyph by glyph. A value text already checked in
        a control of the same kind and width is not painted again. Returns the number of
        value texts checked.
    */
    int expectEveryValueWhole (QevCont& control, bool listsOnly, std::set<juce::String>& seen)
    {
        const auto kind = control.getKind();

        if (listsOnly && kind != QevContKind::list)
            return 0;

        const auto width = (float) control.getWidth();
        const bool showsValue = kind == QevContKind::list || kind == QevContKind::knob;
        const auto valueBox = juce::Rectangle<float> (0.0f, 0.0f, kind == QevContKind::list ? arrowLeft (control) : width, 1.0f);
        const auto labelBox = juce::Rectangle<float> (kind == QevContKind::toggleSwitch ? 36.0f * control.getScale() : 0.0f,
                                                      0.0f, width, 1.0f);

        const auto check = [&] (const juce::String& valueText)
        {
            const auto glyphs = GlyphRecorder::paint (control);
            size_t next = 0;

            if (showsValue)
                expectWhole (glyphs, next, valueText, valueBox);

            expectWhole (glyphs, next, control.getLabel(), labelBox);
            EXPECT_EQ (next, glyphs.size());
        };

        SCOPED_TRACE (control.getLabel() + " at scale " + juce::String (control.getScale()));
        check (control.getValueText());     // the label at least once
        int checked = 0;

        for (int value = juce::jmax (0, control.getMinimum()); showsValue && value <= control.getMaximum(); ++value)
        {
            const auto text = ParDes::getValueText (control.getValueTextKind(), value);

            // A text shows the same in every control of the same kind and width.
            if (text == ParDes::noTextMarker
                || ! seen.insert (juce::String (static_cast<int> (kind)) + "/" + juce::String (control.getWidth()) + "/" + text).second)
                continue;

            SCOPED_TRACE ("value " + text);
            control.forgetShownValue();
            control.setValue (value, text);
            check (text);
            ++checked;
        }

        return checked;
    }
}

TEST_F (FittedTexts, EveryValueOfEveryListStaysLeftOfItsArrowAndEveryLabelInItsControl)
{
    const float scales[] = { 1.0f, 1012.0f / 1191.0f, 1429.0f / 1191.0f };
    int lists = 0;

    // Knob values and labels at the full size; the lists' long words at every size.
    for (const auto scale : scales)
    {
        const bool listsOnly = scale != 1.0f;
        std::set<juce::String> seen;
        EditorPanel editor (*processor);
        editor.setScale (scale);

        for (const auto& spec : kEditorControlTable)
        {
            auto* control = editor.getControl (spec.paramIndex);

            if (control == nullptr || ! control->isVisible() || control->getWidth() <= 0)
                continue;

            lists += spec.kind == QevContKind::list ? 1 : 0;
            expectEveryValueWhole (*control, listsOnly, seen);
        }

        SeqPanel sequencer (processor.get());
        sequencer.layoutNormal (scale);

        for (int i = 0; auto* control = sequencer.getControlAt (i); ++i)
            if (control->isVisible() && control->getWidth() > 0)
                expectEveryValueWhole (*control, listsOnly, seen);
    }

    EXPECT_GT (lists, 20) << "the editor's value lists were all looked at";
}

TEST_F (FittedTexts, GlidingLowShowsItsLongValuesWholeBesideTheArrows)
{
    // A:002 "Gliding Low": Glide Mode "Fixed Rate Auto" and Assign "Last Note Hit RT".
    state->synthLink().selectProgram (0, 1, false, false);
    processor->setAboutShown (true);      // no About panel over the picture
    ASSERT_EQ (state->bankStore().pluginBank().getEditBufferName().trimEnd(), "Gliding Low");

    std::unique_ptr<VelkorAudioProcessorEditor> editor (dynamic_cast<VelkorAudioProcessorEditor*> (processor->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    MessagePump::dispatchPending();
    state->eventHub().dispatchPendingEvents();     // the picture shows what the events left, not when the timer came
    auto* panel = editor->getMainComp()->getEditorPanel();

    for (const auto& [parameter, text] : { std::pair<int, const char*> { 13, "Fixed Rate Auto" }, { 94, "Last Note Hit RT" } })
    {
        auto* control = panel->getControl (parameter);
        ASSERT_NE (control, nullptr);
        EXPECT_EQ (control->getValueText(), text);

        const auto glyphs = GlyphRecorder::paint (*control);
        size_t next = 0;
        expectWhole (glyphs, next, text, { 0.0f, 0.0f, arrowLeft (*control), 1.0f });
    }

    WidgetTest::writeArtifact (editor->createComponentSnapshot (editor->getLocalBounds()), "gliding-low-editor.png");
    processor->editorBeingDeleted (editor.get());
}

TEST_F (FittedTexts, TheDisplayShowsEveryNameWholeInsideItsRim)
{
    juce::Image sheet (juce::Image::RGB, 2 * 216, 45 * 4 + 60, true);
    juce::Graphics sheetGraphics (sheet);
    int shown = 0;

    for (const auto scale : { 1.0f, 1012.0f / 1191.0f, 0.5f, 1.2f })
    {
        for (int category = 0; category < ProgramImage::numSoundCategories; ++category)
        {
            for (const auto& name : wideNames)
            {
                LCD_Comp display;
                display.scale = scale;
                display.setSize ((int) (180 * scale), (int) (43 * scale));
                display.setProgram (2, 127, category, ProgramImage::fitName (name), ProgramImage::getCategoryName (category));

                juce::Image picture;
                const auto glyphs = GlyphRecorder::paint (display, &picture);
                size_t next = 0;
                SCOPED_TRACE (name + " at scale " + juce::String (scale));

                // The name stays inside the display's yellow rim, 4 pixels from each edge.
                const juce::Rectangle<float> inside (4.0f * scale, 0.0f, 172.0f * scale, 1.0f);
                expectWhole (glyphs, next, "C:128", inside);
                expectWhole (glyphs, next, ProgramImage::getCategoryName (category), inside);
                expectWhole (glyphs, next, name, inside);
                EXPECT_EQ (next, glyphs.size());

                if (category == 25 && (scale == 1.0f || scale == 0.5f))
                    sheetGraphics.drawImageAt (picture, (shown % 2) * 216, (shown / 2) * 45), ++shown;
            }
        }
    }

    WidgetTest::writeArtifact (sheet, "display-wide-names.png");
}

TEST_F (FittedTexts, BankGridsKeepTheWidestNamesAndCategoriesInTheirColumns)
{
    nameSlot (0, 0, "ABCDEFGHIJKLMNOP", 18);                          // Bells
    nameSlot (0, 1, juce::String::repeatedString ("W", 16), 25);       // Arpeggiator
    nameSlot (0, 2, juce::String::repeatedString ("M", 16), 0);        // - Not Assigned -
    nameSlot (0, 3, juce::String::repeatedString ("W", 16), 13);       // Instruments
    nameSlot (0, 4, "Gliding Low", 5);

    juce::Component window;
    window.setSize (1191, 560);

    // The grid of an owner that the window shows, listing bank A with each of two rows
    // selected in turn (the selected row is bold), then pictured.
    const auto expectOwnersGridWhole = [this, &window] (juce::Component& owner, QevGrid& grid,
                                                        std::initializer_list<int> selectedRows, const char* pictureName)
    {
        SCOPED_TRACE (pictureName);
        grid.showPrograms (QevGrid::Mode::bank, 0);

        for (const int selected : selectedRows)
        {
            SCOPED_TRACE ("row " + juce::String (selected) + " selected");
            grid.setSelectedRow (selected);
            expectGridRowsWhole (grid);
        }

        WidgetTest::writeArtifact (window.createComponentSnapshot (owner.getBounds()), pictureName);
        window.removeAllChildren();
    };

    BankComp browser (processor->getEditorController().programs(), processor->getEditorController().memory());
    window.addAndMakeVisible (browser);
    browser.layout (1191, 552, 1.0f);
    expectOwnersGridWhole (browser, browser.getGrid(), { 2, 0 }, "bank-browser-wide-names.png");

    WriteSnd dialog (processor->getEditorController().programs());
    window.addAndMakeVisible (dialog);
    dialog.layout (1191, 500, 1.0f);
    expectOwnersGridWhole (dialog, dialog.getGrid(), { 1, 3 }, "write-dialog-wide-names.png");
}

TEST_F (FittedTexts, ProgramListRowsKeepNameAndCategoryApart)
{
    using LibraryTest::makeRecord;
    const LibraryTest::Record records[] = {
        makeRecord (juce::String::repeatedString ("W", 16), 25, 1),     // Arpeggiator
        makeRecord ("ABCDEFGHIJKLMNOP", 18, 2),                         // Bells
        makeRecord (juce::String::repeatedString ("M", 16), 0, 3),      // - Not Assigned -
        makeRecord (juce::String::repeatedString ("W", 16), 13, 4),     // Instruments
        makeRecord ("Gliding Low", 5, 5),
        makeRecord ("Lead", 30, 6),                                     // no category
    };

    QevFile library;
    library.setListWidth (302);
    library.setBounds (0, 0, 334, 15 * 34);
    ASSERT_TRUE (library.importRecords (LibraryTest::blockOf ({ records[0], records[1], records[2], records[3], records[4], records[5] }), 0));
    ASSERT_TRUE (library.mergePending (false));

    // The preset bank's list shows the same names from the plug-in's bank.
    for (int slot = 0; slot < (int) std::size (records); ++slot)
        state->bankStore().pluginBank().setProgram (slot, records[slot].data(), records[slot].size());

    Plugin_File presets (processor->getEditorController().presets());
    presets.setListWidth (302);
    presets.setBounds (0, 0, 334, 15 * 34);

    juce::Image sheet (juce::Image::ARGB, 2 * 300, (int) std::size (records) * 2 * 34, true);
    juce::Graphics sheetGraphics (sheet);

    for (auto* list : { static_cast<ScrollingProgramList*> (&library), static_cast<ScrollingProgramList*> (&presets) })
    {
        const int column = list == &library ? 0 : 1;

        for (int row = 0; row < (int) std::size (records); ++row)
        {
            for (const bool selected : { false, true })
            {
                const auto& record = records[row];
                const auto name = ProgramImage::readName (record.data(), record.size()).trimEnd();
                const auto category = ProgramImage::getCategoryName (record[ProgramImage::categoryIndex]);
                SCOPED_TRACE (name + (selected ? " (selected)" : ""));

                juce::Image picture (juce::Image::ARGB, 298, 34, true);
                GlyphRecorder recorder (picture);

                {
                    juce::Graphics g (recorder);
                    list->paintRow (g, row, selected);
                }

                size_t next = 0;
                expectWhole (recorder.glyphs, next, juce::String (row + 1), { 7.0f, 0.0f, 36.0f, 1.0f });
                const auto nameInk = expectWhole (recorder.glyphs, next, name, { 44.0f, 0.0f, 238.0f, 1.0f });
                const auto categoryInk = expectWhole (recorder.glyphs, next, category, { 44.0f, 0.0f, 238.0f, 1.0f });
                EXPECT_EQ (next, recorder.glyphs.size());

                // Apart, with room between them: the category ends where it always did, at 282.
                if (category.isNotEmpty())
                {
                    EXPECT_GE (categoryInk.getX() - nameInk.getRight(), 4.0f)
                        << "name " << nameInk.toString() << " category " << categoryInk.toString();
                }

                sheetGraphics.drawImageAt (picture, column * 300, (row * 2 + (selected ? 1 : 0)) * 34);
            }
        }
    }

    WidgetTest::writeArtifact (sheet, "program-lists-wide-names.png");
}

TEST_F (FittedTexts, TheDestinationSlotBoxShowsTheWholeName)
{
    state->bankStore().pluginBank().setProgramName (127, juce::String::repeatedString ("W", 16));

    TextSetCurCont chooser (processor->getEditorController().presets().getPresets());
    chooser.setSize (500, 400);
    chooser.setChosenSlot (127);
    chooser.textEditor.setVisible (false);

    const auto glyphs = GlyphRecorder::paint (chooser);
    size_t next = 0;
    const auto box = chooser.getSlotBox().toFloat();
    expectWhole (glyphs, next, "128    " + juce::String::repeatedString ("W", 16), box.withHeight (1.0f));
}

TEST_F (FittedTexts, TheWriteDialogsRenameFieldShowsTheWholeNameWhileItIsTyped)
{
    // Every glyph of the name drawn inside the field, none cut by its edges (a name that
    // scrolled would lose its first letters to the field's left edge).
    const auto expectWholeInField = [] (juce::TextEditor& field)
    {
        const auto glyphs = GlyphRecorder::paint (field);
        size_t next = 0;
        expectWhole (glyphs, next, field.getText(), { 0.0f, 0.0f, (float) field.getWidth(), 1.0f });
    };

    for (const auto& name : wideNames)
    {
        SCOPED_TRACE (name);
        RenameCnt box (name);
        auto& field = box.textField;
        EXPECT_EQ (field.getText(), name);
        expectWholeInField (field);

        // Typed letter by letter, as a person does: every step shows whole.
        field.clear();

        for (int i = 0; i < name.length(); ++i)
        {
            SCOPED_TRACE (i);
            field.insertTextAtCaret (name.substring (i, i + 1));
            MessagePump::dispatchPending();     // the field tells of its change asynchronously
            expectWholeInField (field);
        }
    }

    // A name that fits keeps the field's font as it is.
    RenameCnt plain ("Lead");
    EXPECT_FLOAT_EQ (plain.textField.getFont().getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (plain.textField.getFont().getHorizontalScale(), 1.0f);
}
