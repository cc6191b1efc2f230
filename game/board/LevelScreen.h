// LevelScreen: the bare developer level screen (background, board, a "solved" banner) and the function that builds it.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "game/board/BoardLinks.h"
#include "game/puzzle/LevelInfo.h"

namespace engine {
class Node;
}

class GameBoard;

// Until level play exists this screen stands in for it: it reads a level file, hands
// it to the board, and when the board reports the level solved it logs a line and
// shows a banner. It owns the level; the board keeps the state of play.
class LevelScreen : public engine::Component {
public:
    LevelInfo level;
    // The scene's level play stand-in when the screen set it (no test or level play
    // had set one); it shows the banner.
    std::shared_ptr<GameViewStandIn> gameView;
    GameBoard* board = nullptr;
    engine::Node* solvedBanner = nullptr;
    engine::Node* panel = nullptr; // the frame drawn around the sockets
    float canvasWidth = 1080;

    // Reads "Levels/" + fileName and builds the board. A level that cannot be read or
    // built is logged as an error and leaves an empty board; false then.
    bool Load(const std::string& fileName);
    // The same with a level at hand (tests use small inline ones).
    bool Show(LevelInfo levelInfo);
    void ShowSolved();

protected:
    // Level play asks for the banner when a level starts; this screen does the same.
    void Start() override;

private:
    // The backdrop's width sets the socket size: the whole width for most boards, less
    // for the smallest ones.
    void SizeBackdrop();
    // The panel hugs the outermost sockets.
    void FitPanel();
};

// The screen under the scene's root, stretched over the canvas, with `fileName` loaded
// (none when empty). Hand-overs the scene does not have yet get the screen's stand-ins.
LevelScreen& BuildLevelScreen(engine::Scene& scene, const std::string& fileName);
