// The demo set's sounds, synthesised: sound bank 1 with a sample for the button click and
// for every gunfire, engine and explosion sound the equipment names (sfx/), the eight music
// tracks as 22050 Hz 16-bit stereo streams, and a radio message in Morse for every voice the
// campaigns name (sound/). Everything is made from oscillators, filtered noise and
// envelopes, with a fixed noise seed, so every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Mkdata.h"
#include "soundlib/Snq.h"
#include "world/Campaign.h"
#include "world/Equip.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kMusicRate = 22050;
using Wave = std::vector<float>;

// ---------------------------------------------------------------- building blocks

struct Noise {
    uint32_t state;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
    }
};

// One-pole low-pass filter.
struct LowPass {
    float a, y = 0;
    LowPass(double cutoff, int rate) : a(static_cast<float>(1 - std::exp(-2 * kPi * cutoff / rate))) {}
    void Set(double cutoff, int rate) { a = static_cast<float>(1 - std::exp(-2 * kPi * cutoff / rate)); }
    float operator()(float x) { return y += a * (x - y); }
};

// Band of noise between two cutoffs.
struct BandPass {
    LowPass high, low;
    BandPass(double from, double to, int rate) : high(from, rate), low(to, rate) {}
    float operator()(float x) { return low(x) - high(low.y); }
};

size_t Samples(double seconds, int rate) { return static_cast<size_t>(seconds * rate); }

// Adds an echo of the sound after delay seconds, each repeat gain weaker (a room or a valley).
void Echo(Wave& w, int rate, double delay, float gain, int repeats) {
    const size_t d = Samples(delay, rate);
    for (int r = 0; r < repeats; ++r)
        for (size_t i = w.size(); i-- > d;) w[i] += gain * w[i - d];
}

void Mix(Wave& into, const Wave& w, size_t at, float gain = 1) {
    if (into.size() < at + w.size()) into.resize(at + w.size());
    for (size_t i = 0; i < w.size(); ++i) into[at + i] += gain * w[i];
}

void Fade(Wave& w, int rate, double in, double out) {
    const size_t a = Samples(in, rate), b = Samples(out, rate);
    for (size_t i = 0; i < a && i < w.size(); ++i) w[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < b && i < w.size(); ++i) w[w.size() - 1 - i] *= static_cast<float>(i) / b;
}

// Gentle saturation, then the peak brought to level.
void Finish(Wave& w, float level) {
    for (float& s : w) s = std::tanh(s);
    float peak = 0;
    for (float s : w) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (float& s : w) s *= level / peak;
}

// ---------------------------------------------------------------- effects

// A gunshot: a crack of filtered noise over a falling thump, then its echo.
Wave Shot(int rate, uint32_t seed, double crack, double thump, double decay, double length) {
    Wave w(Samples(length, rate));
    Noise n{seed};
    LowPass lp(crack, rate), body(thump * 3, rate);
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double attack = std::min(1.0, t / 0.002);
        const double env = attack * std::exp(-t / decay);
        const double f = thump * (1 + 2 * std::exp(-t / 0.03));
        phase += 2 * kPi * f / rate;
        const float noise = n();
        w[i] = static_cast<float>(env * (1.2 * lp(noise) + 0.5 * body(noise)) +
                                  0.8 * std::exp(-t / (decay * 2)) * std::sin(phase));
    }
    Echo(w, rate, 0.11, 0.25f, 2);
    return w;
}

Wave Burst(int rate, uint32_t seed, int shots, double gap, double crack, double thump, double decay) {
    Wave w;
    Noise jitter{seed * 7 + 1};
    for (int s = 0; s < shots; ++s) {
        const double at = s * gap * (1 + 0.1 * jitter());
        Mix(w, Shot(rate, seed + s, crack, thump, decay, decay * 6), Samples(std::max(0.0, at), rate),
            static_cast<float>(0.8 + 0.2 * jitter()));
    }
    return w;
}

// An explosion: a roar whose brightness falls away, a long rumble and falling debris.
Wave Explosion(int rate, uint32_t seed, double size, double length) {
    Wave w(Samples(length, rate));
    Noise n{seed};
    LowPass roar(3000, rate), rumble(90, rate), rumble2(90, rate);
    BandPass debris(1500, 5000, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        roar.Set(200 + 3000 * std::exp(-t / (0.15 * size)), rate);
        const double env = std::min(1.0, t / 0.004) * std::exp(-t / (0.35 * size));
        const float x = n();
        float s = static_cast<float>(env * 1.4 * roar(x) + std::exp(-t / (0.8 * size)) * 3.5 * rumble2(rumble(x)));
        // Pieces landing: sparse clicks in the tail.
        if (t > 0.2 && n() > 0.9985f) s += 0.4f * static_cast<float>(std::exp(-t / length));
        w[i] = s + 0.15f * debris(s);
    }
    Echo(w, rate, 0.23, 0.2f, 2);
    Fade(w, rate, 0, 0.2);
    return w;
}

