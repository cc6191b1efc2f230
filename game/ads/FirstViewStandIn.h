// FirstViewStandIn: the first view of a developer screen, which starts the ad network itself.
#pragma once

#include "game/base/ShellLinks.h"

// Logs the request; a developer screen has no start-up chain, so the ad network starts
// with it.
class FirstViewStandIn : public IFirstView {
public:
    void ShowMainMenu(bool noFade) override;
};
