// Shared set-up for the keyboard drawer and computer-keyboard tests: a controller state whose
// output is an in-process port, the bytes it sent, and a scripted key state.
#pragma once

#include "widgets/OutputStateTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "panels/KeyPlayClass.h"

#include <set>
#include <vector>

namespace KeyboardTest
{
    using Bytes = MessageBytes;

    inline Bytes noteOn (int note, int velocity, int channel = 1)   { return { 0x90 + channel - 1, note, velocity }; }
    inline Bytes noteOff (int note, int channel = 1)                { return { 0x80 + channel - 1, note, 0 }; }

    /** The keys a test holds down; the strip asks it instead of the system. */
    struct ScriptedKeys
    {
        std::set<int> down;

        KeyPlayClass::KeyDownFunction function()
        {
            return [this] (int keyCode) { return down.count (keyCode) > 0; };
        }
    };

    /** Starts with nothing sent and no events queued. */
    class KeyboardFixture : public WidgetTest::OutputStateTest
    {
    protected:
        void SetUp() override
        {
            OutputStateTest::SetUp();

            if (HasFatalFailure())
                return;

            sent();
            state->eventHub().takeEvents();
        }
    };
}
