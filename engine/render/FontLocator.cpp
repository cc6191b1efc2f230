// FontLocator: one fontconfig match, with the family check fontconfig itself does not make; fontconfig found at run time.
#include "engine/render/FontLocator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "engine/base/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// Asks fontconfig, opened as a shared library at run time, which installed file serves a pattern
// and which files and folders its answers depend on. Match, StatePaths and Ready all go through
// Library, which opens and starts the named library on the first request and remembers the
// outcome, failure included, for the process. The function table takes its types from fontconfig's
// own declarations through decltype, so a call through a slot is checked like a direct one.
// Strings fontconfig hands out belong to its patterns and lists, so they are copied before those
// are freed.
struct Fontconfig {
    decltype(&::FcInit) Init = nullptr;
    decltype(&::FcFini) Fini = nullptr;
    decltype(&::FcNameParse) NameParse = nullptr;
    decltype(&::FcPatternGetString) PatternGetString = nullptr;
    decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
    decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
    decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
    decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
    decltype(&::FcFontMatch) FontMatch = nullptr;
    decltype(&::FcConfigGetConfigFiles) ConfigGetConfigFiles = nullptr;
    decltype(&::FcConfigGetConfigDirs) ConfigGetConfigDirs = nullptr;
    decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs = nullptr;
    decltype(&::FcConfigGetCacheDirs) ConfigGetCacheDirs = nullptr;
    decltype(&::FcStrListNext) StrListNext = nullptr;
    decltype(&::FcStrListDone) StrListDone = nullptr;
};

// With ok false some slots of fc may still be null, so fc is only usable after ok has been
// checked.
struct Loaded {
    Fontconfig fc;
    bool ok = false;
};

// fontconfig's FcFini for atexit, which takes no argument to find the library by.
void (*g_fini)() = nullptr;
void FiniAtExit() {
    if (g_fini) g_fini();
}

Loaded LoadAndStart(const std::string& file) {
    Loaded result;
    std::string error;
    void* handle = shared_library::Open(file.c_str(), "fontconfig", error);
    Fontconfig& f = result.fc;
    const auto bind = [&](const char* name, auto& slot) {
        return shared_library::Bind(handle, name, slot, "fontconfig", error);
    };
    // The chain stops at the first step that fails, a null handle included, so nothing is looked
    // up in a library that did not open.
    const bool bound = handle && bind("FcInit", f.Init) && bind("FcFini", f.Fini) && bind("FcNameParse", f.NameParse) &&
                       bind("FcPatternGetString", f.PatternGetString) &&
                       bind("FcPatternGetInteger", f.PatternGetInteger) && bind("FcPatternDestroy", f.PatternDestroy) &&
                       bind("FcConfigSubstitute", f.ConfigSubstitute) &&
                       bind("FcDefaultSubstitute", f.DefaultSubstitute) && bind("FcFontMatch", f.FontMatch) &&
                       bind("FcConfigGetConfigFiles", f.ConfigGetConfigFiles) &&
                       bind("FcConfigGetConfigDirs", f.ConfigGetConfigDirs) &&
                       bind("FcConfigGetFontDirs", f.ConfigGetFontDirs) &&
                       bind("FcConfigGetCacheDirs", f.ConfigGetCacheDirs) && bind("FcStrListNext", f.StrListNext) &&
                       bind("FcStrListDone", f.StrListDone);
    if (!bound) {
        Log::Error(error + "; fonts that are not in the font cache are not found");
        return result;
    }
    if (f.Init() != FcTrue) {
        Log::Error("fontconfig did not start; fonts that are not in the font cache are not found");
        return result;
    }
    // fontconfig keeps what it read of its configuration until FcFini; handing it
    // back at exit keeps leak checkers quiet about memory that is not ours.
    if (!g_fini) {
        // Only the first library that starts sets the pointer and registers the handler, so FcFini
        // runs once at exit however many file names were asked for.
        g_fini = f.Fini;
        std::atexit(FiniAtExit);
    }
    result.ok = true;
    return result;
}

// Once per library file for the process: fontconfig's state is process-wide anyway.
const Fontconfig* Library(const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, Loaded> loaded;
    const std::lock_guard lock(mutex);
    auto it = loaded.find(file);
    // A failed load stays in the map with ok false and is not tried again, which keeps its error
    // to one log line per file name. Map nodes do not move when others are added, so the returned
    // pointer outlives the lock.
    if (it == loaded.end()) it = loaded.emplace(file, LoadAndStart(file)).first;
    return it->second.ok ? &it->second.fc : nullptr;
}

// fontconfig's own family comparison: case and blanks do not count ("M PLUS 1" is "MPlus1").
bool SameFamily(const char* a, const char* b) {
    for (;;) {
        while (*a == ' ') ++a;
        while (*b == ' ') ++b;
        // Blanks are skipped before this test, so trailing ones do not count. One name ending
        // first is a difference: "DejaVu" is not "DejaVu Sans".
        if (!*a || !*b) return !*a && !*b;
        // tolower is undefined for negative values other than EOF, so bytes of non-ASCII names
        // must pass through unsigned char.
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
        ++a;
        ++b;
    }
}

