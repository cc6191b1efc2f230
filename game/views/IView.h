// IView: what a full-screen view does for the view manager.
#pragma once

// Main menu, pack and level menus, settings, level play: exactly one is current
// at a time, switched by ViewManager::ShowView.
class IView {
public:
    virtual ~IView() = default;
    // Activate and fill the view.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool isActive() const = 0;
    // The back key while this view is current and no popup is open.
    virtual void Back() = 0;
    // Fill the view again from the current data.
    virtual void RefreshContent() = 0;
};
