// CoinsCounter: a shown counter reads the balance and follows every change of it.
#include "game/topbar/CoinsCounter.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/progress/PlayerProgressManager.h"

void CoinsCounter::OnEnable() {
    Refresh();
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (!progress) return;
    listening_ = std::make_shared<int>(0);
    progress->CoinsCountChanged.Subscribe(std::weak_ptr<void>(listening_), [this] { Refresh(); });
}

void CoinsCounter::OnDisable() { listening_.reset(); }

void CoinsCounter::Refresh() {
    PlayerProgressManager* progress = PlayerProgressManager::inst();
    if (text && progress) text->text = std::to_string(progress->Coins());
}
