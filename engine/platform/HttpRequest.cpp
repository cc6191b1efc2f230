// HttpRequest: the handle side; the transfer itself lives in HttpSession.
#include "engine/platform/HttpRequest.h"

#include "engine/platform/HttpSession.h"

namespace engine {

HttpRequest::HttpRequest(HttpMethod method, std::weak_ptr<HttpSession> session)
    : method_(method), session_(std::move(session)) {}

std::string HttpRequest::Text() const { return std::string(body_.begin(), body_.end()); }

void HttpRequest::OnDone(Callback callback) {
    callback_ = std::move(callback);
    if (!done_ || aborted_ || !callback_ || callbackQueued_) return;
    if (auto session = session_.lock()) session->QueueCallback(shared_from_this());
}

void HttpRequest::Abort() {
    callback_ = nullptr;
    if (done_) return;
    if (auto session = session_.lock()) {
        session->Abort(*this);
    } else {
        // Its session is gone, which already aborted it; keep the handle consistent anyway.
        done_ = true;
        aborted_ = true;
        error_ = "aborted";
    }
}

} // namespace engine