// A falling bomb's whistle, then the blast.
Wave Bombs(int rate, uint32_t seed) {
    Wave w(Samples(0.8, rate));
    double phase = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        phase += 2 * kPi * (1300 - 900 * t / 0.8) / rate;
        w[i] = static_cast<float>(0.3 * (t / 0.8) * std::sin(phase));
    }
    Mix(w, Explosion(rate, seed, 1.2, 1.4), w.size() - Samples(0.02, rate));
    return w;
}

// A torpedo: a run of bubbling water, then a muffled blast under the sea.
Wave Torpedo(int rate, uint32_t seed) {
    Wave w(Samples(0.9, rate));
    Noise n{seed};
    BandPass water(250, 900, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        w[i] = static_cast<float>(0.9 * std::min(1.0, t / 0.3) * (0.6 + 0.4 * std::sin(2 * kPi * 9 * t)) * water(n()));
    }
    Wave blast = Explosion(rate, seed + 1, 1.6, 1.5);
    LowPass under(400, rate);
    for (float& s : blast) s = under(s) * 2;
    Mix(w, blast, w.size());
    return w;
}

// A harmonic-rich drone (a motor): the sum of a saw's first harmonics.
float Saw(double phase, int harmonics) {
    double s = 0;
    for (int h = 1; h <= harmonics; ++h) s += std::sin(h * phase) / h;
    return static_cast<float>(s * 0.6);
}

// An engine passing: a drone whose pitch and throb follow the kind of motor.
struct Engine {
    double base;     // Hz
    double rise;     // pitch change over the sound, as a ratio
    double throb;    // Hz of the amplitude throb
    double depth;    // 0..1
    double clatter;  // Hz of track links or valve ticks, 0 none
    double cutoff;
    double length;
};

Wave EngineSound(int rate, uint32_t seed, const Engine& e) {
    Wave w(Samples(e.length, rate));
    Noise n{seed};
    LowPass tone(e.cutoff, rate), ticks(3500, rate);
    double phase = 0, tick = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate, x = t / e.length;
        // Up and back down, as a vehicle passing the listener.
        const double f = e.base * (1 + (e.rise - 1) * std::sin(kPi * x));
        phase += 2 * kPi * f / rate;
        const double am = 1 - e.depth * (0.5 + 0.5 * std::sin(2 * kPi * e.throb * t));
        double s = am * tone(Saw(phase, 10) + 0.3f * n());
        if (e.clatter > 0) {
            tick += e.clatter / rate;
            if (tick >= 1) tick -= 1;
            s += 0.5 * std::exp(-tick * 25) * (ticks(n()) - 0.0);
        }
        w[i] = static_cast<float>(s * (0.6 + 0.4 * std::sin(kPi * x)));
    }
    Fade(w, rate, 0.25, 0.5);
    return w;
}

// Boots on a road, with a little rattle of kit.
Wave March(int rate, uint32_t seed) {
    Wave w(Samples(2.0, rate));
    Noise n{seed};
    for (int step = 0; step < 8; ++step) {
        Wave s(Samples(0.12, rate));
        LowPass thud(250, rate);
        BandPass crunch(900, 3000, rate);
        const double level = step % 2 ? 0.8 : 1.0;
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            const float x = n();
            s[i] = static_cast<float>(
                level * (std::exp(-t / 0.025) * 2.5 * thud(x) + std::exp(-t / 0.015) * 0.6 * crunch(x)) +
                0.05 * std::exp(-t / 0.05) * std::sin(2 * kPi * 3100 * t));
        }
        Mix(w, s, Samples(0.1 + step * 0.24 + 0.01 * n(), rate));
    }
    Fade(w, rate, 0.05, 0.3);
    return w;
}

