// HttpSession's transfers on this process's curl multi handle, run without ever waiting
// on the network: the easy handles, their options and callbacks, redirects hop by hop.
#include "engine/platform/HttpSession.h"

#include <algorithm>
#include <string_view>

#include "engine/base/AsciiText.h"
#include "engine/base/Log.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/HttpAddress.h"

namespace engine {
namespace {

// Only for code that runs once a transfer exists: the library was found to make it.
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }

// The address rule judged HttpAddress's reading of the address; curl must read the same
// scheme, host and port, or it would ask another host than the one that was judged.
bool CurlReadsAlike(const std::string& url) {
    const auto ours = HttpAddress::Parse(url);
    if (!ours) return false;
    const CurlLibrary& curl = Curl();
    CURLU* parsed = curl.Url();
    if (!parsed) return false;
    bool alike = false;
    if (curl.UrlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        if (curl.UrlGet(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl.UrlGet(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
            curl.UrlGet(parsed, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
            alike = AsciiLower(scheme) == ours->scheme && AsciiLower(host) == ours->host && port == ours->port;
        }
        curl.Free(scheme);
        curl.Free(host);
        curl.Free(port);
    }
    curl.UrlCleanup(parsed);
    return alike;
}

std::string TrimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

long Milliseconds(std::chrono::milliseconds duration) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(duration.count(), 0));
}

// Hops of one request before it is given up as a loop.
constexpr int kMaxRedirects = 5;

bool IsRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Headers that carry who the caller is: never sent on to another origin.
bool IsCredential(const std::string& name) {
    return EqualsIgnoringCase(name, "authorization") || EqualsIgnoringCase(name, "cookie") ||
           EqualsIgnoringCase(name, "proxy-authorization");
}

} // namespace

bool HttpSession::Ready() {
    if (multi_ || multiFailed_) return multi_ != nullptr;
    if (const CurlLibrary* curl = CurlLibrary::Get()) {
        multi_ = curl->MultiInit();
        if (!multi_) Log::Error("HTTP unavailable: curl_multi_init failed");
    }
    multiFailed_ = multi_ == nullptr;
    return multi_ != nullptr;
}

void HttpSession::ReleaseMulti() {
    if (multi_) Curl().MultiCleanup(multi_);
    multi_ = nullptr;
}

void HttpSession::BeginHere(const std::shared_ptr<HttpRequest>& request, std::string logName,
                            HttpWorkerFrame::Start start) {
    if (!Ready()) {
        Fail(*request, logName, "HTTP client is not available");
        return;
    }
    if (!CurlReadsAlike(start.url)) {
        Fail(*request, logName, "address refused: unreadable address");
        return;
    }
    const HttpMethod method = start.method;
    const std::string& url = start.url;
    const HttpHeaders& headers = start.headers;
    const HttpLimits& limits = start.limits;
    std::vector<std::uint8_t>& body = start.body;

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->logName = std::move(logName);
    transfer->postBody = std::move(body);
    transfer->maxResponseBytes = limits.maxResponseBytes;
    transfer->easy = Curl().EasyInit();
    if (!transfer->easy) {
        Fail(*request, transfer->logName, "could not start the request");
        return;
    }
    CURL* easy = transfer->easy;

    transfer->method = method;
    transfer->url = url;
    transfer->firstUrl = url;
    transfer->requestHeaders = headers;
    transfer->started = std::chrono::steady_clock::now();
    transfer->totalTimeout = limits.totalTimeout;
    const bool headersOk = BuildHeaders(*transfer, true);

    Curl().EasySetopt(easy, CURLOPT_URL, url.c_str());
    Curl().EasySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().EasySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer.data());
    Curl().EasySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpSession::OnBody);
    Curl().EasySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    Curl().EasySetopt(easy, CURLOPT_HEADERFUNCTION, &HttpSession::OnHeader);
    Curl().EasySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    // Redirects are followed here, one hop at a time, so that every address they
    // lead to meets the rule the first one did (see FollowRedirect).
    Curl().EasySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
    Curl().EasySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    Curl().EasySetopt(easy, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    Curl().EasySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(limits.connectTimeout));
    Curl().EasySetopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(limits.totalTimeout));
    // Certificate checks stay on, always: the configuration and the progress travel here.
    Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!start.caBundle.empty()) Curl().EasySetopt(easy, CURLOPT_CAINFO, start.caBundle.c_str());
    // Offer what this curl can decode; a caller's own Accept-Encoding header wins.
    Curl().EasySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    Curl().EasySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (method == HttpMethod::Post) {
        Curl().EasySetopt(easy, CURLOPT_POST, 1L);
        Curl().EasySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
        // Never a null pointer: curl would then read the body from stdin.
        static const char emptyBody[] = "";
        const char* data = transfer->postBody.empty() ? emptyBody
                                                      : reinterpret_cast<const char*>(transfer->postBody.data());
        Curl().EasySetopt(easy, CURLOPT_POSTFIELDS, data);
    }

    if (!headersOk || Curl().MultiAddHandle(multi_, easy) != CURLM_OK) {
        std::string name = transfer->logName;
        Release(*transfer);
        Fail(*request, name, "could not start the request");
        return;
    }
    transfers_.push_back(std::move(transfer));
}

