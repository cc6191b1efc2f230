// TextLayout: UTF-8 decoding, the font of each character, line breaking and the line metrics.
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL_ttf.h>

#include "engine/render/FontLibrary.h"

namespace engine {
namespace {

struct Glyph {
    char32_t cp;
    uint32_t begin, end; // bytes
    int face;
};

// One code point at `i`; a byte that does not start a valid sequence stands for itself.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    // The lead byte's top bits give the sequence length, and 0 marks a byte that cannot lead. For
    // E3 81 82 the length is 3, the lead contributes 3, and the two following bytes make it 0xC1
    // and then 0x3042.
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = length == 1 ? c : length == 2 ? (c & 0x1F) : length == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + static_cast<size_t>(k));
        // Only one byte is skipped on a bad continuation, so the byte that broke the sequence is
        // decoded in its own right: C3 41 gives U+FFFD and then 'A'.
        if ((next >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(length);
    return cp;
}

bool IsSpace(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0xA0; }

// Ranges whose characters may be parted without a space. Hangul syllables (AC00 to D7AF) are among
// them, so Korean can also break inside a word.
bool IsWide(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Marks that must not begin a line (closing brackets, stops, small kana, the long vowel mark).
bool NoBreakBefore(char32_t cp) {
    static constexpr char32_t kMarks[] = {U'、', U'。', U'，', U'．', U'・', U'：', U'；', U'？', U'！', U'ー', U'」',
                                          U'』', U'）', U'｝', U'〕', U'〉', U'》', U'】', U'ぁ', U'ぃ', U'ぅ', U'ぇ',
                                          U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ',
                                          U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ', U'ヶ', U'々', U'〜', U')',  U']',
                                          U'}',  U',',  U'.',  U'!',  U'?',  U':',  U';',  U'%'};
    return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}

// Marks that close a Japanese phrase: a line reads best broken after one.
bool EndsPhrase(char32_t cp) {
    static constexpr char32_t kMarks[] = {U'、', U'。', U'，', U'．', U'！', U'？', U'」', U'』', U'）'};
    return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}

// Opening brackets stay with what follows them.
bool NoBreakAfter(char32_t cp) {
    static constexpr char32_t kMarks[] = {U'「', U'『', U'（', U'｛', U'〔', U'〈', U'《', U'【', U'(', U'[', U'{'};
    return std::find(std::begin(kMarks), std::end(kMarks), cp) != std::end(kMarks);
}

class Builder {
public:
    Builder(FontLibrary& fonts, const std::vector<int>& faces, int px, std::string_view text)
        : fonts_(fonts), faces_(faces), px_(px), text_(text) {}

    // The primary face is the first in the list that opens at this size. It is chosen before any
    // character is decoded because FaceFor falls back on it.
    bool Decode() {
        for (int face : faces_) {
            if (fonts_.Font(face, px_)) {
                primary_ = face;
                break;
            }
        }
        if (primary_ < 0) return false;
        for (size_t i = 0; i < text_.size();) {
            const size_t begin = i;
            const char32_t cp = DecodeUtf8(text_, i);
            glyphs_.push_back({cp, static_cast<uint32_t>(begin), static_cast<uint32_t>(i), FaceFor(cp)});
        }
        return true;
    }

    int FaceFor(char32_t cp) const {
        // Spaces and line ends stay in the face of the character before them, which keeps a phrase
        // in a fallback font as one run instead of splitting it at each space.
        if ((IsSpace(cp) || cp == '\n' || cp == '\r') && !glyphs_.empty()) return glyphs_.back().face;
        for (int face : faces_) {
            TTF_Font* font = fonts_.Font(face, px_);
            if (font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) return face;
        }
        return primary_;
    }

    // Width in pixels of glyphs [a, b), set run by run.
    int Width(size_t a, size_t b) {
        int total = 0;
        while (a < b) {
            size_t e = a + 1;
            while (e < b && glyphs_[e].face == glyphs_[a].face) ++e;
            total += RunWidth(glyphs_[a].face, a, e);
            a = e;
        }
        return total;
    }

