// tiliora: the desktop entry point: options, services, the scene, the main loop.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Runtime.h"
#include "game/shell/BuildConfigurator.h"
#include "game/shell/GameScene.h"

namespace {

volatile std::sig_atomic_t gStopRequested = 0;

void OnStopSignal(int) { gStopRequested = 1; }

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tiliora: %s\n%s", error.c_str(), GameOptionsUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(GameOptionsUsage().c_str(), stdout);
        return 0;
    }
    if (!options->dataDir.empty()) engine::DataDir::Set(options->dataDir);
    if (!options->resourcesDir.empty()) engine::Resources::SetRoot(options->resourcesDir);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    engine::Runtime runtime(std::make_unique<engine::RealFrameClock>(),
                            std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::DefaultFile()));
    BuildGameScene(runtime.GetScene(), *options);

    // No window yet: run the start-up for a moment, then stop the way a player
    // closing the game would (which saves the preferences).
    int frames = 0;
    runtime.App().AddSystem(engine::FramePhase::Draw, [&](float) {
        if (++frames >= options->frames || gStopRequested) runtime.App().Quit();
    });
    runtime.App().Run();

    const auto& build = BuildConfigurator::Instance();
    std::printf("Tiliora started with the %s build settings; preferences in %s.\n"
                "Not there yet: the window, the drawing and every screen. Start-up ran %d frames and stopped.\n",
                BuildConfigurator::ToString(build.CurrentBuildType).c_str(), runtime.Prefs().File().c_str(), frames);
    return 0;
}
