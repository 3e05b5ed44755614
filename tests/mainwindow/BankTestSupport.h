// Shared set-up for the bank browser, bank command and write dialog tests: a processor on the
// test synthesizer with banks whose programs tell themselves apart, and ways to press buttons
// and grid rows the way the user does.
#pragma once

#include "adapter/ProcessorTestSupport.h"
#include "core/adapter/EditorSize.h"
#include "mainwindow/ProgramFileTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "model/ProgramImage.h"
#include "widgets/QevBut.h"
#include "widgets/QevGrid.h"

namespace BankTests
{
    using ProgramFiles::Bytes;
    using ProgramFiles::Image;

    /** The name the test banks give slot `slot` of bank `bank`: "Prog B:017". */
    inline juce::String testName (int bank, int slot)
    {
        return "Prog " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + ":"
               + juce::String (slot + 1).paddedLeft ('0', 3);
    }

    /** A program unlike any other of the test banks, category 0 unless given. */
    inline Image testProgram (int bank, int slot, int category = 0)
    {
        auto image = ProgramFiles::namedImage (bank * 128 + slot + 7, testName (bank, slot));
        image[(size_t) ProgramImage::categoryIndex] = (juce::uint8) category;
        return image;
    }

    /** Clicks a button of a framework style the way the framework does (the button must have
        been set up), and delivers what that posts.
    */
    inline void click (QevBut& button)
    {
        auto* child = dynamic_cast<juce::Button*> (button.getChildComponent (0));
        ASSERT_NE (child, nullptr) << "the button has not been set up";
        child->triggerClick();
        MessagePump::dispatchPending();
    }

    /** The same click delivered at once, without running the message loop afterwards: what
        the click's handlers leave for later has not happened yet.
    */
    inline void clickWithoutPump (QevBut& button)
    {
        auto* child = dynamic_cast<juce::Button*> (button.getChildComponent (0));
        ASSERT_NE (child, nullptr) << "the button has not been set up";
        button.buttonClicked (child);
    }

    /** A press on a row of the grid: in the name column, or in the category column. */
    inline void pressRow (QevGrid& grid, int visibleRow, bool right = false, bool inCategory = false)
    {
        const auto mods = right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const float x = inCategory ? 250.0f : 100.0f;
        const float y = (float) (visibleRow * grid.getRowHeight() + 5);
        grid.mouseDown (WidgetTest::mouseAt (grid, x, y, mods));
        MessagePump::dispatchPending();
    }

    /** The location texts of every row the grid lists. */
    inline juce::StringArray listedLocations (const QevGrid& grid)
    {
        juce::StringArray texts;

        for (int row = 0; row < grid.getRowCount(); ++row)
            texts.add (grid.locationText (row));

        return texts;
    }

    /** The editor's place in the tests: a dark, opaque component of the editor's size. */
    struct EditorStandIn : public juce::Component
    {
        EditorStandIn()                         { setOpaque (true); setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff303030)); }
    };

    /** A processor on the test synthesizer, its banks filled with testProgram()s and its
        editor stand-in.
    */
    class BankTest : public ProcessorTest
    {
    protected:
        void SetUp() override
        {
            ProcessorTest::SetUp();
            processor = makeProcessor();
            state = &processor->getMidiCntrState();

            for (int bank = 0; bank < 3; ++bank)
                for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
                    setSlot (bank, slot, testProgram (bank, slot));

            clearOutput();
        }

        void TearDown() override
        {
            MessagePump::dispatchPending();
        }

        void setSlot (int bank, int slot, const Image& image)
        {
            state->bankStore().synthBank (bank).setProgram (slot, image.data(), image.size());
        }

        Image slot (int bank, int s) const
        {
            return ProgramFiles::toImage (state->bankStore().synthBank (bank).getProgram (s));
        }

        Image editBuffer() const        { return ProgramFiles::toImage (state->bankStore().pluginBank().getEditBuffer()); }

        void setEditBuffer (const Image& image)
        {
            state->bankStore().pluginBank().setEditBuffer (image.data(), image.size());
        }

        /** Forgets what was sent and what was posted so far. */
        void clearOutput()
        {
            MessagePump::dispatchPending();
            portsUnderTest->waitForQueuedBlocks();
            backend->clearSentBlocks();
            synth.clearLogs();
            state->eventHub().takeEvents();
            state->eventHub().takeHostChanges();
        }

        std::unique_ptr<VelkorAudioProcessor> processor;
        MidiCntrState* state = nullptr;
        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        EditorStandIn editor;
    };
}
