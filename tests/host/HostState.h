// The state a host keeps of a built bundle in its project, and where our own bytes sit in it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <memory>
#include <string>

// Where our own bytes sit in the component state: the wrapper writes the 16-byte "VstW"
// header and the 160-byte "CcnK" bank header of the older format before them, and its own
// private data after them.
inline constexpr size_t ourStateOffset = 16 + 160;
inline constexpr size_t bankStateSize = 33050;
inline constexpr size_t slotsOffset = 25;
inline constexpr size_t currentProgramOffset = 32793;
inline constexpr size_t currentSlotOffset = 33049;
inline constexpr size_t nameOffset = 184;

inline juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

inline std::string textAt (const juce::MemoryBlock& block, size_t offset, size_t length)
{
    return std::string (static_cast<const char*> (block.getData()) + offset, length);
}

/** The component's state as the host keeps it in its project. */
struct HostState
{
    explicit HostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

        if (xml != nullptr)
            if (auto* component = xml->getChildByName ("IComponent"))
                componentState.fromBase64Encoding (component->getAllSubText().trim());
    }

    /** Our 33050 bytes inside the component state. */
    juce::MemoryBlock ours() const
    {
        if (componentState.getSize() < ourStateOffset + bankStateSize)
            return {};

        return { static_cast<const char*> (componentState.getData()) + ourStateOffset, bankStateSize };
    }

    void setOurs (const juce::MemoryBlock& bytes)
    {
        componentState.copyFrom (bytes.getData(), ourStateOffset, bytes.getSize());
    }

    void restoreInto (juce::AudioPluginInstance& plugin) const
    {
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        auto* component = copy->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (componentState.toBase64Encoding());

        juce::MemoryBlock binary;
        juce::AudioProcessor::copyXmlToBinary (*copy, binary);
        plugin.setStateInformation (binary.getData(), (int) binary.getSize());
    }

    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock componentState;
};

/** The instance's VST3 component, which a host may call on any of its threads. */
inline Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
{
    struct Visitor : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override   { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;

    plugin.getExtensions (visitor);
    return visitor.component;
}

/** Our bytes as the component itself saves them. Unlike the host's own state call, this
    hands the plug-in none of the values that the host still holds for it.
*/
inline juce::MemoryBlock oursFromTheComponent (juce::AudioPluginInstance& plugin)
{
    auto* component = componentOf (plugin);

    if (component == nullptr)
        return {};

    Steinberg::MemoryStream stream;
    component->getState (&stream);

    if (stream.getSize() < (Steinberg::int64) (ourStateOffset + bankStateSize))
        return {};

    return { stream.getData() + ourStateOffset, bankStateSize };
}
