// Shared set-up for the settings panel tests: a controller state on in-process MIDI ports, a
// menu presenter that keeps the menus for the test to answer, and the bytes of an NRPN.
#pragma once

#include "engine/StateTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "core/adapter/StateAccess.h"
#include "mainwindow/MenuPresenter.h"

#include <vector>

namespace SettingsPanelTest
{
    using WidgetTest::MenuItems;
    using WidgetTest::menuItems;

    /** Takes the place of the real popup menus: keeps each menu put up, for the test to read
        and to answer as the user would.
    */
    struct MenuRecorder
    {
        struct Shown
        {
            juce::PopupMenu menu;
            juce::Component* owner;
            juce::Component* target;
            std::function<void (int)> onResult;
        };

        MenuPresenter presenter()
        {
            return [this] (juce::PopupMenu menu, juce::Component& owner, juce::Component* target,
                           std::function<void (int)> onResult)
            {
                shown.push_back ({ std::move (menu), &owner, target, std::move (onResult) });
            };
        }

        /** Answers the last menu put up, and forgets every menu. */
        void answer (int result)
        {
            ASSERT_FALSE (shown.empty());
            auto onResult = shown.back().onResult;
            shown.clear();
            onResult (result);
        }

        std::vector<Shown> shown;
    };

    /** The four controllers of one NRPN on a channel. */
    inline std::vector<MessageBytes> nrpnMessages (int nrpn, int value, int channel = 1)
    {
        const int status = 0xb0 + channel - 1;
        return { { status, 99, (nrpn / 128) & 127 }, { status, 98, nrpn & 127 },
                 { status, 6, (value / 128) & 127 }, { status, 38, value & 127 } };
    }

    const MessageBytes globalRequest { 0xf0, 0x01, 0x27, 0x0e, 0xf7 };

    /** A controller state whose ports lead to in-process devices: "Synth In" and "Synth
        Out" open, "Other In" and "Other Out" beside them.
    */
    class Fixture : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            backend->setInputDevices ({ device ("Synth In", "in-1"), device ("Other In", "in-2") });
            backend->setOutputDevices ({ device ("Synth Out", "out-1"), device ("Other Out", "out-2") });
            writeFile (portsFile(), portsFileText ("Synth In", "Synth Out", "0"));
        }

        static std::string portsFileText (const char* input, const char* output, const char* size)
        {
            return std::string (input) + '\x0f' + output + '\x10' + "NONE" + '\x11' + size + '\x12';
        }

        void makeState (bool hostIsLogic = false)
        {
            auto o = options();
            o.hostIsLogic = hostIsLogic;
            state = std::make_unique<MidiCntrState> (o);
            state->initialise (makePluginBank());
            midiSetup = std::make_unique<StateMidiSettings> (*state);
            synthGlobals = std::make_unique<StateSynthGlobals> (*state);
            connectionCheck = std::make_unique<StateConnectionCheck> (*state);
            takeSent();
        }

        /** What reached the outputs since the last call. */
        std::vector<MessageBytes> takeSent()     { return takeSentBytes (state->synthLink().ports()); }

        /** The settings as the settings file holds them now. */
        juce::StringArray settingsFileItems() const
        {
            return SettingsList::split (settingsFile().loadFileAsString());
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::unique_ptr<MidiCntrState> state;

        // What the panels see of the state, made with it.
        std::unique_ptr<StateMidiSettings> midiSetup;
        std::unique_ptr<StateSynthGlobals> synthGlobals;
        std::unique_ptr<StateConnectionCheck> connectionCheck;

        MenuRecorder menus;
    };
}
