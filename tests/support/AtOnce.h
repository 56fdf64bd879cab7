#pragma once

// Requests sent at once, as a guessing script sends them: each call runs on a thread of its own
// and all are let go together, so that a server with several workers (PhpServer::setWorkers)
// takes them side by side. The results come in the order of the calls.
//
//   std::vector<std::function<LoopbackReply()>> calls;
//   for (int i = 0; i < 10; ++i)
//       calls.push_back([&, i] { return LoopbackPost(port, path, forms[i], {}, 60000); });
//   const std::vector<LoopbackReply> replies = AtOnce(calls);

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

template <typename Result>
std::vector<Result> AtOnce(const std::vector<std::function<Result()>> &calls)
{
    std::vector<Result> results(calls.size());
    std::mutex mutex;
    std::condition_variable go;
    bool released = false;
    std::vector<std::thread> threads;
    threads.reserve(calls.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        threads.emplace_back([&, i] {
            {
                std::unique_lock lock(mutex);
                go.wait(lock, [&released] { return released; });
            }
            results[i] = calls[i]();
        });
    }
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    go.notify_all();
    for (std::thread &thread : threads)
        thread.join();
    return results;
}
