// HttpSession's client side of the HTTP worker: starting the worker process, sending it
// requests over its HttpWorkerChannel, reading its answers, and what happens to the
// requests it had when it goes.
#include "engine/platform/HttpSession.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {

// How long past its own time bound a request waits for a worker that says nothing.
constexpr std::chrono::seconds kWorkerGrace{2};

} // namespace

// Without a stored launch, SendToWorker returns false and requests run on this process's curl. A
// worker that is already running is not replaced.
void HttpSession::UseWorker(HttpWorkerLaunch launch) {
    if (HttpWorkerProcess::Supported()) workerLaunch_ = std::move(launch);
}

bool HttpSession::SendToWorker(std::uint32_t id, Remote& remote) {
    if (!worker_) {
        if (!workerLaunch_) return false;
        std::string why;
        worker_ = HttpWorkerProcess::Start(*workerLaunch_, why);
        if (!worker_) {
            Log::Error("HTTP worker unavailable (" + why + "); requests run in the game's process");
            // Dropping the launch makes this lasting: later requests go straight to this process's
            // curl and do not try a start each time.
            workerLaunch_.reset();
            return false;
        }
        // Requests are sent without waiting for Ready; the flag only decides later how a closed
        // socket is understood.
        workerReady_ = false;
    }
    // This only grows. After requests with limits of 1000 and 5000 bytes it is the bound for 5000,
    // which covers a late answer to either of them.
    largestAnswerBound_ =
        std::max(largestAnswerBound_, HttpWorkerFrame::AnswerBound(remote.start.limits.maxResponseBytes));
    // Set on every send, so a request asked again gets its full time with the new worker.
    remote.sent = std::chrono::steady_clock::now();
    // A worker that is gone shows as a closed socket on the next Poll.
    worker_->Channel().Send(HttpWorkerFrame::EncodeStart(id, remote.start));
    return true;
}

void HttpSession::PollWorker() {
    if (worker_) {
        namespace Frame = HttpWorkerFrame;
        // Frames are collected first and handled after Read, so remote_ stays unchanged while
        // `bound` looks up the numbers in it.
        std::vector<std::pair<Frame::Header, std::vector<std::uint8_t>>> frames;
        const auto bound = [this](const Frame::Header& header) -> std::optional<std::size_t> {
            switch (header.kind) {
            case Frame::Kind::Ready:
            case Frame::Kind::Bye: return 0;
            case Frame::Kind::Answer: {
                const auto found = remote_.find(header.id);
                return found != remote_.end() ? Frame::AnswerBound(found->second.start.limits.maxResponseBytes)
                                              : largestAnswerBound_;
            }
            default: return std::nullopt;
            }
        };
        const auto deliver = [&frames](const Frame::Header& header, std::vector<std::uint8_t> payload) {
            frames.emplace_back(header, std::move(payload));
        };
        std::string why;
        const auto status = worker_->Channel().Read(bound, deliver, why);
        bool bye = false;
        for (auto& [header, payload] : frames) {
            if (header.kind == Frame::Kind::Ready) workerReady_ = true;
            if (header.kind == Frame::Kind::Bye) bye = true;
            if (header.kind != Frame::Kind::Answer) continue;
            const auto found = remote_.find(header.id);
            // Aborted meanwhile: nobody waits for it.
            if (found == remote_.end()) continue;
            // Taken out of the map before it is finished, so a second answer with the same number
            // finds nothing and is skipped.
            Remote remote = std::move(found->second);
            remote_.erase(found);
            FinishRemote(remote, Frame::DecodeAnswer(payload));
        }
        // Tested before the status, because a worker closes its socket after Bye and one Read can
        // return both. Taken as Closed, the requests would fail instead of being asked again.
        if (bye) {
            DropWorker(Outstanding::AskAgain);
        } else if (status == HttpWorkerChannel::Status::Broken) {
            Log::Error("HTTP worker sent " + why + "; it is stopped and its requests fail");
            // Has to come before DropWorker, which destroys the process object.
            worker_->Kill();
            DropWorker(Outstanding::Fail, "broken answer from the HTTP worker");
        } else if (status == HttpWorkerChannel::Status::Closed && !workerReady_) {
            // A Ready read in this same call has already set the flag above. The worker sends
            // Ready before it reads any frame, so none of these requests was run there and running
            // them here does not repeat them.
            Log::Error("HTTP worker exited before it was ready; requests run in the game's process");
            workerLaunch_.reset();
            DropWorker(Outstanding::RunHere);
        } else if (status == HttpWorkerChannel::Status::Closed) {
            if (!remote_.empty()) {
                Log::Warning("HTTP worker stopped with " + std::to_string(remote_.size()) + " requests unanswered");
            }
            DropWorker(Outstanding::Fail, "the HTTP worker stopped");
        } else {
            // Writes what an earlier Send could not; otherwise it would wait for the next request.
            worker_->Channel().Flush();
        }
    }
    HttpWorkerProcess::ReapExited();

    // A worker that is alive but silent must not keep a request, and the frames, forever.
    const auto now = std::chrono::steady_clock::now();
    // With a total timeout of 30000 ms a request is given up 32 seconds after it was sent. A
    // timeout of 0 means no bound, so such a request waits as long as the worker lives.
    for (auto it = remote_.begin(); it != remote_.end();) {
        const auto bound = it->second.start.limits.totalTimeout;
        if (bound.count() <= 0 || now - it->second.sent < bound + kWorkerGrace) {
            ++it;
            continue;
        }
        // Lets the worker stop the transfer and become idle. An answer already on its way finds no
        // entry and is dropped.
        if (worker_) worker_->Channel().Send(HttpWorkerFrame::EncodeBare(HttpWorkerFrame::Kind::Abort, it->first));
        Remote remote = std::move(it->second);
        it = remote_.erase(it);
        FinishRemote(remote, HttpWorkerFrame::Answer{
                                 .statusCode = 0, .error = "the HTTP worker did not answer in time", .body = {}});
    }
}

