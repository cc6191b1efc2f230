// HttpWorker: the worker's loop: frames from the game in, curl transfers run, answers out.
#include "engine/platform/HttpWorker.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"

#if defined(__linux__) && !defined(__ANDROID__)

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

#include <poll.h>

#include "engine/platform/HttpSession.h"
#include "engine/platform/HttpWorkerChannel.h"
#include "engine/platform/HttpWorkerFrame.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;
namespace Frame = HttpWorkerFrame;

// The game logs every failed request itself, by a name without secrets; the worker
// says only what concerns it alone (curl missing, a broken frame).
void QuietLog() {
    // Replaces the log sink of this process, so it must run before the session exists. The
    // precision in the format is needed because a string_view need not end in a zero byte.
    Log::SetSink([](LogLevel level, std::string_view message) {
        if (level != LogLevel::Error) return;
        std::fprintf(stderr, "tiliora http worker: %.*s\n", static_cast<int>(message.size()), message.data());
    });
}

// Rounds down to whole milliseconds and keeps the result within 0 to 60000, so a deadline already
// past gives 0. A negative value would make poll wait without end.
int Milliseconds(Clock::duration duration) {
    const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
    return static_cast<int>(std::clamp<decltype(count)>(count, 0, 60000));
}

// Writes what is queued, waiting for the socket a little: the last frames before going.
void FlushBeforeLeaving(HttpWorkerChannel& channel) {
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    // The second WantsToWrite sees what Flush left over, so poll is skipped once the outbox is
    // empty. A peer that is gone makes Flush return false and ends the loop before the deadline.
    while (channel.WantsToWrite() && channel.Flush() && channel.WantsToWrite() && Clock::now() < deadline) {
        pollfd out{channel.Fd(), POLLOUT, 0};
        poll(&out, 1, Milliseconds(deadline - Clock::now()));
    }
}

} // namespace

// One thread does everything in turn: wait, read frames, move curl on, send answers. `running`
// maps the game's request numbers to their handles, and an entry lives until its answer is queued
// or the game aborts it.
int HttpWorker::Main(int fd, std::chrono::milliseconds idle) {
    // Our own sends say MSG_NOSIGNAL; this covers a TLS library writing to a peer that went.
    std::signal(SIGPIPE, SIG_IGN);
    QuietLog();
    // Has to be a shared_ptr, since requests refer back to their session through a weak reference.
    auto session = std::make_shared<HttpSession>();
    HttpWorkerChannel channel(fd);
    std::map<std::uint32_t, std::shared_ptr<HttpRequest>> running;
    if (!channel.Send(Frame::EncodeBare(Frame::Kind::Ready, 0))) return 1;
    auto lastBusy = Clock::now();

    // Only Start and Abort may come from the game. Null for the other kinds makes Read report
    // Broken, which ends the worker.
    const auto bound = [](const Frame::Header& header) -> std::optional<std::size_t> {
        if (header.kind == Frame::Kind::Start) return Frame::kMaxStartPayload;
        if (header.kind == Frame::Kind::Abort) return 0;
        return std::nullopt;
    };
    const auto deliver = [&](const Frame::Header& header, std::vector<std::uint8_t> payload) {
        lastBusy = Clock::now();
        if (header.kind == Frame::Kind::Abort) {
            // An Abort may cross the answer on its way out, so an unknown number is ignored.
            // Erasing the entry means no answer is sent for it.
            if (const auto found = running.find(header.id); found != running.end()) {
                found->second->Abort();
                running.erase(found);
            }
            return;
        }
        auto start = Frame::DecodeStart(payload);
        if (!start) {
            Log::Error("a broken request frame");
            // The frame's length was valid, so the stream is still in step and other requests go
            // on. Without this answer the game's request would wait for its time bound.
            channel.Send(
                Frame::EncodeAnswer(header.id, {.statusCode = 0, .error = "broken request frame", .body = {}}));
            return;
        }
        // The session holds one bundle path, while each Start frame carries its own, so it is set
        // before the request starts.
        session->SetCaBundle(start->caBundle);
        running[header.id] =
            session->Start(start->method, start->url, std::move(start->body), start->headers, start->limits);
    };

    for (;;) {
        if (running.empty() && Clock::now() - lastBusy >= idle) {
            // Nothing of what the game sent from here on was read; it asks again elsewhere.
            channel.Send(Frame::EncodeBare(Frame::Kind::Bye, 0));
            FlushBeforeLeaving(channel);
            return 0;
        }
        // Milliseconds rounds down, so 1 is added: with 4999.6 ms left the wait is 5000 ms, not
        // 4999 followed by short empty rounds. While requests run, the loop wakes at least once a
        // second.
        const int timeout = running.empty() ? Milliseconds(idle - (Clock::now() - lastBusy)) + 1 : 1000;
        if (session->HasTransfers()) {
            session->Wait(channel.Fd(), channel.WantsToWrite(), timeout);
        } else {
            pollfd socket{channel.Fd(), static_cast<short>(POLLIN | (channel.WantsToWrite() ? POLLOUT : 0)), 0};
            poll(&socket, 1, timeout);
        }

        std::string why;
        const auto status = channel.Read(bound, deliver, why);
        if (status == HttpWorkerChannel::Status::Broken) {
            Log::Error("the game sent " + why);
            return 1;
        }
        if (status == HttpWorkerChannel::Status::Closed) return 0;
        session->Poll();
        // Done before finished requests are erased, so the idle time counts from the round that
        // sent the last answer.
        if (!running.empty()) lastBusy = Clock::now();
        // A request that failed as soon as it was started is already done here and is answered in
        // the same round.
        for (auto it = running.begin(); it != running.end();) {
            const HttpRequest& request = *it->second;
            if (!request.IsDone()) {
                ++it;
                continue;
            }
            channel.Send(Frame::EncodeAnswer(
                it->first, {.statusCode = request.StatusCode(), .error = request.Error(), .body = request.Bytes()}));
            it = running.erase(it);
        }
        // Sends above ignore their result; a game that is gone shows up here, and counts as a
        // normal end.
        if (!channel.Flush()) return 0;
    }
}

} // namespace engine

#else

namespace engine {

int HttpWorker::Main(int, std::chrono::milliseconds) {
    Log::Error("no HTTP worker on this platform");
    return 1;
}

} // namespace engine

#endif

namespace engine {

std::optional<int> HttpWorker::RunIfAsked(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != "--http-worker") return std::nullopt;
    char* end = nullptr;
    const long fd = std::strtol(argv[2], &end, 10);
    // Refuses an empty argument, trailing characters such as "12x", and numbers out of range. It
    // returns 2 and not null, because null would let the process carry on as the game.
    if (end == argv[2] || *end != '\0' || fd < 0 || fd > 65535) return 2;
    return Main(static_cast<int>(fd));
}

} // namespace engine