// A sonar ping and its echo from the hull it found, over the hum of the motors.
Wave Sonar(int rate) {
    Wave w(Samples(1.6, rate));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double ping = std::min(1.0, t / 0.01) * std::exp(-t / 0.18) * std::sin(2 * kPi * 1180 * t);
        const double back = t > 0.7 ? 0.35 * std::exp(-(t - 0.7) / 0.15) * std::sin(2 * kPi * 1180 * t) : 0;
        w[i] = static_cast<float>(ping + back + 0.08 * std::sin(2 * kPi * 48 * t));
    }
    Fade(w, rate, 0, 0.3);
    return w;
}

// The button click: a short tick with a little body.
Wave Click(int rate) {
    Wave w(Samples(0.045, rate));
    Noise n{99};
    BandPass tick(1800, 6000, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        w[i] = static_cast<float>(std::exp(-t / 0.004) * 1.5 * tick(n()) +
                                  std::exp(-t / 0.01) * 0.5 * std::sin(2 * kPi * 1400 * t));
    }
    return w;
}

struct SampleMade {
    Wave wave;
    int32_t rate;           // the header's rate, -1 random
    uint32_t upper, lower;  // random rate limits
    int32_t volumeOffset;
};

// Weapon sound n (sample 2000 + n), by what fires it in the demo equipment. Small arms keep
// their crack at 22050 Hz; the guns' and bombs' boom needs no more than 11025 Hz, which
// keeps the bank inside the library's heap.
SampleMade Gunfire(uint32_t n) {
    const uint32_t seed = 2000 + n;
    // A little pitch from shot to shot keeps repeated fire from sounding stamped.
    auto varied = [](Wave w, int rate) {
        return SampleMade{std::move(w), -1, static_cast<uint32_t>(rate * 1.07), static_cast<uint32_t>(rate * 0.93), 0};
    };
    const int hi = 22050, lo = 11025;
    switch (n) {
    case 0: return varied(Shot(hi, seed, 5000, 180, 0.02, 0.35), hi);        // a pistol or carbine
    case 1: return varied(Burst(hi, seed, 3, 0.16, 4500, 150, 0.025), hi);   // a rifle volley
    case 2: return varied(Burst(hi, seed, 7, 0.075, 4000, 130, 0.02), hi);   // a machine gun
    case 3: return varied(Shot(lo, seed, 2200, 70, 0.09, 1.1), lo);          // a tank gun
    case 4: return varied(Shot(lo, seed, 3500, 95, 0.06, 0.9), lo);          // an anti-tank gun
    case 5: return varied(Burst(lo, seed, 4, 0.22, 2500, 85, 0.05), lo);     // flak
    case 6: return varied(Shot(lo, seed, 1400, 48, 0.16, 1.6), lo);          // a field gun
    case 7: return varied(Burst(hi, seed, 10, 0.05, 5000, 160, 0.015), hi);  // an aircraft's guns
    case 8: return {Bombs(lo, seed), lo, 0, 0, 0};                           // bombs
    case 9: return varied(Shot(lo, seed, 1000, 40, 0.2, 1.8), lo);           // a warship's guns
    case 10: return {Torpedo(lo, seed), lo, 0, 0, 0};                        // a torpedo
    default: return varied(Shot(lo, seed, 2000 + 300.0 * (n % 7), 60 + 10.0 * (n % 5), 0.08, 1.0), lo);
    }
}

// Movement sound n (sample 1000 + n), by what moves with it.
SampleMade Movement(uint32_t n) {
    const int r = 11025;  // motors need no more; the bank stays small
    const uint32_t seed = 1000 + n;
    switch (n) {
    case 1: return {March(r, seed), r, 0, 0, 0};                                            // foot
    case 2: return {EngineSound(r, seed, {34, 1.15, 7, 0.3, 13, 500, 2.0}), r, 0, 0, 0};    // tracks
    case 3: return {EngineSound(r, seed, {58, 1.25, 30, 0.2, 0, 700, 2.0}), r, 0, 0, 0};    // wheels
    case 4: return {EngineSound(r, seed, {105, 1.3, 24, 0.35, 0, 1600, 2.0}), r, 0, 0, 0};  // aircraft
    case 5: return {EngineSound(r, seed, {26, 1.05, 2.5, 0.5, 0, 300, 2.2}), r, 0, 0, 0};   // ships
    case 6: return {Sonar(r), r, 0, 0, 0};                                                  // submarines
    default: return {EngineSound(r, seed, {40 + 8.0 * (n % 6), 1.1, 5, 0.3, 0, 450, 1.6}), r, 0, 0, 0};
    }
}

