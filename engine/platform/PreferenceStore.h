// PreferenceStore: the key-value store that keeps all of the player's state between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/AtomicFile.h"

namespace engine {

// Each key holds one value of one type: a 32-bit integer, a 32-bit float or a
// string. Reading a key as another type than it holds gives the default, as
// the phone platforms' stores do. Changes live in memory until Save.
//
// The file is JSON whose values carry their type, so an int stays an int and
// a float a float across a reload:
//   {"version":1,"values":{"coins":{"i":20},"x":{"f":0.5},"name":{"s":"Ann"}}}
// A float that JSON cannot hold is written as {"f":"nan"}, {"f":"inf"} or
// {"f":"-inf"}. Text that is not valid UTF-8 (JSON cannot carry it) is written
// as hex: a value as {"sx":"c328"}, a key under "hexKeys" instead of "values".
//
// The file is an AtomicFile: Save replaces it whole or not at all. A file that
// cannot be read or parsed at all (not JSON, another format version, no
// values, larger than MaxFileBytes), for whatever reason the reader has, is
// moved aside as <name>.corrupt-<date>-<time> (kept for a look later) with a
// warning naming both files, and the store starts from defaults. A file that
// reads but holds some values of a shape the reader does not know keeps every
// other value: the ones it cannot read are dropped with one warning naming
// their keys (never their values), the file as it was is copied to such a
// name first, and the next save writes the file without them. One odd value
// never costs the player the rest of the progress.
//
// Saving and frames. Every change marks the store; the runtime writes a
// marked store once at the end of each frame (see OpenFrame), so what a frame
// changed is on disk when the frame ends, and a frame without a change writes
// nothing.
//
// Main thread only, like the rest of the game.
class PreferenceStore {
public:
    static constexpr std::string_view DefaultFileName = "prefs.json";
    // Far more than the game ever stores (its largest values are a few kilobytes):
    // a larger file is set aside unread, and Save refuses to write one.
    static constexpr std::size_t MaxFileBytes = 4 << 20;

    // In memory only: Save writes nothing (for tests of game code).
    PreferenceStore() = default;
    // Loads the file now; a missing file is a fresh start.
    explicit PreferenceStore(std::filesystem::path file);
    // Does not save: the runtime saves at the end of each frame and on quit.
    // Uninstalls itself when it is the current instance.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // DataDir::Get() / "prefs.json".
    static std::filesystem::path DefaultFile();

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the values to the file when anything changed since the last load
    // or save; otherwise does nothing. Returns false when the write failed (the
    // reason is logged and the next Save tries again). Inside a frame (below)
    // it writes nothing and returns true: the frame's end writes.
    bool Save();
    bool HasUnsavedChanges() const { return dirty_; }
    // The runtime opens a frame before each one runs and closes it after. While
    // one is open, Save only leaves the write to the frame's end: the change it
    // would write is marked already, and the runtime saves a marked store as
    // soon as it closes the frame. However often a frame's code saves (a hint
    // saves the board, its coins and its counters), the frame writes once.
    void OpenFrame() { frameOpen_ = true; }
    void CloseFrame() { frameOpen_ = false; }
    bool FrameOpen() const { return frameOpen_; }
    // How many times the file was written since the store was made.
    int Writes() const { return writes_; }
    // Empty for a store that lives in memory only.
    const std::filesystem::path& File() const { return file_; }

    // The reader and the writer of the file's text, without the file. ReadText
    // replaces all values with those of `text` and returns none, or leaves them
    // as they are and returns why the text is refused (never quoting it). When
    // it accepts the text, the values it could not read are left out and said
    // in `dropped` (one line each: the key, escaped, and what is wrong; never
    // the value). Text gives what Save would write; what ReadText kept comes
    // back through Text and ReadText exactly, with nothing dropped.
    std::optional<std::string> ReadText(std::string_view text, std::vector<std::string>* dropped = nullptr);
    std::string Text() const;

    // The store game code uses. Instance throws std::logic_error when none is
    // installed; the app installs its own, the test harness a temporary one.
    static PreferenceStore& Instance();
    static bool HasInstance();
    // Returns the store it replaces; nullptr uninstalls.
    static PreferenceStore* SetInstance(PreferenceStore* store);

private:
    using Value = std::variant<std::int32_t, float, std::string>;

    void Load();
    // ReadText without its net: throws what the JSON library throws.
    std::optional<std::string> Decode(std::string_view text, std::vector<std::string>& dropped);
    void MoveAside(const std::string& reason);
    // Copies the file as it was read aside before a save drops what it could not read.
    bool KeepOriginal();
    bool WriteFile();
    template <typename T>
    void Put(std::string_view key, T value);

    std::filesystem::path file_;
    AtomicFile atomicFile_{{}, "PreferenceStore"};
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    // Set when a broken file could not be moved aside: overwriting it would
    // destroy the only copy of the player's old state.
    bool keepBrokenFile_ = false;
    // The file as read, while a copy of it still has to be kept before the
    // first save (its values that could not be read are not in values_).
    std::optional<std::string> originalText_;
    std::string droppedSummary_;
    bool frameOpen_ = false;
    int writes_ = 0;
};

} // namespace engine
