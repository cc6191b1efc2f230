// GameActivation: the bus's calls posted to the main thread: the window raised, a note reported opened.
#include "game/notifications/GameActivation.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/LocalClock.h"
#include "game/device/AppIds.h"
#include "game/notifications/NotificationController.h"

// Builds two bus handlers that do no game work themselves: they queue it for the main thread. The
// action handler judges the request first and carries only the verdict and the id across.
engine::ApplicationBus::Handlers GameActivationHandlers(engine::MainThreadQueue::Poster poster,
                                                        std::function<void()> raise) {
    // Both handlers and every queued job share this one callback, so it stays alive until the last
    // job has run, even if the handlers are gone.
    auto shared = std::make_shared<std::function<void()>>(std::move(raise));
    engine::ApplicationBus::Handlers handlers;
    handlers.activate = [poster, shared] {
        poster.Post([shared] {
            engine::Log::Info("SingleInstance: another start asked for the game; its window comes forward");
            if (*shared) (*shared)();
        });
    };
    handlers.activateAction = [poster, shared](const std::string& action, std::optional<std::int64_t> parameter) {
        // The id must fit 32 bits for the cast below: 2147483647 passes, while 2147483648, -1 or a
        // missing id is refused.
        const bool note = action == Nordax::OpenNotificationAction && parameter && *parameter >= 0 &&
                          *parameter <= std::numeric_limits<std::int32_t>::max();
        // The -1 only fills the gap for a missing id; such a call has already failed the test and
        // returns before the cast.
        poster.Post([shared, note, id = parameter.value_or(-1)] {
            if (!note) {
                // Another process's words: only that it was not ours goes in the log.
                engine::Log::Warning("SingleInstance: an action the game does not know was asked for; ignored");
                return;
            }
            if (*shared) (*shared)();
            NotificationController::ReportOpenedFromNotification(static_cast<std::int32_t>(id),
                                                                 engine::LocalClock::Now().Hour());
        });
    };
    return handlers;
}
