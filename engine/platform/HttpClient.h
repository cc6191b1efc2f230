// HttpClient: non-blocking HTTP GET and POST, advanced once per frame by Poll().
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpWorkerProcess.h"

namespace engine {

class HttpSession;

// Get and Post return at once; nothing waits on the network. The main loop calls
// Poll() every frame, which moves the transfers on and runs completion callbacks.
// All calls belong on the main thread. Certificates are always verified.
// Destroying the client aborts every request it still runs (their callbacks are dropped).
class HttpClient {
public:
    explicit HttpClient(HttpLimits limits = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpHeaders& headers = {});
    std::shared_ptr<HttpRequest> Get(const std::string& url, const HttpHeaders& headers, const HttpLimits& limits);
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::vector<std::uint8_t> body,
                                      const HttpHeaders& headers = {});
    std::shared_ptr<HttpRequest> Post(const std::string& url, std::vector<std::uint8_t> body,
                                      const HttpHeaders& headers, const HttpLimits& limits);

    // Zero-wait step of every transfer, then the callbacks of what finished. Safe to
    // call with nothing running; a call from inside a callback does nothing.
    void Poll();
    void AbortAll();
    // Requests started and not yet finished or aborted.
    std::size_t PendingCount() const;
    // Until Release, requests are kept (pending, abortable) and nothing of the network
    // code is loaded or run; then they start in the order asked. The window holds them
    // until its first frame is shown, since libcurl and its libraries take a while to load.
    void Hold();
    void Release();

    // The limits of requests started from now on without limits of their own.
    const HttpLimits& Limits() const { return limits_; }
    void SetLimits(HttpLimits limits) { limits_ = limits; }
    // Trusted certificates for requests started from now on (a PEM file); empty means
    // the system's. Mobile builds ship their own bundle.
    void SetCaBundle(std::filesystem::path path);

    // Requests started from now on run in a helper process (HttpWorker) that this
    // client starts when it has requests and that goes once it has had none for a few
    // seconds: libcurl and its TLS libraries then never load into this process. Answers,
    // callbacks, aborts and holding work as before. Does nothing where no worker can
    // run (anything but the Linux desktop); when the worker cannot be started, the
    // requests run in this process as without the call.
    void UseWorker(HttpWorkerLaunch launch = {});

    // The application's client, or null when none is set. The application owns it,
    // sets it here and polls it each frame; a client clears the slot when destroyed.
    static HttpClient* Instance();
    static void SetInstance(HttpClient* client);

private:
    HttpLimits limits_;
    std::shared_ptr<HttpSession> session_;
};

} // namespace engine
