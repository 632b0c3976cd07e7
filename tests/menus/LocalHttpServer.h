// A tiny HTTP server on 127.0.0.1 for the online tests: one thread, a fixed
// list of answers, one connection per answer; it stops by itself after the
// last answer or when no request comes within the wait.
#pragma once

#include <string>
#include <thread>
#include <utility>
#include <vector>

class LocalHttpServer {
public:
    struct Answer {
        Answer(int Status, std::string Body = "", std::string Headers = "", bool Stall = false)
            : Status(Status), Body(std::move(Body)), Headers(std::move(Headers)), Stall(Stall) {}
        int Status;
        std::string Body;
        std::string Headers;  // extra header lines, each ended with CR LF
        bool Stall;           // read the request and never answer
    };
    explicit LocalHttpServer(std::vector<Answer> Answers, int WaitMs = 3000);
    ~LocalHttpServer();
    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The request heads received (request line and headers); waits for the server to stop.
    const std::vector<std::string>& Requests();

    // A port on 127.0.0.1 where nothing listens.
    static int ClosedPort();

private:
    void run();
    std::vector<Answer> answers_;
    int waitMs_;
    int listen_ = -1;
    int port_ = 0;
    std::vector<std::string> requests_;
    std::thread thread_;
};
