// SyncButton: reads and flips the synchronisation switch, and follows its changes.
#include "game/settings/SyncButton.h"

#include "engine/core/Node.h"
#include "game/settings/SettingsMenuView.h"
#include "game/sync/SyncController.h"

// Binds the switch to the synchronisation and puts it into the settings screen's row. Without a
// sync controller the state reads as off and nothing is subscribed.
bool SyncButton::GetState() {
    SyncController* sync = SyncController::inst();
    return sync && sync->IsSyncEnabled();
}

void SyncButton::SetState(bool value) { SyncController::inst()->SetSyncEnabled(value); }

void SyncButton::SubscribeStateChangedEvent() {
    if (SyncController* sync = SyncController::inst()) {
        sync->OnSyncStateChanged.Subscribe(Lifetime(), [this] { OnStateChanged(); });
    }
}

void ShowSyncRowIfProvided() {
    SyncController* sync = SyncController::inst();
    SettingsMenuView* settings = SettingsMenuView::inst();
    if (!sync || !settings || !sync->IsSyncRowShown()) return;
    // The view gets a builder instead of a finished switch: it owns the slot, and needs no
    // knowledge of SyncButton.
    settings->ShowSyncRow(
        [](engine::Node& slot) -> ToggleButton& { return BuildToggle<SyncButton>(slot, "syncButton"); });
}
