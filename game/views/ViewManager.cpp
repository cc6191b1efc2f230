// ViewManager: view switches through the screen lock's fade, the popup record and the back key.
#include "game/views/ViewManager.h"

#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/ui/EventSystem.h"
#include "game/views/ButtonFocus.h"
#include "game/views/IBackTaker.h"
#include "game/views/IOverlay.h"
#include "game/views/ScreenLock.h"

void ViewManager::ShowView(IView* view, bool noFade) {
    if (view == CurrentView) return;
    ScreenLock* lock = ScreenLock::Instance();
    if (noFade || !lock) {
        ShowViewInternal(view);
        return;
    }
    // The manager may be gone by the time the screen is covered (a test's scene ends).
    lock->FadeScreen([this, life = Lifetime(), view] {
        if (!life.expired()) ShowViewInternal(view);
    });
}

void ViewManager::ShowViewInternal(IView* view) {
    if (CurrentView) CurrentView->Hide();
    PreviousView = CurrentView;
    CurrentView = view;
    if (view) view->Show();
    if (ScreenLock* lock = ScreenLock::Instance()) lock->BrightenScreen();
}

void ViewManager::Back() { ShowView(PreviousView, false); }

void ViewManager::ShowPopup(IPopup* popup) {
    if (!popup) return;
    if (!dynamic_cast<IOverlay*>(popup)) CurrentPopup = popup;
    popup->Show();
}

void ViewManager::HidePopup(IPopup* popup) {
    if (!popup) return;
    if (dynamic_cast<IOverlay*>(popup)) {
        popup->Hide();
        return;
    }
    if (popup != CurrentPopup) return;
    popup->Hide();
    CurrentPopup = nullptr;
}

void ViewManager::PerformBack() {
    // An ad's card covers every view and popup: the key is its own while it shows.
    if (IBackTaker* taker = GetScene().Services().Find<IBackTaker>(); taker && taker->TakeBack()) return;
    if (CurrentPopup) {
        CurrentPopup->Back();
    } else if (CurrentView) {
        CurrentView->Back();
    }
}

void ViewManager::Start() {
    // Menus and popups by keys go with the views.
    if (!GetNode().GetComponent<ButtonFocus>()) GetNode().AddComponent<ButtonFocus>();
}

void ViewManager::Update() {
    // Escape on a desktop, the back button on Android: the event system holds the
    // flag until the end of the frame it came in.
    if (engine::EventSystem::Get(GetScene()).BackKeyDown()) PerformBack();
}
