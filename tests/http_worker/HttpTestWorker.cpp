// HttpTestWorker: the HTTP worker for tests, and workers that misbehave in the ways a real one might.
//
//   http_test_worker MODE IDLE_MS FD
//
// serve         the engine's worker, going after IDLE_MS with nothing to do
// exit-at-once  exits before it is ready, as a program that is not a worker would
// die-on-start  ready, then dies as soon as a request arrives
// broken-answer answers every request with a frame whose payload makes no sense
// huge-answer   answers with a header that announces far more than any request may get
// silent        reads the requests and never answers
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "engine/platform/HttpWorker.h"
#include "engine/platform/HttpWorkerChannel.h"
#include "engine/platform/HttpWorkerFrame.h"

namespace {

namespace Frame = engine::HttpWorkerFrame;

// Reads frames until the game hangs up, handing each request to `onStart`.
template <typename OnStart>
int Misbehave(int fd, OnStart onStart) {
    engine::HttpWorkerChannel channel(fd);
    channel.Send(Frame::EncodeBare(Frame::Kind::Ready, 0));
    const auto bound = [](const Frame::Header&) -> std::optional<std::size_t> { return Frame::kMaxStartPayload; };
    for (;;) {
        pollfd socket{fd, POLLIN, 0};
        poll(&socket, 1, 1000);
        std::string why;
        const auto status = channel.Read(
            bound,
            [&](const Frame::Header& header, std::vector<std::uint8_t>) {
                if (header.kind == Frame::Kind::Start) onStart(channel, header.id);
            },
            why);
        if (status != engine::HttpWorkerChannel::Status::Open) return 0;
        channel.Flush();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string_view mode = argv[1];
    const auto idle = std::chrono::milliseconds(std::atoi(argv[2]));
    const int fd = std::atoi(argv[3]);
    if (mode == "serve") return engine::HttpWorker::Main(fd, idle);
    if (mode == "exit-at-once") return 0;
    if (mode == "die-on-start") return Misbehave(fd, [](engine::HttpWorkerChannel&, std::uint32_t) { _exit(3); });
    if (mode == "broken-answer") {
        return Misbehave(fd, [](engine::HttpWorkerChannel& channel, std::uint32_t id) {
            std::vector<std::uint8_t> frame = Frame::EncodeBare(Frame::Kind::Answer, id);
            // A status, then an error text said to be far longer than the frame.
            const std::uint8_t payload[] = {200, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 'x'};
            frame.insert(frame.end(), std::begin(payload), std::end(payload));
            frame[0] = sizeof payload;
            channel.Send(std::move(frame));
        });
    }
    if (mode == "huge-answer") {
        return Misbehave(fd, [](engine::HttpWorkerChannel& channel, std::uint32_t id) {
            std::vector<std::uint8_t> frame = Frame::EncodeBare(Frame::Kind::Answer, id);
            frame[0] = frame[1] = frame[2] = 0xff;
            frame[3] = 0xfe;
            channel.Send(std::move(frame));
        });
    }
    if (mode == "silent") return Misbehave(fd, [](engine::HttpWorkerChannel&, std::uint32_t) {});
    return 2;
}
