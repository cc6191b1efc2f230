// FontFileCache: the file of fontconfig's answers (tab-separated lines and a checksum), read strictly and written by rename.
#include "engine/render/FontFileCache.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/CacheDir.h"

namespace engine {
namespace {

// The first line; a file of another format is read as broken and written anew.
constexpr std::string_view kHeader = "tiliora font matches 1";
// Far beyond the answers of any manifest: a bigger file is not ours.
constexpr size_t kMaxFileBytes = 1 << 20;

// What fontconfig reads from the environment: where its configuration is, the
// language it prefers fonts for, and the folders its user paths are made of.
constexpr const char* kEnvironment[] = {
    "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG",       "LC_ALL", "LC_CTYPE", "LANG", "HOME",
    "XDG_CONFIG_HOME", "XDG_CACHE_HOME",  "XDG_DATA_HOME",      "XDG_DATA_DIRS",
};

// Answers font questions from a table loaded from disk and passes only unknown or outdated ones to
// the locator. The first Match triggers Read, which hands the text to Parse; Parse checks the
// checksum, then every line, and compares the recorded environment and path stamps with the
// present ones before it accepts the answers. New answers set dirty_, and Save then writes what
// Serialise builds. Serialise and Parse must agree on line kinds, field order and escaping, and
// the checksum here must cover the same bytes on both sides.
uint64_t Fnv(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended, so the result does not depend
        // on whether char is signed.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Tabs separate fields and newlines separate lines, so neither may appear raw inside a value. The
// backslash is doubled so that a value holding a real backslash followed by t does not come back
// as a tab.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

// The strict inverse of Escape: a backslash at the end or before any other character fails. On
// failure `out` holds the part decoded so far.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        default: return false;
        }
    }
    return true;
}

// Empty fields are kept, so "a", two tabs and "b" give three fields, and an empty line gives one
// empty field; f[0] therefore exists for any line. The views point into the caller's text.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

template <typename Int>
bool Number(std::string_view text, Int& out) {
    if (text.empty()) return false;
    // The whole field must be consumed: "12x" fails, and so does a value too large for the type.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool Flag(std::string_view text, bool& out) {
    if (text != "0" && text != "1") return false;
    out = text == "1";
    return true;
}

} // namespace

// Nothing is read from disk here; that waits for the first Match.
FontFileCache::FontFileCache(std::filesystem::path folder, std::unique_ptr<FontLocator> locator)
    : folder_(std::move(folder)), locator_(locator ? std::move(locator) : std::make_unique<FontLocator>()) {}

std::filesystem::path FontFileCache::DefaultFolder() { return CacheDir::Folder("fonts"); }

FontFileCache::Stamp FontFileCache::StampOf(const std::filesystem::path& path) {
    struct stat st {};
    // A path that cannot be examined gets the default stamp: not existing, size 0, time 0.
    if (::stat(path.c_str(), &st) != 0) return {};
#if defined(__APPLE__)
    const auto& time = st.st_mtimespec;
#else
    const auto& time = st.st_mtim;
#endif
    // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005.
    // Comparing stamps is for equality only, so a file put back with an older time counts as
    // changed too.
    return {true, static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(time.tv_sec) * 1000000000 + static_cast<int64_t>(time.tv_nsec)};
}

std::vector<std::pair<std::string, std::string>> FontFileCache::Environment() {
    std::vector<std::pair<std::string, std::string>> env;
    for (const char* name : kEnvironment) {
        const char* value = std::getenv(name);
        // An unset variable and an empty one are recorded alike. The order is that of the table,
        // which matters because Parse compares the two lists as a whole.
        env.emplace_back(name, value ? value : "");
    }
    return env;
}

