// PreferenceStore: typed values in memory and their JSON text; the file itself is an AtomicFile.
#include "engine/platform/PreferenceStore.h"

#include <atomic>
#include <bit>
#include <cfloat>
#include <cmath>
#include <new>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/DataDir.h"

namespace engine {
namespace {

using nlohmann::json;

// Text writes this number and Decode accepts only an exact match, so raising it makes Load move
// each file written with the old number aside and start from defaults, unless Decode also learns
// to read the old format.
constexpr int FormatVersion = 1;

// Not an owning pointer: SetInstance only swaps it, and whoever made the store must keep it alive
// while it is installed. The destructor clears it.
std::atomic<PreferenceStore*> current{nullptr};

// Strict UTF-8 as RFC 3629 has it (no overlong forms, no surrogates, nothing
// past U+10FFFF): exactly what the JSON writer accepts without throwing.
bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        // These bounds apply to the second byte of a sequence only; later bytes may be anything
        // from 80 to bf. The branches below narrow them for the leads where some second bytes are
        // forbidden.
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            // Leads c0 and c1 are left out of this range because they could only start overlong
            // forms of ASCII; they end in the final else.
            length = 2;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            // After e0, a second byte below a0 would spell a code point under U+0800 that fits in
            // two bytes. After ed, a0 and above would be surrogates: ed a0 80 is U+D800.
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            // f0 90 80 80 is U+10000, the first code point that needs four bytes, and f4 8f bf bf
            // is U+10FFFF, the last one there is.
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid. Testing it here also keeps text[i
        // + k] in range in the loop below.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // For the bytes c3 28 the lead asks for two bytes, and 28 is below 80, so the text is
            // refused and EncodeValue writes it as hex.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string ToHex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Where char is signed, shifting it directly would give a negative index for bytes from 80
        // up; as unsigned char both halves stay within 0 to 15.
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

// Undoes ToHex and also takes upper-case digits. An odd length or any other character gives none,
// while empty input gives an empty string, which is a valid result and not a failure.
std::optional<std::string> FromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = nibble(hex[i]);
        const int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "c3" gives 12 * 16 + 3 = 195, the byte c3.
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

// A key as a log line may show it: printable ASCII as it is, every other byte
// as \xNN, and at most a few dozen characters. Keys are the game's own names,
// never the player's values, but a file can hold anything under them.
std::string LoggableKey(std::string_view key) {
    static constexpr char digits[] = "0123456789abcdef";
    constexpr std::size_t Longest = 48;
    std::string shown = "\"";
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The limit counts the opening quote and is tested before each byte, so 47 plain
        // characters fit and the dots appear only when more of the key follows. An escape adds
        // four characters at once and may run past it: from 47 to 51, then the dots and the
        // closing quote make 55.
        if (shown.size() >= Longest) {
            shown += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(key[i]);
        // The quote and the backslash are escaped too, so a key can neither seem to end early nor
        // imitate an escape.
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0x0f];
        }
    }
    return shown + "\"";
}

std::string Summary(const std::vector<std::string>& dropped) {
    constexpr std::size_t Named = 5;
    std::string text;
    for (std::size_t i = 0; i < dropped.size() && i < Named; ++i) {
        if (i > 0) text += "; ";
        text += dropped[i];
    }
    // With seven entries the text names five and ends in "; and 2 more", which bounds the log line
    // however damaged the file is.
    if (dropped.size() > Named) text += "; and " + std::to_string(dropped.size() - Named) + " more";
    return text;
}

// Wraps the value in an object with one member whose name is the type, so 20 becomes {"i":20}.
// DecodeValue relies on there being exactly one member, and a new type needs a tag in both
// functions.
json EncodeValue(const std::variant<std::int32_t, float, std::string>& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        return {{"i", *i}};
    }
    if (const auto* f = std::get_if<float>(&value)) {
        // The JSON library writes non-finite numbers as null, which DecodeValue would drop, so
        // they go out as strings.
        if (std::isnan(*f)) return {{"f", "nan"}};
        if (std::isinf(*f)) return {{"f", *f > 0 ? "inf" : "-inf"}};
        // Widening is exact and the writer prints doubles in full, so the float
        // comes back bit for bit.
        return {{"f", static_cast<double>(*f)}};
    }
    const auto& s = std::get<std::string>(value);
    // The library's dump throws on a string that is not valid UTF-8, so one such value would make
    // the whole save fail.
    if (IsValidUtf8(s)) {
        return {{"s", s}};
    }
    return {{"sx", ToHex(s)}};
}

