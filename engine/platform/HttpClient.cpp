// HttpClient: the game-facing side of the HTTP session.
#include "engine/platform/HttpClient.h"

#include <atomic>

#include "engine/platform/HttpSession.h"

namespace engine {
namespace {

// Hands the requests to a shared HttpSession, which does the work, and adds only the default
// limits and this one slot for the application's client. The slot is a plain pointer without
// ownership: SetInstance overwrites whatever it holds, and the destructor empties it, so
// Instance() gives null after the registered client is gone.
std::atomic<HttpClient*> instance{nullptr};

} // namespace

// The session must live in a shared_ptr, because requests keep a weak reference to it and Poll()
// takes a strong one.
HttpClient::HttpClient(HttpLimits limits) : limits_(limits), session_(std::make_shared<HttpSession>()) {}

HttpClient::~HttpClient() {
    HttpClient* self = this;
    // Clears the slot only while it still names this client; one registered later stays. The local
    // copy is needed because a failed exchange writes the slot's value into it.
    instance.compare_exchange_strong(self, nullptr);
    // The session may outlive us by the rest of a Poll() whose callback destroyed us.
    session_->Close();
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpHeaders& headers) {
    return Get(url, headers, limits_);
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& url, const HttpHeaders& headers,
                                             const HttpLimits& limits) {
    return session_->Start(HttpMethod::Get, url, {}, headers, limits);
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::vector<std::uint8_t> body,
                                              const HttpHeaders& headers) {
    return Post(url, std::move(body), headers, limits_);
}

std::shared_ptr<HttpRequest> HttpClient::Post(const std::string& url, std::vector<std::uint8_t> body,
                                              const HttpHeaders& headers, const HttpLimits& limits) {
    return session_->Start(HttpMethod::Post, url, std::move(body), headers, limits);
}

void HttpClient::Poll() { session_->Poll(); }

void HttpClient::AbortAll() { session_->AbortAll(); }

std::size_t HttpClient::PendingCount() const { return session_->PendingCount(); }

void HttpClient::Hold() { session_->Hold(); }

void HttpClient::Release() { session_->Release(); }

void HttpClient::SetCaBundle(std::filesystem::path path) { session_->SetCaBundle(std::move(path)); }

void HttpClient::UseWorker(HttpWorkerLaunch launch) { session_->UseWorker(std::move(launch)); }

HttpClient* HttpClient::Instance() { return instance.load(); }

void HttpClient::SetInstance(HttpClient* client) { instance.store(client); }

} // namespace engine
