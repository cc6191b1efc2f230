// SvgImage: root-element surgery on the SVG text and rasterising through SDL_image.
#include "engine/render/SvgImage.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <SDL2/SDL.h>

#include "engine/base/Log.h"
#include "engine/render/ImageLibrary.h"

namespace engine {
namespace {

// Turns SVG text into pieces that can be joined again at any size, and draws the joined text to an
// SDL surface. Prepare fills in the parameters, checks the limits, then splits the text around the
// root's attributes with the size attributes cut out. Document and TurnedDocument only read those
// pieces and write a new size, or a size and a turn, between them, so one prepared image serves
// many sizes. RasteriseDocument passes finished text to SDL_image and converts what comes back.
// The scanning helpers look for brackets and quotes in plain text; no XML tree is built.
struct Attribute {
    std::string name;
    std::string value;
    size_t begin, end; // the whole attribute in the tag text
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the root <svg element starts, past the XML declaration, comments and a
// doctype; npos when the first element is something else.
size_t FindRoot(const std::string& text) {
    size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string::npos) {
        if (text.compare(pos, 4, "<!--") == 0) {
            pos = text.find("-->", pos + 4);
        } else if (text.compare(pos, 2, "<?") == 0) {
            pos = text.find("?>", pos + 2);
        } else if (text.compare(pos, 2, "<!") == 0) {
            pos = text.find('>', pos + 2);
        } else {
            // The name must end right after its four characters, so an element whose name merely
            // starts with svg is not taken for the root.
            const size_t after = pos + 4;
            const bool svg = text.compare(pos, 4, "<svg") == 0 && after < text.size() &&
                             (IsSpace(text[after]) || text[after] == '>' || text[after] == '/');
            return svg ? pos : std::string::npos;
        }
        if (pos == std::string::npos) return pos;
    }
    return std::string::npos;
}

// The '>' closing the start tag that begins at `from`, skipping quoted values.
size_t FindTagEnd(const std::string& text, size_t from) {
    // Holds the quote character that opened the current value, or 0 outside one. In title="a>b"
    // the bracket is passed over, and an apostrophe inside double quotes does not end the value.
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string::npos;
}

// Gives the attributes in text order, with offsets relative to `tag`, so callers can cut them out
// by position. For a tag text of one space and width="48", begin is 1 and end is 11, just past the
// closing quote.
std::vector<Attribute> ParseAttributes(std::string_view tag) {
    std::vector<Attribute> out;
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        const size_t begin = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '=' && tag[i] != '/') ++i;
        // A lone '=' or '/' yields an empty name; stepping over it keeps the loop moving forward.
        if (i == begin) {
            ++i;
            continue;
        }
        Attribute attr{std::string(tag.substr(begin, i - begin)), {}, begin, i};
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            while (i < tag.size() && IsSpace(tag[i])) ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char quote = tag[i++];
                const size_t valueBegin = i;
                while (i < tag.size() && tag[i] != quote) ++i;
                attr.value = std::string(tag.substr(valueBegin, i - valueBegin));
                // A value that runs to the end of the tag has no closing quote to step over.
                if (i < tag.size()) ++i;
            }
        }
        attr.end = i;
        out.push_back(std::move(attr));
    }
    return out;
}

// A length such as "48", "48px" or "48.5"; 0 when it is not one (percentages too).
float ParseLength(const std::string& value) {
    char* end = nullptr;
    const float v = std::strtof(value.c_str(), &end);
    if (end == value.c_str()) return 0;
    const std::string_view unit(end);
    // "48px" leaves "px" and gives 48; "50%" leaves "%" and gives 0. Zero and negative lengths
    // give 0 as well, which Prepare treats as no length at all.
    return (unit.empty() || unit == "px") && v > 0 ? v : 0;
}

// Takes numbers split by spaces or commas, so "0 0 48 32" and "0,0,48,32" mean the same box. With
// fewer than four numbers the outputs stay untouched. Width and height must be positive because
// TurnedDocument divides by them.
bool ParseViewBox(const std::string& value, float& x, float& y, float& width, float& height) {
    float numbers[4];
    const char* p = value.c_str();
    for (float& n : numbers) {
        while (*p && (IsSpace(*p) || *p == ',')) ++p;
        char* end = nullptr;
        n = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
    }
    x = numbers[0];
    y = numbers[1];
    width = numbers[2];
    height = numbers[3];
    return width > 0 && height > 0;
}

