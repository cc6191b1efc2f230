// HttpSession: runs transfers on a curl multi handle without ever waiting on the network.
#include "engine/platform/HttpSession.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/base/AsciiText.h"
#include "engine/base/Log.h"
#include "engine/platform/CurlLibrary.h"
#include "engine/platform/HttpAddress.h"

namespace engine {
namespace {

// Only for code that runs once a transfer exists: the library was found to make it.
const CurlLibrary& Curl() { return *CurlLibrary::Get(); }

std::string_view MethodName(HttpMethod method) { return method == HttpMethod::Get ? "GET" : "POST"; }

// Method, host, port and path only: queries and user names may carry tokens. Read
// without curl, so that a process that leaves the transfers to a worker never loads it.
std::string LogName(HttpMethod method, const std::string& url) {
    // Stays as it is when the address cannot be read or has no host, so the unread text itself
    // never reaches the log.
    std::string where = "(unreadable address)";
    if (const auto parts = HttpAddress::Parse(url); parts && !parts->host.empty()) {
        where = parts->host;
        // A default port that was only filled in is left out. With host "h", a written port 8443,
        // path "/save" and a query, a GET logs as "GET h:8443/save".
        if (parts->explicitPort) where += ":" + parts->port;
        where += parts->path;
    }
    return std::string(MethodName(method)) + " " + where;
}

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
        // Null from the start, because the chain below stops at the first part that fails while
        // all three are freed afterwards; freeing null does nothing.
        char* scheme = nullptr;
        char* host = nullptr;
        char* port = nullptr;
        // CURLU_DEFAULT_PORT makes curl report 443 for an https address that writes no port, as
        // Parts::port does. Without it curl would report a missing port, and every such address
        // would be turned down.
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

// How long past its own time bound a request waits for a worker that says nothing.
constexpr std::chrono::seconds kWorkerGrace{2};

bool IsCleanHeaderText(std::string_view text) {
    // The length 3 is given because the set contains a NUL, at which a plain C string would end. A
    // NUL in a header would cut the line short when it goes to curl as a C string.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A name must be non-empty and free of colons, spaces and tabs, since the first colon ends it on
// the wire. A value may contain all of these and may be empty.
bool IsValidHeader(const std::pair<std::string, std::string>& header) {
    const auto& [name, value] = header;
    return !name.empty() && name.find_first_of(": \t") == std::string::npos && IsCleanHeaderText(name) &&
           IsCleanHeaderText(value);
}

// Turns "HTTP/1.1 404 Not Found\r\n" into "HTTP/1.1 404 Not Found". Spaces go too, since a status
// line without a reason phrase may end in one.
std::string TrimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// A negative duration becomes 0, which curl takes as no bound of the caller's own.
long Milliseconds(std::chrono::milliseconds duration) {
    return static_cast<long>(std::max<std::chrono::milliseconds::rep>(duration.count(), 0));
}

// Hops of one request before it is given up as a loop.
constexpr int kMaxRedirects = 5;

// Other 3xx answers, such as 304, are not followed; being below 400, they finish as successes with
// their own status code.
bool IsRedirect(long status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// Headers that carry who the caller is: never sent on to another origin.
bool IsCredential(const std::string& name) {
    // Header names are case-insensitive in HTTP, so "AUTHORIZATION" has to match as well.
    return EqualsIgnoringCase(name, "authorization") || EqualsIgnoringCase(name, "cookie") ||
           EqualsIgnoringCase(name, "proxy-authorization");
}

} // namespace

// Nothing of curl yet: a client is made at start, its first request comes much later.
HttpSession::HttpSession() = default;

// Finds the library and makes the multi handle on the first request that runs here. One failure is
// remembered in multiFailed_, so later requests fail at once instead of loading and logging again.
bool HttpSession::Ready() {
    if (multi_ || multiFailed_) return multi_ != nullptr;
    if (const CurlLibrary* curl = CurlLibrary::Get()) {
        multi_ = curl->MultiInit();
        if (!multi_) Log::Error("HTTP unavailable: curl_multi_init failed");
    }
    multiFailed_ = multi_ == nullptr;
    return multi_ != nullptr;
}

// Close() has to come first: it takes each easy handle out of the multi handle, which may only be
// cleaned up once it is empty.
HttpSession::~HttpSession() {
    Close();
    if (multi_) Curl().MultiCleanup(multi_);
}

// Returns a handle in every case, even for a request that has already failed. The caller has had
// no chance to set a callback yet; OnDone() sees the finished request and queues it then. After
// Close() nothing is held any more: Begin() fails the request.
std::shared_ptr<HttpRequest> HttpSession::Start(HttpMethod method, const std::string& url,
                                                std::vector<std::uint8_t> body, const HttpHeaders& headers,
                                                const HttpLimits& limits) {
    // A plain new, because the constructor is private and make_shared could not reach it.
    auto request = std::shared_ptr<HttpRequest>(new HttpRequest(method, weak_from_this()));
    if (holding_ && !closed_) {
        held_.push_back(HeldStart{request, method, url, std::move(body), headers, limits});
        return request;
    }
    Begin(request, method, url, std::move(body), headers, limits);
    return request;
}

// Begins the held requests in the order they were asked. The flag falls first, so requests from
// now on go straight to Begin(), and the list is moved out so that the loop walks one that nothing
// else changes.
void HttpSession::Release() {
    holding_ = false;
    auto held = std::move(held_);
    held_.clear();
    for (HeldStart& start : held) {
        Begin(start.request, start.method, start.url, std::move(start.body), start.headers, start.limits);
    }
}

// Does the checks that need no curl, then chooses where the request runs. They come before the
// choice so that a request for the worker meets the same header and address rules as one run here.
void HttpSession::Begin(const std::shared_ptr<HttpRequest>& request, HttpMethod method, const std::string& url,
                        std::vector<std::uint8_t> body, const HttpHeaders& headers, const HttpLimits& limits) {
    std::string logName = LogName(method, url);
    if (closed_) {
        Fail(*request, logName, "HTTP client is not available");
        return;
    }
    if (!std::all_of(headers.begin(), headers.end(), IsValidHeader)) {
        // A line break in a header would let its value write headers of its own.
        Fail(*request, logName, "invalid request header");
        return;
    }
    if (std::string refusal = HttpAddress::Refusal(url); !refusal.empty()) {
        Fail(*request, logName, "address refused: " + refusal);
        return;
    }
    // The certificate path is read now, not when the request was asked: a held request gets the
    // bundle in force at its release.
    HttpWorkerFrame::Start start{method, url, headers, std::move(body), limits, caBundle_.string()};
    if (workerLaunch_) {
        const std::uint32_t id = nextRemoteId_++;
        // The entry is made before sending, and SendToWorker() fills in its time of sending. If no
        // worker can be had, the entry still owns the whole request, body included, so it can be
        // moved out and run here.
        Remote& remote = remote_[id];
        remote = Remote{request, std::move(logName), std::move(start)};
        if (SendToWorker(id, remote)) return;
        Remote here = std::move(remote);
        remote_.erase(id);
        BeginHere(here.request, std::move(here.logName), std::move(here.start));
        return;
    }
    BeginHere(request, std::move(logName), std::move(start));
}

// Sets up one easy handle and adds it to the multi handle; the transfer then advances in Poll().
// Besides requests without a worker, this takes those that DropWorker() brings back into this
// process. A failure here only marks the request done and queues no callback.
void HttpSession::BeginHere(const std::shared_ptr<HttpRequest>& request, std::string logName,
                            HttpWorkerFrame::Start start) {
    if (!Ready()) {
        Fail(*request, logName, "HTTP client is not available");
        return;
    }
    // Must follow Ready(), since the comparison uses the library without checking that it was
    // found.
    if (!CurlReadsAlike(start.url)) {
        Fail(*request, logName, "address refused: unreadable address");
        return;
    }
    const HttpMethod method = start.method;
    const std::string& url = start.url;
    const HttpHeaders& headers = start.headers;
    const HttpLimits& limits = start.limits;
    std::vector<std::uint8_t>& body = start.body;

    // Allocated on its own because curl keeps raw pointers to it and to its error buffer. These
    // stay valid when transfers_ grows or the owning pointer moves.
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
    // Stays at the first address while url moves on with each hop; FollowRedirect() compares
    // origins with it to decide about credentials.
    transfer->firstUrl = url;
    transfer->requestHeaders = headers;
    transfer->started = std::chrono::steady_clock::now();
    transfer->totalTimeout = limits.totalTimeout;
    // The first hop carries all the caller's headers. A failure is only noted here and handled
    // together with a failed add below, where the handle and the partial list are released.
    const bool headersOk = BuildHeaders(*transfer, true);

    Curl().EasySetopt(easy, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its timeouts, which would act on the whole process.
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
    // The value 2 demands that the certificate names the host asked; a valid chain alone is not
    // enough.
    Curl().EasySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // With no bundle given, curl keeps its built-in choice of certificates.
    if (!start.caBundle.empty()) Curl().EasySetopt(easy, CURLOPT_CAINFO, start.caBundle.c_str());
    // Offer what this curl can decode; a caller's own Accept-Encoding header wins.
    Curl().EasySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    Curl().EasySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (method == HttpMethod::Post) {
        Curl().EasySetopt(easy, CURLOPT_POST, 1L);
        // The size is given explicitly because the body is binary: curl would otherwise measure it
        // as a C string and stop at the first zero byte.
        Curl().EasySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->postBody.size()));
        // Never a null pointer: curl would then read the body from stdin.
        static const char emptyBody[] = "";
        const char* data = transfer->postBody.empty() ? emptyBody
                                                      : reinterpret_cast<const char*>(transfer->postBody.data());
        // curl keeps this pointer and does not copy the body, so postBody must stay unchanged for
        // as long as the handle may send it.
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

// Moves the transfers on, collects what the worker sent, then runs callbacks. In this order a
// request that finishes in either place can call back in the same frame. Callbacks come last
// because they may start or abort requests, or destroy the client.
void HttpSession::Poll() {
    if (polling_ || closed_) return;
    // A callback may destroy the client; the session then lives until this call returns.
    auto keepAlive = shared_from_this();
    polling_ = true;
    // Clears the flag on every way out, also when a callback throws. It is declared after
    // keepAlive and so destroyed before it, while the session that holds the flag still exists.
    struct ResetFlag {
        bool& flag;
        ~ResetFlag() { flag = false; }
    } resetFlag{polling_};

    if (!transfers_.empty()) {
        int running = 0;
        Curl().MultiPerform(multi_, &running);
        int left = 0;
        // A finished handle may be a redirect that Finish() puts back to work. It then stays in
        // transfers_ and is reported again when its next hop ends.
        while (CURLMsg* message = Curl().MultiInfoRead(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            // Finish() removes the handle, which ends the life of *message.
            CURL* easy = message->easy_handle;
            const CURLcode result = message->data.result;
            Finish(easy, result);
        }
    }
    PollWorker();

    // Only what is queued now: a callback that queues another one must not keep
    // this frame busy forever.
    for (std::size_t due = callbacks_.size(); due > 0 && !callbacks_.empty() && !closed_; --due) {
        // The request leaves the queue and gives up its callback before that runs, so the callback
        // may call OnDone() again and be queued for the next Poll(). With three due, one queued by
        // the first waits for the next frame.
        auto request = std::move(callbacks_.front());
        callbacks_.pop_front();
        request->callbackQueued_ = false;
        auto callback = std::move(request->callback_);
        // A moved-from std::function has no defined content, so it is emptied explicitly;
        // otherwise a later look at callback_ could find something to run.
        request->callback_ = nullptr;
        // Empty when the request was aborted after it was queued: Abort() drops the callback but
        // leaves the entry in the queue.
        if (callback) callback(*request);
    }
}

// A pending request is in one of three places: held, with the worker, or in a transfer here. The
// result is written before the search, because erasing the entry may drop the last reference and
// destroy the request; nothing touches it after that.
void HttpSession::Abort(HttpRequest& request) {
    request.callback_ = nullptr;
    if (request.done_) return;
    request.done_ = true;
    request.aborted_ = true;
    request.error_ = "aborted";
    const auto heldSlot = std::find_if(held_.begin(), held_.end(),
                                       [&request](const HeldStart& start) { return start.request.get() == &request; });
    if (heldSlot != held_.end()) {
        held_.erase(heldSlot);
        return;
    }
    const auto remote = std::find_if(remote_.begin(), remote_.end(),
                                     [&request](const auto& entry) { return entry.second.request.get() == &request; });
    if (remote != remote_.end()) {
        // The worker is told to stop, but the entry goes at once. An answer already on its way
        // finds no entry in PollWorker() and is dropped.
        if (worker_) worker_->Channel().Send(HttpWorkerFrame::EncodeBare(HttpWorkerFrame::Kind::Abort, remote->first));
        remote_.erase(remote);
        return;
    }
    auto slot = std::find_if(transfers_.begin(), transfers_.end(), [&request](const std::unique_ptr<Transfer>& transfer) {
        return transfer->request.get() == &request;
    });
    if (slot == transfers_.end()) return;
    // Hold the transfer, and with it the request, until curl has let go of it.
    std::unique_ptr<Transfer> transfer = std::move(*slot);
    transfers_.erase(slot);
    Release(*transfer);
}

// Empties all three places as Abort() does for one request. Each list is moved out first, so the
// session no longer shows its requests as pending while they are marked. Finished requests waiting
// in callbacks_ are not touched; only Close() drops those.
void HttpSession::AbortAll() {
    auto held = std::move(held_);
    held_.clear();
    for (HeldStart& start : held) {
        start.request->callback_ = nullptr;
        start.request->done_ = true;
        start.request->aborted_ = true;
        start.request->error_ = "aborted";
    }
    auto remote = std::move(remote_);
    remote_.clear();
    for (auto& [id, entry] : remote) {
        HttpRequest& request = *entry.request;
        request.callback_ = nullptr;
        request.done_ = true;
        request.aborted_ = true;
        request.error_ = "aborted";
        if (worker_) worker_->Channel().Send(HttpWorkerFrame::EncodeBare(HttpWorkerFrame::Kind::Abort, id));
    }
    auto transfers = std::move(transfers_);
    transfers_.clear();
    for (auto& transfer : transfers) {
        HttpRequest& request = *transfer->request;
        request.callback_ = nullptr;
        request.done_ = true;
        request.aborted_ = true;
        request.error_ = "aborted";
        Release(*transfer);
    }
}

// Final, and harmless to repeat: the client's destructor calls it and the session's own does
// again. The flag is set first so that nothing new is begun or queued. Requests are aborted while
// the worker still exists, so it can be told.
void HttpSession::Close() {
    closed_ = true;
    AbortAll();
    for (auto& request : callbacks_) {
        request->callback_ = nullptr;
        request->callbackQueued_ = false;
    }
    callbacks_.clear();
    if (worker_) {
        worker_.reset();
        // It goes as soon as it sees the socket close; a client that goes leaves no child behind.
        HttpWorkerProcess::ReapExited(std::chrono::seconds(1));
    }
}

// A request is in the queue at most once, however many times OnDone() is called. The shared
// pointer keeps it alive until its callback has run, even if the caller has let go of it.
void HttpSession::QueueCallback(std::shared_ptr<HttpRequest> request) {
    if (closed_ || request->callbackQueued_) return;
    request->callbackQueued_ = true;
    callbacks_.push_back(std::move(request));
}

std::size_t HttpSession::OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // A limit of 0 means none. With a limit of 100 and 90 bytes received, 10 more are taken and 11
    // stop the transfer. curl passes on decoded data, so a small compressed answer that unpacks to
    // a huge one is stopped too.
    if (transfer.maxResponseBytes > 0 && transfer.received.size() + length > transfer.maxResponseBytes) {
        transfer.tooLarge = true;
        // Any count other than the length makes curl end the transfer with a write error; tooLarge
        // lets Finish() give the real reason.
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

// curl calls this once per header line, without a closing NUL, so the text is read by its length.
// Only the status line is kept, for the error of an answer of 400 and up.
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

// Marks a request that could not be begun as done, with status 0 and no body. It queues no
// callback; OnDone() does that when one is set afterwards.
void HttpSession::Fail(HttpRequest& request, const std::string& logName, std::string error) {
    Log::Warning(logName + " failed: " + error);
    request.done_ = true;
    request.error_ = std::move(error);
}

// Ends a transfer, or sends it on its next hop. It settles the error first, then fills in the
// request, gives the handle back and queues the callback instead of running it, since Poll() is
// still going through curl's messages.
void HttpSession::Finish(CURL* easy, CURLcode result) {
    auto slot = std::find_if(transfers_.begin(), transfers_.end(),
                             [easy](const std::unique_ptr<Transfer>& transfer) { return transfer->easy == easy; });
    if (slot == transfers_.end()) return;

    long status = 0;
    Curl().EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // A redirect status without a target is not followed and counts as an ordinary answer. When
    // there is one, curl has already resolved a relative target against the current address, so
    // the rule judges a full address.
    if (result == CURLE_OK && IsRedirect(status)) {
        char* location = nullptr;
        Curl().EasyGetinfo(easy, CURLINFO_REDIRECT_URL, &location);
        if (location) {
            // Copied: the handle owns the text and the next request replaces it.
            error = FollowRedirect(**slot, std::string(location));
            // The next hop is under way on the same handle, so the transfer stays in the list and
            // the request stays pending.
            if (error.empty()) return;
        }
    }

    std::unique_ptr<Transfer> transfer = std::move(*slot);
    transfers_.erase(slot);
    if (!error.empty()) {
        // A refused hop: the answer that pointed there is not the answer asked for.
        transfer->received.clear();
    } else if (result != CURLE_OK) {
        // Checked before curl's own text, which would speak only of a failed write.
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
    // Set on failures too: a refused redirect keeps its 3xx code, and a transfer that got no
    // answer has 0.
    request->statusCode_ = static_cast<int>(status);
    request->error_ = error;
    // A cut-off body is worse than none; an error page's body is still worth reading.
    if (result == CURLE_OK) request->body_ = std::move(transfer->received);
    Release(*transfer);

    if (!error.empty()) Log::Warning(transfer->logName + " failed: " + error);
    if (request->callback_) QueueCallback(request);
}

// Builds the header list for one hop; without credentials, those headers are left out but stay in
// requestHeaders for later hops. curl does not copy the list and the old one is freed here, so the
// caller must set CURLOPT_HTTPHEADER again before the handle runs.
bool HttpSession::BuildHeaders(Transfer& transfer, bool credentials) {
    Curl().SlistFreeAll(transfer.headers);
    transfer.headers = nullptr;
    bool ok = true;
    auto addHeader = [&](const std::string& line) {
        // A failed append returns null and leaves the old list as it was. Storing that null would
        // leak the list, so only the flag records the failure.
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

// Returns an empty string when the next hop is running, otherwise the error that ends the request.
// All refusals come before the handle is changed.
std::string HttpSession::FollowRedirect(Transfer& transfer, const std::string& location) {
    // Hops 0 to 4 let a redirect through, so five are followed and the sixth ends the request.
    if (transfer.hops >= kMaxRedirects) return "more than " + std::to_string(kMaxRedirects) + " redirects";
    // Judged against the hop that sent the redirect, not the first address: once a chain has
    // reached https, no later hop can lead back to http.
    if (std::string refusal = HttpAddress::RedirectRefusal(transfer.url, location); !refusal.empty()) {
        return "redirect refused: " + refusal;
    }
    if (!CurlReadsAlike(location)) return "redirect refused: unreadable address";
    CURL* easy = transfer.easy;
    long status = 0;
    Curl().EasyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // A finished handle runs again only after it is taken out of the multi handle and added anew;
    // its options are changed in between.
    Curl().MultiRemoveHandle(multi_, easy);
    ++transfer.hops;
    transfer.url = location;
    // What the last hop left behind must not become part of the answer, count towards the size
    // limit or explain a later error.
    transfer.received.clear();
    transfer.tooLarge = false;
    transfer.statusLine.clear();
    transfer.errorBuffer[0] = '\0';

    // As browsers do: a POST answered with 301, 302 or 303 goes on as a GET; 307 and
    // 308 repeat it as it was.
    if (transfer.method == HttpMethod::Post && status != 307 && status != 308) {
        // Changed before the headers are built, which add the "Expect:" line only for a POST. The
        // body can go because CURLOPT_HTTPGET stops curl from sending it.
        transfer.method = HttpMethod::Get;
        transfer.postBody.clear();
        Curl().EasySetopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Compared with the first address, not the last hop: a chain from A to B and back to A sends
    // no credentials to B but sends them again to A.
    if (!BuildHeaders(transfer, HttpAddress::SameOrigin(transfer.firstUrl, location))) {
        return "could not start the request";
    }
    Curl().EasySetopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
    Curl().EasySetopt(easy, CURLOPT_URL, transfer.url.c_str());
    // The request's time bound covers all its hops, not each one.
    if (transfer.totalTimeout.count() > 0) {
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  transfer.started);
        // With a bound of 20000 ms and 6500 spent, 13500 remain. Once it is used up the result is
        // raised to 1 ms, because curl would take 0 as no bound at all.
        Curl().EasySetopt(easy, CURLOPT_TIMEOUT_MS,
                         Milliseconds(std::max(transfer.totalTimeout - spent, std::chrono::milliseconds(1))));
    }
    if (Curl().MultiAddHandle(multi_, easy) != CURLM_OK) return "could not start the request";
    return {};
}

// The handle goes first and the header list after it, since the handle refers to the list. Both
// pointers are cleared, so a second call does nothing. The request itself is not changed; its
// result is the caller's matter.
void HttpSession::Release(Transfer& transfer) {
    if (transfer.easy) {
        if (multi_) Curl().MultiRemoveHandle(multi_, transfer.easy);
        Curl().EasyCleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    Curl().SlistFreeAll(transfer.headers);
    transfer.headers = nullptr;
}

// Only stores how to launch. The process starts with the first request that SendToWorker() gets,
// and a set workerLaunch_ is what makes Begin() choose the worker.
void HttpSession::UseWorker(HttpWorkerLaunch launch) {
    if (HttpWorkerProcess::Supported()) workerLaunch_ = std::move(launch);
}

// Starts the worker if there is none and sends it the request. False means only that no worker
// could be started; the launch data is then dropped, so this and later requests run here without
// another try.
bool HttpSession::SendToWorker(std::uint32_t id, Remote& remote) {
    if (!worker_) {
        if (!workerLaunch_) return false;
        std::string why;
        worker_ = HttpWorkerProcess::Start(*workerLaunch_, why);
        if (!worker_) {
            Log::Error("HTTP worker unavailable (" + why + "); requests run in the game's process");
            workerLaunch_.reset();
            return false;
        }
        workerReady_ = false;
    }
    // Only ever grows. An answer to an aborted request has no entry left to tell its limit, so the
    // largest one asked for so far stands in.
    largestAnswerBound_ =
        std::max(largestAnswerBound_, HttpWorkerFrame::AnswerBound(remote.start.limits.maxResponseBytes));
    // Starts the clock for a silent worker. A request asked again of a new worker gets a fresh
    // start.
    remote.sent = std::chrono::steady_clock::now();
    // A worker that is gone shows as a closed socket on the next Poll.
    worker_->Channel().Send(HttpWorkerFrame::EncodeStart(id, remote.start));
    return true;
}

// Takes in what the worker sent, decides whether it stays, and ends requests it has left waiting
// too long. It only queues callbacks, so no caller's code runs while these lists are being walked.
void HttpSession::PollWorker() {
    if (worker_) {
        namespace Frame = HttpWorkerFrame;
        std::vector<std::pair<Frame::Header, std::vector<std::uint8_t>>> frames;
        // Tells the channel from the header alone how large a payload may be: nothing for Ready
        // and Bye, the request's own limit for an answer, and no size at all for other kinds.
        const auto bound = [this](const Frame::Header& header) -> std::optional<std::size_t> {
            switch (header.kind) {
            case Frame::Kind::Ready:
            case Frame::Kind::Bye:
                return 0;
            case Frame::Kind::Answer: {
                const auto found = remote_.find(header.id);
                return found != remote_.end() ? Frame::AnswerBound(found->second.start.limits.maxResponseBytes)
                                              : largestAnswerBound_;
            }
            default:
                return std::nullopt;
            }
        };
        // Frames are only collected here and handled after Read() returns, so remote_ does not
        // change while the function above looks up limits in it.
        const auto deliver = [&frames](const Frame::Header& header, std::vector<std::uint8_t> payload) {
            frames.emplace_back(header, std::move(payload));
        };
        std::string why;
        const auto status = worker_->Channel().Read(bound, deliver, why);
        // Acted on after the whole batch, so a request answered in the same batch is finished and
        // not asked a second time.
        bool bye = false;
        for (auto& [header, payload] : frames) {
            if (header.kind == Frame::Kind::Ready) workerReady_ = true;
            if (header.kind == Frame::Kind::Bye) bye = true;
            if (header.kind != Frame::Kind::Answer) continue;
            const auto found = remote_.find(header.id);
            // Aborted meanwhile: nobody waits for it.
            if (found == remote_.end()) continue;
            Remote remote = std::move(found->second);
            remote_.erase(found);
            FinishRemote(remote, Frame::DecodeAnswer(payload));
        }
        // Tested before the socket's state: a worker that says goodbye and then closes has left in
        // good order, and what it did not answer goes to a new one.
        if (bye) {
            DropWorker(Outstanding::AskAgain);
        } else if (status == HttpWorkerChannel::Status::Broken) {
            Log::Error("HTTP worker sent " + why + "; it is stopped and its requests fail");
            worker_->Kill();
            DropWorker(Outstanding::Fail, "broken answer from the HTTP worker");
        } else if (status == HttpWorkerChannel::Status::Closed && !workerReady_) {
            Log::Error("HTTP worker exited before it was ready; requests run in the game's process");
            // A worker that never reported ready would likely fail again, so the launch data goes
            // first and later requests also run in this process.
            workerLaunch_.reset();
            DropWorker(Outstanding::RunHere);
        } else if (status == HttpWorkerChannel::Status::Closed) {
            // After Ready the worker may already have sent a request to its server, so the
            // outstanding ones fail here; running them again could repeat a POST.
            if (!remote_.empty()) {
                Log::Warning("HTTP worker stopped with " + std::to_string(remote_.size()) + " requests unanswered");
            }
            DropWorker(Outstanding::Fail, "the HTTP worker stopped");
        } else {
            worker_->Channel().Flush();
        }
    }
    // Called whether or not there is a worker now, since DropWorker() lets go of a process without
    // waiting for its exit.
    HttpWorkerProcess::ReapExited();

    // A worker that is alive but silent must not keep a request, and the frames, forever.
    const auto now = std::chrono::steady_clock::now();
    for (auto it = remote_.begin(); it != remote_.end();) {
        const auto bound = it->second.start.limits.totalTimeout;
        // With a total bound of 20 s, a request is given up 22 s after it was sent. A bound of
        // zero waits without end, as the caller asked.
        if (bound.count() <= 0 || now - it->second.sent < bound + kWorkerGrace) {
            ++it;
            continue;
        }
        if (worker_) worker_->Channel().Send(HttpWorkerFrame::EncodeBare(HttpWorkerFrame::Kind::Abort, it->first));
        Remote remote = std::move(it->second);
        // erase() gives the next entry, and FinishRemote() does not touch remote_, so the loop can
        // go on from it.
        it = remote_.erase(it);
        FinishRemote(remote, HttpWorkerFrame::Answer{.statusCode = 0, .error = "the HTTP worker did not answer in time",
                                                     .body = {}});
    }
}

// Lets go of the worker and settles its unanswered requests in one of three ways. The worker is
// dropped first so that SendToWorker() starts a new one, and the map is moved out because asking
// again adds entries to remote_ during the loop.
void HttpSession::DropWorker(Outstanding outstanding, const std::string& error) {
    worker_.reset();
    workerReady_ = false;
    auto remote = std::move(remote_);
    remote_.clear();
    for (auto& [id, entry] : remote) {
        switch (outstanding) {
        case Outstanding::AskAgain: {
            // A new number, so that nothing of the last worker is taken for its answer.
            const std::uint32_t next = nextRemoteId_++;
            Remote& again = remote_[next];
            again = std::move(entry);
            if (SendToWorker(next, again)) break;
            Remote here = std::move(again);
            remote_.erase(next);
            BeginHere(here.request, std::move(here.logName), std::move(here.start));
            // A failed start queues no callback, and this request may have had one set long ago,
            // so it is queued here. A start that works queues it later through Finish().
            if (here.request->done_ && here.request->callback_) QueueCallback(here.request);
            break;
        }
        case Outstanding::RunHere:
            BeginHere(entry.request, std::move(entry.logName), std::move(entry.start));
            if (entry.request->done_ && entry.request->callback_) QueueCallback(entry.request);
            break;
        case Outstanding::Fail:
            FinishRemote(entry, HttpWorkerFrame::Answer{.statusCode = 0, .error = error, .body = {}});
            break;
        }
    }
}

// Writes a worker's answer into the request, as Finish() does for a transfer here. An answer that
// could not be decoded becomes an error with status 0. A status of 503 without an error text fails
// as "HTTP 503" and keeps its body.
void HttpSession::FinishRemote(Remote& remote, std::optional<HttpWorkerFrame::Answer> answer) {
    HttpRequest& request = *remote.request;
    if (!answer) answer = HttpWorkerFrame::Answer{.statusCode = 0, .error = "broken answer from the HTTP worker", .body = {}};
    if (answer->error.empty() && answer->statusCode >= 400) answer->error = "HTTP " + std::to_string(answer->statusCode);
    request.done_ = true;
    request.statusCode_ = answer->statusCode;
    request.error_ = std::move(answer->error);
    request.body_ = std::move(answer->body);
    if (!request.error_.empty()) Log::Warning(remote.logName + " failed: " + request.error_);
    if (request.callback_) QueueCallback(remote.request);
}

// Sleeps until a transfer here or the given descriptor has something to do, or the time is up. It
// does not say which, so the caller has to look for itself. Without a multi handle it returns at
// once, without waiting for the descriptor.
void HttpSession::Wait(int fd, bool writable, int timeoutMs) {
    if (!multi_) return;
    curl_waitfd socket{};
    socket.fd = fd;
    socket.events = static_cast<short>(CURL_WAIT_POLLIN | (writable ? CURL_WAIT_POLLOUT : 0));
    int ready = 0;
    Curl().MultiPoll(multi_, &socket, 1, timeoutMs, &ready);
}

} // namespace engine