void HttpSession::DropWorker(Outstanding outstanding, const std::string& error) {
    worker_.reset();
    workerReady_ = false;
    // Emptied into a local first, because asking again adds entries to remote_ during the loop.
    // The clear is there since a moved-from map has no guaranteed content. Going through the map
    // by number keeps the order in which requests were made.
    auto remote = std::move(remote_);
    remote_.clear();
    for (auto& [id, entry] : remote) {
        switch (outstanding) {
        case Outstanding::AskAgain: {
            // A new number, so that nothing of the last worker is taken for its answer.
            const std::uint32_t next = nextRemoteId_++;
            Remote& again = remote_[next];
            again = std::move(entry);
            // The first entry starts the new worker and the others share it. If that start fails,
            // the launch is gone, so the remaining entries run here as well.
            if (SendToWorker(next, again)) break;
            // `again` refers into the map, so its content is moved out before the erase.
            Remote here = std::move(again);
            remote_.erase(next);
            BeginHere(here.request, std::move(here.logName), std::move(here.start));
            // A request may already be done when BeginHere returns, and its callback is then
            // queued here.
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

// Null means the answer's payload could not be decoded, which becomes an ordinary failure with
// status 0.
void HttpSession::FinishRemote(Remote& remote, std::optional<HttpWorkerFrame::Answer> answer) {
    HttpRequest& request = *remote.request;
    if (!answer)
        answer = HttpWorkerFrame::Answer{.statusCode = 0, .error = "broken answer from the HTTP worker", .body = {}};
    // A status of 404 without an error text becomes "HTTP 404"; an error the worker gave is kept.
    // The body stays available either way.
    if (answer->error.empty() && answer->statusCode >= 400)
        answer->error = "HTTP " + std::to_string(answer->statusCode);
    request.done_ = true;
    request.statusCode_ = answer->statusCode;
    request.error_ = std::move(answer->error);
    request.body_ = std::move(answer->body);
    if (!request.error_.empty()) Log::Warning(remote.logName + " failed: " + request.error_);
    // The callback is queued, not called, so it cannot change the session while its maps are being
    // gone through.
    if (request.callback_) QueueCallback(remote.request);
}

} // namespace engine
