// SettingsTestScene: a phone-sized scene with the application and audio controllers, the shell's test links and a recording sound link.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/HeadlessApp.h"
#include "engine/testing/PointerDriver.h"
#include "game/audio/AudioController.h"
#include "game/base/ApplicationController.h"
#include "game/base/SoundLink.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/game/base/ShellTestLinks.h"

namespace settingstest {

// Records each sound with whether it was forced, and passes it on to the controller,
// so a test sees both what was asked and what the speaker got.
struct SoundRecorder : ISoundLink {
    struct Play {
        SoundType sound;
        bool forced;
    };
    std::vector<Play> played;
    void PlaySound(SoundType sound, bool forced) override {
        played.push_back({sound, forced});
        if (AudioController* audio = AudioController::inst()) audio->PlaySound(sound, forced);
    }
};

struct SettingsScene : gametest::SceneTest {
    explicit SettingsScene(engine::testing::HeadlessApp::Options options = {}) : SceneTest(options) {
        // Not a fresh install: the first-run preferences would turn every switch on.
        app.Prefs().SetInt("version_code", 230);
        links.RegisterIn(app.GetScene().Services());
        Borrow<ISoundLink>(sound);
        app.Add<ApplicationController>("ApplicationController");
        app.Add<AudioController>("AudioController");
    }

    ShellTestLinks links;
    SoundRecorder sound;
};

} // namespace settingstest
