// tiliora: the desktop entry point: options, services, the scene, and either the window or one off-screen picture.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/app/FrameCapture.h"
#include "engine/app/GameTimeWallClock.h"
#include "engine/app/Runtime.h"
#include "engine/app/ScriptParser.h"
#include "engine/app/ScriptRunner.h"
#include "engine/app/SingleInstance.h"
#include "engine/app/WindowInput.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/DataDir.h"
#include "engine/platform/HttpWorker.h"
#include "engine/platform/LocalClock.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/platform/Resources.h"
#include "engine/render/Canvas.h"
#include "engine/render/FontFileCache.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Window.h"
#include "game/board/LevelScreen.h"
#include "game/device/AppIds.h"
#include "game/device/PUNotificationsModuleImplDesktop.h"
#include "game/device/PUNotificationsModuleImplDevelopment.h"
#include "game/device/PlatformUtils.h"
#include "game/gallery/GalleryScene.h"
#include "game/notifications/GameActivation.h"
#include "game/notifications/NotifyCommand.h"
#include "game/root/GameOptions.h"
#include "game/root/PopupNames.h"
#include "game/root/SceneFor.h"
#include "game/root/ViewNames.h"

namespace {

// Pond night: what shows where nothing is drawn (the letterbox of an odd window).
constexpr engine::Color kBackground{0x1A / 255.0f, 0x1A / 255.0f, 0x4E / 255.0f, 1};
constexpr int kScreenshotFps = 60;
// The game's dice in a picture's run: the same scramble, shine and sparkle every time, so
// two runs of one build draw the same picture.
constexpr std::uint64_t kScreenshotSeed = 20261224;
// What a script that cannot run, or a view this build lacks, exits with.
constexpr int kScriptFailed = 3;
constexpr int kBadCommandLine = 2;

// The gallery, or the game.
void BuildSceneOrGallery(engine::Scene& scene, const GameOptions& options) {
    if (options.gallery) {
        BuildGalleryScene(scene, options);
        return;
    }
    BuildSceneFor(scene, options, [](engine::Scene& game, const std::string& name) { BuildLevelScreen(game, name); });
}

// The developer's script and wall clock while one run lasts; made after the runtime (so
// gone before it) and before the scene (so the script's input follows the window's and
// the canvas's in each frame).
class ScriptSession {
public:
    ScriptSession(engine::Application& app, const GameOptions& options,
                  const std::vector<engine::ScriptCommand>& commands, engine::ScriptRunner::FrameWriter writeFrame) {
        if (options.clock || !options.script.empty()) wallClock_.emplace(app, options.clock);
        if (!options.script.empty()) {
            runner_ = std::make_unique<engine::ScriptRunner>(app, options.script, commands, std::move(writeFrame));
        }
    }
    bool Scripted() const { return runner_ != nullptr; }
    bool Running() const { return runner_ && !runner_->Done(); }
    bool Failed() const { return runner_ && runner_->Failed(); }
    // One line on stderr naming the script line; the exit code for it.
    int ReportFailure() const {
        std::fprintf(stderr, "tiliora: %s\n", runner_->Error().c_str());
        return kScriptFailed;
    }

private:
    std::optional<engine::GameTimeWallClock> wallClock_;
    std::unique_ptr<engine::ScriptRunner> runner_;
};

engine::Canvas::Options CanvasOptions(bool drawEachFrame) {
    engine::Canvas::Options canvas;
    canvas.background = kBackground;
    // A landscape window: the pond runs on beside the portrait canvas.
    canvas.bandBackdrop = "bg_pond";
    canvas.drawEachFrame = drawEachFrame;
    return canvas;
}

std::unique_ptr<engine::PreferenceStore> MakePrefs() {
    return std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::DefaultFile());
}

