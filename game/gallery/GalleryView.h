// GalleryView: every sprite, the three fonts, the six languages and the widgets of the game on one screen.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/views/IView.h"

namespace engine {
class Node;
class Text;
class ParticleEmitter;
} // namespace engine

// What a developer (or an artist adding a sprite) looks at to see that the
// drawing, the skin and the texts hold together. From the top: the top bar with
// its counters; a sheet of every sprite of the manifest, in the manifest's order;
// the fonts in English, Russian and Japanese; a popup that slides in over a
// view and out again; the same phrases in every shipped language, each key's
// texts sized alike by a TextEqualer; a scrolling list; buttons with particles.
// Under the top bar, three buttons open the game's generic popup (PopUp) in each
// of its layouts over the gallery, which is the current view for the back key.
// It lays itself out again when the canvas changes shape.
class GalleryView : public engine::Component, public IView {
public:
    // The sprite names of the manifest in the order it lists them; empty when it
    // cannot be read (logged).
    static std::vector<std::string> ManifestOrder();

    // The languages shown, in order (the folders of resources/Languages).
    static const std::vector<std::string>& Languages();
    // The keys shown in every language.
    static const std::vector<std::string>& LanguageKeys();

    engine::Node* Content() const { return content_; }
    engine::Node* Popup() const { return popupPanel_; }
    int SpriteCount() const { return spriteCount_; }
    int Coins() const { return coins_; }

    // IView: the gallery is the only view of its scene; the back key with no popup
    // open does nothing here.
    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override {}
    void RefreshContent() override;

protected:
    void Start() override;
    void Update() override;

private:
    void Build();
    void BuildTopBar(engine::Node& parent);
    float BuildSpriteSheet(engine::Node& parent, float top, float height);
    void BuildFontsCard(engine::Node& card);
    void BuildPopupCard(engine::Node& card);
    void BuildLanguagesCard(engine::Node& card);
    void BuildListCard(engine::Node& card);
    void BuildButtonsCard(engine::Node& card);
    void BuildPopupButtons(engine::Node& parent, float top);
    void OnPlay();

    engine::Routine PopupLoop();
    engine::Routine FireflyFlight();

    engine::Node* content_ = nullptr;
    engine::Node* popupPanel_ = nullptr;
    engine::Node* popupTint_ = nullptr;
    engine::Node* firefly_ = nullptr;
    engine::Node* scrollView_ = nullptr;
    engine::ParticleEmitter* burst_ = nullptr;
    engine::Text* spriteHeader_ = nullptr;
    engine::Text* coinText_ = nullptr;
    engine::Vec2 builtFor_;
    float popupHidden_ = 0;
    int coins_ = 1250;
    int spriteCount_ = 0;
    bool started_ = false;
};
