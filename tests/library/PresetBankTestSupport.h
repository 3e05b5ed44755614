// Shared set-up for the preset bank tests: a processor with a plug-in bank of programs that
// tell themselves apart, scripted file dialogs and a recording list listener.
#pragma once

#include "adapter/ProcessorTestSupport.h"
#include "mainwindow/ProgramFileTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "core/adapter/PluginState.h"
#include "library/PlugFileListener.h"

namespace PresetBankTest
{
    using ProgramFiles::Image;
    using ProgramFiles::Bytes;

    /** A program whose every byte depends on the seed, with a name and a category. */
    inline Image program (int seed, const juce::String& name, int category = 0)
    {
        auto image = ProgramFiles::namedImage (seed, name);
        image[ProgramImage::categoryIndex] = (juce::uint8) category;
        return image;
    }

    inline juce::String name16 (const juce::String& name)     { return name.paddedRight (' ', 16); }

    inline juce::String pressText (PresetListPress press)
    {
        switch (press)
        {
            case PresetListPress::rowSelected:   return "row";
            case PresetListPress::columnMenu:    return "columnMenu";
            case PresetListPress::categoryMenu:  return "categoryMenu";
        }

        return "?";
    }

    /** Writes what a Plugin_File reports, one text per call: "row", "categoryMenu", "double". */
    struct ListRecorder : public PlugFileListener
    {
        void listChanged (PresetListPress press) override   { log.add (pressText (press)); }
        void listDoubleClicked() override                   { log.add ("double"); }

        juce::StringArray take()    { return std::exchange (log, {}); }

        juce::StringArray log;
    };

    /** A processor whose plug-in bank slot s holds program (s, "Preset <s + 1>", s % 26),
        with the current slot 0 recalled into the edit buffer and no events waiting.
    */
    class PresetBankFixture : public ProcessorTest
    {
    protected:
        void SetUp() override
        {
            ProcessorTest::SetUp();
            processor = makeProcessor();
            state = &processor->getMidiCntrState();
            fillPluginBank();
            processor->setCurrentProgram (0);
            state->eventHub().takeEvents();
        }

        void TearDown() override
        {
            processor.reset();
        }

        void fillPluginBank()
        {
            for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
                setSlot (slot, originalSlot (slot));
        }

        static Image originalSlot (int slot)    { return program (slot, "Preset " + juce::String (slot + 1), slot % 26); }

        Image slotImage (int slot) const        { return ProgramFiles::toImage (state->bankStore().pluginBank().getProgram (slot)); }
        Image editBuffer() const                { return ProgramFiles::toImage (state->bankStore().pluginBank().getEditBuffer()); }

        void setSlot (int slot, const Image& image)     { state->bankStore().pluginBank().setProgram (slot, image.data(), image.size()); }
        void setEditBuffer (const Image& image)         { state->bankStore().pluginBank().setEditBuffer (image.data(), image.size()); }

        std::vector<Image> allSlots() const
        {
            std::vector<Image> slots;

            for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
                slots.push_back (slotImage (slot));

            return slots;
        }

        /** Where the user's preset files go. */
        juce::File userFile (const juce::String& name) const
        {
            const auto dir = temp.root.getChildFile ("Presets");
            dir.createDirectory();
            return dir.getChildFile (name);
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
        std::unique_ptr<VelkorAudioProcessor> processor;
        MidiCntrState* state = nullptr;
    };
}