std::optional<std::variant<std::int32_t, float, std::string>> DecodeValue(const json& entry) {
    if (!entry.is_object() || entry.size() != 1) {
        return std::nullopt;
    }
    const auto first = entry.begin();
    const std::string& tag = first.key();
    const json& value = first.value();
    if (tag == "i") {
        // The library counts unsigned numbers as integers too, so this test must come first: a
        // huge positive number read as int64 could wrap into range. 2147483648 is refused here,
        // and only negative numbers from a parsed file reach the branch below.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(INT32_MAX)) return static_cast<std::int32_t>(u);
        } else if (value.is_number_integer()) {
            const auto s = value.get<std::int64_t>();
            if (s >= INT32_MIN && s <= INT32_MAX) return static_cast<std::int32_t>(s);
        }
        return std::nullopt;
    }
    if (tag == "f") {
        // Whole numbers are accepted as well, so {"f":1} reads as 1.0. The reverse does not hold:
        // {"i":1.0} is refused.
        if (value.is_number()) {
            const double d = value.get<double>();
            // Beyond the float range the narrowing would be undefined.
            if (std::fabs(d) <= static_cast<double>(FLT_MAX)) return static_cast<float>(d);
        } else if (value.is_string()) {
            const auto& s = value.get_ref<const std::string&>();
            if (s == "nan") return std::nanf("");
            if (s == "inf") return INFINITY;
            if (s == "-inf") return -INFINITY;
        }
        return std::nullopt;
    }
    if (tag == "s" && value.is_string()) {
        return value.get<std::string>();
    }
    if (tag == "sx" && value.is_string()) {
        if (auto bytes = FromHex(value.get_ref<const std::string&>())) return std::move(*bytes);
    }
    return std::nullopt;
}

} // namespace

// The members are initialised in the order the class declares them, file_ before atomicFile_. The
// second must take file_, not the parameter, which has been moved from by then.
PreferenceStore::PreferenceStore(std::filesystem::path file)
    : file_(std::move(file)), atomicFile_(file_, "PreferenceStore") {
    Load();
}

PreferenceStore::~PreferenceStore() {
    PreferenceStore* self = this;
    // Clears the pointer only if it still names this store. When SetInstance has already put
    // another one in place, the exchange fails and the newer store stays installed.
    current.compare_exchange_strong(self, nullptr);
}

std::filesystem::path PreferenceStore::DefaultFile() { return DataDir::Get() / DefaultFileName; }

void PreferenceStore::Load() {
    AtomicFile::ReadResult read = atomicFile_.Read(MaxFileBytes);
    // The store stays unmarked here, so no file is created until something changes.
    if (read.kind == AtomicFile::ReadResult::Kind::Missing) {
        Log::Info("PreferenceStore: no " + file_.string() + " yet, starting from defaults");
        return;
    }
    if (read.kind == AtomicFile::ReadResult::Kind::Broken) {
        MoveAside(read.problem);
        return;
    }
    std::vector<std::string> dropped;
    // A returned problem means that values_ was left alone, here still empty, so the store starts
    // from defaults.
    if (auto problem = ReadText(read.text, &dropped)) {
        MoveAside(*problem);
        return;
    }
    if (dropped.empty()) return;
    droppedSummary_ = std::to_string(dropped.size()) + (dropped.size() == 1 ? " value" : " values") + " of " +
                      file_.string() + " that could not be read (" + Summary(dropped) + ")";
    // Must come after ReadText, which reads through a view of this same string. While it is set,
    // WriteFile will not write before a copy has been kept.
    originalText_ = std::move(read.text);
    // The next save writes the file without them, once the old one is kept.
    dirty_ = true;
    // The result can be ignored: on failure originalText_ stays set and WriteFile tries the copy
    // again.
    KeepOriginal();
}

// Needs originalText_ to be set, since it is dereferenced unchecked; Load sets it just before the
// call and WriteFile tests it. Success clears it, so the copy is made and the warning logged once.
bool PreferenceStore::KeepOriginal() {
    std::string failure;
    if (const auto aside = atomicFile_.CopyAside(*originalText_, failure)) {
        Log::Warning("PreferenceStore: dropped " + droppedSummary_ +
                     " and kept every other value; the file as it was is " + aside->string());
        originalText_.reset();
        return true;
    }
    Log::Error("PreferenceStore: dropped " + droppedSummary_ + " but could not keep a copy of the file as it was (" +
               failure + "); not saving over it until one is kept");
    return false;
}

