// Synth: exact maths and the instruments the clips are built from.
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// Builds sounds by adding computed samples into a Track and then shaping the finished mix. The
// instruments turn seconds into sample counts, step a phase counted in turns and an envelope, and
// hand each value to Track::Add, so overlapping notes sum and may pass 1. Echo, LowPass, Normalise
// and FadeEdges rework the whole buffer, so their order changes the result, and ToPcm rounds it to
// 16 bits. Sine and Exp supply the curves throughout.
constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;

// The last few milliseconds of every note go down to silence, so a note cut short
// never ends on a step.
constexpr double kNoteTail = 0.005;

// Attack and tail gains multiply, so a note shorter than both together still starts at 0 and ends
// low. The tail is 110 samples, which leaves the last sample a gain of 1/110.
double EdgeGain(long n, long count, long attackSamples) {
    double gain = 1.0;
    if (n < attackSamples) gain = static_cast<double>(n) / static_cast<double>(attackSamples);
    const long tail = SampleAt(kNoteTail);
    if (count - n < tail) gain *= static_cast<double>(count - n) / static_cast<double>(tail);
    return gain;
}

// Per-sample factor of an exponential decay with that time constant.
double DecayStep(double timeConstant) { return Exp(-1.0 / (timeConstant * kSampleRate)); }

double Wrap(double phase) { return phase - std::floor(phase); }

} // namespace

double Sine(double turns) {
    const double t = turns - std::floor(turns + 0.5); // [-0.5, 0.5)
    double x = t * 2.0 * kPi;
    // Folds the outer quarters inwards, as sin(π - x) = sin(x), because the series is accurate
    // only near zero: 0.4 turns is 0.8π and becomes 0.2π.
    if (x > kPi / 2) {
        x = kPi - x;
    } else if (x < -kPi / 2) {
        x = -kPi - x;
    }
    // Taylor series to x^15 on [-π/2, π/2]: error below 1e-11, far under one 16-bit step.
    const double x2 = x * x;
    double sum = -1.0 / 1307674368000.0;
    sum = 1.0 / 6227020800.0 + x2 * sum;
    sum = -1.0 / 39916800.0 + x2 * sum;
    sum = 1.0 / 362880.0 + x2 * sum;
    sum = -1.0 / 5040.0 + x2 * sum;
    sum = 1.0 / 120.0 + x2 * sum;
    sum = -1.0 / 6.0 + x2 * sum;
    sum = 1.0 + x2 * sum;
    return x * sum;
}

double Exp(double x) {
    // These limits keep k small enough for ldexp to return a finite number.
    if (x < -700.0) return 0.0;
    if (x > 700.0) x = 700.0;
    // Splits e^x into 2^k · e^r so that the series sees only a small r: x = 1 gives k = 1 and r =
    // 0.307, then 1.359 · 2 = 2.718.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2; // |r| <= ln2 / 2
    // Taylor series to r^13 in Horner's form.
    double sum = 1.0;
    for (double n = 13.0; n >= 1.0; n -= 1.0) sum = 1.0 + r * sum / n;
    return std::ldexp(sum, static_cast<int>(k));
}

double Exp2(double x) { return Exp(x * kLn2); }

double Note(double semitones) { return 440.0 * Exp2(semitones / 12.0); }

// The state must never be zero, since the shifts would keep it there; the constructor replaces a
// zero seed.
double Noise::Uniform() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t value = state_ * 2685821657736338717ull;
    // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53, so the result
    // stays below 1.
    return static_cast<double>(value >> 11) * (1.0 / 9007199254740992.0);
}

double Noise::Next() { return Uniform() * 2.0 - 1.0; }

long SampleAt(double seconds) { return std::lround(seconds * kSampleRate); }

// At least one sample is kept, so the modulo in Add and At never divides by zero.
Track::Track(double seconds, bool circular)
    : samples_(static_cast<std::size_t>(std::max(1l, SampleAt(seconds))), 0.0), circular_(circular) {}

void Track::Add(long index, double value) {
    const long size = Size();
    if (circular_) {
        index %= size;
        // The remainder of a negative index is negative in C++: -1 in a track of 100 stays -1 and
        // becomes 99 here.
        if (index < 0) index += size;
    } else if (index < 0 || index >= size) {
        return;
    }
    samples_[static_cast<std::size_t>(index)] += value;
}

double Track::At(long index) const {
    const long size = Size();
    if (circular_) {
        index %= size;
        if (index < 0) index += size;
    } else if (index < 0 || index >= size) {
        return 0.0;
    }
    return samples_[static_cast<std::size_t>(index)];
}

