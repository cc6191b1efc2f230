// HttpSession: the curl multi handle behind an HttpClient and the transfers it runs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "engine/platform/HttpRequest.h"

namespace engine {

// Internal to the engine's HTTP code: game code talks to HttpClient and HttpRequest.
// Requests keep a weak reference to their session, so a handle that outlives its
// client finds nothing to talk to instead of a dangling pointer.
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

    std::size_t PendingCount() const { return transfers_.size() + held_.size(); }
    // While held, requests are only noted (and count as pending); Release starts them
    // all, in order. Nothing of curl is loaded before.
    void Hold() { holding_ = true; }
    void Release();
    void SetCaBundle(std::filesystem::path path) { caBundle_ = std::move(path); }
    const std::filesystem::path& CaBundle() const { return caBundle_; }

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

    CURLM* multi_ = nullptr;
    bool multiFailed_ = false;
    bool holding_ = false;
    std::vector<HeldStart> held_;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::deque<std::shared_ptr<HttpRequest>> callbacks_;
    std::filesystem::path caBundle_;
    bool polling_ = false;
    bool closed_ = false;
};

} // namespace engine
