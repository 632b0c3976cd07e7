/*
 * Runs blocking GETs on one curl easy handle, held from constructor to destructor. Get sets every
 * option again, performs the transfer and then judges curl's result, the HTTP status and the sink
 * together. During the transfer curl passes pieces of the body to writeBody, which appends them to
 * the caller's string through a Sink.
 */
#include "Http.h"

#include <curl/curl.h>

namespace {
struct Sink {
    std::string* Body;
    std::size_t Max;
    bool Cut = false;
};
// Keeps the first Max bytes of the body; the transfer stops once they are in.
size_t writeBody(char* p, size_t size, size_t n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    size_t len = size * n;
    // With Max 65536, 60000 bytes held and 10000 arriving, 5536 are kept. Returning 0 instead of
    // len makes curl stop with CURLE_WRITE_ERROR; Cut marks that stop as intended.
    if (s->Body->size() + len > s->Max) {
        s->Body->append(p, s->Max - s->Body->size());
        s->Cut = true;
        return 0;
    }
    s->Body->append(p, len);
    return len;
}
}  // namespace

THttpClient::THttpClient() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* c = curl_easy_init();
    if (c) curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // in-memory cookie jar
    handle_ = c;
}

THttpClient::~THttpClient() {
    if (handle_) curl_easy_cleanup(static_cast<CURL*>(handle_));
}

bool THttpClient::Get(const std::string& Url, std::string& Body) {
    Body.clear();
    CURL* c = static_cast<CURL*>(handle_);
    if (!c) return false;
    Sink sink{&Body, MaxBody};
    struct curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: text/html, */*");
    headers = curl_slist_append(headers, "Content-Type: text/html");
    curl_easy_setopt(c, CURLOPT_URL, Url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    // A redirect is not followed, so its 3xx status fails the range test below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ConnectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, TotalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The handle outlives the list, so it must let go of the pointer before the list is freed.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    // A body cut at MaxBody still counts as read; another write error does not.
    const bool read = rc == CURLE_OK || (rc == CURLE_WRITE_ERROR && sink.Cut);
    if (!read || status < 200 || status >= 300) {
        Body.clear();
        return false;
    }
    return true;
}
