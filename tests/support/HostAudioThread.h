// A thread that stands for a host's audio thread: it runs what a test hands it, one call at a time.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/** A thread of the host's that runs blocks, as its audio thread does, for as long as it lives
    (a thread that has ended may lend its id to the next one). call() runs a function on it
    and waits for it.
*/
class HostAudioThread
{
public:
    HostAudioThread() : thread ([this] { run(); }) {}

    ~HostAudioThread()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            quit = true;
        }

        changed.notify_all();
        thread.join();
    }

    void call (std::function<void()> function)
    {
        std::unique_lock<std::mutex> lock (mutex);
        task = std::move (function);
        changed.notify_all();
        changed.wait (lock, [this] { return task == nullptr; });
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            changed.wait (lock, [this] { return task != nullptr || quit; });

            if (task == nullptr)
                return;

            lock.unlock();
            task();
            lock.lock();

            task = nullptr;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::function<void()> task;
    bool quit = false;
    std::thread thread;
};
