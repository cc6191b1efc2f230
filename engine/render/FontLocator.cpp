// FontLocator: one fontconfig match, with the family check fontconfig itself does not make.
#include "engine/render/FontLocator.h"

#include <cctype>
#include <cstdlib>

#include <fontconfig/fontconfig.h>

namespace engine {
namespace {

// fontconfig's own family comparison: case and blanks do not count ("M PLUS 1" is "MPlus1").
bool SameFamily(const char* a, const char* b) {
    for (;;) {
        while (*a == ' ') ++a;
        while (*b == ' ') ++b;
        if (!*a || !*b) return !*a && !*b;
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
        ++a;
        ++b;
    }
}

} // namespace

std::optional<FontFace> FontLocator::Match(std::string_view pattern, bool anyFamily) {
    // fontconfig keeps what it read of its configuration until FcFini; handing it
    // back at exit keeps leak checkers quiet about memory that is not ours.
    static const bool ready = [] {
        if (FcInit() != FcTrue) return false;
        std::atexit(FcFini);
        return true;
    }();
    if (!ready) return std::nullopt;
    const std::string text(pattern);
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!asked) return std::nullopt;
    FcChar8* wanted = nullptr;
    const std::string wantedFamily =
        FcPatternGetString(asked, FC_FAMILY, 0, &wanted) == FcResultMatch ? reinterpret_cast<const char*>(wanted) : "";
    FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, asked, &result);
    FcPatternDestroy(asked);
    if (!match) return std::nullopt;

    std::optional<FontFace> face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        bool familyFits = anyFamily || wantedFamily.empty();
        FcChar8* family = nullptr;
        std::string firstFamily;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
            if (i == 0) firstFamily = reinterpret_cast<const char*>(family);
            if (!wantedFamily.empty() && SameFamily(reinterpret_cast<const char*>(family), wantedFamily.c_str())) {
                familyFits = true;
            }
        }
        if (familyFits) {
            int index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face = FontFace{reinterpret_cast<const char*>(file), index, firstFamily};
        }
    }
    FcPatternDestroy(match);
    return face;
}

} // namespace engine
