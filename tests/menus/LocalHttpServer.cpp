/*
 * Plays a fixed list of HTTP answers to a client on the loopback address from one background
 * thread. The constructor binds and listens before it starts the thread, so the port is known and
 * a client can connect as soon as the object exists. The thread takes one connection for each
 * answer, keeps the request head, then replies or stalls, and closes. The list of requests has no
 * lock: Requests() joins the thread before it hands the list out.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Port 0 lets the system pick a free port, and getsockname then tells which one it was, so
// parallel test runs do not fight over a fixed number.
int boundSocket(int& Port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) throw std::runtime_error("socket");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(s);
        throw std::runtime_error("bind");
    }
    Port = ntohs(a.sin_port);
    return s;
}

// True also when the peer has hung up, so the recv that follows must cope with 0 or -1. A timeout
// gives false.
bool readable(int Fd, int Ms) {
    pollfd p{Fd, POLLIN, 0};
    return poll(&p, 1, Ms) > 0;
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::vector<Answer> Answers, int WaitMs)
    : answers_(std::move(Answers)), waitMs_(WaitMs) {
    listen_ = boundSocket(port_);
    if (listen(listen_, 4) != 0) throw std::runtime_error("listen");
    thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer() {
    // The thread still uses listen_, so it must end before the socket is closed. With answers left
    // over this waits until the accept wait runs out.
    if (thread_.joinable()) thread_.join();
    if (listen_ >= 0) close(listen_);
}

const std::vector<std::string>& LocalHttpServer::Requests() {
    if (thread_.joinable()) thread_.join();
    return requests_;
}

int LocalHttpServer::ClosedPort() {
    int port = 0;
    // The port was bound a moment ago but never listened on, so a connection to it is refused.
    close(boundSocket(port));
    return port;
}

void LocalHttpServer::run() {
    for (const Answer& a : answers_) {
        // One missing request ends the whole run; the answers after it are not served.
        if (!readable(listen_, waitMs_)) return;
        const int c = accept(listen_, nullptr, nullptr);
        if (c < 0) return;
        std::string head;
        char buf[4096];
        // The blank line may arrive split over two reads, so the search covers the whole head
        // gathered so far.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && readable(c, waitMs_)) {
            const ssize_t n = recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, std::size_t(n));
        }
        // Without a blank line find gives npos, and substr then keeps everything that came.
        requests_.push_back(head.substr(0, head.find("\r\n\r\n")));
        if (a.Stall) {
            // Wait until the client gives up and closes, or the wait runs out.
            while (readable(c, waitMs_) && recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else {
            const std::string reply = "HTTP/1.1 " + std::to_string(a.Status) + " X\r\nContent-Type: text/html\r\n" +
                                      "Content-Length: " + std::to_string(a.Body.size()) +
                                      "\r\nConnection: close\r\n" + a.Headers + "\r\n" + a.Body;
            // send may take just a part of the reply, so the loop goes on from what was sent.
            // MSG_NOSIGNAL turns a client that has closed early into an error here, where a
            // SIGPIPE would end the test program.
            std::size_t sent = 0;
            while (sent < reply.size()) {
                const ssize_t n = send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += std::size_t(n);
            }
        }
        close(c);
    }
}
