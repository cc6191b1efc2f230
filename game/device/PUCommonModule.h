// PUCommonModule: the game's questions about the device, answered by the platform's implementation.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "game/device/AppIds.h"
#include "game/device/IPUCommonModuleImpl.h"

namespace Nordax {

class PUCommonModule {
public:
    explicit PUCommonModule(std::unique_ptr<IPUCommonModuleImpl> impl);

    std::string GetDeviceLocale();
    // The two-letter language of the locale ("en" from "en_US").
    std::string GetDeviceShortLocale();
    std::string GetDeviceFullName();
    std::string GetDeviceOS();
    int GetDeviceSDKVersion();
    std::string GetAppVersionString();
    // The version text without its dots as a number (2.3.0 gives 230); -1 when that is no number.
    int GetAppVersionNumber();
    // Hands a prepared "mailto:" link to the system's mail handler.
    void OpenMailClient(const std::string& recipient, const std::string& copyRecipient, const std::string& subject,
                        const std::string& text);
    bool IsAppInstalled(const std::string& appId);
    // False without asking when the platform has no id for that application.
    bool IsAppInstalled(AppIds appId);

    // The rules behind the answers above, for callers and tests that hold the raw text.
    static std::string ShortLocaleOf(std::string_view locale);
    static int VersionNumberOf(std::string_view versionText);
    static std::string MailToUrl(std::string_view recipient, std::string_view copyRecipient, std::string_view subject,
                                 std::string_view text);

private:
    std::unique_ptr<IPUCommonModuleImpl> commonModuleImpl;
};

} // namespace Nordax
