// Clips: the sounds of a fairy-tale forest pond at dusk — wooden taps, water plops, music-box chimes, a soft pad.
#include "tools/soundgen/Clips.h"

namespace soundgen {
namespace {

// Notes in semitones from A4. The melodies keep to the C major pentatonic
// (C D E G A), which never clashes whatever rings on underneath.
constexpr double C4 = -9, E4 = -5, G4 = -2, A4 = 0, B4 = 2;
constexpr double C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, B5 = 14;
constexpr double C6 = 15, D6 = 17, E6 = 19, G6 = 22, A6 = 24, C7 = 27;

// A handful of high chimes scattered over a stretch of time, like light on water.
void Sparkle(Track& track, Noise& noise, double start, double span, int count, double amp) {
    static const double notes[] = {C6, D6, E6, G6, A6, C7};
    for (int k = 0; k < count; ++k) {
        const double at = start + span * (k + 0.6 * noise.Uniform()) / count;
        // Rising on the whole, with a little wander.
        const int step = (k * 6) / count + static_cast<int>(noise.Uniform() * 2.0);
        const double note = notes[step < 6 ? step : 5];
        MusicBox(track, at, Note(note), amp * (0.6 + 0.4 * noise.Uniform()), 0.12);
    }
}

Track ButtonClick() {
    // A soft wooden tap: a short bright knock over a small hollow body.
    Track track(0.08, false);
    Noise noise(11);
    Sweep(track, {.start = 0,
                  .length = 0.06,
                  .f0 = 1500,
                  .f1 = 1150,
                  .glideTime = 0.02,
                  .amp = 0.55,
                  .attack = 0.0008,
                  .decay = 0.007});
    Sweep(track, {.start = 0,
                  .length = 0.075,
                  .f0 = 640,
                  .f1 = 560,
                  .glideTime = 0.03,
                  .amp = 0.5,
                  .attack = 0.001,
                  .decay = 0.014,
                  .second = 0.15});
    NoiseBurst(track, noise, 0, 0.012, 0.6, 0.0005, 0.002, 900, 5000);
    Normalise(track, 0.5);
    FadeEdges(track, 0, 0.005);
    return track;
}

Track HexDrag() {
    // Lifting a lily pad: a light upward blip and a leaf's rustle. It plays at every
    // turn, so it stays short and quiet.
    Track track(0.12, false);
    Noise noise(12);
    Sweep(track, {.start = 0,
                  .length = 0.11,
                  .f0 = 470,
                  .f1 = 780,
                  .glideTime = 0.04,
                  .amp = 0.7,
                  .attack = 0.006,
                  .decay = 0.035,
                  .second = 0.15});
    NoiseBurst(track, noise, 0, 0.06, 0.5, 0.004, 0.015, 1500, 6500);
    Normalise(track, 0.45);
    FadeEdges(track, 0, 0.01);
    return track;
}

Track HexDrop() {
    // A plop into the pond: a low thump and the rising ring of a drop, a smaller drop after.
    Track track(0.32, false);
    Sweep(track, {.start = 0,
                  .length = 0.12,
                  .f0 = 200,
                  .f1 = 85,
                  .glideTime = 0.03,
                  .amp = 0.7,
                  .attack = 0.002,
                  .decay = 0.03,
                  .second = 0.2});
    Sweep(track, {.start = 0.004,
                  .length = 0.14,
                  .f0 = 420,
                  .f1 = 1250,
                  .glideTime = 0.025,
                  .amp = 0.6,
                  .attack = 0.002,
                  .decay = 0.035});
    Sweep(track, {.start = 0.09,
                  .length = 0.09,
                  .f0 = 700,
                  .f1 = 1500,
                  .glideTime = 0.02,
                  .amp = 0.15,
                  .attack = 0.001,
                  .decay = 0.025});
    Echo(track, 0.07, 0.25, 2);
    Normalise(track, 0.7);
    FadeEdges(track, 0, 0.03);
    return track;
}

Track HintUse() {
    // A wisp of magic: a quick high arpeggio over a soft chime, and a shimmer rising.
    Track track(0.9, false);
    Noise noise(13);
    MusicBox(track, 0, Note(C5), 0.3, 0.3);
    const double run[] = {C6, E6, G6, A6};
    for (int k = 0; k < 4; ++k) MusicBox(track, 0.06 * k, Note(run[k]), 0.45, 0.22);
    NoiseBurst(track, noise, 0, 0.55, 0.25, 0.25, 0.12, 4000, 9500);
    Echo(track, 0.11, 0.3, 3);
    Normalise(track, 0.7);
    FadeEdges(track, 0, 0.15);
    return track;
}

Track LevelCompleted1() {
    // The first pack's little fanfare: a run up the pentatonic to a ringing C chord.
    Track track(1.7, false);
    Noise noise(14);
    const double run[] = {C5, E5, G5, A5};
    for (int k = 0; k < 4; ++k) MusicBox(track, 0.1 * k, Note(run[k]), 0.4, 0.3);
    for (double note : {C5, E5, G5, C6}) MusicBox(track, 0.42, Note(note), 0.3, 0.6);
    for (double note : {C4, E4, G4}) PadNote(track, 0.3, 0.6, Note(note), 0.12, 0.15, 0.6);
    Sparkle(track, noise, 0.5, 0.6, 8, 0.12);
    Echo(track, 0.15, 0.25, 3);
    Normalise(track, 0.8);
    FadeEdges(track, 0, 0.25);
    return track;
}

Track LevelCompleted2() {
    // The other packs' fanfare: two pick-up notes, a run and a G chord with sparkles.
    Track track(1.9, false);
    Noise noise(15);
    MusicBox(track, 0, Note(D5), 0.3, 0.2);
    MusicBox(track, 0.09, Note(G4), 0.3, 0.2);
    const double run[] = {D5, G5, A5, B5, D6};
    for (int k = 0; k < 5; ++k) MusicBox(track, 0.22 + 0.08 * k, Note(run[k]), 0.38, 0.3);
    for (double note : {G5, B5, D6}) MusicBox(track, 0.62, Note(note), 0.3, 0.65);
    for (double note : {G4, B4, D5}) PadNote(track, 0.5, 0.6, Note(note), 0.1, 0.15, 0.65);
    Sparkle(track, noise, 0.7, 0.7, 10, 0.12);
    Echo(track, 0.15, 0.25, 3);
    Normalise(track, 0.8);
    FadeEdges(track, 0, 0.25);
    return track;
}

Track ChainUnlock() {
    // A tiny lock gives: two metal clinks, then a chime of two notes.
    Track track(0.7, false);
    const std::vector<Partial> clink = {{1.0, 1.0, 0.05}, {1.51, 0.6, 0.04}, {2.37, 0.4, 0.03}};
    Strike(track, 0, 2400, 0.35, 0.25, clink, 0.0005);
    Strike(track, 0.07, 2900, 0.3, 0.25, clink, 0.0005);
    MusicBox(track, 0.15, Note(A5), 0.4, 0.3);
    MusicBox(track, 0.25, Note(E6), 0.4, 0.35);
    Echo(track, 0.09, 0.2, 2);
    Normalise(track, 0.7);
    FadeEdges(track, 0, 0.1);
    return track;
}

Track Popup() {
    // A breath of wind as a panel slides: swelling noise and a faint rising air tone.
    Track track(0.34, false);
    Noise noise(16);
    NoiseBurst(track, noise, 0, 0.34, 0.8, 0.13, 0.08, 400, 2600);
    Sweep(track, {.start = 0,
                  .length = 0.32,
                  .f0 = 300,
                  .f1 = 540,
                  .glideTime = 0.15,
                  .amp = 0.1,
                  .attack = 0.12,
                  .decay = 0.1});
    Normalise(track, 0.4);
    FadeEdges(track, 0.01, 0.04);
    return track;
}

Track Success() {
    // Fairy dust: a bright chime and a spray of rising sparkles.
    Track track(1.05, false);
    Noise noise(17);
    MusicBox(track, 0, Note(C6), 0.45, 0.35);
    MusicBox(track, 0, Note(G5), 0.25, 0.35);
    Sparkle(track, noise, 0.03, 0.55, 12, 0.25);
    NoiseBurst(track, noise, 0, 0.5, 0.12, 0.1, 0.15, 5000, 10000);
    Echo(track, 0.12, 0.3, 3);
    Normalise(track, 0.75);
    FadeEdges(track, 0, 0.2);
    return track;
}

Track Fail() {
    // A gentle sigh, not a buzzer: two soft notes falling, the second sagging a little.
    Track track(0.75, false);
    Sweep(track, {.start = 0,
                  .length = 0.26,
                  .f0 = Note(E4),
                  .f1 = Note(E4),
                  .glideTime = 0.1,
                  .amp = 0.6,
                  .attack = 0.012,
                  .decay = 0.2,
                  .second = 0.2,
                  .third = 0.05});
    Sweep(track, {.start = 0.22,
                  .length = 0.53,
                  .f0 = Note(C4),
                  .f1 = Note(C4) * 0.97,
                  .glideTime = 0.3,
                  .amp = 0.6,
                  .attack = 0.015,
                  .decay = 0.22,
                  .second = 0.2,
                  .third = 0.05});
    LowPass(track, 2500);
    Normalise(track, 0.55);
    FadeEdges(track, 0, 0.1);
    return track;
}

Track GetCrown() {
    // A crown: a broad arpeggio up two octaves of C, ringing long, with sparkles above.
    Track track(1.35, false);
    Noise noise(18);
    const double run[] = {G4, C5, E5, G5, C6};
    for (int k = 0; k < 5; ++k) MusicBox(track, 0.07 * k, Note(run[k]), 0.35, 0.55);
    PadNote(track, 0.2, 0.5, Note(C4), 0.15, 0.2, 0.6);
    Sparkle(track, noise, 0.35, 0.6, 9, 0.15);
    Echo(track, 0.14, 0.25, 3);
    Normalise(track, 0.8);
    FadeEdges(track, 0, 0.25);
    return track;
}

// The music: 8 bars at 90 beats a minute (21.3 s). Every part is written into a
// circular track, so the last chord's release and the echoes of the last notes run on
// into the first bar and the loop has no seam.
constexpr double kBeat = 60.0 / 90.0;
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 8;

struct Chord {
    double bass, fifth;
    double pad[4];
};

// Cmaj7 | Am7 | Fmaj7 | Gadd9 | Cadd9 | Em7 | Fmaj7 | Gsus4 (and back to C)
const Chord kChords[kBars] = {
    {-33, -26, {-21, -14, -10, -5}}, {-36, -29, {-24, -17, -14, -9}}, {-28, -21, {-16, -12, -9, -5}},
    {-26, -19, {-14, -10, -7, 0}},   {-33, -26, {-21, -14, -7, -5}},  {-29, -22, {-17, -10, -7, -2}},
    {-28, -21, {-16, -12, -9, -5}},  {-26, -19, {-14, -9, -7, -2}},
};

struct MelodyNote {
    int bar;
    double beat, note;
};

const MelodyNote kMelody[] = {
    {0, 0, E5},   {0, 1, G5}, {0, 2, D5}, {0, 3.5, E5}, {1, 0, C5}, {1, 1.5, A4}, {1, 2, C5},   {1, 3, E5},
    {2, 0, A5},   {2, 1, G5}, {2, 2, E5}, {2, 3, C5},   {3, 0, D5}, {3, 2, G4},   {3, 2.5, A4}, {4, 0, E5},
    {4, 0.5, G5}, {4, 1, A5}, {4, 2, G5}, {4, 3, E5},   {5, 0, D5}, {5, 1, E5},   {5, 2, G5},   {5, 3.5, D5},
    {6, 0, C5},   {6, 1, A4}, {6, 2, C5}, {6, 2.5, D5}, {6, 3, E5}, {7, 0, D5},   {7, 2, C5},   {7, 3, D5},
};

Track MusicMain() {
    const double length = kBar * kBars;
    Track pad(length, true), bass(length, true), melody(length, true), night(length, true);
    Noise noise(19);

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kChords[bar];
        const double at = bar * kBar;
        // Each chord swells in a little before its bar and fades under the next.
        for (double note : chord.pad) PadNote(pad, at - 0.35, kBar, Note(note), 0.12, 1.1, 1.5);
        Sweep(bass, {.start = at,
                     .length = 2.6,
                     .f0 = Note(chord.bass),
                     .f1 = Note(chord.bass),
                     .amp = 0.3,
                     .attack = 0.012,
                     .decay = 0.9,
                     .second = 0.3,
                     .third = 0.08});
        Sweep(bass, {.start = at + 2 * kBeat,
                     .length = 1.3,
                     .f0 = Note(chord.fifth),
                     .f1 = Note(chord.fifth),
                     .amp = 0.16,
                     .attack = 0.012,
                     .decay = 0.6,
                     .second = 0.3,
                     .third = 0.08});
    }