// Explosion n (sample 3000 + n), by what is destroyed.
SampleMade Blast(uint32_t n) {
    const int r = 11025;
    const uint32_t seed = 3000 + n;
    static const double kSize[] = {1.0, 0.8, 1.2, 1.8, 1.4, 2.2};  // generic, soldiers, vehicles,
                                                                   // forts, aircraft, ships
    const double size = n < 6 ? kSize[n] : 1 + 0.2 * (n % 5);
    Wave w = Explosion(r, seed, size, 0.6 + size);
    if (n == 4) {  // an aircraft going down first
        Wave dive(Samples(0.9, r));
        double phase = 0;
        for (size_t i = 0; i < dive.size(); ++i) {
            const double t = static_cast<double>(i) / r;
            phase += 2 * kPi * (900 - 500 * t) / r;
            dive[i] = static_cast<float>(0.25 * (t / 0.9) * Saw(phase, 6));
        }
        Mix(dive, w, dive.size());
        w = std::move(dive);
    }
    return {std::move(w), -1, 12000, 10000, 0};
}

// ---------------------------------------------------------------- music

struct Note {
    int degree;  // in the scale, 0 the key note; kRest for a rest
    double beats;
};
constexpr int kRest = 99;

enum class Lead { Brass, Fife, Choir };

struct Theme {
    const char* file;
    int key;  // MIDI note of the key
    bool minor;
    double bpm;
    Lead lead;
    bool snare;                // march drums
    std::vector<Note> melody;  // whole bars of 4 beats
    std::vector<int> chords;   // a chord root degree per bar
};

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

int Pitch(const Theme& t, int degree) {
    static const int kMajor[] = {0, 2, 4, 5, 7, 9, 11}, kMinor[] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = t.minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int step = degree - octave * 7;
    return t.key + 12 * octave + scale[step];
}

// One note of an instrument into a stereo mix.
struct Stereo {
    Wave left, right;
    explicit Stereo(size_t n) : left(n), right(n) {}
    void Add(size_t at, const Wave& w, float gain, float pan) {  // pan -1 left .. 1 right
        const float l = gain * std::min(1.0f, 1 - pan), r = gain * std::min(1.0f, 1 + pan);
        for (size_t i = 0; i < w.size() && at + i < left.size(); ++i) {
            left[at + i] += l * w[i];
            right[at + i] += r * w[i];
        }
    }
};

// One cycle of a band-limited saw of that many harmonics, each damped by bright^(h-1).
struct Cycle {
    static constexpr int kSize = 2048;
    std::vector<float> table;
    Cycle(int harmonics, double bright) : table(kSize + 1) {
        for (int i = 0; i <= kSize; ++i) {
            double s = 0;
            for (int h = 1; h <= harmonics; ++h) s += std::pow(bright, h - 1) * std::sin(2 * kPi * h * i / kSize) / h;
            table[i] = static_cast<float>(s);
        }
    }
    float At(double phase) const {  // phase in cycles
        const double x = (phase - std::floor(phase)) * kSize;
        const int i = static_cast<int>(x);
        const float f = static_cast<float>(x - i);
        return table[i] + f * (table[i + 1] - table[i]);
    }
};

Wave Tone(double f, double seconds, Lead kind, uint32_t seed) {
    static const Cycle brassOpen(9, 0.95), brassWarm(9, 0.45), choir(7, 0.35), fife(2, 0.2);
    const int rate = kMusicRate;
    Wave w(Samples(seconds + 0.25, rate));
    Noise n{seed};
    const double attack = kind == Lead::Choir ? 0.12 : 0.02;
    double phase[3] = {0, 0.33, 0.66};
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double vib = 1 + 0.004 * std::sin(2 * kPi * 5.2 * t) * std::min(1.0, t / 0.3);
        double env = std::min(1.0, t / attack) * (0.75 + 0.25 * std::exp(-t / 0.15));
        if (t > seconds) env *= std::exp(-(t - seconds) / 0.06);
        double s = 0;
        switch (kind) {
        case Lead::Fife:
            phase[0] += f * vib / rate;
            s = fife.At(phase[0]) + 0.03 * n();
            break;
        case Lead::Brass: {
            // Brightness that opens with the attack and settles, as a brass player's tone does.
            phase[0] += f * vib / rate;
            const double open = std::exp(-t / 0.25);
            s = open * brassOpen.At(phase[0]) + (1 - open) * brassWarm.At(phase[0]);
            break;
        }
        case Lead::Choir:
            for (int d = 0; d < 3; ++d) {
                phase[d] += f * vib * (1 + 0.003 * (d - 1)) / rate;
                s += choir.At(phase[d]) / 2;
            }
            break;
        }
        w[i] = static_cast<float>(env * s);
    }
    return w;
}

