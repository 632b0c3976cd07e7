// Blocking HTTP GET with time limits and a cap on the answer size.
#pragma once

#include <string>

class THttpClient {
public:
    THttpClient();
    ~THttpClient();
    // The body of a successful answer, at most its first MaxBody bytes (the rest is
    // not read); false on no connection, an error status or a time-out.
    bool Get(const std::string& Url, std::string& Body);
    long ConnectTimeoutMs = 5000;
    long TotalTimeoutMs = 10000;
    std::size_t MaxBody = 64 * 1024;

private:
    void* handle_ = nullptr;
};
