// OutputFile: open, write in a loop and close, each with its own error.
#include "engine/platform/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

std::optional<std::string> WriteOutputFile(const std::filesystem::path& file, std::span<const char> bytes) {
    auto failed = [&](const char* step, int error) {
        return "cannot write " + file.string() + ": " + std::strerror(error) + " (" + step + ")";
    };
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failed("open", errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : EIO;
            ::close(fd);
            return failed("write", error);
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Some file systems say only here that the data did not fit.
    if (::close(fd) != 0 && errno != EINTR) return failed("close", errno);
    return std::nullopt;
}

} // namespace engine