// Takes over the list: StrListDone frees it together with its strings, which have been copied into
// paths by then.
void AddList(const Fontconfig& fc, FcStrList* list, std::vector<std::filesystem::path>& out) {
    if (!list) return;
    while (FcChar8* s = fc.StrListNext(list)) out.emplace_back(reinterpret_cast<const char*>(s));
    fc.StrListDone(list);
}

// Only absolute values count. With the variable unset or relative, HOME=/home/player and ".config"
// give /home/player/.config; with neither usable the path is empty and the caller must skip it.
std::filesystem::path EnvFolder(const char* name, const char* underHome) {
    const char* value = std::getenv(name);
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return std::filesystem::path(home) / underHome;
    return {};
}

} // namespace

FontLocator::FontLocator(std::string library) : library_(std::move(library)) {}

bool FontLocator::Ready() { return Library(library_) != nullptr; }

std::optional<FontFace> FontLocator::Match(std::string_view pattern, bool anyFamily) {
    const Fontconfig* fc = Library(library_);
    if (!fc) return std::nullopt;
    // NameParse needs a terminating zero, which a string_view does not promise.
    const std::string text(pattern);
    FcPattern* asked = fc->NameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!asked) return std::nullopt;
    FcChar8* wanted = nullptr;
    // Read and copied before ConfigSubstitute, which adds the configuration's substitute families
    // to this same pattern; afterwards a substitute could pass for the family asked for.
    const std::string wantedFamily = fc->PatternGetString(asked, FC_FAMILY, 0, &wanted) == FcResultMatch
                                         ? reinterpret_cast<const char*>(wanted)
                                         : "";
    fc->ConfigSubstitute(nullptr, asked, FcMatchPattern);
    fc->DefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    // The null configuration means the current one. The match is a pattern of its own, so the
    // question can be destroyed before the answer is read.
    FcPattern* match = fc->FontMatch(nullptr, asked, &result);
    fc->PatternDestroy(asked);
    if (!match) return std::nullopt;

    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    if (fc->PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // A pattern without a family, such as ":bold", accepts whatever font is offered.
        bool familyFits = anyFamily || wantedFamily.empty();
        FcChar8* family = nullptr;
        std::string firstFamily;
        // An installed font can carry several family names, so all are compared while the first is
        // the one reported. If "Comfortaa:bold" is answered with DejaVu Sans, no name fits and the
        // result is none, unless anyFamily is set.
        for (int i = 0; fc->PatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            if (i == 0) firstFamily = reinterpret_cast<const char*>(family);
            if (!wantedFamily.empty() && SameFamily(reinterpret_cast<const char*>(family), wantedFamily.c_str())) {
                familyFits = true;
            }
        }
        if (familyFits) {
            int index = 0;
            // The result is not checked: without an index in the pattern, 0 stands, the first face
            // of the file.
            fc->PatternGetInteger(match, FC_INDEX, 0, &index);
            face = FontFace{reinterpret_cast<const char*>(file), index, firstFamily};
        }
    }
    // file and family point into this pattern, so the face's strings have to be built before it
    // goes.
    fc->PatternDestroy(match);
    return face;
}

std::vector<std::filesystem::path> FontLocator::StatePaths() {
    const Fontconfig* fc = Library(library_);
    if (!fc) return {};
    std::vector<std::filesystem::path> files;
    AddList(*fc, fc->ConfigGetConfigFiles(nullptr), files);
    // A copy, so that the loop below can append to paths while it walks files.
    std::vector<std::filesystem::path> paths = files;
    // A file added to or taken from conf.d shows in the folder's time, not in any file's.
    for (const auto& file : files) paths.push_back(file.parent_path());
    // A user configuration made later is read by fontconfig: where it would go counts
    // while it is missing too.
    if (const auto config = EnvFolder("XDG_CONFIG_HOME", ".config"); !config.empty()) {
        paths.push_back(config / "fontconfig");
        paths.push_back(config / "fontconfig" / "fonts.conf");
        paths.push_back(config / "fontconfig" / "conf.d");
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        paths.push_back(std::filesystem::path(home) / ".fonts.conf");
        paths.push_back(std::filesystem::path(home) / ".fonts.conf.d");
    }
    // Font folders: a font copied in without running fc-cache is still found by
    // fontconfig, which rescans a folder newer than its cache.
    AddList(*fc, fc->ConfigGetConfigDirs(nullptr), paths);
    AddList(*fc, fc->ConfigGetFontDirs(nullptr), paths);
    AddList(*fc, fc->ConfigGetCacheDirs(nullptr), paths);
    std::vector<std::filesystem::path> unique;
    for (auto& path : paths) {
        // Configuration files in one folder all yield the same parent, so repeats are dropped
        // here, the first occurrence keeping its place. A bare file name has an empty parent,
        // which is dropped too.
        if (!path.empty() && std::find(unique.begin(), unique.end(), path) == unique.end()) {
            unique.push_back(std::move(path));
        }
    }
    return unique;
}

} // namespace engine
