// DataDirLock: the one process that may use a data folder, held with flock on a lock file in it.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// An exclusive flock(2) on <folder>/tiliora.lock, taken without waiting and held while
// the object lives (and only by this process: the descriptor is closed on exec, so a
// program the game starts never keeps it). The kernel drops it when the process ends
// in any way, so a lock file left by a killed game blocks nothing. The holder writes its
// process id into the file, for the line of a start that is turned away.
class DataDirLock {
public:
    static constexpr const char* FileName = "tiliora.lock";

    enum class Result {
        Held,     // ours
        Taken,    // another process holds it (`holderPid` says which, 0 when unknown)
        Unusable, // the folder or the file cannot be made or opened (`error` says why)
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(DataDirLock&& other) noexcept;
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Makes the folder when missing (only when the lock may be ours: a start turned away
    // leaves the folder as it found it, apart from opening the file that is there).
    Result Acquire(const std::filesystem::path& folder);
    bool Held() const { return fd_ >= 0; }
    void Release();

    int HolderPid() const { return holderPid_; }
    const std::string& Error() const { return error_; }
    const std::filesystem::path& File() const { return file_; }

private:
    int fd_ = -1;
    int holderPid_ = 0;
    std::string error_;
    std::filesystem::path file_;
};

} // namespace engine
