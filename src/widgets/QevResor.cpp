// The piano-key pictures and the one set the keys share.
#include "widgets/QevResor.h"

#include "resources/EmbeddedImages.h"

#include <juce_events/juce_events.h>

QevResor::QevResor()
    : whiteKeyUp (EmbeddedImages::get ("WhiteKeyUp")),
      whiteKeyDown (EmbeddedImages::get ("WhiteKeyDown")),
      blackKeyUp (EmbeddedImages::get ("BlackKeyUp")),
      blackKeyDown (EmbeddedImages::get ("BlackKeyDown"))
{
}

std::shared_ptr<const QevResor> QevResor::getShared()
{
    // The message thread, or a thread that holds the message manager's lock (a VST3 host's
    // thread makes the editor so on Linux): either way no other thread is in here.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // The decoded pictures themselves are shared by EmbeddedImages; this keeps one set of
    // handles for as long as any key holds it.
    static std::weak_ptr<const QevResor> shared;
    auto images = shared.lock();

    if (images == nullptr)
    {
        images = std::make_shared<const QevResor>();
        shared = images;
    }

    return images;
}
