// SyncButton: the settings screen's cloud-save switch, bound to the synchronisation.
#pragma once

#include "game/settings/ToggleButton.h"

class SyncButton : public ToggleButton {
public:
    bool GetState() override;
    // On asks the player to log in when there is no login yet; off stops at once.
    void SetState(bool value) override;
    void SubscribeStateChangedEvent() override;
};

// Builds the switch in the settings screen's sync row and shows the row, when a login
// provider is there to sync with; otherwise the row stays hidden.
void ShowSyncRowIfProvided();
