#pragma once

// Requests sent to a test server at the same moment, for the cases where parallel requests must
// not beat a limit (start the PHP server with setWorkers() so that it answers them at once):
//
//   const QList<LoopbackReply> replies = LoopbackBurst(30, [&](int i) {
//       return php.post(path, formOf(i));
//   });

#include "support/PhpServer.h"

#include <QList>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

// Runs request(0) ... request(count - 1), each on a thread of its own, released together; gives
// the answers in that order.
inline QList<LoopbackReply> LoopbackBurst(int count,
                                          const std::function<LoopbackReply(int)> &request)
{
    std::vector<LoopbackReply> replies(count);
    std::latch ready(count);
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            ready.arrive_and_wait();
            replies[i] = request(i);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    return QList<LoopbackReply>(replies.begin(), replies.end());
}
