// DataDirLock: open (or make) the lock file, flock it without waiting, and say who holds it when it is taken.
#include "engine/platform/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace engine {
namespace {

// The process id at the start of the file, 0 when there is none.
int ReadPid(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && pid < (1L << 22) ? static_cast<int>(pid) : 0;
}

} // namespace

DataDirLock::~DataDirLock() { Release(); }

DataDirLock::DataDirLock(DataDirLock&& other) noexcept { *this = std::move(other); }

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        holderPid_ = other.holderPid_;
        error_ = std::move(other.error_);
        file_ = std::move(other.file_);
    }
    return *this;
}

void DataDirLock::Release() {
    if (fd_ >= 0) ::close(fd_); // the lock goes with the descriptor; the file stays for the next one
    fd_ = -1;
}

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& folder) {
    Release();
    holderPid_ = 0;
    error_.clear();
    file_ = folder / FileName;
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(file_.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        // Nobody has used the folder (or nobody since the file was removed): ours to make.
        std::error_code made;
        std::filesystem::create_directories(folder, made);
        fd = ::open(file_.c_str(), kFlags | O_CREAT, 0600);
    }
    if (fd < 0) {
        error_ = "cannot open " + file_.string() + ": " + std::strerror(errno);
        return Result::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) holderPid_ = ReadPid(fd);
        ::close(fd);
        if (why == EWOULDBLOCK) return Result::Taken;
        error_ = "cannot lock " + file_.string() + ": " + std::strerror(why);
        return Result::Unusable;
    }
    fd_ = fd;
    // Who holds it, for the line of a start that is turned away; the lock does not depend on it.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
    }
    return Result::Held;
}

} // namespace engine
