// Application: one frame is a fixed order of phases; Run paces frames by the frame clock.
#include "engine/core/Application.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {
namespace {
// Newest last, like the scenes.
std::vector<Application*>& LiveApplications() {
    static std::vector<Application*> apps;
    return apps;
}
} // namespace

Application::Application(Scene& scene, FrameClock& clock) : scene_(scene), clock_(clock) {
    LiveApplications().push_back(this);
}

Application::~Application() { std::erase(LiveApplications(), this); }

Application* Application::Current() { return LiveApplications().empty() ? nullptr : LiveApplications().back(); }

void Application::SetScreenSize(int width, int height) {
    // Compared as cross products, so 1080 x 1920 and 540 x 960 are the same shape.
    const bool sameShape = static_cast<int64_t>(width) * screenHeight_ == static_cast<int64_t>(height) * screenWidth_;
    screenWidth_ = width;
    screenHeight_ = height;
    if (sameShape || width <= 0 || height <= 0) return;
    ++screenShapeVersion_;
    screenShapeChanged_.Invoke(width, height);
}

int Application::AddSystem(FramePhase phase, std::function<void(float)> system) {
    systems_.push_back({nextSystemId_, phase, std::move(system)});
    return nextSystemId_++;
}

void Application::RemoveSystem(int id) {
    std::erase_if(systems_, [id](const System& s) { return s.id == id; });
}

void Application::RunSystems(FramePhase phase, float deltaTime) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        if (systems_[i].phase == phase) systems_[i].fn(deltaTime);
    }
}

void Application::RunFrame(float deltaTime) {
    // One dispatch for the whole frame: whatever is destroyed at once from input,
    // an update, a tween or the destroy queue is freed after the frame is drawn.
    Scene::CallbackScope dispatch(scene_);
    scene_.BeginFrame(deltaTime);
    if (mainThread_) mainThread_->Drain();
    RunSystems(FramePhase::Input, deltaTime);
    scene_.Update();
    RunSystems(FramePhase::AfterUpdate, deltaTime);
    scene_.LateUpdate();
    scene_.EndFrame();
    RunSystems(FramePhase::Draw, deltaTime);
}

void Application::Run() {
    double last = clock_.NowSeconds();
    while (!quitRequested_) {
        const double frameStart = clock_.NowSeconds();
        const float dt = std::min(static_cast<float>(frameStart - last), maxDeltaTime_);
        last = frameStart;
        RunFrame(dt);
        if (quitRequested_) break;
        if (targetFrameRate_ > 0) {
            clock_.WaitUntil(frameStart + 1.0 / targetFrameRate_);
        } else {
            clock_.WaitUntil(frameStart);
        }
    }
    Shutdown();
}

void Application::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    scene_.SendApplicationQuit();
    for (auto& handler : quitHandlers_) handler();
}

} // namespace engine