void Track::Mix(const Track& other, double gain) {
    for (long n = 0; n < other.Size(); ++n) Add(n, other.At(n) * gain);
}

// Adds each partial in a pass of its own. The decay runs from the first sample, during the attack
// too.
void Strike(Track& track, double start, double frequency, double amp, double length,
            const std::vector<Partial>& partials, double attack) {
    const long first = SampleAt(start);
    const long count = SampleAt(length);
    const long attackSamples = std::max(1l, SampleAt(attack));
    for (const Partial& partial : partials) {
        const double f = frequency * partial.ratio;
        if (f >= kSampleRate / 2.0) continue; // it would fold back as a false low tone
        const double step = DecayStep(partial.decay);
        const double increment = f / kSampleRate;
        double envelope = 1.0;
        double phase = 0.0;
        for (long n = 0; n < count; ++n) {
            track.Add(first + n, amp * partial.amp * envelope * EdgeGain(n, count, attackSamples) * Sine(phase));
            phase = Wrap(phase + increment);
            envelope *= step;
        }
    }
}

void MusicBox(Track& track, double start, double frequency, double amp, double decay) {
    // Six time constants bring the fundamental down to about 0.25% before the cut. The higher
    // partials have shorter decays, so they fade first.
    Strike(track, start, frequency, amp, decay * 6.0,
           {{1.0, 1.0, decay}, {2.0, 0.3, decay * 0.4}, {3.0, 0.1, decay * 0.25}, {4.17, 0.06, decay * 0.12}});
}

void Sweep(Track& track, const Glide& glide) {
    const long first = SampleAt(glide.start);
    const long count = SampleAt(glide.length);
    const long attackSamples = std::max(1l, SampleAt(glide.attack));
    const double decayStep = DecayStep(glide.decay);
    // After one glideTime 37% of the way remains: from 800 to 400 Hz the pitch is then about 547
    // Hz.
    const double glideStep = DecayStep(glide.glideTime);
    double envelope = 1.0;
    double towards = 1.0; // share of the way from f1 still to go
    double phase = 0.0;
    for (long n = 0; n < count; ++n) {
        const double f = glide.f1 + (glide.f0 - glide.f1) * towards;
        double value = Sine(phase);
        // Tested on every sample because the pitch moves, so an overtone can drop out or come in
        // during the note.
        if (glide.second != 0.0 && 2.0 * f < kSampleRate / 2.0) value += glide.second * Sine(2.0 * phase);
        if (glide.third != 0.0 && 3.0 * f < kSampleRate / 2.0) value += glide.third * Sine(3.0 * phase);
        track.Add(first + n, glide.amp * envelope * EdgeGain(n, count, attackSamples) * value);
        // Adding up the phase, rather than computing it from time, keeps the wave continuous while
        // f changes.
        phase = Wrap(phase + f / kSampleRate);
        envelope *= decayStep;
        towards *= glideStep;
    }
}

// The release follows the held length, so the note takes up length + release seconds.
void PadNote(Track& track, double start, double length, double frequency, double amp, double attack, double release) {
    struct Voice {
        double detune, amp, second, third;
    };
    // The levels add up to 1. At 440 Hz the outer voices lie near 438.5 and 441.6 Hz, and the
    // differences are heard as slow beating.
    static const Voice voices[] = {{0.9965, 0.33, 0.0, 0.0}, {1.0, 0.34, 0.12, 0.04}, {1.0037, 0.33, 0.0, 0.0}};
    const long first = SampleAt(start);
    const long held = SampleAt(length);
    const long count = held + SampleAt(release);
    const long attackSamples = std::max(1l, SampleAt(attack));
    const long releaseSamples = std::max(1l, SampleAt(release));
    // Each pitch breathes at its own phase, so a chord does not swell as one block.
    const double tremoloPhase = Wrap(frequency * 0.0137);
    for (const Voice& voice : voices) {
        const double increment = frequency * voice.detune / kSampleRate;
        double phase = Wrap(voice.detune * 7.0);
        for (long n = 0; n < count; ++n) {
            double envelope = 1.0;
            if (n < attackSamples) {
                // Raised cosine: starts and arrives without a corner.
                envelope = 0.5 - 0.5 * Sine(static_cast<double>(n) / attackSamples / 2.0 + 0.25);
            }
            if (n >= held) {
                const double r = static_cast<double>(n - held) / releaseSamples;
                // Multiplied in, so a release that begins before the attack is over falls from the
                // level reached.
                envelope *= 0.5 + 0.5 * Sine(r / 2.0 + 0.25);
            }
            const double seconds = static_cast<double>(n) / kSampleRate;
            const double tremolo = 1.0 + 0.06 * Sine(seconds * 0.3 + tremoloPhase);
            double value = Sine(phase);
            if (voice.second != 0.0) value += voice.second * Sine(2.0 * phase);
            if (voice.third != 0.0) value += voice.third * Sine(3.0 * phase);
            track.Add(first + n, amp * voice.amp * envelope * tremolo * value);
            phase = Wrap(phase + increment);
        }
    }
}