    int RunWidth(int face, size_t a, size_t b) {
        // SDL_ttf wants a null-terminated string, which a slice of the view is not. The member
        // buffer is reused because wrapping measures many times.
        scratch_.assign(text_.substr(glyphs_[a].begin, glyphs_[b - 1].end - glyphs_[a].begin));
        int w = 0, h = 0;
        if (TTF_SizeUTF8(fonts_.Font(face, px_), scratch_.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // Where a line may end before glyph i (not at the paragraph's edges).
    bool BreakBefore(size_t i) const {
        const char32_t prev = glyphs_[i - 1].cp, cur = glyphs_[i].cp;
        // A break falls after the last of several spaces, never before one, so the spaces stay at
        // the end of the old line where TrimEnd can drop them.
        if (IsSpace(cur)) return false;
        if (IsSpace(prev)) return true;
        if ((IsWide(prev) || IsWide(cur)) && !NoBreakBefore(cur) && !NoBreakAfter(prev)) return true;
        // A hyphen allows a break after it only inside a word: "well-known" may part before the k,
        // but " -5" and "--" stay whole.
        return prev == '-' && i >= 2 && !IsSpace(glyphs_[i - 2].cp) && glyphs_[i - 2].cp != '-';
    }

    size_t TrimEnd(size_t a, size_t b) const {
        while (b > a && IsSpace(glyphs_[b - 1].cp)) --b;
        return b;
    }

    using Ranges = std::vector<std::pair<size_t, size_t>>;

    // Lines of glyphs [a, b) filled as far as each goes, at `wrap` pixels. Answers
    // whether a word wider than the line had to be cut.
    bool Greedy(size_t a, size_t b, const std::vector<size_t>& breaks, int wrap, Ranges& out) {
        bool cut = false;
        size_t start = a;
        size_t fit = 0; // the last break that fits, 0 when none yet
        for (size_t k = 0; k < breaks.size();) {
            const size_t at = breaks[k];
            if (at <= start) {
                ++k;
                continue;
            }
            if (Width(start, TrimEnd(start, at)) <= wrap) {
                fit = at;
                if (at == b) {
                    out.emplace_back(start, TrimEnd(start, at));
                    return cut;
                }
                ++k;
                continue;
            }
            if (fit > start) {
                out.emplace_back(start, TrimEnd(start, fit));
                start = fit;
            } else {
                // One word wider than the line: cut it where it stops fitting.
                cut = true;
                size_t lo = start + 1, hi = at;
                while (lo < hi) {
                    const size_t mid = (lo + hi + 1) / 2;
                    if (Width(start, mid) <= wrap) {
                        lo = mid;
                    } else {
                        hi = mid - 1;
                    }
                }
                out.emplace_back(start, lo);
                start = lo;
            }
            while (start < b && IsSpace(glyphs_[start].cp)) ++start;
            fit = 0;
            if (start >= b) return cut;
        }
        return cut;
    }

    // Balanced lines keep the count greedy filling gives at `wrap` but are set at
    // the narrowest width that still gives that count, so the lines come out about
    // even and the last one is not a lone word. A paragraph that needed a word cut
    // stays as greedy filling left it.
    void Paragraph(size_t a, size_t b, int wrap, bool balance, Ranges& out) {
        if (wrap <= 0 || a == b) {
            out.emplace_back(a, b);
            return;
        }
        // Japanese may break between any two characters, even inside a word; `phrases`
        // keeps only the breaks at spaces and after a phrase's closing mark.
        std::vector<size_t> breaks, phrases;
        for (size_t i = a + 1; i < b; ++i) {
            if (!BreakBefore(i)) continue;
            breaks.push_back(i);
            const char32_t prev = glyphs_[i - 1].cp, cur = glyphs_[i].cp;
            if (!(IsWide(prev) || IsWide(cur)) || IsSpace(prev) || EndsPhrase(prev)) phrases.push_back(i);
        }
        breaks.push_back(b);
        phrases.push_back(b);
        Ranges greedy;
        const bool cut = Greedy(a, b, breaks, wrap, greedy);
        if (!balance || cut || greedy.size() < 2) {
            out.insert(out.end(), greedy.begin(), greedy.end());
            return;
        }
        // When breaking only between phrases needs no more lines, those breaks are balanced.
        if (phrases.size() < breaks.size()) {
            Ranges byPhrase;
            if (!Greedy(a, b, phrases, wrap, byPhrase) && byPhrase.size() == greedy.size()) {
                Balance(a, b, phrases, wrap, std::move(byPhrase), out);
                return;
            }
        }
        Balance(a, b, breaks, wrap, std::move(greedy), out);
    }

    // `best` is the greedy filling at the paragraph's width, with no word cut.
    void Balance(size_t a, size_t b, const std::vector<size_t>& breaks, int wrap, Ranges best, Ranges& out) {
        // No width below the widest unbreakable piece keeps every word whole.
        int lo = 1, hi = 0;
        size_t from = a;
        for (size_t at : breaks) {
            lo = std::max(lo, Width(from, TrimEnd(from, at)));
            from = at;
        }
        for (const auto& [first, last] : best) hi = std::max(hi, Width(first, last));
        // Greedy filling never needs more lines at a wider width: find the narrowest
        // width that needs no more than the greedy count.
        const size_t count = best.size();
        Ranges trial;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            trial.clear();
            if (!Greedy(a, b, breaks, mid, trial) && trial.size() <= count) {
                best.swap(trial);
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        // Filling ends the last line as early as the width allows. When that leaves one
        // word alone there, the lines are filled from the end instead, at the narrowest
        // width up to the paragraph's that gives the last line a second word (the count
        // stays: filling from either end needs the fewest lines a width allows).
        if (count >= 2 && Words(best.back()) == 1) {
            const auto fill = [&](int width, Ranges& lines) {
                lines.clear();
                return FillFromEnd(a, breaks, width, lines) && lines.size() == count && Words(lines.back()) > 1;
            };
            Ranges fromEnd;
            // Not at the price of a lone word opening the paragraph, or more lone words.
            const auto lone = [&](const Ranges& lines) {
                int n = 0;
                for (const auto& line : lines) n += Words(line) == 1 ? 1 : 0;
                return n;
            };
            if (fill(wrap, fromEnd)) {
                int narrow = hi, wide = wrap; // fill(wide) holds
                Ranges trialEnd;
                while (narrow < wide) {
                    const int mid = narrow + (wide - narrow) / 2;
                    if (fill(mid, trialEnd)) {
                        fromEnd.swap(trialEnd);
                        wide = mid;
                    } else {
                        narrow = mid + 1;
                    }
                }
                if ((Words(fromEnd.front()) > 1 || Words(best.front()) == 1) && lone(fromEnd) <= lone(best)) {
                    best.swap(fromEnd);
                }
            }
        }
        out.insert(out.end(), best.begin(), best.end());
    }

    // Words in a line: its spaces and Japanese breaks, plus one.
    int Words(const std::pair<size_t, size_t>& line) const {
        int words = 1;
        for (size_t i = line.first + 1; i < line.second; ++i) words += BreakBefore(i) ? 1 : 0;
        return words;
    }

    // Lines of [a, breaks.back()) filled from the last one back, each as long as `wrap`
    // allows; false when a piece alone is too wide.
    bool FillFromEnd(size_t a, const std::vector<size_t>& breaks, int wrap, Ranges& out) {
        std::vector<size_t> starts{a};
        starts.insert(starts.end(), breaks.begin(), breaks.end() - 1);
        size_t end = breaks.back();
        size_t k = starts.size(); // starts[k - 1] is the latest start before `end`
        while (end > a) {
            while (k > 0 && starts[k - 1] >= end) --k;
            if (k == 0) return false;
            size_t first = k - 1;
            if (Width(starts[first], TrimEnd(starts[first], end)) > wrap) return false;
            while (first > 0 && Width(starts[first - 1], TrimEnd(starts[first - 1], end)) <= wrap) --first;
            out.emplace_back(starts[first], TrimEnd(starts[first], end));
            end = starts[first];
            k = first + 1;
        }
        std::reverse(out.begin(), out.end());
        return true;
    }

    TextLayout Build(int wrap, float lineSpacing, bool balance) {
        TextLayout layout;
        layout.pixelSize = px_;
        std::vector<std::pair<size_t, size_t>> ranges;
        size_t a = 0;
        for (size_t i = 0; i <= glyphs_.size(); ++i) {
            if (i == glyphs_.size() || glyphs_[i].cp == '\n') {
                size_t e = i;
                if (e > a && glyphs_[e - 1].cp == '\r') --e;
                Paragraph(a, e, wrap, balance, ranges);
                a = i + 1;
            }
        }
        int ascent = 0, descent = 0;
        std::vector<int> used;
        for (const auto& [first, last] : ranges) {
            TextLine line;
            for (size_t r = first; r < last;) {
                size_t e = r + 1;
                while (e < last && glyphs_[e].face == glyphs_[r].face) ++e;
                TextRun run;
                run.face = glyphs_[r].face;
                run.begin = glyphs_[r].begin;
                run.end = glyphs_[e - 1].end;
                run.x = line.width;
                run.width = RunWidth(run.face, r, e);
                line.width += run.width;
                line.runs.push_back(run);
                if (std::find(used.begin(), used.end(), run.face) == used.end()) used.push_back(run.face);
                r = e;
            }
            layout.width = std::max(layout.width, line.width);
            layout.lines.push_back(std::move(line));
        }
        if (used.empty()) used.push_back(primary_);
        for (int face : used) {
            TTF_Font* font = fonts_.Font(face, px_);
            ascent = std::max(ascent, TTF_FontAscent(font));
            descent = std::max(descent, -TTF_FontDescent(font));
        }
        const int skip = TTF_FontLineSkip(fonts_.Font(primary_, px_));
        layout.ascent = ascent;
        layout.lineAdvance = std::max(1, static_cast<int>(std::lround(static_cast<float>(skip) * lineSpacing)));
        const int lines = static_cast<int>(layout.lines.size());
        layout.height = lines == 0 ? 0 : ascent + descent + (lines - 1) * layout.lineAdvance;
        return layout;
    }

private:
    FontLibrary& fonts_;
    const std::vector<int>& faces_;
    int px_;
    std::string_view text_;
    // Stays -1 until Decode finds a face that opens.
    int primary_ = -1;
    std::vector<Glyph> glyphs_;
    std::string scratch_;
};

} // namespace

TextLayout TextLayout::Build(FontLibrary& fonts, const std::vector<int>& faces, int pixelSize, std::string_view text,
                             int wrapWidth, float lineSpacing, bool balance) {
    if (pixelSize <= 0 || text.empty()) return {};
    Builder builder(fonts, faces, pixelSize, text);
    if (!builder.Decode()) return {};
    return builder.Build(wrapWidth, lineSpacing, balance);
}

} // namespace engine
