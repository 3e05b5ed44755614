// The editor's control table, sections and envelopes, checked against values worked out by
// hand from the panel's drawing, and for the rules every row must keep.
#include "panels/EditorControlTable.h"

#include "model/ParameterTables.h"
#include "widgets/QevCont.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    // Short names for the control kinds, so that each expected row below fits on one line. "lamp"
    // stands for the toggle switch kind.
    constexpr auto knob = QevContKind::knob;
    constexpr auto list = QevContKind::list;
    constexpr auto lamp = QevContKind::toggleSwitch;
    constexpr auto centred = QevContKind::centredSwitch;

    // Gives the rectangle a row's control covers on the panel. The table's y lies 16 pixels below
    // the control's top, the same lift the editor panel applies when it places a control. For
    // example, the Osc 1 Freq row at y 42 with height 64 covers y 26 to 90.
    juce::Rectangle<int> controlArea (const EditorControlSpec& row)
    {
        return { row.x, row.y - 16, row.width, row.height };
    }

    // Turns a section frame into a rectangle, so that frames and control areas can be compared
    // with juce::Rectangle equality and containment.
    juce::Rectangle<int> frameArea (const EditorSectionFrame& f)
    {
        return { f.x, f.y, f.width, f.height };
    }
}

// Spot checks of rows worked out by hand: one of each control kind and of each section, the rows
// with empty labels, the tempo with its 30..250 range, and the two track destinations that sit at
// y -2000 in section none.
TEST (EditorControlTable, RowsHoldTheirControlsSetUp)
{
    // A row of each kind and of each section, the empty labels, the tempo's own range and
    // the track destinations kept off the panel.
    const EditorControlSpec expected[] = {
        {   0, "Osc 1 Freq",           42,   42,  65, 64,  0, 120, knob,    778, EditorSection::oscillators },
        {   4, "Keyboard",            367,   68,  65, 32,  0,   1, centred, 333, EditorSection::oscillators },
        {  12, "Sync Osc 2->1",       155,   20, 105, 20,  0,   1, lamp,    333, EditorSection::oscillators },
        {  13, "Glide Mode",          387,   33, 100, 32,  0,   3, list,     11, EditorSection::oscillators },
        {  15, "Pitch Bend Range",   1039,  133, 110, 32,  0,  12, list,     93, EditorSection::sequencer },
        {  22, "Key Amt",             307,  205,  55, 64,  0, 127, knob,    222, EditorSection::lowPassFilter },
        {  25, "Amount",              172,  205,  65, 64,  0, 254, knob,    555, EditorSection::lowPassFilter },
        {  41, "Volume",              522,  432,  65, 64,  0, 127, knob,    222, EditorSection::amp },
        {  46, "Sync",                660,  509,  66, 20,  0,   1, lamp,    333, EditorSection::lfo },
        {  57, "Frequency",          1025,  529,  65, 62,  0, 166, knob,     37, EditorSection::lfo },
        {  70, "Repeat Mode",          42,  602,  68, 45,  0,   1, centred, 333, EditorSection::envelope3 },
        {  71, "Mod Source",          620,  204, 115, 32,  0,  20, list,     65, EditorSection::modulators },
        {  84, "Mod Wheel Destination", 830, 212, 115, 32, 0,  47, list,    400, EditorSection::controls },
        {  93, "Mode",               1039,  436, 110, 32,  0,   4, list,     95, EditorSection::assign },
        {  96, "",                   1102,  214,  45, 32,  0, 127, list,    111, EditorSection::pushIt },
        {  98, "Play Sw Mode",       1051,  275,  95, 32,  0,   2, list,    113, EditorSection::pushIt },
        { 101, "Tempo",              1062,   27,  65, 64, 30, 250, knob,    444, EditorSection::sequencer },
        { 104, "",                    912,  132,  28, 16,  0,   1, lamp,    333, EditorSection::sequencer },
        { 108, "Sequence 2 Dest",    1174, -2000, 110, 32, 0,  48, list,   4008, EditorSection::none },
        { 110, "Sequence 4 Dest",    1174, -2000, 110, 32, 0,  48, list,   4010, EditorSection::none },
    };

    // Each expected row is looked up through findEditorControlSpec, so the search by parameter
    // index is tested along with the row's contents.
    for (const auto& e : expected)
    {
        // The parameter index goes into the trace, so a failure names the row it came from.
        SCOPED_TRACE (e.paramIndex);
        const auto* row = findEditorControlSpec (e.paramIndex);
        // ASSERT leaves the whole test on a missing row, because the checks below would otherwise
        // dereference a null pointer.
        ASSERT_NE (row, nullptr);
        EXPECT_STREQ (row->label, e.label);
        // Comparing whole areas rather than x and y alone means a wrong width or height fails too.
        EXPECT_EQ (controlArea (*row), controlArea (e));
        EXPECT_EQ (row->minimum, e.minimum);
        EXPECT_EQ (row->maximum, e.maximum);
        EXPECT_EQ (row->kind, e.kind);
        EXPECT_EQ (row->valueTextKind, e.valueTextKind);
        EXPECT_EQ (row->section, e.section);
    }
}

