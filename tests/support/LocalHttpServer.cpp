// LocalHttpServer: POSIX sockets, one connection at a time, "Connection: close" on every answer.
#include "tests/support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

// Answers HTTP requests on the loopback address from a table of canned replies, and records each
// request target it could parse. Start binds the socket and launches a thread running Serve, which
// accepts a connection, lets Handle read and answer it, then closes it before accepting the next.
// The mutex guards the reply table and the request list, which the test's thread and the serving
// thread share. The stopping flag ends every loop, so Stop can join the thread.
LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer() {
    Stop();
}

bool LocalHttpServer::Start() {
    // A proxy set in the environment must never see the loopback requests.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose a free port, so the real number is known only from
    // getsockname after the bind.
    address.sin_port = 0;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0) {
        ::close(listener);
        listener = -1;
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    // Cleared before the thread exists, because Serve would return at once if an earlier Stop had
    // left it set.
    stopping = false;
    thread = std::thread([this] { Serve(); });
    return true;
}

void LocalHttpServer::Stop() {
    stopping = true;
    changed.notify_all();
    // The join comes before the close because Serve still polls the listener until it returns.
    // Without a running thread both checks fall through, so the destructor may follow an explicit
    // Stop.
    if (thread.joinable())
        thread.join();
    if (listener >= 0) {
        ::close(listener);
        listener = -1;
    }
}

void LocalHttpServer::SetReply(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex);
    replies[path] = std::move(reply);
}

void LocalHttpServer::SetReply(const std::string& path, const std::string& body, int status) {
    Reply reply;
    reply.body = body;
    reply.status = status;
    SetReply(path, reply);
}

std::string LocalHttpServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::vector<std::string> LocalHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

bool LocalHttpServer::WaitForRequests(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex);
    // Returns at once if enough targets are already recorded, and false on timeout. The list is
    // never cleared, so count is a running total.
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return requests.size() >= count; });
}

void LocalHttpServer::Serve() {
    while (!stopping) {
        // The 50 ms timeout bounds how long an idle server takes to notice stopping.
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        Handle(client);
        ::close(client);
    }
}

void LocalHttpServer::Handle(int client) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    // "GET /path?query HTTP/1.1"
    const std::size_t first = head.find(' ');
    const std::size_t second = first == std::string::npos ? first : head.find(' ', first + 1);
    if (second == std::string::npos)
        return;
    // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so target is "/a?x=1" and path is
    // "/a".
    const std::string target = head.substr(first + 1, second - first - 1);
    const std::string path = target.substr(0, target.find('?'));

    Reply reply;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Recorded before any delay, so WaitForRequests also sees requests whose reply is slow or
        // silent.
        requests.push_back(target);
        auto it = replies.find(path);
        if (it != replies.end()) {
            reply = it->second;
        } else {
            reply.status = 404;
            reply.body = "not found";
        }
    }
    changed.notify_all();

    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
    while ((reply.silent || std::chrono::steady_clock::now() < until) && !stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stopping)
        return;

    std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
    answer += "Content-Type: " + reply.contentType + "\r\n";
    answer += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    if (!reply.location.empty())
        answer += "Location: " + reply.location + "\r\n";
    answer += "Connection: close\r\n\r\n";
    answer += reply.body;
    std::size_t sent = 0;
    while (sent < answer.size() && !stopping) {
        // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a client that
        // hung up into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}
