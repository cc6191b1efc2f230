// Device modules: version and locale rules, the three implementations we build, the mail link and vibration.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DeviceTestModules.h"
#include "engine/base/PercentEncoding.h"
#include "engine/platform/OpenUrl.h"
#include "engine/testing/LogCapture.h"
#include "game/base/ShellLinks.h"
#include "game/device/PUCommonModule.h"
#include "game/device/PUCommonModuleImplDesktop.h"
#include "game/device/PUCommonModuleImplDevelopment.h"
#include "game/device/PUVibrationModuleImplDevelopment.h"
#include "game/device/PlatformUtils.h"

using Nordax::AppIds;
using Nordax::PlatformUtils;
using Nordax::PUCommonModule;

// Dots are dropped and the remaining digits are read as one int, so "2..3" gives 23 and "10.12.3"
// gives 10123. A sign, blank or letter, or a text with no digits, gives -1, and so does a value
// above 2147483647. Parts are not padded, so the numbers order versions only when the parts have
// the same widths: by this rule "2.10" would be 210 but "3.0" only 30.
TEST(PUCommonModule, VersionNumberIsTheVersionTextWithoutDots) {
    const std::pair<const char*, int> cases[] = {
        {"2.3.0", 230},     {"1.0", 10},
        {"2.3.0b", -1},     {"10.12.3", 10123},
        {"", -1},           {"...", -1},
        {"2..3", 23},       {" 2.3", -1},
        {"-2.3", -1},       {"+23", -1},
        {"0.0.7", 7},       {"2147483647", 2147483647},
        {"2147483648", -1}, {"99.999.999.999", -1},
    };
    for (const auto& [text, number] : cases) {
        EXPECT_EQ(PUCommonModule::VersionNumberOf(text), number) << '"' << text << '"';
    }
}

// The cut is by position, not at a separator, so "zh_Hant_TW" loses its script and region
// together. A text of one character or none comes back whole.
TEST(PUCommonModule, ShortLocaleIsTheFirstTwoCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "en"}, {"ru_RU", "ru"}, {"ja", "ja"}, {"x", "x"}, {"", ""}, {"zh_Hant_TW", "zh"},
    };
    for (const auto& [locale, shortLocale] : cases) {
        EXPECT_EQ(PUCommonModule::ShortLocaleOf(locale), shortLocale) << locale;
    }
}

TEST(PUCommonModule, DevelopmentEnvironmentGivesItsFixedAnswers) {
    PUCommonModule module(std::make_unique<Nordax::PUCommonModuleImplDevelopment>());
    EXPECT_EQ(module.GetDeviceLocale(), "en_EN");
    EXPECT_EQ(module.GetDeviceShortLocale(), "en");
    EXPECT_EQ(module.GetDeviceSDKVersion(), 0);
    EXPECT_EQ(module.GetAppVersionString(), "1.0");
    // Derived by the wrapper from the "1.0" above, not answered separately by the implementation.
    EXPECT_EQ(module.GetAppVersionNumber(), 10);
    EXPECT_FALSE(module.IsAppInstalled("com.vkontakte.android"));
    for (AppIds app : {AppIds::Facebook, AppIds::Twitter, AppIds::VK}) EXPECT_FALSE(module.IsAppInstalled(app));
}

// No module is installed here: the answers come from the global test environment. The test
// therefore also depends on other tests putting the development modules back when they finish.
TEST(PUCommonModule, GameTestsRunOnTheDevelopmentEnvironment) {
    EXPECT_EQ(PlatformUtils::Common().GetDeviceLocale(), "en_EN");
    EXPECT_EQ(&PlatformUtils::Common(), &PlatformUtils::Common()) << "made once, then kept";
}

TEST(PUCommonModule, AppInstalledByEnumAsksOnlyWhenThePlatformHasAnId) {
    auto noIds = std::make_unique<FakeCommonImpl>();
    // Set to true so that the false below can come only from the missing id, not from the fake's
    // answer.
    noIds->installed = true;
    // The shared list is copied out before the fake is moved into the module; after the move noIds
    // is null, and this pointer is the way left to read what was asked.
    const auto askedWithout = noIds->asked;
    PUCommonModule without(std::move(noIds));
    EXPECT_FALSE(without.IsAppInstalled(AppIds::VK));
    EXPECT_TRUE(askedWithout->empty()) << "no id, so nothing to ask";

    auto withIds = std::make_unique<FakeCommonImpl>();
    withIds->appId = "com.vkontakte.android";
    withIds->installed = true;
    const auto askedWith = withIds->asked;
    PUCommonModule with(std::move(withIds));
    EXPECT_TRUE(with.IsAppInstalled(AppIds::VK));
    EXPECT_EQ(*askedWith, std::vector<std::string>{"com.vkontakte.android"});
}

// LC_ALL is tried first, then LC_MESSAGES, then LANG, and an empty value counts as unset. The
// chosen text is cut at the first '.' or '@' and a '-' becomes '_', so "ja_JP.eucJP@whatever"
// gives "ja_JP". C, POSIX or no value at all gives "en_US".
TEST(PUCommonModuleImplDesktop, LocaleComesFromTheSystemWithoutEncoding) {
    using Env = std::map<std::string, std::string>;
    const std::pair<Env, const char*> cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, "ru_RU"},
        {{{"LANG", "de_DE@euro"}}, "de_DE"},
        {{{"LANG", "ja_JP.eucJP@whatever"}}, "ja_JP"},
        {{{"LANG", "pt-BR"}}, "pt_BR"},
        {{{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "es_ES"}, {"LANG", "ru_RU"}}, "fr_FR"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", "es_ES.UTF-8"}, {"LANG", "ru_RU"}}, "es_ES"},
        {{{"LC_ALL", "C"}, {"LANG", "ru_RU.UTF-8"}}, "en_US"}, // C overrides, as the C library reads it
        {{{"LANG", "C.UTF-8"}}, "en_US"},
        {{{"LANG", "POSIX"}}, "en_US"},
        {{}, "en_US"},
    };
    for (const auto& [env, locale] : cases) {
        // Looking names up in the table keeps the machine's own environment out of the result. The
        // init-capture is needed because env is a structured binding, which a lambda can't capture
        // by plain name before C++20.
        Nordax::PUCommonModuleImplDesktop desktop([&env = env](const char* name) -> std::optional<std::string> {
            const auto it = env.find(name);
            // An absent name gives nullopt while LC_ALL set to "" gives an empty text, so the
            // table reaches both ways of having no value.
            if (it == env.end()) return std::nullopt;
            return it->second;
        });
        EXPECT_EQ(desktop.GetDeviceLocale(), locale) << ::testing::PrintToString(env);
    }
}