Wave Bass(double f, double seconds) {
    Wave w(Samples(seconds, kMusicRate));
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        const double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.5) * std::min(1.0, (seconds - t) / 0.03);
        w[i] = static_cast<float>(env * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(6 * kPi * f * t) / 3));
    }
    return w;
}

Wave Drum(bool snare, uint32_t seed, float level) {
    const int rate = kMusicRate;
    Wave w(Samples(snare ? 0.2 : 0.35, rate));
    Noise n{seed};
    BandPass rattle(900, 6000, rate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        if (snare)
            w[i] = static_cast<float>(level * (std::exp(-t / 0.05) * 1.6 * rattle(n()) +
                                               std::exp(-t / 0.03) * 0.4 * std::sin(2 * kPi * 190 * t)));
        else
            w[i] = static_cast<float>(level * std::exp(-t / 0.12) *
                                      std::sin(2 * kPi * (50 + 60 * std::exp(-t / 0.03)) * t));
    }
    return w;
}

// A stereo hall: two filtered feedback delays per side.
void Hall(Stereo& s) {
    const size_t dl = Samples(0.113, kMusicRate), dr = Samples(0.137, kMusicRate);
    LowPass fl(3000, kMusicRate), fr(3000, kMusicRate);
    Wave wl = s.left, wr = s.right;
    for (size_t i = 0; i < wl.size(); ++i) {
        if (i >= dl) wl[i] += 0.35f * fl(wr[i - dl]);
        if (i >= dr) wr[i] += 0.35f * fr(wl[i - dr]);
    }
    for (size_t i = 0; i < wl.size(); ++i) {
        s.left[i] = s.left[i] + 0.5f * (wl[i] - s.left[i]);
        s.right[i] = s.right[i] + 0.5f * (wr[i] - s.right[i]);
    }
}

std::vector<uint8_t> Music(const Theme& t) {
    const double beat = 60.0 / t.bpm;
    double melodyBeats = 0;
    for (const Note& n : t.melody) melodyBeats += n.beats;
    const int bars = static_cast<int>(melodyBeats / 4);
    // The tune twice (the second time an octave of brightness lower in the lead, with the
    // counter line), as often as it takes to pass 30 seconds.
    int rounds = 2;
    while (rounds * bars * 4 * beat < 31) ++rounds;
    const double seconds = rounds * bars * 4 * beat;
    Stereo mix(Samples(seconds + 1.5, kMusicRate));
    uint32_t seed = static_cast<uint32_t>(t.key * 131 + t.bpm);
    for (int round = 0; round < rounds; ++round) {
        const double start = round * bars * 4 * beat;
        double at = start;
        for (const Note& n : t.melody) {
            if (n.degree != kRest) {
                const double f = Frequency(Pitch(t, n.degree) + 12);
                mix.Add(Samples(at, kMusicRate), Tone(f, n.beats * beat * 0.92, t.lead, ++seed), 0.22f, -0.15f);
                // The second time round a lower voice follows a third below.
                if (round % 2 == 1)
                    mix.Add(Samples(at, kMusicRate),
                            Tone(Frequency(Pitch(t, n.degree - 2)), n.beats * beat * 0.9, Lead::Choir, ++seed), 0.1f,
                            0.3f);
            }
            at += n.beats * beat;
        }
        for (int bar = 0; bar < bars; ++bar) {
            const double b0 = start + bar * 4 * beat;
            const int root = t.chords[static_cast<size_t>(bar) % t.chords.size()];
            // Bass on one and three, root and fifth; a held chord under the tune.
            mix.Add(Samples(b0, kMusicRate), Bass(Frequency(Pitch(t, root) - 12), beat * 1.9), 0.35f, 0);
            mix.Add(Samples(b0 + 2 * beat, kMusicRate), Bass(Frequency(Pitch(t, root + 4) - 12), beat * 1.9), 0.3f, 0);
            for (int voice : {0, 2, 4})
                mix.Add(Samples(b0, kMusicRate),
                        Tone(Frequency(Pitch(t, root + voice)), 4 * beat * 0.97, Lead::Choir, ++seed), 0.05f,
                        voice == 2 ? 0.5f : -0.5f);
            for (int q = 0; q < 4; ++q) {
                const size_t on = Samples(b0 + q * beat, kMusicRate);
                if (q % 2 == 0) mix.Add(on, Drum(false, ++seed, 1.0f), 0.45f, 0.1f);
                if (t.snare && q % 2 == 1) mix.Add(on, Drum(true, ++seed, 1.0f), 0.25f, 0.2f);
                // A roll into every fourth bar.
                if (t.snare && bar % 4 == 3 && q == 3)
                    for (int r = 1; r < 6; ++r)
                        mix.Add(on + Samples(r * beat / 6, kMusicRate), Drum(true, ++seed, 0.5f), 0.2f, 0.2f);
            }
        }
    }
    Hall(mix);
    // The tail rings out inside the track; the next one starts on its own downbeat.
    mix.left.resize(Samples(seconds + 1.0, kMusicRate));
    mix.right.resize(mix.left.size());
    Fade(mix.left, kMusicRate, 0.01, 1.0);
    Fade(mix.right, kMusicRate, 0.01, 1.0);
    float peak = 0;
    for (size_t i = 0; i < mix.left.size(); ++i)
        peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    const float gain = peak > 0 ? 0.8f / peak : 0;
    std::vector<uint8_t> out;
    out.reserve(mix.left.size() * 4);
    for (size_t i = 0; i < mix.left.size(); ++i)
        for (float s : {mix.left[i], mix.right[i]}) {
            const int16_t v = static_cast<int16_t>(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767));
            out.push_back(static_cast<uint8_t>(v & 0xff));
            out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
        }
    return out;
}

