// The controller state's events in readable form.
#include "core/engine/StateEvent.h"

const char* getStateEventKindName (StateEventKind kind) noexcept
{
    switch (kind)
    {
        case StateEventKind::noteOn:                    return "noteOn";
        case StateEventKind::noteOff:                   return "noteOff";
        case StateEventKind::controller:                return "controller";
        case StateEventKind::pitchWheel:                return "pitchWheel";
        case StateEventKind::parameterChanged:          return "parameterChanged";
        case StateEventKind::globalParameterChanged:    return "globalParameterChanged";
        case StateEventKind::bankTransferEnded:         return "bankTransferEnded";
        case StateEventKind::hostProgramChanged:        return "hostProgramChanged";
        case StateEventKind::editBufferLoaded:          return "editBufferLoaded";
        case StateEventKind::synthOnline:               return "synthOnline";
        case StateEventKind::synthOffline:              return "synthOffline";
        case StateEventKind::bankTransferProgress:      return "bankTransferProgress";
        case StateEventKind::programStored:             return "programStored";
        case StateEventKind::uiKey:                     return "uiKey";
        case StateEventKind::refreshAll:                return "refreshAll";
    }

    return "unknown";
}

juce::String StateEvent::toString() const
{
    static constexpr const char* keyNames[] = { "none", "F7", "F8", "F9", "digit" };

    juce::String text (getStateEventKindName (kind));

    if (kind == StateEventKind::uiKey)
        return text + " " + keyNames[juce::jmin ((size_t) key, std::size (keyNames) - 1)] + " " + juce::String (value);

    return text + " ch " + juce::String (channel) + " #" + juce::String (number) + " = " + juce::String (value);
}
