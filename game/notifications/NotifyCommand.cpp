// NotifyCommand: one notification shown from a timer's run of the game, then the process ends.
#include "game/notifications/NotifyCommand.h"

#include <memory>
#include <string>

#include "engine/app/Runtime.h"
#include "engine/base/Log.h"
#include "engine/core/FrameClock.h"
#include "engine/platform/PreferenceStore.h"
#include "game/base/Localization.h"
#include "game/device/PUNotificationsModuleImplDesktop.h"
#include "game/notifications/NotificationController.h"

// Shows a single note from a short run of the program and reports success as an exit code.
// RunNotifyCommand creates the runtime before anything else, since the phrases need its scene,
// then the desktop module; ShowDueNotification checks the id, builds the texts and shows them.
bool ShowDueNotification(std::int32_t notificationId, Nordax::PUNotificationsModuleImplDesktop& desktop,
                         double listenSeconds) {
    using ID = NotificationController::NotificationID;
    // The enum has a fixed 32-bit base, so any number can be cast and then compared.
    const auto id = static_cast<ID>(notificationId);
    // Default is refused as well, as it has no message of its own.
    if (id != ID::Lives && id != ID::DailyGoal) {
        engine::Log::Warning("PlatformUtils: " + std::to_string(notificationId) +
                             " is none of the game's notifications");
        return false;
    }
    const std::string title = Localization::GetText("common_notification_title");
    const std::string message = NotificationController::GetNotifMessage(id);
    // Zero or a negative time shows the note without waiting for a click.
    if (listenSeconds > 0) return desktop.ShowNowAndOpenOnClick(notificationId, title, message, listenSeconds);
    return desktop.ShowNow(notificationId, title, message);
}

int RunNotifyCommand(std::int32_t notificationId, std::vector<std::string> gameArgs) {
    // The player's store is not touched: the note needs only the string tables.
    engine::Runtime runtime(std::make_unique<engine::FixedStepClock>(), std::make_unique<engine::PreferenceStore>());
    Nordax::PUNotificationsModuleImplDesktop::Setup setup;
    setup.notifyArgs = std::move(gameArgs);
    Nordax::PUNotificationsModuleImplDesktop desktop(std::move(setup));
    const bool shown = ShowDueNotification(notificationId, desktop, kNotifyListenSeconds);
    // Runs after the note and any listening are over; the result was kept beforehand for the exit
    // code.
    runtime.App().Shutdown();
    return shown ? 0 : 1;
}
