// HttpWorkerChannel: one end of the socket between the game and its HTTP worker, frames in and out without blocking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HttpWorkerFrame.h"

namespace engine {

// Only on the Linux desktop, where the worker runs; the type exists everywhere so that
// the code around it needs no guards of its own.
class HttpWorkerChannel {
public:
    // Takes the socket over (made non-blocking here) and closes it when destroyed.
    explicit HttpWorkerChannel(int fd);
    ~HttpWorkerChannel();
    HttpWorkerChannel(const HttpWorkerChannel&) = delete;
    HttpWorkerChannel& operator=(const HttpWorkerChannel&) = delete;

    int Fd() const { return fd_; }

    // Queues the frame and writes what the socket takes now; false once the peer is gone.
    bool Send(std::vector<std::uint8_t> frame);
    bool Flush();
    bool WantsToWrite() const { return sent_ < outbox_.size(); }

    enum class Status { Open, Closed, Broken };
    // The longest payload a frame with this header may have; null refuses the frame.
    using Bound = std::function<std::optional<std::size_t>(const HttpWorkerFrame::Header&)>;
    using Deliver = std::function<void(const HttpWorkerFrame::Header&, std::vector<std::uint8_t>)>;
    // Reads what has arrived and hands over each whole frame. A frame longer than its
    // bound, or of a kind nobody knows, breaks the channel (`why` says how) before any
    // of it is kept. Closed: the peer hung up, after the frames it sent before.
    Status Read(const Bound& bound, const Deliver& deliver, std::string& why);

private:
    int fd_ = -1;
    std::vector<std::uint8_t> outbox_;
    std::size_t sent_ = 0;
    std::vector<std::uint8_t> inbox_;
};

} // namespace engine
