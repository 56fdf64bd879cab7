// The link check on loopback: 200 links over 50 host names, 10 of them answering after 3 s,
// checked side by side and then one at a time. Prints both wall times and their ratio.
//   build/bin/zanvo_linkcheck_bench

#include "SharedUni/sNKLinkCheck.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// One thread per connection: read the request head, wait for the slow paths, answer, close.
class LoopbackServer
{
public:
    // Port 0 in the zeroed address lets the kernel choose a free port, which getsockname then
    // reads back. The accepting thread starts last, when the socket listens and the port is known.
    LoopbackServer()
    {
        FSocket = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(FSocket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        listen(FSocket, 256);
        socklen_t length = sizeof address;
        getsockname(FSocket, reinterpret_cast<sockaddr *>(&address), &length);
        FPort = ntohs(address.sin_port);
        FAcceptor = std::thread([this] { acceptLoop(); });
    }
    // The flag must be set before the shutdown: that wakes the blocked accept, and the loop then
    // finds the flag and ends, so the join returns.
    ~LoopbackServer()
    {
        FStop = true;
        shutdown(FSocket, SHUT_RDWR);
        close(FSocket);
        FAcceptor.join();
    }
    int port() const { return FPort; }

private:
    void acceptLoop()
    {
        while (!FStop) {
            const int client = accept(FSocket, nullptr, nullptr);
            if (client < 0)
                continue;
            // Detached threads are not waited for by the destructor; they capture the client
            // socket alone and nothing of the server object, so they may outlive it.
            std::thread([client] {
                std::string head;
                char buffer[2048];
                // A request head can arrive in pieces, so reading goes on until the blank line
                // that ends it, or until the peer closes or an error occurs.
                while (head.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = read(client, buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    head.append(buffer, size_t(n));
                }
                if (head.find("/slow") != std::string::npos)
                    std::this_thread::sleep_for(std::chrono::seconds(3));
                // Content-Length 2 matches the body "ok", and the size written leaves out the
                // closing null of the array. With "Connection: close" every link costs a
                // connection of its own.
                const char answer[] =
                    "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                [[maybe_unused]] const ssize_t sent = write(client, answer, sizeof answer - 1);
                close(client);
            }).detach();
        }
    }

    int FSocket = -1;
    int FPort = 0;
    // Atomic, as the destructor's thread writes it while the accepting thread reads it.
    std::atomic<bool> FStop{false};
    std::thread FAcceptor;
};

// Returns the wall time of one check of all links in milliseconds; working receives the number
// that answered with status 200.
double runMs(const QStringList &urls, const TLinkCheckOptions &options, int *working)
{
    QElapsedTimer clock;
    clock.start();
    *working = 0;
    CheckLinks(urls, options, [&](int, const TLinkCheckResult &r) {
        *working += r.Status == 200;
        return true;
    });
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

int main()
{
    LoopbackServer server;
    const QString port = QString::number(server.port());
    TLinkCheckOptions options;
    QStringList urls;
    for (int h = 0; h < 50; ++h)
        options.Resolve.append(u"site"_s + QString::number(h) + u".test:"_s + port +
                               u":127.0.0.1"_s);
    // Each host gets 4 links. The slow ones are 7, 27, 47 to 187, which fall on five hosts (7, 17,
    // 27, 37, 47), two on each. One after another they wait 30 s in all.
    for (int i = 0; i < 200; ++i) {
        const QString host = u"site"_s + QString::number(i % 50) + u".test"_s;
        const bool slow = i % 20 == 7; // 10 slow links spread over the list
        urls.append(u"http://"_s + host + u':' + port + (slow ? u"/slow/"_s : u"/page/"_s) +
                    QString::number(i));
    }
    int okParallel = 0, okSerial = 0;
    const double parallel = runMs(urls, options, &okParallel);
    // The copy keeps the Resolve entries, so the two runs differ in their limits alone.
    TLinkCheckOptions serial = options;
    serial.MaxTotal = 1;
    serial.MaxPerHost = 1;
    const double oneByOne = runMs(urls, serial, &okSerial);
    // The figures in the C locale whatever the user's: they go into notes and scripts.
    const QString report =
        u"links: 200 (10 answering after 3 s), working: "_s + QString::number(okParallel) +
        u" side by side, "_s + QString::number(okSerial) + u" one at a time\nside by side: "_s +
        QString::number(qRound64(parallel)) + u" ms\none at a time: "_s +
        QString::number(qRound64(oneByOne)) + u" ms\nratio: "_s +
        QString::number(parallel / oneByOne, 'f', 3) + u" (target <= 0.2)\n"_s;
    std::fputs(report.toUtf8().constData(), stdout);
    // The exit status lets a script judge the run: 0 when side by side took at most a fifth of the
    // time, so at most 6 s against 30 s.
    return parallel / oneByOne <= 0.2 ? 0 : 1;
}
