// ApplicationController: prepares the application at start, writes first-run preferences, answers app-wide questions.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"
#include "game/base/ShellLinks.h"
#include "game/base/Singleton.h"

class ApplicationController : public Singleton<ApplicationController> {
public:
    // "version_code", or -1 when nothing is stored (a fresh install).
    int CurrentVersion() const;
    void SetCurrentVersion(int version);

    bool IsNotificationsEnabled() const;
    void SetNotificationsEnabled(bool enabled);
    engine::Event<> OnNotificationStateChanged;

    bool IsGameRated() const;
    void SetGameRated();
    // Opens the store page 0.1 s from now, then runs the callback (if any).
    void RateGameLogic(std::function<void()> callback);

    bool IsInternetAvailable() const;

    // Resource path of the font of the language the texts are in; chosen again when the
    // player picks another language.
    const std::string& ActualFont();
    // The font resource of a language's texts (its two-letter code).
    static std::string FontFor(std::string_view language);
    bool IsJaLocale() const;
    bool IsRuLocale() const;

    // Screen width / height in pixels, computed on first use.
    float ContentRatio();
    bool IsPad() { return ContentRatio() >= 0.74f; }

    // Whether to offer the one-time exchange of old hints into coins now.
    bool CheckFromHintsToCoins();
    void SetDefaultPrefs();

protected:
    void Awake() override;
    void Start() override;

private:
    // The scene's hand-over; a controller made on demand, in a scene no builder set
    // up, gets today's stand-ins.
    template <typename I>
    I& Link() const;

    std::string actualFont;
    std::string fontLanguage_; // the language actualFont was chosen for
    bool fontChosen_ = false;
    float contentRatio = 0;
    int contentShape_ = 0; // the application's screen shape version contentRatio was read at
};
