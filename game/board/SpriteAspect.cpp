// SpriteAspect: the sprite manifest and SVG reader of the drawing layer, asked only for the view box.
#include "game/board/SpriteAspect.h"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/SpriteManifest.h"
#include "engine/render/SvgImage.h"

// Turns a sprite name into height divided by width: the manifest gives the file, the file is read
// whole and prepared as an SVG, and the ratio comes from its view size. Nothing is kept between
// calls, so each one loads the manifest and prepares the image again.
std::optional<float> SpriteHeightToWidth(std::string_view spriteName) {
    const std::string name(spriteName);
    const engine::SpriteManifest manifest = engine::SpriteManifest::Load(engine::Resources::Root() / "Sprites");
    const engine::SpriteDefinition* sprite = manifest.Find(name);
    if (!sprite) {
        engine::Log::Warning("Sprite " + name + " is not in the sprite manifest; its proportions are unknown");
        return std::nullopt;
    }
    const auto path = manifest.Folder() / sprite->file;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    const auto svg = in ? engine::SvgImage::Prepare(text.str(), sprite->params, error) : std::nullopt;
    // A file that did not open skips Prepare and arrives here with an empty error, so its warning
    // has no bracketed reason.
    if (!svg || svg->ViewSize().x <= 0 || svg->ViewSize().y <= 0) {
        engine::Log::Warning("Sprite " + name + ": " + path.string() + " has no usable size" +
                             (error.empty() ? std::string() : " (" + error + ")"));
        return std::nullopt;
    }
    // A view 200 wide and 100 high gives 0.5.
    return svg->ViewSize().y / svg->ViewSize().x;
}