// The table must hold parameters 0 to 110 in ascending order, one row each, with only 99 and 100
// left out. That makes 109 rows.
TEST (EditorControlTable, EveryParameterOfThePanelHasOneRowInOrder)
{
    std::vector<int> indices;

    for (const auto& row : kEditorControlTable)
        indices.push_back (row.paramIndex);

    std::vector<int> expected;

    for (int i = 0; i <= 110; ++i)
        if (i != 99 && i != 100)
            expected.push_back (i);

    EXPECT_EQ (indices, expected);

    // Gaps in the table and indices outside 0..110 must all give null. This includes 111 and 114,
    // which the panel keeps as empty controls.
    for (const int missing : { -1, 99, 100, 111, 114, 115 })
        EXPECT_EQ (findEditorControlSpec (missing), nullptr) << missing;
}

// Every row that is shown must fit inside its section's frame. Every envelope must fit inside the
// frame of the section with its own index.
TEST (EditorControlTable, EachControlLiesInsideItsSectionFrame)
{
    for (const auto& row : kEditorControlTable)
    {
        SCOPED_TRACE (row.paramIndex);

        // Rows in section none are the track destinations kept off the panel. They need no frame;
        // they only have to sit above the top edge.
        if (row.section == EditorSection::none)
        {
            EXPECT_LT (row.y, 0);   // never seen on the panel
            continue;
        }

        // The section has to be a valid index into kEditorSections before a frame is read with it.
        // The ASSERT stops the test instead of reading past the array.
        ASSERT_TRUE (juce::isPositiveAndBelow (row.section, (int) EditorSection::count));
        const auto frame = frameArea (kEditorSections[(size_t) row.section]);
        // Rectangle containment includes the edges, so a control may touch its frame's border and
        // still pass.
        EXPECT_TRUE (frame.contains (controlArea (row))) << controlArea (row).toString() << " in " << frame.toString();
    }

    // Envelopes 0, 1 and 2 belong to the first three frames: low-pass filter, amp and envelope 3.
    for (int n = 0; n < 3; ++n)
    {
        const auto& e = kEditorEnvelopes[(size_t) n];
        EXPECT_TRUE (frameArea (kEditorSections[(size_t) n]).contains (juce::Rectangle<int> (e.x, e.y, e.width, e.height))) << n;
    }
}

// Every row must share the synth's minimum and value text kind. The maximum may differ only for
// the four modulation-source lists, which the editor caps at 20.
TEST (EditorControlTable, RangesAndTextsAreTheSynthsExceptTheShorterModSourceLists)
{
    // The parameter tables are built here from scratch, so the rows are checked against the
    // synth's own ranges rather than numbers copied into the test.
    ParameterTables tables;
    tables.build();

    // The editor's modulation-source lists stop at "Noise" (20).
    const std::set<int> shortened { 71, 74, 77, 80 };

    for (const auto& row : kEditorControlTable)
    {
        SCOPED_TRACE (row.paramIndex);
        EXPECT_EQ (row.minimum, tables.paramMin[row.paramIndex]);
        EXPECT_EQ (row.maximum, shortened.count (row.paramIndex) > 0 ? 20 : tables.paramMax[row.paramIndex]);
        EXPECT_EQ (row.valueTextKind, tables.paramTextKind[row.paramIndex]);
    }
}

TEST (EditorControlTable, SectionsAndEnvelopes)
{
    // Frames are listed in EditorSection index order, the same numbers the popup requests use: 0
    // is the low-pass filter, 6 the sequencer, 7 the oscillators, 9 assign. Title and page title
    // match everywhere except the sequencer, whose frame has an empty title while its page is
    // titled. PUSH IT! and ASSIGN keep a leading space.
    const EditorSectionFrame expected[] = {
        { "LOW PASS FILTER", "LOW PASS FILTER",  35, 165, 562, 154 },
        { "AMP",             "AMP",              35, 328, 562, 154 },
        { "ENVELOPE 3",      "ENVELOPE 3",       35, 491, 562, 154 },
        { "MODULATORS",      "MODULATORS",      609, 165, 200, 317 },
        { "CONTROLS",        "CONTROLS",        820, 165, 200, 317 },
        { "LFO",             "LFO",             609, 491, 549, 154 },
        { "",                "SEQUENCER",       907,   2, 250, 154 },
        { "OSCILLATORS",     "OSCILLATORS",      35,   2, 630, 154 },
        { " PUSH IT!",       " PUSH IT!",      1030, 165, 128, 140 },
        { " ASSIGN",         " ASSIGN",        1030, 318, 128, 164 },
    };

    for (size_t n = 0; n < std::size (expected); ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_STREQ (kEditorSections[n].title, expected[n].title);
        EXPECT_STREQ (kEditorSections[n].pageTitle, expected[n].pageTitle);
        EXPECT_EQ (frameArea (kEditorSections[n]), frameArea (expected[n]));
    }

    struct EnvelopeCase { int parameter, envelope, stage; };
    // Each envelope covers four consecutive parameters, from attack (stage 0) to release (stage
    // 3): 28..31, 36..39 and 66..69. The neighbours 27, 35, 65 and 70, and -1, must give -1 for
    // both envelope and stage.
    const EnvelopeCase envelopeCases[] = {
        { 28, 0, 0 }, { 31, 0, 3 }, { 36, 1, 0 }, { 38, 1, 2 }, { 66, 2, 0 }, { 69, 2, 3 },
        { 27, -1, -1 }, { 35, -1, -1 }, { 65, -1, -1 }, { 70, -1, -1 }, { -1, -1, -1 },
    };

    for (const auto& c : envelopeCases)
    {
        EXPECT_EQ (editorEnvelopeOf (c.parameter), c.envelope) << c.parameter;
        EXPECT_EQ (editorEnvelopeStageOf (c.parameter), c.stage) << c.parameter;
    }
}
