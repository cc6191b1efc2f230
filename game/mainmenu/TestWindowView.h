// TestWindowView: the developer's view of test buttons: coins, and the "test" placements of the ads.
#pragma once

#include "game/base/Singleton.h"
#include "game/views/IView.h"

namespace engine {
class Scene;
class Text;
} // namespace engine

class TestWindowView : public Singleton<TestWindowView>, public IView {
public:
    // What the last button did, for the developer looking at the screen.
    engine::Text* statusText = nullptr;

    void AddCoins();
    void CacheFS();
    void ShowFS();
    void ShowVideo();
    void ToMainMenu();

    void Show() override;
    void Hide() override;
    bool isActive() const override;
    void Back() override;
    void RefreshContent() override {}

private:
    void Status(const std::string& text);
};

TestWindowView& BuildTestWindowView(engine::Scene& scene);