// Draws one value per sample from the caller's generator, even for samples outside the track, so
// the order and length of bursts decide what later ones sound like.
void NoiseBurst(Track& track, Noise& noise, double start, double length, double amp, double attack, double decay,
                double lowCut, double highCut) {
    const long first = SampleAt(start);
    const long count = SampleAt(length);
    const long attackSamples = std::max(1l, SampleAt(attack));
    // One-pole coefficient for a corner frequency: 1000 Hz gives about 0.25.
    const double high = 1.0 - Exp(-2.0 * kPi * highCut / kSampleRate);
    const double low = 1.0 - Exp(-2.0 * kPi * lowCut / kSampleRate);
    const double decayStep = DecayStep(decay);
    double belowHigh = 0.0;
    double belowLow = 0.0;
    double envelope = 1.0;
    for (long n = 0; n < count; ++n) {
        const double white = noise.Next();
        belowHigh += high * (white - belowHigh);
        belowLow += low * (white - belowLow);
        // Subtracting the lower low-pass from the upper one leaves the band between them; a lowCut
        // of 0 removes nothing.
        track.Add(first + n, amp * envelope * EdgeGain(n, count, attackSamples) * (belowHigh - belowLow));
        // The decay waits for the attack to finish, unlike in Strike and Sweep.
        if (n >= attackSamples) envelope *= decayStep;
    }
}

void Echo(Track& track, double delay, double feedback, int repeats) {
    // The copy keeps repeats from being echoed again: with feedback 0.5 they come at 0.5, 0.25 and
    // 0.125. The track does not grow, so a non-circular one loses what runs past its end.
    const Track dry = track;
    const long gap = SampleAt(delay);
    double gain = 1.0;
    for (int k = 1; k <= repeats; ++k) {
        gain *= feedback;
        const long shift = gap * k;
        for (long n = 0; n < dry.Size(); ++n) track.Add(n + shift, dry.At(n) * gain);
    }
}

void LowPass(Track& track, double cutoff) {
    const double a = 1.0 - Exp(-2.0 * kPi * cutoff / kSampleRate);
    auto& samples = track.Samples();
    double state = 0.0;
    if (track.Circular()) {
        // This pass changes no sample; it only brings the state to what it is at the loop's end.
        for (double sample : samples) state += a * (sample - state);
    }
    for (double& sample : samples) {
        state += a * (sample - state);
        sample = state;
    }
}

void Normalise(Track& track, double peak) {
    double highest = 0.0;
    for (double sample : track.Samples()) highest = std::max(highest, std::fabs(sample));
    // A silent track has no peak to scale by and stays as it is.
    if (highest <= 0.0) return;
    const double gain = peak / highest;
    for (double& sample : track.Samples()) sample *= gain;
}

// Fades longer than the track are cut to its size, and a zero fade skips its loop and the
// division. The outermost samples become 0, which in a circular track would be heard at the seam.
void FadeEdges(Track& track, double fadeIn, double fadeOut) {
    auto& samples = track.Samples();
    const long size = track.Size();
    const long in = std::min(size, SampleAt(fadeIn));
    const long out = std::min(size, SampleAt(fadeOut));
    for (long n = 0; n < in; ++n) samples[static_cast<std::size_t>(n)] *= static_cast<double>(n) / in;
    for (long n = 0; n < out; ++n) samples[static_cast<std::size_t>(size - 1 - n)] *= static_cast<double>(n) / out;
}

std::vector<std::int16_t> ToPcm(const Track& track) {
    std::vector<std::int16_t> pcm;
    pcm.reserve(track.Samples().size());
    for (double sample : track.Samples()) {
        // Sums above full scale would not fit 16 bits. Scaling by 32767 keeps both signs
        // symmetrical, so -1 becomes -32767.
        const double clamped = std::clamp(sample, -1.0, 1.0);
        pcm.push_back(static_cast<std::int16_t>(std::lround(clamped * 32767.0)));
    }
    return pcm;
}

} // namespace soundgen
