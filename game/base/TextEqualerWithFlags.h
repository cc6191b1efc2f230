// TextEqualerWithFlags: a TextEqualer that waits until every member has reported new content.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

// For groups whose texts are filled one by one at different moments (each from its
// own source): the sizing runs once the last of them has said it changed.
class TextEqualerWithFlags : public engine::Component {
public:
    std::vector<engine::Text*> Texts;

    void EqualTexts() { equaled = false; }
    bool Equaled() const { return equaled; }

    // A member reports that its content changed; when every member has, the group
    // is sized in the next frame and the flags start over. A text outside the group
    // only makes the check run.
    void ReadyToUpdateFlag(const engine::Text* text);
    // One cleared flag per member of Texts.
    void ResetFlags();

    // One flag per member, in the order of Texts; none before the first frame or report.
    const std::optional<std::vector<bool>>& Flags() const { return TextFlags; }

protected:
    void Update() override;

private:
    std::optional<std::vector<bool>> TextFlags;
    // No sizing before the first frame.
    bool equaled = false;
};
