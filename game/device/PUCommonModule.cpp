// PUCommonModule: version and locale rules, the mail link, and the device description.
#include "game/device/PUCommonModule.h"

#include <charconv>
#include <utility>

#include "engine/base/PercentEncoding.h"
#include "engine/platform/OpenUrl.h"

#if __has_include(<sys/utsname.h>)
#include <sys/utsname.h>
// Set only where the system header exists; elsewhere both uname blocks drop out and the methods
// return their fixed "unknown" texts.
#define TILIORA_HAS_UNAME 1
#endif

namespace Nordax {

// Takes sole ownership of the implementation. It must not be null, because the methods that
// forward to it dereference it without a check.
PUCommonModule::PUCommonModule(std::unique_ptr<IPUCommonModuleImpl> impl) : commonModuleImpl(std::move(impl)) {}

std::string PUCommonModule::GetDeviceLocale() { return commonModuleImpl->GetDeviceLocale(); }

std::string PUCommonModule::GetDeviceShortLocale() { return ShortLocaleOf(GetDeviceLocale()); }

std::string PUCommonModule::GetDeviceFullName() {
#ifdef TILIORA_HAS_UNAME
    utsname info{};
    // The kernel's hardware name, such as "x86_64" on a desktop PC; a failed call falls through to
    // the text below.
    if (uname(&info) == 0) return std::string(info.machine);
#endif
    return "unknown device";
}

std::string PUCommonModule::GetDeviceOS() {
#ifdef TILIORA_HAS_UNAME
    utsname info{};
    if (uname(&info) == 0) return std::string(info.sysname) + " " + info.release;
#endif
    return "unknown system";
}

int PUCommonModule::GetDeviceSDKVersion() { return commonModuleImpl->GetDeviceSDKVersion(); }

std::string PUCommonModule::GetAppVersionString() { return commonModuleImpl->GetAppVersionString(); }

int PUCommonModule::GetAppVersionNumber() { return VersionNumberOf(GetAppVersionString()); }

void PUCommonModule::OpenMailClient(const std::string& recipient, const std::string& copyRecipient,
                                    const std::string& subject, const std::string& text) {
    engine::OpenUrl(MailToUrl(recipient, copyRecipient, subject, text));
}

bool PUCommonModule::IsAppInstalled(const std::string& appId) { return commonModuleImpl->IsAppInstalled(appId); }

bool PUCommonModule::IsAppInstalled(AppIds appId) {
    const auto id = commonModuleImpl->GetAppId(appId);
    return id && commonModuleImpl->IsAppInstalled(*id);
}

// Text shorter than two characters comes back whole, and an empty locale gives an empty string,
// since substr clamps the length.
std::string PUCommonModule::ShortLocaleOf(std::string_view locale) { return std::string(locale.substr(0, 2)); }

int PUCommonModule::VersionNumberOf(std::string_view versionText) {
    std::string digits;
    for (char c : versionText) {
        if (c != '.') digits += c;
    }
    // Reached by empty text and by text made of dots alone.
    if (digits.empty()) return -1;
    // This check has to come before from_chars, which accepts a leading minus: "-5" would
    // otherwise be returned as -5.
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // On overflow from_chars leaves value at 0, so without this test "2147483648" would give 0
    // instead of -1.
    if (error != std::errc() || end != digits.data() + digits.size()) return -1; // too large for an int
    return value;
}

std::string PUCommonModule::MailToUrl(std::string_view recipient, std::string_view copyRecipient,
                                      std::string_view subject, std::string_view text) {
    // The addresses go in as they are: they come from our own build settings.
    std::string url = "mailto:";
    url += recipient;
    // The cc field is written even when copyRecipient is empty, so the fields after it can always
    // begin with "&".
    url += "?cc=";
    url += copyRecipient;
    // Every blank as "%20", never "+": some mail clients show a "+" literally.
    url += "&subject=";
    // Encoded because a raw "&" or "#" in the text would end the subject early; the body needs the
    // same.
    url += engine::PercentEncode(subject);
    url += "&body=";
    url += engine::PercentEncode(text);
    return url;
}

} // namespace Nordax
