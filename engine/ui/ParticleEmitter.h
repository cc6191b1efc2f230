// ParticleEmitter: a small particle effect (trail, burst, glitter) kept as data the renderer draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/core/Component.h"
#include "engine/platform/Random.h"

namespace engine {

struct Particle {
    // What the renderer draws: `sprite` of the emitter, `size` wide and high, centred
    // on `position` (canvas units in the emitter node's local space), tinted `color`.
    Vec2 position;
    float size = 0;
    Color color;
    // The simulation's own state.
    Vec2 velocity;      // per second, in the simulation space
    Vec2 worldPosition; // where a world-space particle is; the local position follows it
    float age = 0;
    float lifetime = 1;
};

// Particles are born at random inside a circle of `radius` round the node's pivot,
// fly off in a random direction within `spread` degrees of `direction`, and live
// `lifetime` seconds while their size goes from startSize to endSize and, with fade,
// their opacity rises over fadeIn seconds and falls to nothing by the end.
// Simulated in LateUpdate, after the tweens have moved the node this frame.
// Randomness comes from the emitter's own generator, seeded from the game-wide one
// when the emitter is made (Seed() for a repeatable effect), so a seeded run draws
// the same particles every time.
class ParticleEmitter : public Component {
public:
    enum class Space {
        Local, // particles move with the node (glitter round a pack)
        World, // particles stay where they were born as the node moves on (a trail)
    };

    std::string sprite; // sprite manifest name; empty draws a soft dot
    Color startColor{1, 1, 1, 1};
    float radius = 0;         // emitter circle, canvas units in the node's space
    float rate = 10;          // particles a second while emitting
    float lifetime = 1;       // seconds
    float lifetimeSpread = 0; // each lifetime is lifetime * (1 +- this)
    float speed = 100;        // canvas units a second
    float speedSpread = 0;    // each speed is speed * (1 +- this)
    float direction = 90;     // degrees counter-clockwise from +x: 90 is up
    float spread = 360;       // degrees of the cone round `direction`
    Vec2 gravity{0, 0};       // canvas units a second squared
    float startSize = 16;
    float endSize = 16;
    bool fade = true;
    float fadeIn = 0;   // seconds
    int burst = 0;      // particles born at once on Play
    float duration = 0; // seconds of emission; 0 emits until Stop
    int maxParticles = 200;
    bool playOnEnable = true;
    Space space = Space::Local;
    // Decoration only (glitter round a pack, fireflies over a backdrop): it stands
    // still, no births and none left, while the application's ambient motion is off
    // (a hidden or unfocused window, reduced motion), and costs no frames then.
    bool ambient = false;

    ParticleEmitter();

    void Play();  // restarts the emission (and its burst)
    void Stop();  // no more births; the living ones finish their lives
    void Clear(); // every particle gone at once
    void Emit(int count);
    void Seed(std::uint64_t seed) { random_.Seed(seed); }

    bool IsEmitting() const { return emitting_; }
    // Emitting or with particles still alive: the renderer keeps drawing it, an
    // effect that ends itself waits for this to turn false.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    std::size_t ParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& Particles() const { return particles_; }

    // One step of the simulation (LateUpdate calls it with the frame's time).
    void Simulate(float dt);

    // Settings for the three effects the game uses; the colour and radius stay as set.
    void UseTrailPreset();   // a stream left behind a moving piece
    void UseBurstPreset();   // one outward pop, then nothing
    void UseGlitterPreset(); // slow twinkling specks round a point

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    void Spawn(Vec2 originWorld);
    Affine2 ToWorld() const;

    std::vector<Particle> particles_;
    RandomGenerator random_;
    Vec2 lastWorld_;
    float emitDebt_ = 0;
    float emitTime_ = 0;
    bool emitting_ = false;
    bool pendingBurst_ = false;
    bool hasLastWorld_ = false;
};

} // namespace engine
