// BoardLinks: the stand-ins log or play what the later parts of the game will do.
#include "game/board/BoardLinks.h"

#include <string>

#include "engine/core/Log.h"

BoardLinks WithBoardStandIns(BoardLinks links) {
    static GameViewStandIn gameView;
    static SoundPlayerStandIn audio;
    static HintStandIn hint;
    if (!links.gameView) links.gameView = &gameView;
    if (!links.audio) links.audio = &audio;
    if (!links.hint) links.hint = &hint;
    return links;
}

void GameViewStandIn::FinishGame() {
    if (finishCalls++ == 0) engine::Log::Info("Level solved");
    if (onFinish) onFinish();
}

void HintStandIn::UseHint(BoardHex&) {
    engine::Log::Info("Hint asked for; hints are not part of this build yet");
}
