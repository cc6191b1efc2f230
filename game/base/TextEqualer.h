// TextEqualer: gives a group of texts one font size, the one at which the longest still fits.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

// Screens fill Texts when they build the group and call EqualTexts() after they
// change what the texts say; the sizing runs in the next frame, never by itself
// every frame.
class TextEqualer : public engine::Component {
public:
    std::vector<engine::Text*> Texts;

    // Asks for a new sizing in the next frame.
    void EqualTexts() { equaled = false; }
    bool Equaled() const { return equaled; }

    // Lets each text pick its best-fit size, then sets every one to the smallest size
    // picked (never below the smallest minimum of the group) with best fit off.
    // Empty texts pick nothing. Answers the size; when no member picked one, the
    // texts are left as they were and there is none.
    static std::optional<int> SizeGroup(const std::vector<engine::Text*>& texts);

protected:
    void Start() override;
    void Update() override;

private:
    void Size();

    bool equaled = false;
};
