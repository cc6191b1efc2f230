// ViewManager: switches the full-screen views with a fade, remembers the current popup and routes the back key.
#pragma once

#include "game/base/Singleton.h"
#include "game/views/IPopup.h"
#include "game/views/IView.h"

// Views and popups are components of the scene and live as long as it does, so
// the manager holds plain pointers to them.
class ViewManager : public Singleton<ViewManager> {
public:
    // The view on screen; none before the first view is shown.
    IView* CurrentView = nullptr;
    // The view that was current before it: one step of history only.
    IView* PreviousView = nullptr;
    // The popup that gets the back key; none when no popup is open.
    IPopup* CurrentPopup = nullptr;

    // Nothing when `view` is already current. Without noFade the screen fades to
    // covered (ScreenLock, 0.4 s), the views switch, and it brightens again.
    void ShowView(IView* view, bool noFade = false);
    void ShowViewInternal(IView* view);
    // ShowView(PreviousView): going back twice returns to where one started.
    void Back();

    // Unless it is an overlay, the popup becomes current; then its Show().
    void ShowPopup(IPopup* popup);
    // An overlay is hidden; another popup only when it is the current one, which
    // then is none. A popup that is not current is left as it is.
    void HidePopup(IPopup* popup);

    // The current popup's Back(), else the current view's.
    void PerformBack();

protected:
    void Start() override;
    void Update() override;
};