TEST(PUCommonModuleImplDesktop, VersionIsTheBuildsAndAgreesWithTheVersionCode) {
    PUCommonModule module(PlatformUtils::MakePlatformCommonImpl());
    EXPECT_EQ(module.GetAppVersionString(), TILIORA_VERSION_NAME);
    // The number is computed from the version name, while the code is a build constant of its own.
    // Raising one without the other fails here.
    EXPECT_EQ(module.GetAppVersionNumber(), TILIORA_VERSION_CODE);
    EXPECT_EQ(module.GetDeviceSDKVersion(), 0);
    EXPECT_FALSE(module.IsAppInstalled(AppIds::Facebook));
    EXPECT_FALSE(module.IsAppInstalled("com.facebook.katana"));
    // The system and device names differ from machine to machine, so the test asks only that they
    // are not empty.
    EXPECT_FALSE(module.GetDeviceOS().empty());
    EXPECT_FALSE(module.GetDeviceFullName().empty());
}

// Blanks must become %20 because a '+' in a mailto link stands for itself; a real '+' becomes %2B.
// Escaping works on UTF-8 bytes, so one accented letter turns into two escapes, %C3%A9. The
// addresses keep their '@' unescaped.
TEST(PUCommonModule, MailLinkEscapesSubjectAndBodyWithBlanksAsPercent20) {
    EXPECT_EQ(PUCommonModule::MailToUrl("help@tiliora.example", "team@tiliora.example", "Level 3-7 help",
                                        "Hi!\nA+B & C=D? 100% \xC3\xA9t\xC3\xA9"),
              "mailto:help@tiliora.example?cc=team@tiliora.example&subject=Level%203-7%20help"
              "&body=Hi%21%0AA%2BB%20%26%20C%3DD%3F%20100%25%20%C3%A9t%C3%A9");
    EXPECT_EQ(engine::PercentEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(engine::PercentEncode(""), "");
}

TEST(PUCommonModule, OpenMailClientHandsTheLinkToTheUrlOpenerAndLogsNoBody) {
    std::vector<std::string> opened;
    const auto previous = engine::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    engine::testing::LogCapture logs;
    PUCommonModule module(std::make_unique<Nordax::PUCommonModuleImplDevelopment>());
    module.OpenMailClient("help@tiliora.example", "", "My subject", "secret body text");
    // Restored before the first ASSERT, which would leave the test at once. The opener captures
    // the local list by reference and must not stay installed after the list is gone.
    engine::SetUrlOpener(previous);

    ASSERT_EQ(opened.size(), 1u);
    // An empty copy address still leaves "cc=" in the link.
    EXPECT_EQ(opened[0], "mailto:help@tiliora.example?cc=&subject=My%20subject&body=secret%20body%20text");
    for (const auto& line : logs.Lines()) {
        EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.text;
    }
}

TEST(PUVibrationModule, DevelopmentEnvironmentLogsEachVibration) {
    engine::testing::LogCapture logs;
    Nordax::PUVibrationModule& vibration = PlatformUtils::Vibration();
    vibration.VibrateLight();
    vibration.VibrateMedium();
    vibration.VibrateHeavy();
    vibration.VibrateSecond();
    vibration.VibrateCustom(20, 0.5f);
    vibration.VibrateCustom(1000, 1.0f);
    std::vector<std::string> lines;
    for (const auto& line : logs.Lines()) lines.push_back(line.text);
    // The whole list is compared, so the order counts and an extra captured line fails too. The
    // force prints in its shortest form: 0.5f as 0.5 and 1.0f as 1.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "PlatformUtils: Vibrated light",
                         "PlatformUtils: Vibrated medium",
                         "PlatformUtils: Vibrated heavy",
                         "PlatformUtils: Vibrated second",
                         "PlatformUtils: Vibrated 20 ms with force 0.5",
                         "PlatformUtils: Vibrated 1000 ms with force 1",
                     }));
}

TEST(PlatformUtils, ReplacedImplementationAnswersUntilTheNextReplacement) {
    {
        auto fake = DeviceWithLocale("ja-JP");
        fake->version = "2.4.1";
        // Leaving the block runs the destructor, which installs fresh development modules rather
        // than what was there before. Nesting two of these would not bring the outer fake back.
        ScopedCommonImpl scoped(std::move(fake));
        EXPECT_EQ(PlatformUtils::Common().GetDeviceShortLocale(), "ja");
        // The start-up's default device link asks the same modules.
        DesktopDeviceInfo device;
        EXPECT_EQ(device.GetDeviceShortLocale(), "ja");
        // "2.4.1" without its dots; the device link has no version source of its own.
        EXPECT_EQ(device.GetAppVersionNumber(), 241);
    }
    EXPECT_EQ(PlatformUtils::Common().GetDeviceLocale(), "en_EN");
}