// Every "{{key}}" replaced, in one pass (replacing in place is quadratic in the
// number of tokens). False, leaving `text` half done, once it grows past the limit.
bool FillParameter(std::string& text, const std::string& key, const std::string& value) {
    const std::string token = "{{" + key + "}}";
    size_t pos = text.find(token);
    if (pos == std::string::npos) return true;
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    // With key k and value red, "a{{k}}b" appends "a" and "red", sets `copied` to 6, and the
    // append after the loop adds "b". The search goes on from the source text, so an inserted
    // value is not searched for its own token.
    for (; pos != std::string::npos; pos = text.find(token, copied)) {
        out.append(text, copied, pos - copied);
        out += value;
        copied = pos + token.size();
        // `out` never shrinks, so once it passes the limit the result is settled; stopping here
        // avoids building the rest of a text that many tokens would blow up.
        if (out.size() > SvgImage::MaxBytes) return false;
    }
    out.append(text, copied);
    text = std::move(out);
    return text.size() <= SvgImage::MaxBytes;
}

// Start tags, counted without reading the document: '<' and then a name.
size_t CountElements(const std::string& text) {
    size_t count = 0;
    for (size_t pos = text.find('<'); pos != std::string::npos; pos = text.find('<', pos + 1)) {
        // Closing tags, comments and declarations have '/', '!' or '?' after the bracket and are
        // not counted: a root holding one group, both with closing tags, counts as 2.
        if (pos + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[pos + 1]))) ++count;
    }
    return count;
}

} // namespace

std::optional<SvgImage> SvgImage::Prepare(std::string text, const Params& params, std::string& error) {
    const std::string tooLarge = "too large to draw: ";
    if (text.size() > MaxBytes) {
        error = tooLarge + std::to_string(text.size()) + " bytes, more than " + std::to_string(MaxBytes);
        return std::nullopt;
    }
    // Each parameter works on the result of the one before, so the order matters: a value
    // containing the token of a later key has that token filled in too.
    for (const auto& [key, value] : params) {
        if (!FillParameter(text, key, value)) {
            error = tooLarge + "more than " + std::to_string(MaxBytes) + " bytes once \"" + key + "\" is filled in";
            return std::nullopt;
        }
    }
    // Counted after the filling, since a value may bring tags of its own.
    if (const size_t elements = CountElements(text); elements > MaxElements) {
        error = tooLarge + std::to_string(elements) + " elements, more than " + std::to_string(MaxElements);
        return std::nullopt;
    }
    const size_t root = FindRoot(text);
    if (root == std::string::npos) {
        error = "no <svg> element";
        return std::nullopt;
    }
    const size_t attrsBegin = root + 4;
    size_t tagEnd = FindTagEnd(text, attrsBegin);
    if (tagEnd == std::string::npos) {
        error = "the <svg> start tag is not closed";
        return std::nullopt;
    }
    // The slash of a self-closing root belongs to tail_; left among the attributes, it would come
    // before a view box appended below.
    if (tagEnd > attrsBegin && text[tagEnd - 1] == '/') --tagEnd; // <svg .../>

    SvgImage image;
    // A view into `text`, which must therefore stay unchanged until the last append from `tag`.
    const std::string_view tag(text.data() + attrsBegin, tagEnd - attrsBegin);
    float width = 0, height = 0;
    bool hasViewBox = false;
    std::string kept;
    size_t copied = 0;
    for (const Attribute& attr : ParseAttributes(tag)) {
        if (attr.name == "viewBox")
            hasViewBox = ParseViewBox(attr.value, image.viewX_, image.viewY_, image.viewWidth_, image.viewHeight_);
        if (attr.name == "width") width = ParseLength(attr.value);
        if (attr.name == "height") height = ParseLength(attr.value);
        // Document writes these three itself, and XML allows an attribute name only once in a tag.
        // Only the attribute is cut, not the spaces around it, so its neighbours stay apart.
        if (attr.name == "width" || attr.name == "height" || attr.name == "preserveAspectRatio") {
            kept.append(tag.substr(copied, attr.begin - copied));
            copied = attr.end;
        }
    }
    kept.append(tag.substr(copied));
    // A root with no view box gets one from its size: width="48px" and height="32" become a box
    // from 0 0 that is 48 by 32. Without it, the drawing would not scale once Document replaces
    // the size.
    if (!hasViewBox) {
        if (width <= 0 || height <= 0) {
            error = "the <svg> element has neither a view box nor a width and height";
            return std::nullopt;
        }
        image.viewWidth_ = width;
        image.viewHeight_ = height;
        kept += " viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) + "\"";
    }
    // The three pieces must join up in this order with nothing between them but what the document
    // builders add.
    image.head_ = text.substr(0, attrsBegin);
    image.attributes_ = std::move(kept);
    image.tail_ = text.substr(tagEnd);
    return image;
}