    for (const MelodyNote& note : kMelody) {
        MusicBox(melody, note.bar * kBar + note.beat * kBeat, Note(note.note), 0.32, 0.8);
    }
    // Fireflies: now and then a faint high chime on an off-beat.
    static const double fireflies[] = {C6, D6, E6, G6, A6};
    for (int bar = 0; bar < kBars; ++bar) {
        const int count = 1 + static_cast<int>(noise.Uniform() * 2.0);
        for (int k = 0; k < count; ++k) {
            const double beat = 0.5 + static_cast<int>(noise.Uniform() * 4.0);
            const double note = fireflies[static_cast<int>(noise.Uniform() * 5.0)];
            MusicBox(melody, bar * kBar + beat * kBeat, Note(note), 0.07, 0.45);
        }
    }
    // The pond: a few drops far off.
    for (double at : {1.7 * kBar, 4.3 * kBar, 6.6 * kBar}) {
        Sweep(melody, {.start = at,
                       .length = 0.12,
                       .f0 = 520,
                       .f1 = 1400,
                       .glideTime = 0.025,
                       .amp = 0.06,
                       .attack = 0.001,
                       .decay = 0.03});
    }
    Echo(melody, 0.75 * kBeat, 0.3, 3);

    // Evening air: quiet band-limited noise breathing twice per loop, whole cycles
    // so the loop joins.
    for (double& sample : night.Samples()) sample = noise.Next();
    Track below = night;
    // Twice, for a soft roll-off: wind in reeds, not hiss.
    LowPass(night, 1100);
    LowPass(night, 1100);
    LowPass(below, 180);
    const int size = night.Size();
    for (int n = 0; n < size; ++n) {
        const double breath = 0.6 + 0.4 * Sine(2.0 * n / size);
        night.Samples()[static_cast<std::size_t>(n)] = (night.At(n) - below.At(n)) * breath;
    }

    Track mix(length, true);
    mix.Mix(pad, 1.0);
    mix.Mix(bass, 0.8);
    mix.Mix(melody, 1.0);
    mix.Mix(night, 0.05);
    LowPass(mix, 7000);
    Normalise(mix, 0.6);
    return mix;
}

} // namespace

const std::vector<Clip>& Clips() {
    static const std::vector<Clip> clips = {
        {"ButtonClick", "any button is pressed", ButtonClick},
        {"HexDrag", "a tile is picked up or turned", HexDrag},
        {"HexDrop", "a tile is dropped into another socket", HexDrop},
        {"HintUse", "a hint places a tile", HintUse},
        {"LevelCompleted1", "a level of the first pack is solved", LevelCompleted1},
        {"LevelCompleted2", "a level of another pack is solved; a pack opens", LevelCompleted2},
        {"ChainUnlock", "a level button unlocks", ChainUnlock},
        {"Popup", "a popup slides in or out", Popup},
        {"Success", "a daily reward stamp lands; a crown is won", Success},
        {"Fail", "a missed-day stamp lands", Fail},
        {"GetCrown", "a crown (kept for the clip slot)", GetCrown},
        {"music_main", "the music, looped", MusicMain},
    };
    return clips;
}

} // namespace soundgen
