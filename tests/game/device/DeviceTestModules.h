// Test doubles for the device modules, and the development environment every game test starts with.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/device/IPUCommonModuleImpl.h"
#include "game/device/PlatformUtils.h"

// Answers what the test sets and records which application ids it was asked about.
struct FakeCommonImpl : Nordax::IPUCommonModuleImpl {
    std::string locale = "en_US";
    int sdkVersion = 30;
    std::string version = "2.3.0";
    std::optional<std::string> appId; // the id of every application, or none
    bool installed = false;
    std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();

    std::string GetDeviceLocale() override { return locale; }
    int GetDeviceSDKVersion() override { return sdkVersion; }
    std::string GetAppVersionString() override { return version; }
    bool IsAppInstalled(const std::string& id) override {
        asked->push_back(id);
        return installed;
    }
    std::optional<std::string> GetAppId(Nordax::AppIds) override { return appId; }
};

// Installs a common implementation for one test, then goes back to the development
// environment's.
class ScopedCommonImpl {
public:
    explicit ScopedCommonImpl(std::unique_ptr<Nordax::IPUCommonModuleImpl> impl) {
        Nordax::PlatformUtils::SetCommonImpl(std::move(impl));
    }
    ~ScopedCommonImpl();
    ScopedCommonImpl(const ScopedCommonImpl&) = delete;
    ScopedCommonImpl& operator=(const ScopedCommonImpl&) = delete;
};

// A device whose locale is `locale`, everything else as FakeCommonImpl has it.
inline std::unique_ptr<FakeCommonImpl> DeviceWithLocale(std::string locale) {
    auto impl = std::make_unique<FakeCommonImpl>();
    impl->locale = std::move(locale);
    return impl;
}

// The development environment's modules, as every game test starts with them.
void UseDevelopmentModules();
