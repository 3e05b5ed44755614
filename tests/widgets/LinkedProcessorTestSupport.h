// Fixture for the controls that edit through a processor: its output is an in-process port
// with the test synth on it, and a recorder hears what the host would.
#pragma once

#include "adapter/ProcessorTestSupport.h"
#include "QevContTestSupport.h"
#include "support/TestSynthesizerLink.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "widgets/VelkorLookAndFeel.h"

#include <memory>
#include <vector>

namespace ControlTest
{
/** A processor whose output "Synth Out" is open, the test synth following its port, and the
    host's side recorded. The events and messages of the set-up are taken away.
*/
class LinkedProcessorTest : public ProcessorWithOutputTest
{
protected:
    void SetUp() override
    {
        ProcessorWithOutputTest::SetUp();

        if (HasFatalFailure())
            return;

        link = std::make_unique<TestSynthesizerLink> (*backend, synth);
        link->followPorts (&state().synthLink().ports());
        processor->addListener (&host);
        state().eventHub().takeEvents();
        messagesSeen = backend->getSentMessages().size();
    }

    void TearDown() override
    {
        processor->removeListener (&host);
    }

    /** Every message sent since the last call, as bytes; the test synth has heard them.
        The backend's log is never cleared, so the link feeds the synth every block once.
    */
    std::vector<MessageBytes> sent()
    {
        link->pump();
        const auto messages = backend->getSentMessages();
        std::vector<MessageBytes> result;

        for (auto i = messagesSeen; i < messages.size(); ++i)
            result.emplace_back (messages[i].getRawData(), messages[i].getRawData() + messages[i].getRawDataSize());

        messagesSeen = messages.size();
        return result;
    }

    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    TestSynthesizer synth;
    std::unique_ptr<TestSynthesizerLink> link;
    HostRecorder host;
    size_t messagesSeen = 0;
};
} // namespace ControlTest
