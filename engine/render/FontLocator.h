// FontLocator: finds an installed font file for a fontconfig pattern, with fontconfig loaded on first use.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FontFace {
    std::string file;
    int index = 0;      // face within a collection file
    std::string family; // as installed
};

// fontconfig reads its whole configuration and maps every font cache when it starts,
// and libfontconfig brings libexpat with it: a start whose fonts all come from the
// font cache (FontFileCache) needs none of that, so the library is opened, and
// fontconfig started, only when the first question reaches it. Both stay for the
// rest of the process. Virtual so that tests can stand in for fontconfig.
class FontLocator {
public:
    // The library's versioned file name; tests name one that is not there.
    explicit FontLocator(std::string library = "libfontconfig.so.1");
    virtual ~FontLocator() = default;

    // fontconfig loaded and started. The first failure in the process is logged as
    // an error; every Match then answers none.
    virtual bool Ready();

    // The installed font fontconfig picks for the pattern ("Comfortaa:bold").
    // fontconfig always offers something; unless anyFamily, a font of another
    // family than the pattern asks for counts as not installed.
    virtual std::optional<FontFace> Match(std::string_view pattern, bool anyFamily = false);

    // The files and folders whose change may change fontconfig's answers: its
    // configuration files and their folders, the places a user configuration would
    // go (present or not), its font folders and its cache folders. Empty when
    // fontconfig is not Ready.
    virtual std::vector<std::filesystem::path> StatePaths();

private:
    std::string library_;
};

} // namespace engine