std::string SvgImage::Document(int width, int height) const {
    std::string doc;
    // The 80 covers the 46 fixed characters added below and two ints of any length.
    doc.reserve(head_.size() + attributes_.size() + tail_.size() + 80);
    doc += head_;
    doc += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" preserveAspectRatio=\"none\"";
    doc += attributes_;
    doc += tail_;
    return doc;
}

std::string SvgImage::TurnedDocument(int width, int height, float degrees, int& outWidth, int& outHeight) const {
    const double turn = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    // The box around the turned rectangle, plus a spare pixel on each side. For 100 x 50 at 30
    // degrees the width is 86.6 + 25, rounded up to 112, plus 2, giving 114; the height is 50 +
    // 43.3, giving 96.
    outWidth = static_cast<int>(std::ceil(width * c + height * s)) + 2;
    outHeight = static_cast<int>(std::ceil(width * s + height * c)) + 2;
    // The root's own attributes (its namespace, its paint defaults) go on a group that
    // turns the view box, drawn width x height, about the middle of the new picture.
    std::string group;
    size_t copied = 0;
    // The view box is left out of the group because the new root gets its own, measured in pixels
    // of the turned picture.
    for (const Attribute& attr : ParseAttributes(attributes_)) {
        if (attr.name != "viewBox") continue;
        group.append(attributes_, copied, attr.begin - copied);
        copied = attr.end;
    }
    group.append(attributes_, copied, std::string::npos);
    char transform[256];
    // SVG applies the list from right to left: the middle of the view box moves to the origin, is
    // scaled to pixels, turned, then moved to the middle of the picture. Scaling after the turn
    // would skew the image whenever the two scales differ.
    std::snprintf(transform, sizeof transform,
                  " transform=\"translate(%.4f %.4f) rotate(%.4f) scale(%.6f %.6f) translate(%.4f %.4f)\"",
                  outWidth / 2.0, outHeight / 2.0, static_cast<double>(degrees),
                  width / static_cast<double>(viewWidth_), height / static_cast<double>(viewHeight_),
                  -(viewX_ + viewWidth_ / 2.0), -(viewY_ + viewHeight_ / 2.0));
    std::string content;
    if (!tail_.empty() && tail_[0] == '>') {
        // The root's closing tag is dropped, as the group has to be closed before it; both are
        // written anew below. A self-closing root has a tail that starts with '/', so its content
        // stays empty.
        const size_t close = tail_.rfind("</svg>");
        content = tail_.substr(1, close == std::string::npos || close < 1 ? std::string::npos : close - 1);
    }
    std::string doc = head_;
    doc += " width=\"" + std::to_string(outWidth) + "\" height=\"" + std::to_string(outHeight) + "\" viewBox=\"0 0 " +
           std::to_string(outWidth) + " " + std::to_string(outHeight) + "\" preserveAspectRatio=\"none\"><g";
    doc += group;
    doc += transform;
    doc += ">";
    doc += content;
    doc += "</g></svg>";
    return doc;
}

SDL_Surface* SvgImage::Rasterise(int width, int height) const {
    if (width <= 0 || height <= 0) return nullptr;
    return RasteriseDocument(Document(width, height), width, height);
}

SDL_Surface* SvgImage::RasteriseDocument(const std::string& doc, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    std::string error;
    const ImageLibrary* image = ImageLibrary::Load(error);
    if (!image) {
        // Without the library each call would fail alike, so the error is logged only the first
        // time.
        static bool told = false;
        if (!std::exchange(told, true)) Log::Error("Sprites cannot be drawn: " + error);
        return nullptr;
    }
    // The stream reads straight from `doc` without a copy, so it has to be closed before `doc`
    // goes away.
    SDL_RWops* rw = SDL_RWFromConstMem(doc.data(), static_cast<int>(doc.size()));
    if (!rw) return nullptr;
    SDL_Surface* raw = image->LoadSizedSvgRw(rw, width, height);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    // The conversion makes a new surface, so `raw` is freed whether or not it succeeds; on failure
    // the caller gets null.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return converted;
}

} // namespace engine
