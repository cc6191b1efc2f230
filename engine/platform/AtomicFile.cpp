// AtomicFile: the temporary file made exclusively, fsync, rename, fsync of the folder; and the move-aside.
#include "engine/platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/platform/LocalClock.h"

namespace engine {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

std::string FileTimestamp() {
    const DateTime now = LocalClock::Now();
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                  now.Minute(), now.Second());
    return text;
}

// Writes all of text to a new file at path and makes it durable before returning.
// On failure returns the step and the reason, and leaves no file of ours behind.
// `replace`: whatever stands under the name goes first; otherwise a name that is
// taken fails the open.
std::optional<std::string> WriteNewFile(const std::filesystem::path& path, std::string_view text, bool replace = true) {
    // What a crash left here may be anything, a link to another file included:
    // it goes, and the open below refuses to follow or reuse whatever appears
    // under the name in between.
    if (replace && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return "remove the old " + path.string() + ": " + ErrnoText(errno);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "open " + path.string() + ": " + ErrnoText(errno);
    }
    std::optional<std::string> failure;
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            failure = "write " + path.string() + ": " + ErrnoText(errno);
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    if (!failure && ::fsync(fd) != 0) {
        failure = "fsync " + path.string() + ": " + ErrnoText(errno);
    }
    if (::close(fd) != 0 && !failure) {
        failure = "close " + path.string() + ": " + ErrnoText(errno);
    }
    if (failure) {
        ::unlink(path.c_str());
    }
    return failure;
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path file, std::string owner)
    : file_(std::move(file)), owner_(std::move(owner)) {}

AtomicFile::ReadResult AtomicFile::Read(std::uintmax_t maxBytes) const {
    ReadResult result;
    std::error_code error;
    const auto status = std::filesystem::status(file_, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return result;
    }
    result.kind = ReadResult::Kind::Broken;
    if (status.type() != std::filesystem::file_type::regular) {
        result.problem = "it is not a regular file";
        return result;
    }
    const std::uintmax_t size = std::filesystem::file_size(file_, error);
    if (!error && size > maxBytes) {
        result.problem = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return result;
    }
    std::ifstream in(file_, std::ios::binary);
    if (!in) {
        result.problem = "it cannot be opened";
        return result;
    }
    try {
        // At most one byte past the bound, whatever the size said: the file may grow
        // under us, or be one whose size tells nothing.
        std::string text;
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
            if (text.size() > maxBytes) {
                result.problem = "it is larger than " + std::to_string(maxBytes) + " bytes";
                return result;
            }
        }
        result.text = std::move(text);
    } catch (const std::exception&) {
        // Above all a file too large to hold in memory.
        result.text.clear();
        result.problem = "it cannot be read into memory";
        return result;
    }
    if (in.bad()) {
        result.text.clear();
        result.problem = "it cannot be read";
        return result;
    }
    result.kind = ReadResult::Kind::Read;
    return result;
}

std::optional<std::string> AtomicFile::Write(std::string_view text) const {
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return "cannot make " + folder.string() + ": " + error.message();
    }
    // Beside the real file, so the rename below stays inside one file system and is atomic.
    const std::filesystem::path temporary = TemporaryPath();
    if (auto failure = WriteNewFile(temporary, text)) {
        return failure;
    }
    if (std::rename(temporary.c_str(), file_.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temporary.c_str());
        return "rename: " + ErrnoText(renameError);
    }
    // The rename itself lives in the folder; without this a power cut can undo it.
    if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        if (::fsync(dirFd) != 0) {
            Log::Warning(owner_ + ": could not sync the folder of " + file_.string() + ": " + ErrnoText(errno));
        }
        ::close(dirFd);
    }
    return std::nullopt;
}

std::filesystem::path AtomicFile::AsideName() const {
    const std::string base = file_.string() + ".corrupt-" + FileTimestamp();
    std::filesystem::path aside = base;
    std::error_code error;
    // symlink_status: a dangling link under the name still takes it. A name that
    // cannot even be looked at ends the search; the rename then says why.
    for (int n = 2; n < 10000; ++n) {
        const auto type = std::filesystem::symlink_status(aside, error).type();
        if (type == std::filesystem::file_type::not_found || type == std::filesystem::file_type::none) break;
        aside = base + "-" + std::to_string(n);
    }
    return aside;
}

std::optional<std::filesystem::path> AtomicFile::CopyAside(std::string_view text, std::string& failure) const {
    const std::filesystem::path aside = AsideName();
    // A fresh file only: a name taken since AsideName looked fails rather than being overwritten.
    if (auto problem = WriteNewFile(aside, text, false)) {
        failure = std::move(*problem);
        return std::nullopt;
    }
    const std::filesystem::path folder = file_.has_parent_path() ? file_.parent_path() : std::filesystem::path(".");
    if (const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return aside;
}

std::optional<std::filesystem::path> AtomicFile::MoveAside(std::string_view reason) const {
    const std::filesystem::path aside = AsideName();
    if (std::rename(file_.c_str(), aside.c_str()) != 0) {
        const int renameError = errno;
        Log::Error(owner_ + ": could not load " + file_.string() + " (" + std::string(reason) +
                   ") nor move it aside (" + ErrnoText(renameError) +
                   "); starting from defaults and leaving the file as it is");
        return std::nullopt;
    }
    Log::Warning(owner_ + ": could not load " + file_.string() + " (" + std::string(reason) + "); moved it aside to " +
                 aside.string() + " and started from defaults");
    return aside;
}

} // namespace engine