std::optional<FontFace> FontFileCache::Match(std::string_view pattern, bool anyFamily) {
    if (!read_) Read();
    Key key(std::string(pattern), anyFamily);
    if (auto it = answers_.find(key); it != answers_.end()) {
        const Answer& answer = it->second;
        // A recorded "none" has no font file to check; it rests on the path and environment checks
        // made when the file was read.
        if (!answer.face) {
            ++hits_;
            return std::nullopt;
        }
        // The font file is examined on each hit, so a replacement is noticed even while the
        // program runs.
        if (StampOf(answer.face->file) == answer.file) {
            ++hits_;
            return answer.face;
        }
        Log::Info("Font cache: " + answer.face->file + " changed since fontconfig chose it for \"" + key.first +
                  "\"; asking fontconfig again");
        answers_.erase(it);
    }
    // Without fontconfig there is no answer to keep: "not installed" would outlive its return.
    if (!locator_->Ready()) return std::nullopt;
    ++lookups_;
    std::optional<FontFace> face = locator_->Match(pattern, anyFamily);
    // An answer is remembered only with a folder set; otherwise the same pattern goes to the
    // locator each time. A found face is kept only if its file could be examined, since an answer
    // without a stamp could not be verified later.
    if (Enabled()) {
        Answer answer{face, face ? StampOf(face->file) : Stamp{}};
        if (!face || answer.file.exists) {
            answers_[std::move(key)] = std::move(answer);
            dirty_ = true;
        }
    }
    return face;
}

void FontFileCache::Read() {
    // Set before anything can fail, so a missing or broken file is tried once and not on each
    // question.
    read_ = true;
    if (!Enabled()) return;
    const AtomicFile file(File(), "Font cache");
    const auto result = file.Read();
    if (result.kind == AtomicFile::ReadResult::Kind::Missing) return; // a first start, or a deleted cache
    std::string problem;
    if (result.kind == AtomicFile::ReadResult::Kind::Broken) {
        problem = result.problem;
    } else if (!Parse(result.text, problem)) {
        answers_.clear();
    } else {
        return;
    }
    if (!problem.empty()) {
        Log::Warning("Font cache: " + File().string() + " cannot be used (" + problem +
                     "); fonts are looked up through fontconfig and it is written again");
    }
}

// False with `problem` when the file is not one we wrote whole; true with no answers
// (and a log line) when fontconfig's state has changed since.
bool FontFileCache::Parse(const std::string& text, std::string& problem) {
    if (text.size() > kMaxFileBytes) {
        problem = "it is too large";
        return false;
    }
    // The last line holds the checksum of everything before it, so a cut or scribbled
    // file is told from a whole one before any line is trusted.
    const std::string_view all(text);
    // The search starts before the final newline to find the one that ends the line above. For
    // "a", newline, "b", newline it starts at index 2 and finds index 1, so the last line is "b".
    // The size test keeps the subtraction from wrapping.
    const size_t checkAt = all.size() >= 2 ? all.rfind('\n', all.size() - 2) : std::string_view::npos;
    if (all.empty() || all.back() != '\n' || checkAt == std::string_view::npos) {
        problem = "it is cut short";
        return false;
    }
    const std::string_view body = all.substr(0, checkAt + 1);
    char expected[32];
    std::snprintf(expected, sizeof expected, "check\t%016llx\n", static_cast<unsigned long long>(Fnv(body)));
    if (all.substr(checkAt + 1) != expected) {
        problem = "its checksum does not match";
        return false;
    }

    // Everything is gathered in locals and moved into answers_ only at the end, so a bad line
    // halfway leaves no partial table.
    std::vector<std::pair<std::string, std::string>> env;
    std::string changed;
    std::map<Key, Answer> answers;
    size_t start = 0;
    bool first = true;
    while (start < body.size()) {
        // The body ends with a newline, so this search succeeds for each line.
        const size_t end = body.find('\n', start);
        const std::string_view line = body.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (line != kHeader) {
                problem = "it is not of this version's format";
                return false;
            }
            continue;
        }
        const auto f = Fields(line);
        std::string a, b, c;
        if (f[0] == "env" && f.size() == 3 && Unescape(f[1], a) && Unescape(f[2], b)) {
            env.emplace_back(std::move(a), std::move(b));
        } else if (f[0] == "path" && f.size() == 5) {
            Stamp recorded;
            if (!Unescape(f[1], a) || !Flag(f[2], recorded.exists) || !Number(f[3], recorded.size) ||
                !Number(f[4], recorded.mtimeNs)) {
                problem = "a line does not read";
                return false;
            }
            // Only the first difference is kept for the log. Reading goes on, so a malformed line
            // further down still makes the file broken rather than merely outdated.
            if (changed.empty() && !(StampOf(a) == recorded)) changed = a;
        } else if (f[0] == "found" && f.size() == 8) {
            bool anyFamily = false;
            FontFace face;
            // The line carries no existence flag: an answer with a face is stored only when its
            // file existed, so true is implied.
            Stamp stamp{true, 0, 0};
            if (!Flag(f[1], anyFamily) || !Unescape(f[2], a) || !Unescape(f[3], face.file) ||
                !Number(f[4], face.index) || face.index < 0 || !Unescape(f[5], face.family) ||
                !Number(f[6], stamp.size) || !Number(f[7], stamp.mtimeNs) || face.file.empty()) {
                problem = "a line does not read";
                return false;
            }
            answers[Key(std::move(a), anyFamily)] = Answer{std::move(face), stamp};
        } else if (f[0] == "none" && f.size() == 3) {
            bool anyFamily = false;
            if (!Flag(f[1], anyFamily) || !Unescape(f[2], a)) {
                problem = "a line does not read";
                return false;
            }
            answers[Key(std::move(a), anyFamily)] = Answer{};
        } else {
            problem = "a line does not read";
            return false;
        }
    }
    if (first) {
        problem = "it is not of this version's format";
        return false;
    }
    if (changed.empty() && env != Environment()) changed = "the environment";
    if (!changed.empty()) {
        Log::Info("Font cache: fontconfig's configuration or fonts changed (" + changed +
                  "); fonts are looked up through fontconfig again");
        // Returns true with answers_ still empty, so Read adds no warning about a broken file. The
        // next lookup sets dirty_, and Save then replaces the outdated file.
        return true;
    }
    answers_ = std::move(answers);
    return true;
}

