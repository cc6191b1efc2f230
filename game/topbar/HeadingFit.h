// HeadingFit: the top bar's heading fitted into the room between the bar's left and right groups.
#pragma once

#include <string>

#include "engine/base/Math.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
class TextMeasurer;
} // namespace engine

// Put it on the heading's node. Whenever the heading's words or font change (a view
// sets them as it likes), the heading is fitted again before the frame is drawn: on one
// line, shrinking down to three quarters of its style; if it is still too long, on two
// lines of about the same width at the largest size from the style down to that floor
// where two lines fit the room. For two lines the box narrows to the balanced width
// (centred where it was), so wrapping at the box breaks the words into even halves; Japanese,
// which has no spaces, breaks after a mark or a particle instead when that is nearly as even.
class HeadingFit : public engine::Component {
public:
    engine::Text* text = nullptr;
    engine::Vec2 room{0, 0}; // the free middle of the bar, the box of a one-line heading
    int styleSize = 0;       // the heading's size in the art guide

    // The smallest size the heading takes: three quarters of the style, rounded up.
    int FloorSize() const { return (styleSize * 3 + 3) / 4; }
    // Fits the heading now.
    void Fit();
    // How many lines the heading has now (one, or two when it had to wrap).
    int Lines() const { return lines_; }

protected:
    void LateUpdate() override;

private:
    std::string fittedText_, fittedFont_;
    const engine::TextMeasurer* fittedWith_ = nullptr;
    bool fitted_ = false;
    int lines_ = 1;
};
