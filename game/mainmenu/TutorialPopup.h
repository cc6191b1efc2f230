// TutorialPopup: the lesson of a teaching level, shown on every fresh start of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/views/StandardPopup.h"

namespace engine {
class Image;
class Scene;
class Text;
} // namespace engine

class TutorialPopup : public StandardPopup<TutorialPopup> {
public:
    struct EducationLevelInfo {
        std::string titleId;
        std::string messageId;
        int imageIndex = 0;
    };

    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* okText = nullptr;
    engine::Image* tutorImage = nullptr;
    std::vector<std::string> tutorialImages{"tutorial_1", "tutorial_2", "tutorial_3",
                                            "tutorial_4", "tutorial_5", "tutorial_6"};
    std::map<std::string, EducationLevelInfo, std::less<>> educationLevels{
        {"1-1", {"game_tutorial_1_title", "game_tutorial_1_message", 0}},
        {"1-4", {"game_tutorial_2_title", "game_tutorial_2_message", 1}},
        {"1-7", {"game_tutorial_3_title", "game_tutorial_3_message", 2}},
        {"3-1", {"game_tutorial_4_title", "game_tutorial_4_message", 3}},
        {"6-1", {"game_tutorial_5_title", "game_tutorial_5_message", 4}},
        {"6-2", {"game_tutorial_6_title", "game_tutorial_6_message", 5}},
    };

    void Initialize();
    // Level play asks a second after a level starts; a level with a saved game shows none.
    void CheckAndShow(const std::string& levelTitle);
    void ShowPopup(const std::string& title, const std::string& image, const std::string& message);
    void Close();
    // The standard close, then the banner comes back.
    void Back() override;
};

TutorialPopup& BuildTutorialPopup(engine::Node& parent);

// --popup tutorial: the lesson of the level of --tutorial-level (1-1 by default).
void OpenTutorialPopupForDeveloper(engine::Scene& scene);