std::optional<std::string> PreferenceStore::ReadText(std::string_view text, std::vector<std::string>* dropped) {
    // Whatever the reader throws is a broken file like any other: an exception
    // escaping here would end every start of the game the same way.
    std::vector<std::string> left;
    try {
        auto problem = Decode(text, left);
        // The caller's list is replaced, not added to, and only when the text is accepted; a
        // refusal leaves it as it was.
        if (!problem && dropped) *dropped = std::move(left);
        return problem;
    } catch (const json::exception& e) {
        // Never the message: it quotes the bytes it choked on, which may be the
        // player's values.
        return "reading it failed with JSON error " + std::to_string(e.id);
    } catch (const std::bad_alloc&) {
        return "it is too large to read";
    } catch (...) {
        return std::string("reading it failed");
    }
}

// A returned reason refuses the whole text, while an entry in dropped costs one value, or all hex
// keys when their container is malformed. JSON errors other than a parse error pass through to
// ReadText.
std::optional<std::string> PreferenceStore::Decode(std::string_view text, std::vector<std::string>& dropped) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser's own message quotes the bytes it choked on, which may be
        // the player's values; only the position goes into the log.
        return "it is not valid JSON at byte " + std::to_string(e.byte);
    }
    // The order matters: contains comes before the index, because indexing a non-const object with
    // a missing name would insert a null member.
    if (!root.is_object() || !root.contains("version") || !root["version"].is_number_integer()) {
        return std::string("it has no format version");
    }
    if (root["version"].get<std::int64_t>() != FormatVersion) {
        return "its format version is not " + std::to_string(FormatVersion);
    }
    if (!root.contains("values") || !root["values"].is_object()) {
        return std::string("its values are not a JSON object");
    }

    // Read into a side map, installed only when the text as a whole is accepted. A
    // value that cannot be read is left out (and said); the others are kept.
    std::map<std::string, Value, std::less<>> loaded;
    for (const auto& [key, entry] : root["values"].items()) {
        if (auto value = DecodeValue(entry)) {
            loaded[key] = std::move(*value);
        } else {
            dropped.push_back(LoggableKey(key) + " has an unexpected shape");
        }
    }
    // Optional, because Text leaves it out when every key is valid UTF-8.
    if (root.contains("hexKeys")) {
        if (!root["hexKeys"].is_object()) {
            dropped.push_back("the hex keys are not a JSON object");
        } else {
            for (const auto& [hexKey, entry] : root["hexKeys"].items()) {
                auto key = FromHex(hexKey);
                auto value = key ? DecodeValue(entry) : std::nullopt;
                if (!key) {
                    dropped.push_back("hex key " + LoggableKey(hexKey) + " is not hex");
                } else if (!value) {
                    dropped.push_back("hex key " + LoggableKey(hexKey) + " has a value of an unexpected shape");
                } else {
                    // Hex keys are read second, so one that decodes to a name also present under
                    // "values" wins. Text never writes a key in both places.
                    loaded[std::move(*key)] = std::move(*value);
                }
            }
        }
    }
    // Nothing can refuse the text after this point. The unsaved mark is not touched here; Load
    // sets it when something was dropped.
    values_ = std::move(loaded);
    return std::nullopt;
}

// Each attempt sets the flag afresh, so a later success in WriteFile lifts the block on saving.
void PreferenceStore::MoveAside(const std::string& reason) { keepBrokenFile_ = !atomicFile_.MoveAside(reason); }

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto found = values_.find(key);
    // A missing key and a value of another type both end as a null pointer and so give the
    // default; a stored float is not converted. GetFloat and GetString work the same way.
    const auto* value = found == values_.end() ? nullptr : std::get_if<std::int32_t>(&found->second);
    return value ? *value : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto found = values_.find(key);
    const auto* value = found == values_.end() ? nullptr : std::get_if<float>(&found->second);
    return value ? *value : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto found = values_.find(key);
    const auto* value = found == values_.end() ? nullptr : std::get_if<std::string>(&found->second);
    return value ? *value : std::string(defaultValue);
}

