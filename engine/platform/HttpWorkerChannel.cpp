// HttpWorkerChannel: buffered frames over a non-blocking Unix socket.
#include "engine/platform/HttpWorkerChannel.h"

#if defined(__linux__) && !defined(__ANDROID__)

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace engine {
namespace {

// What one Read takes in at most, so that a flood of answers cannot hold up a frame.
constexpr std::size_t kReadPerCall = 8u * 1024u * 1024u;

} // namespace

HttpWorkerChannel::HttpWorkerChannel(int fd) : fd_(fd) {
    // Flush relies on O_NONBLOCK to get EAGAIN from a full socket. Read asks for the same per call
    // with MSG_DONTWAIT.
    const int flags = fcntl(fd_, F_GETFL);
    if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

HttpWorkerChannel::~HttpWorkerChannel() {
    if (fd_ >= 0) close(fd_);
}

// sent_ is 0 whenever outbox_ is empty, so the frame can simply take its place. Otherwise it goes
// behind the bytes still waiting, which keeps frames whole and in order.
bool HttpWorkerChannel::Send(std::vector<std::uint8_t> frame) {
    if (outbox_.empty()) {
        outbox_ = std::move(frame);
    } else {
        outbox_.insert(outbox_.end(), frame.begin(), frame.end());
    }
    return Flush();
}

// Returns true both when all is written and when the socket is full; WantsToWrite tells them
// apart. If 6000 of 10000 bytes go out, sent_ is 6000 and the next call continues there. The
// buffer is only cleared once everything has gone.
bool HttpWorkerChannel::Flush() {
    while (sent_ < outbox_.size()) {
        // MSG_NOSIGNAL: a worker that died must not take the game down with SIGPIPE.
        const ssize_t written = send(fd_, outbox_.data() + sent_, outbox_.size() - sent_, MSG_NOSIGNAL);
        if (written > 0) {
            sent_ += static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
    outbox_.clear();
    sent_ = 0;
    return true;
}

HttpWorkerChannel::Status HttpWorkerChannel::Read(const Bound& bound, const Deliver& deliver, std::string& why) {
    std::array<std::uint8_t, 64 * 1024> chunk{};
    std::size_t taken = 0;
    bool closed = false;
    // Stopping at the limit returns Open with the rest left in the socket, so a hangup behind it
    // is seen by a later call.
    while (!closed && taken < kReadPerCall) {
        const ssize_t got = recv(fd_, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // Zero means the peer hung up; any other error is treated the same way.
        if (got <= 0) {
            closed = true;
            break;
        }
        taken += static_cast<std::size_t>(got);
        inbox_.insert(inbox_.end(), chunk.begin(), chunk.begin() + got);
        // Whole frames are handed over at once, so the inbox never holds much more
        // than one frame, which its bound was checked for.
        std::size_t at = 0;
        // Handles as many frames as the chunk completed, with `at` marking the start of the next
        // one. After a Broken return the handled frames are still in the inbox, so the channel
        // must not be read again.
        while (inbox_.size() - at >= HttpWorkerFrame::kHeaderSize) {
            const auto header = HttpWorkerFrame::ReadHeader(inbox_.data() + at);
            if (!header) {
                why = "a frame of an unknown kind";
                return Status::Broken;
            }
            // Asked as soon as the header is in, so an oversized frame is refused before its
            // payload is gathered.
            const auto most = bound(*header);
            if (!most) {
                why = "an unexpected frame";
                return Status::Broken;
            }
            if (header->length > *most) {
                why = "a frame of " + std::to_string(header->length) + " bytes where at most " + std::to_string(*most) +
                      " were due";
                return Status::Broken;
            }
            const std::size_t end = at + HttpWorkerFrame::kHeaderSize + header->length;
            if (inbox_.size() < end) break;
            std::vector<std::uint8_t> payload(inbox_.begin() +
                                                  static_cast<std::ptrdiff_t>(at + HttpWorkerFrame::kHeaderSize),
                                              inbox_.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            // The callback may Send on this channel, which touches only the outbox, but must not
            // call Read, which would change the inbox under this loop.
            deliver(*header, std::move(payload));
        }
        inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (closed) {
        // Bytes left over at a hangup are the start of a frame whose end can no longer come.
        if (!inbox_.empty()) {
            why = "a frame cut off";
            return Status::Broken;
        }
        return Status::Closed;
    }
    return Status::Open;
}

} // namespace engine

#else

namespace engine {

HttpWorkerChannel::HttpWorkerChannel(int fd) : fd_(fd) {}
HttpWorkerChannel::~HttpWorkerChannel() = default;
bool HttpWorkerChannel::Send(std::vector<std::uint8_t>) { return false; }
bool HttpWorkerChannel::Flush() { return false; }
// Closed sends a client that never saw Ready down the path that runs its requests in its own
// process.
HttpWorkerChannel::Status HttpWorkerChannel::Read(const Bound&, const Deliver&, std::string& why) {
    why = "no worker on this platform";
    return Status::Closed;
}

} // namespace engine

#endif
