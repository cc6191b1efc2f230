// PopUp: the generic message popup: a message with two buttons or one, or a wait notice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/base/Singleton.h"
#include "game/views/IPopup.h"

namespace engine {
class Button;
class Image;
class Node;
class Text;
} // namespace engine
class TextEqualer;

class PopUp : public Singleton<PopUp>, public IPopup {
public:
    enum class PopUpMode : std::int32_t { TwoButtons = 0, SingleButton = 1, Wait = 2 };
    using Action = std::function<void()>;

    engine::Node* background = nullptr;
    engine::Image* tint = nullptr;
    engine::Node* body = nullptr;
    engine::Text* messageText = nullptr;
    // Closes without choosing; what that means depends on the mode.
    engine::Button* backButton = nullptr;
    engine::Button* OkButton = nullptr;
    engine::Text* OkText = nullptr;
    engine::Button* CancelButton = nullptr;
    engine::Text* CancelText = nullptr;
    engine::Button* CenterOkBtn = nullptr;
    engine::Text* CenterOkText = nullptr;
    // Run once the popup has left the screen, after confirming or declining.
    Action OnOK;
    Action OnCancel;
    TextEqualer* textEqualer = nullptr;
    PopUpMode mode = PopUpMode::TwoButtons;

    // Two buttons: "util_ok" and "util_cancel" unless texts are given.
    void Popup(const std::string& message, Action okAction, Action cancelAction, const std::string& ok_text = {},
               const std::string& cancel_text = {});
    // One centred button: "util_ok" unless a text is given.
    void PopupInfo(const std::string& message, Action okAction, const std::string& ok_text = {});
    // "util_pleaseWait" without buttons; only the back button closes it.
    void PopupWait();

    // The click sound, then close by confirming (OkButton, CenterOkBtn) or declining (CancelButton).
    void OkPress();
    void CancelPress();
    // The same without sound.
    void CloseOK() { ClosePopup(true); }
    void Close() { ClosePopup(false); }
    // Confirming runs the OK action, or the cancel action when no OK action was given.
    void ClosePopup(bool isOk);

    void Show() override;
    void Hide() override {}
    bool isActive() const override;
    // SingleButton: confirms. TwoButtons: declines. Wait: nothing.
    void Back() override;

    // Between an opening and the first close: a second press while the popup slides
    // out does nothing, so no action can run twice.
    bool IsOpen() const { return open_; }

private:
    void Open(const std::string& message, PopUpMode newMode, void (PopUp::*backAction)());
    void SetFonts();

    bool open_ = false;
};

// The popup's nodes under `parent` (the scene root), hidden below the screen and
// inactive until opened. Names are the fields' ("OkButton", "messageText", …).
PopUp& BuildPopUp(engine::Node& parent);