void HttpSession::PollTransfers() {
    if (transfers_.empty()) return;
    int running = 0;
    Curl().MultiPerform(multi_, &running);
    int left = 0;
    while (CURLMsg* message = Curl().MultiInfoRead(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Finish() removes the handle, which ends the life of *message.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        Finish(easy, result);
    }
}

std::size_t HttpSession::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    if (transfer.maxResponseBytes > 0 && transfer.received.size() + length > transfer.maxResponseBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    try {
        transfer.received.insert(transfer.received.end(), data, data + length);
    } catch (...) {
        // Nothing may unwind through curl; a short count makes it stop with an error.
        transfer.tooLarge = true;
        return 0;
    }
    return length;
}

std::size_t HttpSession::OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    const std::string_view line(data, length);
    // Every hop of a redirect starts with its own status line; the last one is the answer.
    if (line.substr(0, 5) == "HTTP/") {
        try {
            transfer.statusLine = TrimLineEnd(std::string(line));
        } catch (...) {
            return 0;
        }
    }
    return length;
}

void HttpSession::Finish(CURL* easy, CURLcode result) {
    auto slot = std::find_if(transfers_.begin(), transfers_.end(),
                             [easy](const std::unique_ptr<Transfer>& transfer) { return transfer->easy == easy; });
    if (slot == transfers_.end()) return;

    long status = 0;
    Curl().EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    if (result == CURLE_OK && IsRedirect(status)) {
        char* location = nullptr;
        Curl().EasyGetinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location) {
            // Copied: the handle owns the text and the next request replaces it.
            error = FollowRedirect(**slot, std::string(location));
            if (error.empty()) return;
        }
    }

    std::unique_ptr<Transfer> transfer = std::move(*slot);
    transfers_.erase(slot);
    if (!error.empty()) {
        // A refused hop: the answer that pointed there is not the answer asked for.
        transfer->received.clear();
    } else if (result != CURLE_OK) {
        if (transfer->tooLarge) {
            error = "response larger than " + std::to_string(transfer->maxResponseBytes) + " bytes";
        } else if (transfer->errorBuffer[0] != '\0') {
            error = TrimLineEnd(transfer->errorBuffer.data());
        } else {
            error = Curl().EasyStrerror(result);
        }
    } else if (status >= 400) {
        error = transfer->statusLine.empty() ? "HTTP " + std::to_string(status) : transfer->statusLine;
    }

    std::shared_ptr<HttpRequest> request = transfer->request;
    request->done_ = true;
    request->statusCode_ = static_cast<int>(status);
    request->error_ = error;
    // A cut-off body is worse than none; an error page's body is still worth reading.
    if (result == CURLE_OK) request->body_ = std::move(transfer->received);
    Release(*transfer);

    if (!error.empty()) Log::Warning(transfer->logName + " failed: " + error);
    if (request->callback_) QueueCallback(request);
}

bool HttpSession::BuildHeaders(Transfer& transfer, bool credentials) {
    Curl().SlistFreeAll(transfer.headers);
    transfer.headers = nullptr;
    bool ok = true;
    auto addHeader = [&](const std::string& line) {
        curl_slist* grown = Curl().SlistAppend(transfer.headers, line.c_str());
        if (grown) {
            transfer.headers = grown;
        } else {
            ok = false;
        }
    };
    for (const auto& [name, value] : transfer.requestHeaders) {
        if (!credentials && IsCredential(name)) continue;
        // curl drops "Name:" with nothing after it; "Name;" is its way to send an empty value.
        addHeader(value.empty() ? name + ";" : name + ": " + value);
    }
    if (transfer.method == HttpMethod::Post) {
        // No "Expect: 100-continue" round trip before larger bodies.
        addHeader("Expect:");
    }
    return ok;
}

std::string HttpSession::FollowRedirect(Transfer& transfer, const std::string& location) {
    if (transfer.hops >= kMaxRedirects) return "more than " + std::to_string(kMaxRedirects) + " redirects";
    if (std::string refusal = HttpAddress::RedirectRefusal(transfer.url, location); !refusal.empty()) {
        return "redirect refused: " + refusal;
    }
    if (!CurlReadsAlike(location)) return "redirect refused: unreadable address";
    CURL* easy = transfer.easy;
    long status = 0;
    Curl().EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    Curl().MultiRemoveHandle(multi_, easy);
    ++transfer.hops;
    transfer.url = location;
    transfer.received.clear();
    transfer.tooLarge = false;
    transfer.statusLine.clear();
    transfer.errorBuffer[0] = '\0';

    // As browsers do: a POST answered with 301, 302 or 303 goes on as a GET; 307 and
    // 308 repeat it as it was.
    if (transfer.method == HttpMethod::Post && status != 307 && status != 308) {
        transfer.method = HttpMethod::Get;
        transfer.postBody.clear();
        Curl().EasySetopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (!BuildHeaders(transfer, HttpAddress::SameOrigin(transfer.firstUrl, location))) {
        return "could not start the request";
    }
    Curl().EasySetopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    Curl().EasySetopt(easy, CURLOPT_URL, transfer.url.c_str());
    // The request's time bound covers all its hops, not each one.
    if (transfer.totalTimeout.count() > 0) {
        const auto spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - transfer.started);
        Curl().EasySetopt(easy, CURLOPT_TIMEOUT_MS,
                          Milliseconds(std::max(transfer.totalTimeout - spent, std::chrono::milliseconds(1))));
    }
    if (Curl().MultiAddHandle(multi_, easy) != CURLM_OK) return "could not start the request";
    return {};
}

void HttpSession::Release(Transfer& transfer) {
    if (transfer.easy) {
        if (multi_) Curl().MultiRemoveHandle(multi_, transfer.easy);
        Curl().EasyCleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    Curl().SlistFreeAll(transfer.headers);
    transfer.headers = nullptr;
}

void HttpSession::Wait(int fd, bool writable, int timeoutMs) {
    if (!multi_) return;
    curl_waitfd socket{};
    socket.fd = fd;
    socket.events = static_cast<short>(CURL_WAIT_POLLIN | (writable ? CURL_WAIT_POLLOUT : 0));
    int ready = 0;
    Curl().MultiPoll(multi_, &socket, 1, timeoutMs, &ready);
}

} // namespace engine
