// LanguagePopup: the six languages of the game, each named in itself; a tap switches the texts at once.
#pragma once

#include <string>
#include <vector>

#include "game/views/StandardPopup.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine

class LanguagePopup : public StandardPopup<LanguagePopup> {
public:
    engine::Text* headerText = nullptr;
    // One button per language, in the order of Localization::Languages.
    struct Choice {
        std::string code;
        engine::Button* button = nullptr;
        engine::Image* image = nullptr;
        engine::Text* text = nullptr;
    };
    std::vector<Choice> choices;

    // Marks the language the texts are in, then opens.
    void ShowPopup();
    // The player's pick: stored and shown at once, then the popup closes.
    void Choose(const std::string& code);
    void Show() override;

private:
    // The heading in the language of the texts; each name in its own language's font; the
    // current language on the gold button.
    void Refresh();
};

LanguagePopup& BuildLanguagePopup(engine::Node& parent);