// A screenshot starts from a fresh install in a folder of its own (unless --data-dir
// names one), so the picture does not depend on, or change, the player's saved game.
class ScratchDataDir {
public:
    explicit ScratchDataDir(bool wanted) {
        if (!wanted) return;
        std::error_code error;
        path_ = std::filesystem::temp_directory_path(error) /
                ("tiliora-screenshot-" + std::to_string(std::random_device{}()));
        std::filesystem::remove_all(path_, error);
        if (!std::filesystem::create_directories(path_, error)) {
            path_.clear(); // the player's folder it is, then
            return;
        }
        engine::DataDir::Set(path_);
    }
    ~ScratchDataDir() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

private:
    std::filesystem::path path_;
};

// One game per data folder: before anything reads the folder, this start takes it (what
// it holds is returned), hands over to the game that runs on it, or is turned away;
// `turnedAway` then says this start ends, after its one line on stderr.
std::unique_ptr<engine::SingleInstance> TakeDataFolder(const GameOptions& options, bool useBus, bool& turnedAway) {
    engine::SingleInstance::Options one;
    one.appId = Nordax::DesktopAppId;
    one.dataDir = engine::DataDir::Get();
    one.defaultDataDir = engine::DataDir::Default();
    one.useBus = useBus;
    if (options.openedFromNotification >= 0) {
        one.action = Nordax::OpenNotificationAction;
        one.actionParameter = options.openedFromNotification;
    }
    engine::SingleInstance::Result begun = engine::SingleInstance::Begin(one);
    turnedAway = begun.outcome != engine::SingleInstance::Outcome::Run;
    const std::string folder = one.dataDir.string();
    if (begun.outcome == engine::SingleInstance::Outcome::HandedOver) {
        std::fprintf(stderr, "tiliora: Tiliora is already running on %s; it was asked to come forward\n",
                     folder.c_str());
    } else if (begun.outcome == engine::SingleInstance::Outcome::AlreadyRunning) {
        const std::string who = begun.holderPid > 0 ? " (process " + std::to_string(begun.holderPid) + ")" : "";
        std::fprintf(stderr, "tiliora: Tiliora is already running on %s%s; this start leaves it alone\n",
                     folder.c_str(), who.c_str());
    }
    return std::move(begun.owned);
}

// Runs the scene on a fixed 60 fps clock without a display, through the script if one is
// given and then for `after` seconds of game time, then draws the frame once with the
// software renderer and writes it (after a script's quit: the frame it quit in).
int RunScreenshot(const GameOptions& options, const std::vector<engine::ScriptCommand>& commands) {
    const ScratchDataDir scratch(options.dataDir.empty());
    // A picture's run writes its data folder too (at its end); it never does so beside a
    // game on the same folder. It is no one's window, so it takes no name on the bus.
    bool turnedAway = false;
    const auto folder = TakeDataFolder(options, false, turnedAway);
    if (turnedAway) return 1; // no picture
    // Pictures and scripted checks leave no timers behind on the developer's desktop.
    Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<Nordax::PUNotificationsModuleImplDevelopment>());
    const int width = options.width > 0 ? options.width : 1080;
    const int height = options.height > 0 ? options.height : 1920;
    // Sounds that the screens play go nowhere.
    engine::AudioOutput audio(std::make_unique<engine::NullAudioBackend>());
    std::unique_ptr<engine::OffscreenTarget> target;
    try {
        target = std::make_unique<engine::OffscreenTarget>(width, height);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tiliora: cannot draw off-screen: %s\n", e.what());
        return 1;
    }
    auto clock = std::make_unique<engine::FixedStepClock>();
    engine::FixedStepClock& fixed = *clock;
    engine::Runtime runtime(std::move(clock), MakePrefs());
    engine::Canvas canvas(runtime.App(), *target, CanvasOptions(false));
    engine::Application& app = runtime.App();
    const ScriptSession script(app, options, commands, [&](const std::filesystem::path& file, std::string& error) {
        canvas.DrawNow();
        return target->SavePng(file, &error);
    });
    engine::Random::Seed(kScreenshotSeed);
    BuildSceneOrGallery(runtime.GetScene(), options);

    const float step = 1.0f / kScreenshotFps;
    auto frame = [&] {
        fixed.Advance(step);
        app.RunFrame(step);
    };
    // A script runs to its end on the fixed clock; --after adds time after it.
    while (script.Running() && !app.QuitRequested()) frame();
    if (script.Failed()) {
        app.Shutdown();
        return script.ReportFailure();
    }
    if (!app.QuitRequested()) {
        long frames = std::lround(options.after * kScreenshotFps);
        if (!script.Scripted()) frames = std::max(1L, frames);
        for (long i = 0; i < frames && !app.QuitRequested(); ++i) frame();
    }
    canvas.DrawNow();
    std::string notWritten;
    const bool written = target->SavePng(options.screenshot, &notWritten);
    app.Shutdown();
    if (!written) {
        std::fprintf(stderr, "tiliora: the picture was not written: %s\n", notWritten.c_str());
        return 1;
    }
    std::printf("tiliora: %dx%d picture after %.2f s written to %s\n", width, height, runtime.GetScene().Time().time,
                options.screenshot.c_str());
    return 0;
}

