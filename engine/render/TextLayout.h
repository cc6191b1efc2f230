// TextLayout: a UTF-8 text broken into lines and font runs at one pixel size, ready to measure or rasterise.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontLibrary;

struct TextRun {
    int face = 0;       // FontLibrary face index
    uint32_t begin = 0; // byte range in the text
    uint32_t end = 0;
    int x = 0; // from the line's left edge, pixels
    int width = 0;
};

struct TextLine {
    std::vector<TextRun> runs;
    int width = 0;
};

// Lines break at '\n', at spaces, and between Chinese or Japanese characters
// (which have no spaces), keeping closing marks such as 。 and 」 off the start
// of a line; a word wider than the line is cut between characters. Each
// character is set in the first face of the list that has it, so a Russian or
// Japanese word in a Latin font still reads.
//
// A wrapped paragraph is balanced unless `balance` is off: it keeps the number of
// lines that filling each line as far as it goes would give, set at the narrowest
// width that keeps that number (the lines come out about even, with no lone word
// at the end when another break avoids it).
class TextLayout {
public:
    static TextLayout Build(FontLibrary& fonts, const std::vector<int>& faces, int pixelSize, std::string_view text,
                            int wrapWidth, float lineSpacing, bool balance = true);

    std::vector<TextLine> lines;
    int width = 0;       // of the widest line
    int height = 0;      // from the top of the first line to the bottom of the last
    int ascent = 0;      // from the top to the first baseline
    int lineAdvance = 0; // from one baseline to the next
    int pixelSize = 0;
};

} // namespace engine
