// BuildConfigurator: the build settings of the store the game is built for.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// Built once, on the first Instance() of a scene, and never changed afterwards. The hosts,
// keys, tracking ids and links come from the build's settings resource
// ("Build/settings"), not from constants in code, so a store key never sits in
// the source and a local run can point the game at a development server.
class BuildConfigurator {
public:
    enum class BuildType : int32_t { GooglePlay = 0, AppleStore = 1 };

    struct CommonSettings {
        std::string PlatformId;
        std::string ServerConfigUrl;
        bool GoogleAnalyticsEnabled = true;
        bool FBAnalyticsEnabled = true;
        std::string GoogleAnalyticsApiKey;
        bool PrivacyPolicyEnabled = true;
        std::string PrivacyPolicyUrl;
        std::string TermsOfUseUrl;
        std::string RateUri;
        std::string RateWebUri;    // the same store page over https, for a desktop build
        std::string SocialPageUrl; // the maker's page, opened from the main menu
    };
    struct AdsSettings {
        bool AdsEnabled = true;
        std::string AdNetworkKey;
    };
    struct HintsSettings {
        int32_t StartHints = 5;
    };
    struct StartValuesSettings {
        int32_t StartCoins = 20;
        int32_t StartEnergy = 7;
    };

    BuildConfigurator() = default;
    virtual ~BuildConfigurator() = default;

    static BuildConfigurator& Instance();
    // The variant of the store this binary was built for.
    static std::unique_ptr<BuildConfigurator> createConfigurator();

    virtual std::string GetBundleId() const { return ""; }

    BuildType CurrentBuildType = BuildType::GooglePlay;
    CommonSettings Common;
    AdsSettings Ads;
    HintsSettings Hints;
    StartValuesSettings StartValues;

    static std::string ToString(BuildType type);

protected:
    // What both variants do: the store's own values, then its hosts, keys and links
    // from the settings resource (`configPath` is the path of the configuration
    // document on the configuration host).
    void SetUpStore(BuildType type, std::string platformId, const std::string& configPath);

private:
    void ReadBuildSettings(const std::string& store, const std::string& configPath);

    static std::mutex _lock;
};

// The Android variant.
class GooglePlayConfig : public BuildConfigurator {
public:
    static constexpr const char* BundleId = "com.brendale.tlr";
    GooglePlayConfig();
    std::string GetBundleId() const override { return BundleId; }
};

// The Apple variant.
class AppleStoreConfig : public BuildConfigurator {
public:
    static constexpr const char* BundleId = "com.brendale.tlr";
    AppleStoreConfig();
    std::string GetBundleId() const override { return BundleId; }
};
