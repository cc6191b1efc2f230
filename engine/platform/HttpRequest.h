// HttpRequest: the shared handle of one HTTP exchange that an HttpClient runs.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class HttpSession;

// Request headers as name and value, sent in this order.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpMethod { Get, Post };

// Bounds that keep a dead or hostile server from holding a request, or memory, for long.
// A zero timeout means no bound of our own (curl's default for the connect phase).
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{20000};
    std::size_t maxResponseBytes = 32u * 1024u * 1024u;
};

// Created by HttpClient::Get/Post. Everything here is read on the main thread; the
// result fields are meaningful once IsDone(). The handle may outlive its client: a
// client that goes away aborts what it still runs.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Callback = std::function<void(const HttpRequest&)>;

    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    HttpMethod Method() const { return method_; }

    bool IsDone() const { return done_; }
    // Done, with an answer below 400 and no transport failure.
    bool Succeeded() const { return done_ && error_.empty(); }
    bool WasAborted() const { return aborted_; }

    // Empty on success. Otherwise curl's description of a transport failure, the
    // status line for an answer of 400 and up ("HTTP/1.1 500 Internal Server Error"),
    // "aborted", or what went wrong with the worker process that ran the transfer
    // ("the HTTP worker stopped", "broken answer from the HTTP worker").
    const std::string& Error() const { return error_; }
    // 0 when no answer arrived.
    int StatusCode() const { return statusCode_; }
    // The body, also for answers of 400 and up; empty after a transport failure.
    const std::vector<std::uint8_t>& Bytes() const { return body_; }
    std::string Text() const;

    // Runs once, on the main thread, from the Poll() of the client that finishes the
    // request; never from inside Get/Post or OnDone itself, so setting it after the
    // request is done still works (it runs on the next Poll). Aborted requests never
    // call back. A second call replaces the callback.
    void OnDone(Callback callback);

    // Stops the transfer and marks the request done with the error "aborted"; drops a
    // callback that has not run yet. Harmless on a finished request, which keeps its answer.
    void Abort();

private:
    friend class HttpSession;

    HttpRequest(HttpMethod method, std::weak_ptr<HttpSession> session);

    HttpMethod method_;
    std::weak_ptr<HttpSession> session_;
    bool done_ = false;
    bool aborted_ = false;
    bool callbackQueued_ = false;
    int statusCode_ = 0;
    std::string error_;
    std::vector<std::uint8_t> body_;
    Callback callback_;
};

} // namespace engine
