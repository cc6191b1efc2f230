// PopupBaseUtils: the one slide-in and slide-out of every popup, and the scale of its content.
#pragma once

#include <functional>

namespace engine {
class Image;
class Node;
} // namespace engine

// Every popup has three parts: `background`, the panel that slides (shown at
// anchored y 0, hidden at INIT_Y below the screen); `tint`, the full-screen
// darkener behind it, of which only the opacity changes; `body`, the content,
// scaled for tablets and wide screens.
class PopupBaseUtils {
public:
    static constexpr float ANM_TM_S = 0.4f;  // appear, seconds
    static constexpr float ANM_TM_E = 0.25f; // disappear, seconds
    static constexpr float TINT_ALPHA = 0.65f;

    // -1420 / (screen width / screen height), worked out the first time a scene
    // asks (about -2524.4 on a 1080 x 1920 portrait screen).
    static float INIT_Y();

    // Scales `body`, puts a panel that is above its hidden place back there with a
    // clear tint (one already below starts from where it is), activates `popup`,
    // runs onActivateIn, plays the popup sound, then slides the panel up to 0 and
    // fades the tint in over ANM_TM_S; afterAppearIn when the fade is done.
    static void Appear(engine::Node& popup, engine::Node& background, engine::Image& tint, engine::Node& body,
                       std::function<void()> onActivateIn = {}, std::function<void()> afterAppearIn = {});
    // The popup sound, the panel down to INIT_Y and the tint out over ANM_TM_E;
    // then onDeactivateIn and the popup's node off.
    static void Disappear(engine::Node& popup, engine::Node& background, engine::Image& tint,
                          std::function<void()> onDeactivateIn = {});
    // The same at once (zero-length tweens), without sound.
    static void DisappearImmediate(engine::Node& popup, engine::Node& background, engine::Image& tint);
    // 0.8 on a tablet, else 0.9 when the content ratio is 0.7 or more, else 1 (z stays 1).
    static void SetScale(engine::Node& body);
};
