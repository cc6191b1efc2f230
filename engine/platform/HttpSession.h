// HttpSession: the curl multi handle behind an HttpClient and the transfers it runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpWorkerFrame.h"
#include "engine/platform/HttpWorkerProcess.h"

namespace engine {

// Internal to the engine's HTTP code: game code talks to HttpClient and HttpRequest.
// Requests keep a weak reference to their session, so a handle that outlives its
// client finds nothing to talk to instead of a dangling pointer.
//
// A session runs its transfers with curl itself, or, after UseWorker, has a worker
// process run them (HttpWorker) and never loads curl. Either way the checks that can
// fail a request at once (the address rule, the headers) run here, when it starts.
// Its code is in three units by job: HttpSession.cpp (what every request goes through),
// HttpCurlTransfers.cpp (the transfers on this process's curl) and HttpWorkerClient.cpp
// (the worker's client side).
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    std::shared_ptr<HttpRequest> Start(HttpMethod method, const std::string& url, std::vector<std::uint8_t> body,
                                       const HttpHeaders& headers, const HttpLimits& limits);
    void Poll();
    void Abort(HttpRequest& request);
    void AbortAll();
    // Aborts everything and refuses new work; the client calls it when it goes away.
    void Close();
    void QueueCallback(std::shared_ptr<HttpRequest> request);

    std::size_t PendingCount() const { return transfers_.size() + held_.size() + remote_.size(); }
    // While held, requests are only noted (and count as pending); Release starts them
    // all, in order. Nothing of curl is loaded before.
    void Hold() { holding_ = true; }
    void Release();
    void SetCaBundle(std::filesystem::path path) { caBundle_ = std::move(path); }
    const std::filesystem::path& CaBundle() const { return caBundle_; }

    // Requests started from now on go to a worker process started by `launch`, one
    // started on demand whenever none runs. When none can be started, they run here.
    void UseWorker(HttpWorkerLaunch launch);

    // For the worker process: whether curl runs transfers now, and a wait until one
    // of them can move on, `fd` is readable (or writable, if asked) or `timeoutMs` passed.
    bool HasTransfers() const { return !transfers_.empty(); }
    void Wait(int fd, bool writable, int timeoutMs);

private:
    struct Transfer {
        std::shared_ptr<HttpRequest> request;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::vector<std::uint8_t> postBody;
        std::vector<std::uint8_t> received;
        std::size_t maxResponseBytes = 0;
        bool tooLarge = false;
        std::string statusLine;
        std::string logName;
        std::array<char, CURL_ERROR_SIZE> errorBuffer{};
        // What a redirect needs to ask the next address itself.
        HttpMethod method = HttpMethod::Get;
        std::string url;
        std::string firstUrl;
        HttpHeaders requestHeaders;
        int hops = 0;
        std::chrono::steady_clock::time_point started{};
        std::chrono::milliseconds totalTimeout{0};
    };

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);

    void Fail(HttpRequest& request, const std::string& logName, std::string error);
    // The header list of the transfer; a request's credentials stay with the origin
    // it was made for.
    bool BuildHeaders(Transfer& transfer, bool credentials);
    // Sends the transfer on to the address of a redirect answer. Empty when it went;
    // otherwise why not, and the transfer is finished by the caller.
    std::string FollowRedirect(Transfer& transfer, const std::string& location);
    void Finish(CURL* easy, CURLcode result);
    void Release(Transfer& transfer);
    // Loads curl and makes the multi handle on the first request; false for good when
    // either cannot be had (logged once).
    bool Ready();
    // Moves the transfers on this process's curl on and finishes those that are done.
    void PollTransfers();
    void ReleaseMulti();

    // A request asked for while held, with what Begin needs for it.
    struct HeldStart {
        std::shared_ptr<HttpRequest> request;
        HttpMethod method;
        std::string url;
        std::vector<std::uint8_t> body;
        HttpHeaders headers;
        HttpLimits limits;
    };
    void Begin(const std::shared_ptr<HttpRequest>& request, HttpMethod method, const std::string& url,
               std::vector<std::uint8_t> body, const HttpHeaders& headers, const HttpLimits& limits);
    // The transfer on this process's curl; the request has passed the checks of Begin.
    void BeginHere(const std::shared_ptr<HttpRequest>& request, std::string logName, HttpWorkerFrame::Start start);

    // A request the worker runs, with what it takes to ask a new worker after the
    // last one said it was going.
    struct Remote {
        std::shared_ptr<HttpRequest> request;
        std::string logName;
        HttpWorkerFrame::Start start;
        std::chrono::steady_clock::time_point sent{};
    };
    // False when no worker runs and none could be started: the caller runs it here.
    bool SendToWorker(std::uint32_t id, Remote& remote);
    void PollWorker();
    // The worker went, or is let go; what it had not answered is asked again (Bye),
    // run here (a worker that never started) or failed with `error`.
    enum class Outstanding { AskAgain, RunHere, Fail };
    void DropWorker(Outstanding outstanding, const std::string& error = {});
    void FinishRemote(Remote& remote, std::optional<HttpWorkerFrame::Answer> answer);

    CURLM* multi_ = nullptr;
    bool multiFailed_ = false;
    bool holding_ = false;
    std::vector<HeldStart> held_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::deque<std::shared_ptr<HttpRequest>> callbacks_;
    std::filesystem::path caBundle_;
    std::optional<HttpWorkerLaunch> workerLaunch_;
    std::unique_ptr<HttpWorkerProcess> worker_;
    bool workerReady_ = false;
    // By number, which is the order they were asked in.
    std::map<std::uint32_t, Remote> remote_;
    std::uint32_t nextRemoteId_ = 1;
    // For an answer to a request aborted meanwhile, whose own bound is gone with it.
    std::size_t largestAnswerBound_ = 0;
    bool polling_ = false;
    bool closed_ = false;
};

} // namespace engine
