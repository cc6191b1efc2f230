// TutorialPopup: the lesson of a teaching level, shown on every fresh start of it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/board/LessonPicture.h"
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
        LessonScene scene = LessonScene::Turn;
    };

    engine::Text* headerText = nullptr;
    engine::Text* messageText = nullptr;
    engine::Text* okText = nullptr;
    engine::Image* tutorImage = nullptr; // the frame of the picture: the board's own backdrop
    LessonPicture* picture = nullptr;
    std::map<std::string, EducationLevelInfo, std::less<>> educationLevels{
        {"1-1", {"game_tutorial_1_title", "game_tutorial_1_message", LessonScene::Turn}},
        {"1-4", {"game_tutorial_2_title", "game_tutorial_2_message", LessonScene::Swap}},
        {"1-7", {"game_tutorial_3_title", "game_tutorial_3_message", LessonScene::Hint}},
        {"3-1", {"game_tutorial_4_title", "game_tutorial_4_message", LessonScene::MoveAndTurn}},
        {"6-1", {"game_tutorial_5_title", "game_tutorial_5_message", LessonScene::ClearEnds}},
        {"6-2", {"game_tutorial_6_title", "game_tutorial_6_message", LessonScene::Frozen}},
    };

    void Initialize();
    // Level play asks a second after a level starts; a level with a saved game shows none.
    void CheckAndShow(const std::string& levelTitle);
    void ShowPopup(const std::string& title, LessonScene scene, const std::string& message);
    void Close();
    // The standard close, then the banner comes back.
    void Back() override;
};

TutorialPopup& BuildTutorialPopup(engine::Node& parent);

// --popup tutorial: the lesson of the level of --tutorial-level (1-1 by default).
void OpenTutorialPopupForDeveloper(engine::Scene& scene);