// Tunes of our own: a march per pair of tracks, the second track of a pair another setting
// of its theme. Degrees in the scale, 7 the octave; four beats a bar.
std::vector<Note> Tune(const char* text) {
    std::vector<Note> notes;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '|') ++p;
        if (!*p) break;
        char* end = nullptr;
        int degree = kRest;
        if (*p == 'r')
            ++p;
        else
            degree = static_cast<int>(std::strtol(p, &end, 10)), p = end;
        double beats = 1;
        if (*p == ':') beats = std::strtod(p + 1, &end), p = end;
        notes.push_back({degree, beats});
    }
    return notes;
}

std::vector<Theme> Themes() {
    // Grey-coat march, minor.
    const char* grey =
        "0:1.5 0:0.5 2:1 4:1 | 5:2 4:1 2:1 | 3:1.5 2:0.5 1:1 -1:1 | 0:3 r:1 |"
        "4:1.5 4:0.5 5:1 7:1 | 6:2 4:1 3:1 | 2:1 1:1 -1:1 1:1 | 0:3 r:1";
    // Fife and drum, major.
    const char* fife =
        "0:0.5 2:0.5 4:1 4:1 5:0.5 4:0.5 | 2:1 0:1 1:2 | 2:0.5 4:0.5 7:1 6:0.5 5:0.5 4:1 |"
        "5:1 3:1 2:2 | 0:0.5 2:0.5 4:1 4:1 5:0.5 4:0.5 | 7:1 6:1 5:2 | 4:1 3:0.5 2:0.5 1:1 -1:1 | 0:3 r:1";
    // Slow hymn of the steppe, minor.
    const char* steppe =
        "0:2 2:1 4:1 | 3:2 2:2 | 1:1 2:1 3:1 1:1 | 4:3 r:1 | 5:2 4:1 3:1 | 2:2 4:2 |"
        "3:1 2:1 1:1 -1:1 | 0:3 r:1";
    // Stately march, major.
    const char* stately =
        "4:1 4:0.5 3:0.5 2:1 0:1 | 1:1.5 2:0.5 3:2 | 4:1 5:1 6:1 7:1 | 4:3 r:1 |"
        "7:1 7:0.5 6:0.5 5:1 4:1 | 3:1 5:1 4:2 | 2:1 1:0.5 0:0.5 1:1 -1:1 | 0:3 r:1";
    return {
        {"gplay1.mus", 50, true, 112, Lead::Brass, true, Tune(grey), {0, 3, 4, 0, 0, 5, 4, 0}},
        {"gplay2.mus", 45, true, 96, Lead::Choir, false, Tune(grey), {0, 5, 3, 0, 2, 5, 4, 0}},
        {"usplay1.mus", 55, false, 120, Lead::Fife, true, Tune(fife), {0, 4, 0, 4, 0, 3, 4, 0}},
        {"usplay2.mus", 53, false, 108, Lead::Brass, true, Tune(fife), {0, 3, 0, 4, 5, 3, 4, 0}},
        {"rplay1.mus", 45, true, 84, Lead::Choir, false, Tune(steppe), {0, 3, 4, 4, 5, 2, 4, 0}},
        {"rplay2.mus", 47, true, 104, Lead::Brass, true, Tune(steppe), {0, 5, 6, 4, 5, 2, 4, 0}},
        {"bplay1.mus", 51, false, 100, Lead::Brass, true, Tune(stately), {0, 4, 3, 0, 5, 1, 4, 0}},
        {"bplay2.mus", 50, false, 112, Lead::Fife, true, Tune(stately), {0, 4, 3, 0, 3, 0, 4, 0}},
    };
}

