// The piano-key pictures and the one set per controller state.
#include "widgets/QevResor.h"

#include "core/engine/MidiCntrState.h"
#include "resources/EmbeddedImages.h"

QevResor::QevResor()
    : whiteKeyUp (EmbeddedImages::get ("WhiteKeyUp")),
      whiteKeyDown (EmbeddedImages::get ("WhiteKeyDown")),
      blackKeyUp (EmbeddedImages::get ("BlackKeyUp")),
      blackKeyDown (EmbeddedImages::get ("BlackKeyDown"))
{
}

const QevResor& QevResor::forState (MidiCntrState& state)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // The state keeps them without knowing what they are: it has no user interface.
    if (state.keyImages == nullptr)
        state.keyImages = std::make_shared<QevResor>();

    return *static_cast<const QevResor*> (state.keyImages.get());
}
