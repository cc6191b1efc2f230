// IPopup: what a modal popup does for the view manager.
#pragma once

// Show() starts the appear animation. Hide() is the hook ViewManager::HidePopup
// calls; the real closing is the popup's own close path, which ends in
// PopupBaseUtils::Disappear.
class IPopup {
public:
    virtual ~IPopup() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool isActive() const = 0;
    // The back key while this popup is current.
    virtual void Back() = 0;
};
