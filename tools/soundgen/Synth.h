// Synth: the building blocks of the game's sounds — exact maths, oscillators, envelopes, noise, filters, a mix buffer.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

constexpr int kSampleRate = 22050;

// Only + - * / and rounding: the generated files are committed, and the same bits must
// come out of every compiler, library and optimisation level, which libm's sin and exp
// do not promise.
double Sine(double turns); // sin(2π·turns)
double Exp(double x);
double Exp2(double x);
// The frequency of the note that many semitones above A4 (440 Hz); negative is below.
double Note(double semitones);

// Reproducible white noise (xorshift64*).
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    double Uniform(); // [0, 1)
    double Next();    // [-1, 1)

private:
    std::uint64_t state_;
};

// A mono buffer at kSampleRate. In a circular track whatever runs past the end wraps
// round to the start, so a music loop has no seam however its notes ring on.
class Track {
public:
    Track(double seconds, bool circular);

    int Size() const { return static_cast<int>(samples_.size()); }
    bool Circular() const { return circular_; }
    double Seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }
    void Add(long index, double value);
    double At(long index) const;
    std::vector<double>& Samples() { return samples_; }
    const std::vector<double>& Samples() const { return samples_; }
    // Adds another track (of any length) scaled by `gain`, starting at its first sample.
    void Mix(const Track& other, double gain);

private:
    std::vector<double> samples_;
    bool circular_;
};

long SampleAt(double seconds);

// One sine partial of a struck sound: frequency ratio, level and decay time constant.
struct Partial {
    double ratio;
    double amp;
    double decay;
};

// A struck note: partials decaying each at its own rate after a short attack, cut
// `length` seconds after the start.
void Strike(Track& track, double start, double frequency, double amp, double length,
            const std::vector<Partial>& partials, double attack = 0.002);
// The game's bell: a music box's tine, bright at first, mellow as it rings.
void MusicBox(Track& track, double start, double frequency, double amp, double decay);
// A sine whose pitch moves from f0 towards f1 with time constant glideTime, with an
// attack and an exponential decay. Soft overtones add warmth (second and third harmonic levels).
struct Glide {
    double start = 0, length = 0.1, f0 = 440, f1 = 440, glideTime = 0.05;
    double amp = 1, attack = 0.005, decay = 0.1;
    double second = 0, third = 0;
};
void Sweep(Track& track, const Glide& glide);
// A sustained chord voice: three slightly detuned sines and soft overtones, a slow
// swell in and out and a gentle tremolo.
void PadNote(Track& track, double start, double length, double frequency, double amp, double attack, double release);
// Noise between two corner frequencies, shaped by an attack and a decay.
void NoiseBurst(Track& track, Noise& noise, double start, double length, double amp, double attack, double decay,
                double lowCut, double highCut);

// Repeats of the track `delay` seconds apart, each `feedback` times the one before; in
// a circular track the repeats wrap like everything else.
void Echo(Track& track, double delay, double feedback, int repeats);
// One-pole low-pass over the whole track; in a circular one the filter is run round
// twice so that the start continues from the end.
void LowPass(Track& track, double cutoff);
void Normalise(Track& track, double peak);
// Linear fades at both ends, so no clip starts or stops with a click.
void FadeEdges(Track& track, double fadeIn, double fadeOut);
std::vector<std::int16_t> ToPcm(const Track& track);

} // namespace soundgen