std::string FontFileCache::Serialise() {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [name, value] : Environment()) text += "env\t" + Escape(name) + '\t' + Escape(value) + '\n';
    // Paths that do not exist are written too, with flag 0, so that a folder appearing later
    // counts as a change.
    for (const auto& path : locator_->StatePaths()) {
        const Stamp stamp = StampOf(path);
        text += "path\t" + Escape(path.string()) + '\t' + (stamp.exists ? "1" : "0") + '\t' +
                std::to_string(stamp.size) + '\t' + std::to_string(stamp.mtimeNs) + '\n';
    }
    // The map is ordered by key, so the same answers are written in the same order whatever order
    // they were asked in.
    for (const auto& [key, answer] : answers_) {
        const std::string anyFamily = key.second ? "1" : "0";
        if (answer.face) {
            text += "found\t" + anyFamily + '\t' + Escape(key.first) + '\t' + Escape(answer.face->file) + '\t' +
                    std::to_string(answer.face->index) + '\t' + Escape(answer.face->family) + '\t' +
                    std::to_string(answer.file.size) + '\t' + std::to_string(answer.file.mtimeNs) + '\n';
        } else {
            text += "none\t" + anyFamily + '\t' + Escape(key.first) + '\n';
        }
    }
    char check[32];
    // Taken over all text so far, including its last newline, which is exactly what Parse cuts off
    // as the body.
    std::snprintf(check, sizeof check, "check\t%016llx\n", static_cast<unsigned long long>(Fnv(text)));
    return text + check;
}

void FontFileCache::Save() {
    // Without fontconfig its state cannot be recorded, and answers without it would never go stale.
    if (!Enabled() || !dirty_ || !writable_ || !locator_->Ready()) return;
    dirty_ = false;
    // The state is taken now, after fontconfig has answered: it may have brought its
    // own cache up to date while starting.
    const AtomicFile file(File(), "Font cache");
    if (const auto failure = file.Write(Serialise())) {
        // One failed write stops further attempts for the life of this object; answers in memory
        // go on being used.
        writable_ = false;
        Log::Warning("Font cache: " + *failure + "; fonts are looked up through fontconfig at each start");
    }
}

} // namespace engine
