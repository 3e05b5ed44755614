// The file code's test seams as the test programs link them: each runs the hook a test set.
#include "seams/FileTestHooks.h"

#include "core/engine/FileTestSeams.h"

#include <mutex>

namespace
{
/** A hook that tests set and clear while other threads pass it: each pass runs a copy of the
    one set at that moment, outside the lock.
*/
template <typename... Args>
class SwappableHook
{
public:
    void set (std::function<void (Args...)> hookToUse)
    {
        const std::lock_guard<std::mutex> sl (lock);
        function = std::move (hookToUse);
    }

    void operator() (Args... args) const
    {
        std::function<void (Args...)> hook;

        {
            const std::lock_guard<std::mutex> sl (lock);
            hook = function;
        }

        if (hook != nullptr)
            hook (args...);
    }

private:
    mutable std::mutex lock;
    std::function<void (Args...)> function;
};

SwappableHook<const juce::File&> beforeReplaceHook;
SwappableHook<const juce::File&, int> folderLockWaitHook;
} // namespace

void setBeforeReplaceHook (BeforeReplaceHook hook)      { beforeReplaceHook.set (std::move (hook)); }
void setFolderLockWaitHook (FolderLockWaitHook hook)    { folderLockWaitHook.set (std::move (hook)); }

namespace FileTestSeams
{
void beforeReplace (const juce::File& target)                   { beforeReplaceHook (target); }
void folderLockWaits (const juce::File& folder, int maxWaitMs)  { folderLockWaitHook (folder, maxWaitMs); }
} // namespace FileTestSeams
