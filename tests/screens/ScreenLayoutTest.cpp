// ScreenLayout: every screen of screens.txt on each shape and in each language, built in process and checked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/ScreenDump.h"
#include "engine/app/ScriptParser.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/Node.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Random.h"
#include "engine/render/CanvasSpace.h"
#include "engine/render/FontLibrary.h"
#include "engine/testing/HeadlessApp.h"
#include "engine/ui/TextMeasurer.h"
#include "game/base/TextEqualer.h"
#include "game/board/LevelScreen.h"
#include "game/device/PUNotificationsModuleImplDevelopment.h"
#include "game/device/PlatformUtils.h"
#include "game/root/GameOptions.h"
#include "game/root/SceneFor.h"
#include "game/sync/ISyncStateManager.h"
#include "tests/screens/LayoutCheck.h"
#include "tests/screens/ScreenList.h"

namespace {

struct Shape {
    const char* name;
    int width, height;
};
constexpr Shape kShapes[] = {
    {"phone", 1080, 1920}, {"tall", 1080, 2400}, {"tablet", 1536, 2048}, {"desktop", 1920, 1080}};
struct Language {
    const char* code;
    const char* locale;
};
constexpr Language kLanguages[] = {{"en", "en_US.UTF-8"}, {"de", "de_DE.UTF-8"}, {"es", "es_ES.UTF-8"},
                                   {"fr", "fr_FR.UTF-8"}, {"ja", "ja_JP.UTF-8"}, {"ru", "ru_RU.UTF-8"}};
// The same dice as the contact sheets' pictures.
constexpr std::uint64_t kSeed = 20261224;

// A preset is a preference file (tests/screens/presets/NAME.json, the store's own format,
// which scripts/screens puts in the data folder as it is): its values go into the store.
void ApplyPreset(const std::string& name, engine::PreferenceStore& prefs) {
    const std::string file = std::string(TILIORA_SOURCE_DIR) + "/tests/screens/presets/" + name + ".json";
    std::ifstream in(file);
    const nlohmann::json preset = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(preset.is_object() && preset.contains("values")) << file << ": not a preference file";
    for (const auto& [key, value] : preset["values"].items()) {
        if (value.contains("i")) {
            prefs.SetInt(key, value["i"].get<std::int32_t>());
        } else if (value.contains("f")) {
            prefs.SetFloat(key, value["f"].get<float>());
        } else if (value.contains("s")) {
            prefs.SetString(key, value["s"].get<std::string>());
        } else {
            ADD_FAILURE() << file << ": " << key << " holds no value the store knows";
        }
    }
}

// A phone's social login that has started but where the player has not logged in yet:
// the cloud-save row shows, and switching it on asks the player to log in.
struct LoggedOutLogin : ISyncStateManager {
    bool IsInitialized() override { return true; }
    bool IsLoggedInForSync() override { return false; }
    std::string GetUserId() override { return {}; }
    std::string GetAccessToken() override { return {}; }
    void LoginForSync(std::function<void(bool)> resultCallback) override {
        if (resultCallback) resultCallback(false);
    }
};

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// The fonts are opened once for all runs of the program: they do not depend on the screen.
engine::FontLibrary& Fonts() {
    static engine::FontLibrary fonts(engine::FontLibrary::ManifestFromResources());
    return fonts;
}

// The scene's sizing groups, as paths of the dump.
std::vector<std::vector<std::string>> Groups(engine::Scene& scene, const std::vector<engine::ScreenNode>& nodes) {
    std::map<const engine::Node*, std::string> paths;
    for (const auto& node : nodes) paths[node.node] = node.path;
    std::vector<std::vector<std::string>> out;
    for (const auto& node : nodes) {
        for (const auto& c : node.node->Components()) {
            const auto* equaler = dynamic_cast<const TextEqualer*>(c.get());
            if (!equaler || c->IsDestroyed() || !c->Enabled()) continue;
            std::vector<std::string> group;
            for (const engine::Text* text : equaler->Texts) {
                const auto it = text ? paths.find(&text->GetNode()) : paths.end();
                if (it != paths.end()) group.push_back(it->second);
            }
            if (group.size() > 1) out.push_back(std::move(group));
        }
    }
    (void)scene;
    return out;
}

// One screen on one shape in one language; the findings, or a failure to reach it.
std::vector<layoutcheck::Finding> Visit(const screens::Screen& screen, const Shape& shape, const Language& language) {
    setenv("LC_ALL", language.locale, 1);
    setenv("LANG", language.locale, 1);
    engine::testing::HeadlessApp::Options options;
    // A window wider than 3:4 shows the canvas in a 3:4 view in its middle.
    const int viewWidth = engine::CanvasSpace::ViewWidth(shape.width, shape.height);
    options.screenWidth = viewWidth;
    options.screenHeight = shape.height;
    options.localTime = engine::DateTime(2026, 12, 24, 8, 30, 0);
    engine::testing::HeadlessApp app(options);
    engine::CanvasSpace(viewWidth, shape.height).ApplyTo(app.GetScene());
    engine::TextMeasurer* previous = engine::TextMeasurer::Current();
    engine::TextMeasurer::SetCurrent(&Fonts());
    Nordax::PlatformUtils::SetNotificationsImpl(std::make_unique<Nordax::PUNotificationsModuleImplDevelopment>());
    if (screen.preset == "logged_out") {
        app.GetScene().Services().Set<ISyncStateManager>(std::make_shared<LoggedOutLogin>());
    } else if (!screen.preset.empty()) {
        ApplyPreset(screen.preset, app.Prefs());
    }

    std::vector<std::string> args = Words(screen.options);
    // As for a contact sheet's picture (never written here: the check needs no pixels).
    args.insert(args.end(), {"--config-url", "offline", "--screenshot", "unused.png"});
    std::string error;
    const auto parsed = ParseGameOptions(args, error);
    EXPECT_TRUE(parsed) << screen.name << ": " << error;
    std::vector<layoutcheck::Finding> findings;
    if (parsed) {
        engine::Random::Seed(kSeed);
        BuildSceneFor(app.GetScene(), *parsed,
                      [](engine::Scene& scene, const std::string& name) { BuildLevelScreen(scene, name); });
        std::unique_ptr<engine::ScriptRunner> runner;
        if (!screen.script.empty()) {
            std::vector<engine::ScriptCommand> commands;
            EXPECT_TRUE(engine::ScriptParser::Parse(screen.script, screen.name, commands, error)) << error;
            runner = std::make_unique<engine::ScriptRunner>(app.App(), screen.name, commands);
            EXPECT_TRUE(app.RunUntil([&] { return runner->Done(); }, 120)) << screen.name << ": the script hangs";
            EXPECT_FALSE(runner->Failed()) << shape.name << "/" << language.code << ": " << runner->Error();
        } else {
            app.Advance(parsed->after);
        }
        layoutcheck::Snapshot snapshot;
        snapshot.screen = screen.name;
        snapshot.shape = shape.name;
        snapshot.language = language.code;
        snapshot.canvas = engine::ScreenDump::CanvasSize(app.GetScene());
        snapshot.nodes = engine::ScreenDump::Collect(app.GetScene());
        snapshot.groups = Groups(app.GetScene(), snapshot.nodes);
        findings = layoutcheck::Check(snapshot);
        if (const char* folder = std::getenv("SCREEN_LAYOUT_DUMPS")) {
            // For a person looking into a finding: the dump the check read.
            std::string ignored;
            engine::ScreenDump::Write(
                app.GetScene(),
                std::string(folder) + "/" + screen.name + "-" + shape.name + "-" + language.code + ".json", ignored);
            std::fprintf(stderr, "%s %s %s: %.2f s, %zu nodes, %zu findings\n", screen.name.c_str(), shape.name,
                         language.code, app.GetScene().Time().time, snapshot.nodes.size(), findings.size());
        }
    }
    app.Quit();
    engine::TextMeasurer::SetCurrent(previous);
    return findings;
}

class ScreenLayoutTest : public ::testing::Test {
public:
    explicit ScreenLayoutTest(screens::Screen screen) : screen_(std::move(screen)) {}
    void TestBody() override {
        std::set<std::string> seen;
        for (const Shape& shape : kShapes) {
            for (const Language& language : kLanguages) {
                for (const auto& finding : Visit(screen_, shape, language)) {
                    if (seen.insert(finding.key).second) ADD_FAILURE() << finding.key << "  (" << finding.detail << ")";
                }
            }
        }
    }

private:
    screens::Screen screen_;
};

// One test a screen, so ctest runs them side by side.
const bool kRegistered = [] {
    for (const screens::Screen& screen : screens::Load()) {
        ::testing::RegisterTest("ScreenLayout", screen.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [screen]() -> ::testing::Test* { return new ScreenLayoutTest(screen); });
    }
    return true;
}();

} // namespace
