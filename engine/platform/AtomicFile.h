// AtomicFile: a file of player state that is written whole or not at all, and set aside when it is broken.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Write puts the text into a temporary file beside the real one (<name>.tmp),
// syncs it, renames it over the real one and syncs the folder, so a crash or a
// power cut leaves the old or the new file, never a torn one. The temporary file
// is always made fresh: whatever a crash left under its name (a file, or a
// symbolic link pointing anywhere) is removed, never opened or written through.
//
// A file its owner cannot use is moved aside as <name>.corrupt-<date>-<time>
// (with -2, -3, ... when that name is taken) and kept for a look later; the
// warning names both files. The owner then starts from its defaults.
//
// Log lines start with the owner's name ("PreferenceStore: ..."). Main thread
// only, like its owners.
class AtomicFile {
public:
    struct ReadResult {
        enum class Kind { Missing, Read, Broken };
        Kind kind = Kind::Missing;
        std::string text;    // all of the file, when Read
        std::string problem; // why it cannot be used, when Broken ("it is not a regular file", ...)
    };

    AtomicFile(std::filesystem::path file, std::string owner);

    const std::filesystem::path& Path() const { return file_; }
    std::filesystem::path TemporaryPath() const { return file_.string() + ".tmp"; }

    // The whole file. A missing file is not a problem (a first start); something
    // else under the name, or a file that cannot be opened or read, is Broken. So
    // is a file larger than `maxBytes`, which is not read at all ("it is larger
    // than N bytes"): an owner whose files are small says so, and a huge file
    // then costs it neither the time nor the memory to read it.
    ReadResult Read(std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max()) const;

    // Makes the folder when needed and replaces the file with `text`, durably.
    // None when it worked; otherwise the step that failed and why (with the
    // file's path, never the text), and the old file stands as it was.
    std::optional<std::string> Write(std::string_view text) const;

    // Moves the file aside because of `reason` (said in the log) and returns
    // where it went. When it cannot be moved the file is left where it is, an
    // error is logged and none is returned: the caller must then not write over
    // it, as it may be the only copy of the player's state.
    std::optional<std::filesystem::path> MoveAside(std::string_view reason) const;
    // Keeps `text` (what was read from the file) under the name MoveAside would
    // use, durably, and leaves the file itself where it is: for an owner that
    // could use most of what it read and will write the file again without the
    // rest. Returns where the copy went, or none with `failure` set (the step
    // and why; the owner says it in its log).
    std::optional<std::filesystem::path> CopyAside(std::string_view text, std::string& failure) const;
    // The name the next MoveAside would use (for the tests of the naming).
    std::filesystem::path AsideName() const;

private:
    std::filesystem::path file_;
    std::string owner_;
};

} // namespace engine
