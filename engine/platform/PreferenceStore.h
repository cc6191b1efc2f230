// PreferenceStore: the key-value store that keeps all of the player's state between runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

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
// The file is an AtomicFile: Save replaces it whole or not at all, and a file
// that cannot be read or parsed, for whatever reason the reader has, is moved
// aside as <name>.corrupt-<date>-<time> (kept for a look later) with a warning
// naming both files, and the store starts from defaults. The file is only
// accepted whole: one entry of the wrong shape rejects it, because half of a
// player's progress is worse than a clean start with the old file kept.
//
// Main thread only, like the rest of the game.
class PreferenceStore {
public:
    static constexpr std::string_view DefaultFileName = "prefs.json";

    // In memory only: Save writes nothing (for tests of game code).
    PreferenceStore() = default;
    // Loads the file now; a missing file is a fresh start.
    explicit PreferenceStore(std::filesystem::path file);
    // Does not save: the app calls Save when it is paused or quits. Uninstalls
    // itself when it is the current instance.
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
    // reason is logged and the next Save tries again).
    bool Save();
    bool HasUnsavedChanges() const { return dirty_; }
    // Empty for a store that lives in memory only.
    const std::filesystem::path& File() const { return file_; }

    // The reader and the writer of the file's text, without the file. ReadText
    // replaces all values with those of `text` and returns none, or leaves them
    // as they are and returns why the text is refused (never quoting it). Text
    // gives what Save would write.
    std::optional<std::string> ReadText(std::string_view text);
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
    std::optional<std::string> Decode(std::string_view text);
    void MoveAside(const std::string& reason);
    template <typename T>
    void Put(std::string_view key, T value);

    std::filesystem::path file_;
    AtomicFile atomicFile_{{}, "PreferenceStore"};
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    // Set when a broken file could not be moved aside: overwriting it would
    // destroy the only copy of the player's old state.
    bool keepBrokenFile_ = false;
};

} // namespace engine
