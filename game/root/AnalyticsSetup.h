// AnalyticsSetup: puts the analytics components into the game's scene, configured from the command line.
#pragma once

namespace engine {
class Scene;
}
struct GameOptions;

// A developer's analytics host when --analytics-host is not given (tests point it at a
// closed loopback port, so nothing leaves the machine).
inline constexpr const char* AnalyticsHostVariable = "TILIORA_ANALYTICS_HOST";

// ConsoleUtils (the first start) and then AnalyticsController, with the hand-overs'
// stand-ins where none is set. Build settings give hosts and ids; the options override them.
void AddAnalytics(engine::Scene& scene, const GameOptions& options);
