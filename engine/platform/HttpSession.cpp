// HttpSession: what every request goes through, wherever it runs: the checks that fail it
// at once, holding and releasing, aborting, and the callbacks. The transfers on this
// process's curl are in HttpCurlTransfers.cpp, the worker's client side in HttpWorkerClient.cpp.
#include "engine/platform/HttpSession.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/platform/HttpAddress.h"

namespace engine {
namespace {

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

} // namespace

// Nothing of curl yet: a client is made at start, its first request comes much later.
HttpSession::HttpSession() = default;

HttpSession::~HttpSession() {
    Close();
    ReleaseMulti();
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

void HttpSession::Poll() {
    if (polling_ || closed_) return;
    // A callback may destroy the client; the session then lives until this call returns.
    auto keepAlive = shared_from_this();
    polling_ = true;
    struct ResetFlag {
        bool& flag;
        ~ResetFlag() { flag = false; }
    } resetFlag{polling_};

    PollTransfers();
    PollWorker();

    // Only what is queued now: a callback that queues another one must not keep
    // this frame busy forever.
    for (std::size_t due = callbacks_.size(); due > 0 && !callbacks_.empty() && !closed_; --due) {
        auto request = std::move(callbacks_.front());
        callbacks_.pop_front();
        request->callbackQueued_ = false;
        auto callback = std::move(request->callback_);
        request->callback_ = nullptr;
        if (callback) callback(*request);
    }
}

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
        if (worker_) worker_->Channel().Send(HttpWorkerFrame::EncodeBare(HttpWorkerFrame::Kind::Abort, remote->first));
        remote_.erase(remote);
        return;
    }
    auto slot =
        std::find_if(transfers_.begin(), transfers_.end(), [&request](const std::unique_ptr<Transfer>& transfer) {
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

// Marks a request that could not be begun as done, with status 0 and no body. It queues no
// callback; OnDone() does that when one is set afterwards.
void HttpSession::Fail(HttpRequest& request, const std::string& logName, std::string error) {
    Log::Warning(logName + " failed: " + error);
    request.done_ = true;
    request.error_ = std::move(error);
}

} // namespace engine
