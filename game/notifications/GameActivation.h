// GameActivation: what the running game does when another start, or a click on one of its notifications, calls it on the session bus.
#pragma once

#include <functional>

#include "engine/core/MainThreadQueue.h"
#include "engine/platform/ApplicationBus.h"

// Activate and Open raise the window. ActivateAction "open-notification" (Nordax::
// OpenNotificationAction) with a note's id raises it and reports the note as opened, the
// way a start from that note does (NotificationController::ReportOpenedFromNotification,
// at the hour of the click). Any other action is logged and ignored. The handlers run on
// the bus's thread and post the work to the main thread through `poster`; `raise` runs
// there.
engine::ApplicationBus::Handlers GameActivationHandlers(engine::MainThreadQueue::Poster poster,
                                                        std::function<void()> raise);
