// ParticleEmitter: births at a steady rate or in a burst, straight flight under gravity, size and fade over the life.
#include "engine/ui/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

ParticleEmitter::ParticleEmitter() : random_(Random::Generator().NextU64()) {}

void ParticleEmitter::Play() {
    emitting_ = true;
    emitTime_ = 0;
    emitDebt_ = 0;
    // The burst waits for the first step, when whoever made the effect has placed it.
    pendingBurst_ = burst > 0;
    hasLastWorld_ = false;
}

void ParticleEmitter::Stop() {
    emitting_ = false;
    pendingBurst_ = false;
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
    const Vec2 origin = ToWorld().Apply({0, 0});
    for (int i = 0; i < count; ++i) Spawn(origin);
}

void ParticleEmitter::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleEmitter::LateUpdate() {
    // Ambient effects rest while the game is in the background; with reduced motion no
    // effect shows at all.
    if (const Application* app = Application::Current(); app && (app->ReducedMotion() || ambient)) {
        if (app->ReducedMotion() || !app->AmbientMotion()) {
            if (!particles_.empty()) particles_.clear();
            return;
        }
    }
    Simulate(GetScene().Time().deltaTime);
    // Living particles move every frame, so the loop may not sleep.
    if (IsAlive()) GetScene().RequestFrame();
}

Affine2 ParticleEmitter::ToWorld() const { return GetNode().LocalToWorld(); }

void ParticleEmitter::Spawn(Vec2 originWorld) {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    // Always the same draws in the same order, so a seed repeats the effect exactly.
    const float angle = random_.Range(0.0f, 2 * kPi);
    const float distance = radius * std::sqrt(random_.Value()); // even over the disc, not crowded at its centre
    const float heading = DegToRad(direction + random_.Range(-spread * 0.5f, spread * 0.5f));
    const float flight = speed * (1 + random_.Range(-speedSpread, speedSpread));
    const float life = lifetime * (1 + random_.Range(-lifetimeSpread, lifetimeSpread));

    Particle p;
    const Vec2 offset{std::cos(angle) * distance, std::sin(angle) * distance};
    const Vec2 velocity{std::cos(heading) * flight, std::sin(heading) * flight};
    p.lifetime = std::max(life, 0.01f);
    p.size = startSize;
    p.color = startColor.WithAlpha(fade && fadeIn > 0 ? 0 : startColor.a);
    if (space == Space::Local) {
        p.position = offset;
        p.velocity = velocity;
    } else {
        const Affine2 toWorld = ToWorld();
        p.worldPosition = originWorld + toWorld.ApplyVector(offset);
        p.velocity = toWorld.ApplyVector(velocity);
        p.position = toWorld.Inverse().Apply(p.worldPosition);
    }
    particles_.push_back(p);
}

void ParticleEmitter::Simulate(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const Affine2 toWorld = ToWorld();
    const Affine2 toLocal = toWorld.Inverse();

    for (Particle& p : particles_) p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        if (space == Space::Local) {
            p.position += p.velocity * dt;
        } else {
            p.worldPosition += p.velocity * dt;
            p.position = toLocal.Apply(p.worldPosition);
        }
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        p.size = Lerp(startSize, endSize, t);
        float opacity = startColor.a;
        if (fade) {
            const float in = fadeIn > 0 ? std::min(p.age / fadeIn, 1.0f) : 1.0f;
            opacity *= in * (1 - t);
        }
        p.color = startColor.WithAlpha(opacity);
    }

    const Vec2 origin = toWorld.Apply({0, 0});
    if (pendingBurst_) {
        pendingBurst_ = false;
        for (int i = 0; i < burst; ++i) Spawn(origin);
    }
    if (emitting_) {
        emitTime_ += dt;
        if (rate > 0) emitDebt_ += rate * dt;
        const int births = static_cast<int>(std::floor(emitDebt_));
        emitDebt_ -= static_cast<float>(births);
        // Births of one step are spread along the way the node came, so a fast trail is a line, not dots.
        const Vec2 from = hasLastWorld_ ? lastWorld_ : origin;
        for (int i = 0; i < births; ++i) {
            Spawn(Lerp(from, origin, static_cast<float>(i + 1) / static_cast<float>(births)));
        }
        if (duration > 0 && emitTime_ >= duration) emitting_ = false;
    }
    lastWorld_ = origin;
    hasLastWorld_ = true;
}

void ParticleEmitter::UseTrailPreset() {
    space = Space::World;
    rate = 60;
    burst = 0;
    duration = 0;
    lifetime = 0.4f;
    lifetimeSpread = 0.2f;
    speed = 20;
    speedSpread = 0.5f;
    spread = 360;
    gravity = {0, 0};
    startSize = 18;
    endSize = 4;
    fade = true;
    fadeIn = 0;
}

void ParticleEmitter::UseBurstPreset() {
    space = Space::Local;
    rate = 0;
    burst = 30;
    duration = 0.01f; // births stop after the first step; the effect ends with its last particle
    lifetime = 0.6f;
    lifetimeSpread = 0.3f;
    speed = 400;
    speedSpread = 0.5f;
    spread = 360;
    gravity = {0, 0};
    startSize = 20;
    endSize = 6;
    fade = true;
    fadeIn = 0;
}

void ParticleEmitter::UseGlitterPreset() {
    space = Space::Local;
    rate = 12;
    burst = 0;
    duration = 0;
    lifetime = 1.2f;
    lifetimeSpread = 0.3f;
    speed = 10;
    speedSpread = 0.5f;
    spread = 360;
    gravity = {0, 0};
    startSize = 14;
    endSize = 4;
    fade = true;
    fadeIn = 0.3f;
}

} // namespace engine
