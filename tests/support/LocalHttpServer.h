// A small HTTP server on 127.0.0.1 for tests: a free port, one thread, answers from a table of paths. Each
// test starts and stops its own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        int delayMs = 0;       // wait before answering (cut short by Stop)
        bool silent = false;   // accept, read the request, never answer (until Stop)
        std::string location;  // a Location header (for redirects)
    };

    LocalHttpServer();
    ~LocalHttpServer();  // stops
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Binds a free port and starts serving; false when no socket could be made.
    bool Start();
    void Stop();

    // The reply for a path (the request target without its query); unknown paths get 404.
    void SetReply(const std::string& path, Reply reply);
    void SetReply(const std::string& path, const std::string& body, int status = 200);

    int Port() const { return port; }
    // "http://127.0.0.1:<port>"
    std::string BaseUrl() const;
    // The request targets received so far (path and query), in order.
    std::vector<std::string> Requests() const;
    // Waits until at least `count` requests came in.
    bool WaitForRequests(std::size_t count, int timeoutMs = 5000) const;

private:
    void Serve();
    void Handle(int client);

    int listener = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::map<std::string, Reply> replies;
    std::vector<std::string> requests;
};