// ---------------------------------------------------------------- voices

// A radio message: the briefing's first words keyed in Morse through the static.
std::vector<uint8_t> RadioMessage(const std::string& text, uint32_t seed) {
    static const std::map<char, const char*> kMorse = {
        {'A', ".-"},    {'B', "-..."},  {'C', "-.-."},  {'D', "-.."},   {'E', "."},     {'F', "..-."},
        {'G', "--."},   {'H', "...."},  {'I', ".."},    {'J', ".---"},  {'K', "-.-"},   {'L', ".-.."},
        {'M', "--"},    {'N', "-."},    {'O', "---"},   {'P', ".--."},  {'Q', "--.-"},  {'R', ".-."},
        {'S', "..."},   {'T', "-"},     {'U', "..-"},   {'V', "...-"},  {'W', ".--"},   {'X', "-..-"},
        {'Y', "-.--"},  {'Z', "--.."},  {'0', "-----"}, {'1', ".----"}, {'2', "..---"}, {'3', "...--"},
        {'4', "....-"}, {'5', "....."}, {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."}};
    const double unit = 0.065;                     // about 18 words a minute
    std::vector<std::pair<double, double>> keyed;  // start, length of each tone
    double at = 0.8;
    int letters = 0;
    for (char c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == ' ') {
            at += 4 * unit;
            continue;
        }
        auto it = kMorse.find(c);
        if (it == kMorse.end()) continue;
        if (++letters > 14) break;  // a few words are enough
        for (const char* m = it->second; *m; ++m) {
            const double len = *m == '.' ? unit : 3 * unit;
            keyed.push_back({at, len});
            at += len + unit;
        }
        at += 2 * unit;
    }
    const double seconds = at + 1.0;
    Wave w(Samples(seconds, kMusicRate));
    Noise n{seed};
    BandPass hiss(300, 3000, kMusicRate);
    for (size_t i = 0; i < w.size(); ++i) {
        const double t = static_cast<double>(i) / kMusicRate;
        w[i] = static_cast<float>(0.12 * hiss(n()) * (0.8 + 0.2 * std::sin(2 * kPi * 0.7 * t)));
    }
    for (const auto& [start, len] : keyed) {
        const size_t a = Samples(start, kMusicRate), b = Samples(start + len, kMusicRate);
        for (size_t i = a; i < b && i < w.size(); ++i) {
            const double t = static_cast<double>(i - a) / kMusicRate;
            const double edge = std::min({1.0, t / 0.005, (len - t) / 0.005});
            w[i] += static_cast<float>(0.6 * edge * std::sin(2 * kPi * 650 * t));
        }
    }
    Fade(w, kMusicRate, 0.3, 0.4);
    Finish(w, 0.7f);
    std::vector<uint8_t> out;
    for (float s : w) {
        const int16_t v = static_cast<int16_t>(std::lround(s * 32767));
        out.push_back(static_cast<uint8_t>(v & 0xff));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
    }
    return out;
}

// ---------------------------------------------------------------- files

bool Write(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return DataError(path, 0, "cannot be written");
    return true;
}

std::vector<uint8_t> SampleFile(const SampleMade& s) {
    Wave w = s.wave;
    Finish(w, 0.85f);
    const SnqSampleHeader h{0, s.rate, s.upper, s.lower, 1, s.volumeOffset};
    std::vector<uint8_t> out(sizeof h);
    std::memcpy(out.data(), &h, sizeof h);
    for (float x : w) {
        const int16_t v = static_cast<int16_t>(std::lround(x * 32767));
        out.push_back(static_cast<uint8_t>(v & 0xff));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xff));
    }
    return out;
}

std::string Folder(const DataSet& set, const char* name) {
    const std::string folder = set.gameDir + "/" + name + "/";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) DataError(folder, 0, "cannot be made: " + ec.message());
    return ec ? "" : folder;
}