template <typename T>
void PreferenceStore::Put(std::string_view key, T value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        dirty_ = true;
        return;
    }
    // Writing what is already there (the game does that a lot) must not cost a disk write.
    if (const auto* old = std::get_if<T>(&found->second)) {
        bool same = false;
        if constexpr (std::is_same_v<T, float>) {
            // Compares bits, not numbers: a NaN, which never equals itself, would otherwise mark
            // the store on each write, and a change from 0.0 to -0.0 would be missed.
            same = std::bit_cast<std::uint32_t>(*old) == std::bit_cast<std::uint32_t>(value);
        } else {
            same = *old == value;
        }
        if (same) return;
    }
    // Also reached when the key held another type: setting the int 1 over the float 1.0 changes
    // the type and counts as a change.
    found->second = std::move(value);
    dirty_ = true;
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) { Put(key, value); }
void PreferenceStore::SetFloat(std::string_view key, float value) { Put(key, value); }
// The view is turned into a std::string so that T is one of the variant's own types, which the
// get_if in Put requires.
void PreferenceStore::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

bool PreferenceStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferenceStore::DeleteKey(std::string_view key) {
    // Deleting an absent key leaves the store unmarked, so it costs no disk write.
    if (const auto found = values_.find(key); found != values_.end()) {
        values_.erase(found);
        dirty_ = true;
    }
}

void PreferenceStore::DeleteAll() {
    if (!values_.empty()) {
        values_.clear();
        dirty_ = true;
    }
}

bool PreferenceStore::Save() {
    if (!dirty_) {
        return true;
    }
    if (file_.empty()) {
        // A store without a file still drops the mark, so HasUnsavedChanges behaves as it would
        // after a real save.
        dirty_ = false;
        return true;
    }
    // The frame's end writes what is marked, once.
    if (frameOpen_) {
        // dirty_ stays set on purpose: it is what tells the runtime to save once the frame is
        // closed.
        return true;
    }
    return WriteFile();
}

// Each early return leaves dirty_ set, so the next Save goes through all the steps again. Both
// checks on the old file come before the write, because Write replaces the only copy of what could
// not be read.
bool PreferenceStore::WriteFile() {
    if (originalText_ && !KeepOriginal()) {
        return false;
    }
    if (keepBrokenFile_) {
        MoveAside("an earlier load found it broken");
        if (keepBrokenFile_) {
            Log::Error("PreferenceStore: not saving over " + file_.string() + ", which could not be moved aside");
            return false;
        }
    }

    std::string text;
    try {
        // The whole text is built before the file is touched, so an encoding error leaves the file
        // on disk as it was.
        text = Text();
    } catch (const json::exception& e) {
        Log::Error("PreferenceStore: could not encode the values for " + file_.string() + ": error " +
                   std::to_string(e.id));
        return false;
    }
    if (text.size() > MaxFileBytes) {
        // A start would set such a file aside unread: the one on disk stays instead.
        Log::Error("PreferenceStore: not saving " + file_.string() + ": the values come to " +
                   std::to_string(text.size()) + " bytes, more than the " + std::to_string(MaxFileBytes) +
                   " a start reads; the file on disk is kept");
        return false;
    }
    if (auto failure = atomicFile_.Write(text)) {
        Log::Error("PreferenceStore: could not save " + file_.string() + ": " + *failure);
        return false;
    }
    ++writes_;
    dirty_ = false;
    return true;
}

std::string PreferenceStore::Text() const {
    // A default json is null, not an object. Starting from an object makes an empty store write
    // "values":{}, which Decode requires.
    json values = json::object();
    json hexKeys = json::object();
    for (const auto& [key, value] : values_) {
        if (IsValidUtf8(key)) {
            values[key] = EncodeValue(value);
        } else {
            // A key of the bytes c3 28 is stored as "c328" under hexKeys. It cannot go under
            // "values", where Decode would take it for the four-character name c328.
            hexKeys[ToHex(key)] = EncodeValue(value);
        }
    }
    json root = {{"version", FormatVersion}, {"values", std::move(values)}};
    if (!hexKeys.empty()) {
        root["hexKeys"] = std::move(hexKeys);
    }
    return root.dump() + '\n';
}

// Throws instead of making a store on demand, so one must be installed first; HasInstance lets a
// caller ask without the exception.
PreferenceStore& PreferenceStore::Instance() {
    PreferenceStore* store = current.load();
    if (store == nullptr) {
        throw std::logic_error("PreferenceStore::Instance: no preference store is installed");
    }
    return *store;
}

bool PreferenceStore::HasInstance() { return current.load() != nullptr; }

// Ownership does not change hands: the replaced store is neither saved nor destroyed, and the
// caller can pass the returned pointer back later to restore it.
PreferenceStore* PreferenceStore::SetInstance(PreferenceStore* store) { return current.exchange(store); }

} // namespace engine
