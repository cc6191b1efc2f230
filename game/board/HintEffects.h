// HintEffects: the trail and the burst of a hint swap, and how a copy of either is hung on a piece.
#pragma once

#include <functional>

namespace engine {
class Node;
}

// Makes one effect node under `parent`; the game's level screen may hand the board its own.
using HintEffectTemplate = std::function<engine::Node&(engine::Node& parent)>;

// A soft gold stream left behind a flying piece (particles in world space).
engine::Node& BuildTrailEffect(engine::Node& parent);
// One outward pop of sparkles where a piece lands.
engine::Node& BuildExplosionEffect(engine::Node& parent);

// A copy of `effect` (or of the built-in one, for an empty template, `fallback`) under
// `parent`, at its centre and scale 1, with its emitter circle sized after the parent:
// the parent's width / 150 world units.
engine::Node& SpawnHintEffect(engine::Node& parent, const HintEffectTemplate& effect,
                              engine::Node& (*fallback)(engine::Node&));
