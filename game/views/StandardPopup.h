// StandardPopup: the base of a popup of the standard kind: its three parts, one close per opening, the slide in and out.
#pragma once

#include <functional>
#include <utility>

#include "engine/core/Node.h"
#include "game/base/Singleton.h"
#include "game/views/IPopup.h"
#include "game/views/PopupBaseUtils.h"
#include "game/views/UiKit.h"
#include "game/views/ViewManager.h"

// Derive as `class PolicyPopup : public StandardPopup<PolicyPopup>`; the builder calls
// Attach with the frame from uikit::BuildPopupFrame. Opening goes through
// ViewManager::ShowPopup (which calls Show); a close runs once per opening, so a second
// press while the panel slides away does nothing.
template <typename T>
class StandardPopup : public Singleton<T>, public IPopup {
public:
    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;

    void Attach(const uikit::PopupFrame& frame) {
        background = frame.background;
        tint = frame.tint;
        body = frame.body;
    }

    void Show() override {
        open_ = true;
        if (background && tint && body) PopupBaseUtils::Appear(this->GetNode(), *background, *tint, *body);
    }
    void Hide() override {}
    bool isActive() const override { return this->GetNode().ActiveSelf(); }
    // The standard close with nothing after it.
    void Back() override { ClosePopup({}); }
    bool IsOpen() const { return open_; }

protected:
    // Leaves the view manager's record at once and slides out; `after` runs once the
    // panel has gone. False, and nothing runs, when it was not open.
    bool ClosePopup(std::function<void()> after) {
        if (!open_) return false;
        open_ = false;
        if (ViewManager* views = ViewManager::inst()) views->HidePopup(this);
        if (background && tint) {
            PopupBaseUtils::Disappear(this->GetNode(), *background, *tint, std::move(after));
        } else if (after) {
            after();
        }
        return true;
    }

private:
    bool open_ = false;
};
