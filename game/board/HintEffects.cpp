// HintEffects: the built-in particle templates of a hint swap and the radius rule of their emitters.
#include "game/board/HintEffects.h"

#include "engine/core/Node.h"
#include "engine/ui/ParticleEmitter.h"
#include "game/board/BoardHex.h"

namespace {

// Builds the two particle effects of a hint swap and hangs either one on a parent node.
// SpawnHintEffect takes the caller's template or, if that is empty, the fallback builder, then
// centres the result and sizes its emitter.
constexpr engine::Color kTrailGold{1.0f, 0.84f, 0.36f, 0.9f};
constexpr engine::Color kBurstWhite{1.0f, 0.97f, 0.85f, 1.0f};

} // namespace

engine::Node& BuildTrailEffect(engine::Node& parent) {
    engine::Node& node = parent.CreateChild("HintTrail");
    auto& emitter = node.AddComponent<engine::ParticleEmitter>();
    // The preset comes first, so that the values set below it are the ones that stay.
    emitter.UseTrailPreset();
    emitter.sprite = "glow";
    emitter.startColor = kTrailGold;
    emitter.startSize = 72;
    emitter.endSize = 14;
    emitter.rate = 160;
    emitter.lifetime = 0.5f;
    return node;
}

engine::Node& BuildExplosionEffect(engine::Node& parent) {
    engine::Node& node = parent.CreateChild("HintExplosion");
    auto& emitter = node.AddComponent<engine::ParticleEmitter>();
    emitter.UseBurstPreset();
    emitter.sprite = "sparkle";
    emitter.startColor = kBurstWhite;
    emitter.startSize = 54;
    emitter.endSize = 12;
    emitter.burst = 36;
    return node;
}

engine::Node& SpawnHintEffect(engine::Node& parent, const HintEffectTemplate& effect,
                              engine::Node& (*fallback)(engine::Node&)) {
    // The fallback is called only for an empty template and must not be null then.
    engine::Node& node = effect ? effect(parent) : fallback(parent);
    // A custom template may have put its node elsewhere.
    if (node.Parent() != &parent) node.SetParent(parent);
    node.Rect().anchoredPosition = {0, 0};
    node.Rect().scale = {1, 1};
    if (auto* emitter = node.GetComponent<engine::ParticleEmitter>()) {
        // A parent 300 wide gives 2 world units, converted to canvas units. An effect without an
        // emitter keeps its own size.
        emitter->radius = parent.Size().x / 150.0f * BoardHex::CanvasUnitsPerWorldUnit;
    }
    return node;
}
