// NotificationsButton: the application controller keeps the setting and reports each change to analytics.
#include "game/settings/NotificationsButton.h"

#include "game/base/ApplicationController.h"

bool NotificationsButton::GetState() {
    ApplicationController* app = ApplicationController::inst();
    return app && app->IsNotificationsEnabled();
}

void NotificationsButton::SetState(bool value) {
    ApplicationController* app = ApplicationController::inst();
    // The controller raises its event and reports even for an unchanged value; a
    // switch only ever asks for the other one, so nothing is reported twice.
    if (app && app->IsNotificationsEnabled() != value) app->SetNotificationsEnabled(value);
}

void NotificationsButton::SubscribeStateChangedEvent() {
    if (ApplicationController* app = ApplicationController::inst()) {
        app->OnNotificationStateChanged.Subscribe(Lifetime(), [this] { OnStateChanged(); });
    }
}