// The desktop's notifications for this launch: the timers' runs find the same resources,
// and a launch opened from a notification says which one (with the hour it was opened at).
void UseDesktopNotifications(const GameOptions& options) {
    Nordax::PUNotificationsModuleImplDesktop::Setup setup;
    // The timer's run (and the game a click on its note opens) use this run's folders.
    for (const auto& [option, dir] : {std::pair<const char*, const std::string&>{"--resources", options.resourcesDir},
                                      std::pair<const char*, const std::string&>{"--data-dir", options.dataDir}}) {
        if (dir.empty()) continue;
        std::error_code error;
        const auto absolute = std::filesystem::absolute(dir, error);
        setup.notifyArgs.insert(setup.notifyArgs.end(), {option, error ? dir : absolute.string()});
    }
    if (options.openedFromNotification >= 0) {
        setup.startedNotificationId = options.openedFromNotification;
        setup.startedNotificationHour = engine::LocalClock::Now().Hour();
    }
    Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<Nordax::PUNotificationsModuleImplDesktop>(setup));
}

int RunWindow(const GameOptions& options, const std::vector<engine::ScriptCommand>& commands) {
    bool turnedAway = false;
    const auto folder = TakeDataFolder(options, true, turnedAway);
    if (turnedAway) return 0;
    UseDesktopNotifications(options);
    engine::Window::Options windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.renderer = options.renderer == "software"      ? engine::RendererChoice::Software
                             : options.renderer == "accelerated" ? engine::RendererChoice::Accelerated
                                                                 : engine::RendererChoice::Auto;
    std::string error;
    auto window = engine::Window::Open(windowOptions, error);
    if (!window) {
        std::fprintf(stderr,
                     "tiliora: %s\n"
                     "tiliora: the game needs a display; without one, draw a picture instead:\n"
                     "  tiliora --screenshot out.png [--size 1080x1920] [--after 1]\n",
                     error.c_str());
        return 1;
    }

    // Sound before the scene, so its players find it; it closes after the scene is gone.
    // The device itself opens once the first frame is on screen, on a thread of its own.
    engine::AudioOutput audio(engine::AudioOutput::DeferOpening{});
    engine::Runtime runtime(std::make_unique<engine::RealFrameClock>(), MakePrefs());
    engine::Scene& scene = runtime.GetScene();
    // The start's requests (the configuration, analytics) wait for the first frame too,
    // and run in a helper process: libcurl and its TLS stack never load into the game's.
    // (Not for pictures: their frames run on a fixed clock as fast as the machine goes,
    // and an answer from another process would land on a frame that depends on its speed.)
    runtime.Http().Hold();
    runtime.Http().UseWorker();
    // Events first in the Input phase, so a resize is seen by the canvas in the same frame.
    runtime.App().AddSystem(engine::FramePhase::Input, [&](float) { window->PumpEvents(runtime.App()); });
    // Frames go through the capture, so a script's `shot` can keep one.
    engine::FrameCapture capture(*window);
    engine::Canvas::Options canvasOptions = CanvasOptions(true);
    // Only the first start rasterises the first screen's sprites.
    canvasOptions.rasterCache = engine::RasterDiskCache::DefaultFolder();
    // And only the first start (or one after fonts changed) starts fontconfig.
    canvasOptions.fontCache = engine::FontFileCache::DefaultFolder();
    engine::Canvas canvas(runtime.App(), capture, std::move(canvasOptions));

    window->SetInput(engine::EventSystemInput(scene));
    const ScriptSession script(runtime.App(), options, commands,
                               [&](const std::filesystem::path& file, std::string& error) {
                                   capture.Request(file);
                                   canvas.DrawNow();
                                   return capture.Finish(error);
                               });

    BuildSceneOrGallery(scene, options);

    int frames = 0;
    bool shown = false;
    runtime.App().AddSystem(engine::FramePhase::Draw, [&](float) {
        ++frames;
        if (script.Failed() || (options.frames > 0 && frames >= options.frames)) runtime.App().Quit();
        audio.TakeOpened();
        if (!shown && canvas.FramesDrawn() > 0) {
            shown = true;
            audio.OpenDeviceInBackground(engine::Window::Wake);
            runtime.Http().Release();
#if defined(__GLIBC__)
            // Building the first screen used scratch memory (sprite files, rasters before
            // they became textures, parsed documents) that is free now; hand it back.
            malloc_trim(0);
#endif
        }
    });
    // Between frames with nothing due the loop sleeps until the window has an event;
    // work posted from another thread is one.
    runtime.App().SetIdleWait([&](double seconds) { window->WaitForEvent(seconds); });
    runtime.MainThread().SetWake(engine::Window::Wake);
    // Another start on this folder, or a click on one of the game's notes, calls here.
    if (engine::ApplicationBus* bus = folder ? folder->Bus() : nullptr) {
        engine::Window* shown = window.get();
        bus->SetHandlers(GameActivationHandlers(runtime.MainThread().GetPoster(), [shown] { shown->Raise(); }));
    }
    // A run that counts frames gets them all.
    if (options.frames > 0) runtime.App().AddWakeSource([] { return 0.0; });
    runtime.App().Run();
    if (script.Failed()) return script.ReportFailure();
    engine::Log::Info(
        "drew " + std::to_string(canvas.FramesDrawn()) + " of " + std::to_string(frames) +
        " frames; the others had nothing new (resting layers drawn: " + std::to_string(canvas.LayersBuilt()) + ")");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto workerExit = engine::HttpWorker::RunIfAsked(argc, argv)) return *workerExit;
    std::string error;
    const auto options = ParseGameOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "tiliora: %s\n%s", error.c_str(), GameOptionsUsage().c_str());
        return kBadCommandLine;
    }
    if (options->help) {
        std::fputs(GameOptionsUsage().c_str(), stdout);
        return 0;
    }
    if (!options->dataDir.empty()) engine::DataDir::Set(options->dataDir);
    if (!options->resourcesDir.empty()) engine::Resources::SetRoot(options->resourcesDir);

    if (options->notify >= 0) {
        // A click on the note opens the game with this run's folders.
        std::vector<std::string> gameArgs;
        if (!options->resourcesDir.empty()) gameArgs.insert(gameArgs.end(), {"--resources", options->resourcesDir});
        if (!options->dataDir.empty()) gameArgs.insert(gameArgs.end(), {"--data-dir", options->dataDir});
        return RunNotifyCommand(options->notify, std::move(gameArgs));
    }

    if (!options->view.empty() && !FindViewName(options->view)->show) {
        std::fprintf(stderr, "tiliora: view '%s' is not in this build yet\n", options->view.c_str());
        return kBadCommandLine;
    }
    if (!options->popup.empty() && !FindPopupName(options->popup)->open) {
        std::fprintf(stderr, "tiliora: popup '%s' is not in this build yet\n", options->popup.c_str());
        return kBadCommandLine;
    }
    std::vector<engine::ScriptCommand> script;
    if (!options->script.empty() && !engine::ScriptParser::Load(options->script, script, error)) {
        std::fprintf(stderr, "tiliora: %s\n", error.c_str());
        return kScriptFailed;
    }

    // A quit, as when the window closes: the store is written before the process ends.
    engine::Application::CatchQuitSignals();

    return options->screenshot.empty() ? RunWindow(*options, script) : RunScreenshot(*options, script);
}