// Takes away files of that extension the build no longer makes.
void ClearOthers(const std::string& folder, const std::set<std::string>& made, const std::string& extension) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0 && !made.count(name))
            std::filesystem::remove(entry.path(), ec);
    }
}

// The first line of a campaign text, the words the radio keys.
std::string FirstLine(const DataSet& set, const char* textName) {
    std::ifstream in(set.sourceDir + "/campaigns/texts/" + textName);
    std::string line;
    std::getline(in, line);
    return line.empty() ? std::string(textName) : line;
}

}  // namespace

std::vector<uint32_t> DemoSampleIds() {
    std::set<uint32_t> ids = {1, 3000};  // the button click; an explosion of no equipment
    for (u16 e = 0; e < gNumEquipment; ++e) {
        const EquipmentRecord& r = gEquipmentTable[e];
        if (!(r.flags & EQUIP_IN_USE)) continue;
        ids.insert(1000u + r.moveSound);
        ids.insert(2000u + r.fireSound);
        ids.insert(3000u + r.explosionSound);
    }
    return {ids.begin(), ids.end()};
}

bool BuildSounds(DataSet& set) {
    if (set.gameDir.empty()) return true;
    const std::string sfx = Folder(set, "sfx"), sound = Folder(set, "sound");
    if (sfx.empty() || sound.empty()) return false;

    std::set<std::string> madeSfx, madeSound;
    std::vector<uint8_t> bank;
    for (uint32_t id : DemoSampleIds()) {
        const SampleMade s = id == 1     ? SampleMade{Click(22050), 22050, 0, 0, -10}
                             : id < 2000 ? Movement(id - 1000)
                             : id < 3000 ? Gunfire(id - 2000)
                                         : Blast(id - 3000);
        const std::vector<uint8_t> file = SampleFile(s);
        const std::string name = std::to_string(id) + ".snq";
        if (!Write(sfx + name, file.data(), file.size())) return false;
        madeSfx.insert(name);
        SnqBankEntry e{};
        e.id = id;
        const auto* p = reinterpret_cast<const uint8_t*>(&e);
        bank.insert(bank.end(), p, p + sizeof e);
    }
    if (!Write(sfx + "1.bnk", bank.data(), bank.size())) return false;
    madeSfx.insert("1.bnk");

    // The tracks are made side by side: they share nothing.
    const std::vector<Theme> themes = Themes();
    std::vector<std::future<std::vector<uint8_t>>> tracks;
    for (const Theme& t : themes) tracks.push_back(std::async(std::launch::async, Music, std::cref(t)));
    for (size_t i = 0; i < themes.size(); ++i) {
        const std::vector<uint8_t> pcm = tracks[i].get();
        if (!Write(sound + themes[i].file, pcm.data(), pcm.size())) return false;
        madeSound.insert(themes[i].file);
    }

    // A voice for every one the compiled campaigns name, keyed from the text it goes with.
    std::error_code ec;
    uint32_t seed = 7;
    for (const auto& entry : std::filesystem::directory_iterator(set.gameDir + "/scenario", ec)) {
        if (entry.path().extension() != ".cam") continue;
        if (!LoadCompiledCampaign(entry.path().string().c_str()))
            return DataError(entry.path().string(), 0, "the game cannot read the campaign back");
        std::map<std::string, std::string> voices;
        for (int b = 0; b < gCampaign.blockCount && b < kCampaignBlocks; ++b) {
            const CampaignBlock& block = gCampaign.blocks[b];
            if (block.openVoice[0]) voices[block.openVoice] = FirstLine(set, block.openText);
            for (const CampaignCondition& c : block.conditions)
                if (c.victoryVoice[0]) voices[c.victoryVoice] = FirstLine(set, c.victoryText);
        }
        for (const auto& [name, text] : voices) {
            if (name.find_first_of("/\\") != std::string::npos)
                return DataError(name, 0, "a voice is a plain file name");
            const std::vector<uint8_t> pcm = RadioMessage(text, ++seed);
            if (!Write(sound + name, pcm.data(), pcm.size())) return false;
            madeSound.insert(name);
        }
    }
    std::memset(&gCampaign, 0, sizeof gCampaign);
    ClearOthers(sfx, madeSfx, ".snq");
    ClearOthers(sfx, madeSfx, ".bnk");
    ClearOthers(sound, madeSound, ".mus");
    return true;
}
