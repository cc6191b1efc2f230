// BoardLinks: the stand-ins log or play what the rest of the game does, for scenes that lack it.
#include "game/board/BoardLinks.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/core/Services.h"
#include "game/base/SoundLink.h"

void RegisterBoardStandIns(engine::Services& services) {
    services.SetIfAbsent<IGameViewLink>([] { return std::make_shared<GameViewStandIn>(); });
    services.SetIfAbsent<IHintLink>([] { return std::make_shared<HintStandIn>(); });
    services.SetIfAbsent<ISoundLink>([] { return std::make_shared<SoundPlayerStandIn>(); });
}

void GameViewStandIn::FinishGame() {
    ++finishCalls;
    engine::Log::Info("Level solved");
    if (onFinish) onFinish();
}

void HintStandIn::HintTaken(bool video) {
    ++taken;
    engine::Log::Info(video ? "Video hint taken" : "Hint taken");
}
