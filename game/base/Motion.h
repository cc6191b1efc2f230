// Motion: how long the game's own animations take, cut to a blink when the player asked for reduced motion.
#pragma once

namespace motion {

// Whether motion is reduced: the engine's switch, which the stored setting sets.
bool Reduced();
// An animation's length: as given, or at most two frames with reduced motion. Only for
// what the player watches; rules and timers keep their own times.
float Seconds(float seconds);
// Sets the engine's switch (ambient effects and particles stop with it).
void Apply(bool reduced);
// Reads the stored setting ("reduced_motion") and applies it.
void ApplyStored();

} // namespace motion
