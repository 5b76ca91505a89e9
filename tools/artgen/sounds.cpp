// Sound effects and the two music loops. Music is written in scale degrees
// of a major pentatonic scale (close to the bright slendro tunings) and
// played on a small gamelan: metallophones for the melody and its echo,
// gong-chimes interlocking above, gongs marking the cycle, hand drums, a
// bamboo flute, and a soft bass to keep it cheerful.

#include "sounds.hpp"

#include <array>
#include <cmath>

namespace artgen {

namespace {

using namespace synth;

constexpr int kRest = -100;
constexpr int kHold = -99;
constexpr double kEffectPeak = 0.89;  // -1 dBFS
constexpr double kEffectMaxRms = 0.3; // sustained effects are held back to the level of short ones
constexpr double kMusicPeak = 0.84;   // -1.5 dBFS; music sits under effects

struct Key {
  int tonic;  // MIDI note of degree 0
  double Freq(int degree, int octaveShift = 0) const {
    static constexpr std::array<int, 5> kSteps{0, 2, 4, 7, 9};
    const int octave = (degree >= 0) ? degree / 5 : -((4 - degree) / 5);
    const int step = degree - octave * 5;
    return Midi(tonic + 12 * (octave + octaveShift) + kSteps[static_cast<std::size_t>(step)]);
  }
};

struct Tempo {
  double bpm;
  double Beat(double b) const { return b * 60.0 / bpm; }
};

// Length of each note of a line written in eighths: a note lasts until the
// next note or rest.
double HeldEighths(const std::vector<int>& line, std::size_t i) {
  std::size_t j = i + 1;
  while (j < line.size() && line[j] == kHold) ++j;
  return static_cast<double>(j - i);
}

// ---------------------------------------------------------------- effects

Buffer Finish(Buffer b) {
  Normalise(b, kEffectPeak);
  double energy = 0;
  for (double x : b.samples) energy += x * x;
  const double rms = std::sqrt(energy / static_cast<double>(b.samples.size()));
  if (rms > kEffectMaxRms) {
    for (double& x : b.samples) x *= kEffectMaxRms / rms;
  }
  FadeEdges(b, 0.002, 0.012);
  return b;
}

Buffer ScanSuccess() {
  Buffer b = Buffer::Seconds(1.1);
  const double notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6, an octave up below
  for (int i = 0; i < 5; ++i) {
    Bell(b, 0.065 * i, Midi(notes[i] + 12), 0.32, 0.16, 2.0, 1.6);
    Metallophone(b, 0.065 * i, Midi(notes[i]), 0.18, 0.22);
  }
  // Final shimmer: a soft high chord ringing out.
  for (double n : {96.0, 100.0, 103.0}) Bell(b, 0.34, Midi(n), 0.12, 0.18, 3.0, 0.8);
  return Finish(std::move(b));
}

Buffer Coin() {
  Buffer b = Buffer::Seconds(0.5);
  Chip(b, 0.0, 0.055, Midi(83), 0.35, {0.002, 0.03, 0.8, 0.02});
  Chip(b, 0.07, 0.12, Midi(88), 0.35, {0.002, 0.05, 0.7, 0.22});
  Bell(b, 0.07, Midi(100), 0.12, 0.09, 2.0, 1.2);
  return Finish(std::move(b));
}

Buffer Hit() {
  Buffer b = Buffer::Seconds(0.42);
  Noise noise(7);
  LowPass lp(1400);
  double phase = 0;
  Render(b, 0, 0.42, [&](double t) {
    const double f = 55 + 120 * std::exp(-t / 0.05);
    phase += kTwoPi * f / kSampleRate;
    const double thud = std::sin(phase) + 0.3 * std::sin(3 * phase);
    const double crunch = lp(noise.Next()) * Strike(t, 0.001, 0.04);
    return 0.6 * thud * Strike(t, 0.002, 0.09) + 1.4 * crunch;
  });
  return Finish(std::move(b));
}

Buffer Jump() {
  Buffer b = Buffer::Seconds(0.3);
  double phase = 0;
  Render(b, 0, 0.3, [&](double t) {
    const double f = 300 * std::pow(2.9, std::min(t, 0.2) / 0.2);
    phase += kTwoPi * f / kSampleRate;
    const double s = std::sin(phase) + std::sin(3 * phase) / 9.0 + std::sin(2 * phase) * 0.15;
    return Strike(t, 0.004, 0.07) * s;
  });
  return Finish(std::move(b));
}

Buffer Win() {
  Buffer b = Buffer::Seconds(1.8);
  const double run[] = {67, 72, 76, 79};  // G4 C5 E5 G5
  for (int i = 0; i < 4; ++i) {
    Metallophone(b, 0.09 * i, Midi(run[i] + 12), 0.22, 0.25);
    Chip(b, 0.09 * i, 0.06, Midi(run[i] + 12), 0.12, {0.003, 0.03, 0.7, 0.04});
  }
  for (double n : {84.0, 88.0, 91.0, 96.0}) {
    Chip(b, 0.42, 0.75, Midi(n), 0.1, {0.01, 0.2, 0.7, 0.45}, 0.006);
    Bell(b, 0.42, Midi(n), 0.1, 0.4, 2.0, 1.5);
  }
  Gong(b, 0.42, Midi(48), 0.35, 0.5);
  return Finish(std::move(b));
}

Buffer Lose() {
  Buffer b = Buffer::Seconds(1.6);
  const double notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) Chip(b, 0.3 * i, 0.2, Midi(notes[i]), 0.3, {0.01, 0.05, 0.8, 0.06}, 0.004);
  // Last note sags in pitch with a wide wobble, the classic "wah-waah".
  double phase = 0;
  const Envelope env{0.02, 0.1, 0.85, 0.3};
  Render(b, 0.9, 0.7, [&](double t) {
    const double sag = std::pow(2.0, -1.0 / 12.0 * std::min(1.0, t / 0.4));
    const double f = Midi(64) * sag * (1.0 + 0.02 * std::sin(kTwoPi * 6 * t));
    phase += kTwoPi * f / kSampleRate;
    const double s = std::sin(phase) + std::sin(3 * phase) / 4.5 + std::sin(5 * phase) / 12.0;
    return 0.3 * env.At(t, 0.4) * s;
  });
  return Finish(std::move(b));
}

Buffer Button() {
  Buffer b = Buffer::Seconds(0.07);
  Noise noise(3);
  Render(b, 0, 0.07, [&](double t) {
    const double tone = std::sin(kTwoPi * 1500 * t) + 0.3 * std::sin(kTwoPi * 3100 * t);
    return tone * Strike(t, 0.001, 0.012) + 0.5 * noise.Next() * Strike(t, 0.0003, 0.0015);
  });
  return Finish(std::move(b));
}

Buffer Bounce() {
  Buffer b = Buffer::Seconds(0.42);
  double phase = 0;
  Render(b, 0, 0.42, [&](double t) {
    const double wobble = 1.0 + 0.09 * std::exp(-t / 0.12) * std::sin(kTwoPi * 17 * t);
    const double f = (170 + 190 * std::exp(-t / 0.05)) * wobble;
    phase += kTwoPi * f / kSampleRate;
    return Strike(t, 0.003, 0.1) * (std::sin(phase) + 0.2 * std::sin(2 * phase));
  });
  return Finish(std::move(b));
}

Buffer Pop() {
  Buffer b = Buffer::Seconds(0.16);
  Noise noise(11);
  LowPass lp(2500);
  double phase = 0;
  Render(b, 0, 0.16, [&](double t) {
    const double f = 220 + 900 * std::exp(-t / 0.015);
    phase += kTwoPi * f / kSampleRate;
    const double n = noise.Next();
    const double air = (n - lp(n)) * Strike(t, 0.0003, 0.006);
    return Strike(t, 0.001, 0.03) * std::sin(phase) + 0.8 * air;
  });
  return Finish(std::move(b));
}

// ------------------------------------------------------------------ music

struct Band {
  Key key;
  Tempo tempo;
  Buffer& out;

  // Melody line in eighths on the saron, echoed an octave down on the demung.
  void Saron(const std::vector<int>& line, double amp, double echo) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] <= kHold) continue;
      const double at = tempo.Beat(0.5 * static_cast<double>(i));
      const double hold = tempo.Beat(0.5 * HeldEighths(line, i));
      Metallophone(out, at, key.Freq(line[i]), amp, 0.25 + 0.35 * hold);
      if (echo > 0) Metallophone(out, at, key.Freq(line[i], -1), echo, 0.3 + 0.4 * hold);
    }
  }

  // Gong-chime figure: two high notes from the bar's chord alternating on
  // the off-sixteenths, the interlocking shimmer of bonang playing.
  void Bonang(const std::vector<int>& roots, double amp) {
    for (std::size_t bar = 0; bar < roots.size(); ++bar) {
      for (int s = 0; s < 16; ++s) {
        if (s % 2 == 0) continue;
        const int degree = roots[bar] + ((s / 2) % 2 == 0 ? 5 : 7);
        const double accent = (s % 4 == 3) ? 1.0 : 0.7;
        Metallophone(out, tempo.Beat(4.0 * static_cast<double>(bar) + s * 0.25), key.Freq(degree), amp * accent,
                     0.14);
      }
    }
  }

  // Pattern entries are (beat in the bar, octave above the bass register).
  void BassLine(const std::vector<int>& roots, const std::vector<std::pair<double, int>>& pattern, int octave,
                double amp) {
    for (std::size_t bar = 0; bar < roots.size(); ++bar) {
      for (std::size_t k = 0; k < pattern.size(); ++k) {
        const double beat = pattern[k].first;
        const double next = (k + 1 < pattern.size()) ? pattern[k + 1].first : 4.0;
        const double at = tempo.Beat(4.0 * static_cast<double>(bar) + beat);
        Bass(out, at, tempo.Beat(next - beat) * 0.8, key.Freq(roots[bar] + 5 * pattern[k].second, octave), amp);
      }
    }
  }

  // Drum pattern per bar in sixteenths: 'd' low, 't' slap, 'k' soft slap,
  // 's' shaker, '.' nothing.
  void Kendang(int bars, const char* pattern, double amp, unsigned seed) {
    for (int bar = 0; bar < bars; ++bar) {
      for (int s = 0; s < 16; ++s) {
        const double at = tempo.Beat(4.0 * bar + s * 0.25);
        const unsigned noteSeed = seed + static_cast<unsigned>(bar * 16 + s) * 2654435761u;
        switch (pattern[s]) {
          case 'd': DrumLow(out, at, amp); break;
          case 't': DrumSlap(out, at, amp * 0.6, noteSeed); break;
          case 'k': DrumSlap(out, at, amp * 0.3, noteSeed); break;
          case 's': Shaker(out, at, amp * 0.35, noteSeed); break;
          default: break;
        }
      }
    }
  }

  void FluteLine(double startBeat, const std::vector<std::pair<int, double>>& notes, double amp, unsigned seed) {
    double beat = startBeat;
    for (const auto& [degree, beats] : notes) {
      if (degree > kRest) Flute(out, tempo.Beat(beat), tempo.Beat(beats) * 0.92, key.Freq(degree), amp, seed++);
      beat += beats;
    }
  }
};

constexpr int H = kHold;
constexpr int R = kRest;

Buffer MainLoop() {
  const Tempo tempo{120};
  constexpr int kBars = 8;
  Buffer b = Buffer::Seconds(tempo.Beat(4 * kBars), true);
  Band band{Key{74}, tempo, b};  // D major pentatonic, melody from D5

  band.Saron({2, 3, 4, 3, 2, 0, 2, H,  3, 4, 5, 4, 3, H, H, H,  2, 3, 4, 3, 2, 0, 1, H,  2, 1, 0, 1, 0, H, H, H,
              5, H, 4, 5, 6, 5, 4, H,  3, 4, 5, 3, 4, H, 2, H,  3, 2, 3, 4, 5, 4, 3, 2,  1, 2, 3, 2, 1, 0, 1, H},
             0.30, 0.14);
  const std::vector<int> roots{0, 3, 0, 1, 4, 3, 2, 1};
  band.Bonang(roots, 0.07);
  band.BassLine(roots, {{0.0, 0}, {1.5, 0}, {2.0, 0}, {3.5, 1}}, -2, 0.26);
  band.Kendang(kBars, "d..st..dsd..t.ks", 0.5, 101);
  band.FluteLine(16, {{7, 2}, {6, 2}, {5, 3}, {6, 1}, {7, 2}, {8, 2}, {7, 3}, {R, 1}}, 0.1, 900);
  // The big gong closes each cycle on its first beat; kempul marks the phrases.
  Gong(b, 0, Midi(38), 0.55, 2.4);
  for (int bar : {2, 4, 6}) Gong(b, tempo.Beat(4.0 * bar), Midi(45), 0.3, 0.9);
  Normalise(b, kMusicPeak);
  return b;
}

Buffer MinigameLoop() {
  const Tempo tempo{150};
  constexpr int kBars = 10;
  Buffer b = Buffer::Seconds(tempo.Beat(4 * kBars), true);
  Band band{Key{67}, tempo, b};  // G major pentatonic, melody from G4

  const std::vector<int> melody{0, 2, 3, 2, 4, 3, 2, 3,  4, H, 5, 4, 3, 2, 3, H,  0, 2, 3, 2, 4, 3, 5, H,
                                6, 5, 4, 3, 2, H, H, H,  5, 5, H, 4, 5, 6, 7, H,  6, 5, 4, 5, 6, H, 4, H,
                                5, 5, H, 4, 5, 6, 7, H,  8, 7, 6, 5, 4, H, 5, H,  3, R, 3, R, 4, 3, 2, R,
                                1, R, 2, R, 3, 4, 5, H};
  band.Saron(melody, 0.28, 0.1);
  // A chip-tune voice doubles the melody an octave down: the arcade colour.
  for (std::size_t i = 0; i < melody.size(); ++i) {
    if (melody[i] <= kHold) continue;
    const double hold = tempo.Beat(0.5 * HeldEighths(melody, i)) * 0.7;
    Chip(b, tempo.Beat(0.5 * static_cast<double>(i)), hold, band.key.Freq(melody[i], -1), 0.07,
         {0.004, 0.06, 0.6, 0.05});
  }
  const std::vector<int> roots{0, 3, 0, 1, 3, 4, 3, 1, 2, 3};
  band.Bonang(roots, 0.06);
  band.BassLine(roots, {{0.0, 0}, {1.0, 1}, {2.0, 0}, {3.0, 1}}, -2, 0.24);
  band.Kendang(8, "d.sdt.sdd.sdt.kt", 0.5, 202);
  // The break: drums drop to the pulse for two bars.
  for (int bar = 8; bar < 10; ++bar) {
    for (int beat = 0; beat < 4; ++beat) {
      const double at = tempo.Beat(4.0 * bar + beat);
      DrumLow(b, at, beat % 2 == 0 ? 0.5 : 0.3);
      Shaker(b, at + tempo.Beat(0.5), 0.2, 300u + static_cast<unsigned>(bar * 4 + beat));
    }
  }
  Gong(b, 0, Midi(43), 0.5, 1.8);
  for (int bar : {4, 8}) Gong(b, tempo.Beat(4.0 * bar), Midi(50), 0.28, 0.8);
  Normalise(b, kMusicPeak);
  return b;
}

}  // namespace

std::vector<SoundRecipe> AllSounds() {
  return {
      {"SFX_Scan_Success", "bright rising bell arpeggio with a sparkling tail, for a recognised image", false,
       ScanSuccess},
      {"sfx_coin", "two-note chime, for picking up a biscuit coin", false, Coin},
      {"sfx_hit", "soft thud with a crunch, for hitting an obstacle or losing a life", false, Hit},
      {"sfx_jump", "rising whistle, for a jump", false, Jump},
      {"sfx_win", "quick arpeggio into a ringing major chord, for a good result", false, Win},
      {"sfx_lose", "three falling notes and a sagging wah, for game over", false, Lose},
      {"sfx_button", "short click, for button presses", false, Button},
      {"sfx_bounce", "springy boing, for the ball or the duck bouncing", false, Bounce},
      {"sfx_pop", "quick pop, for a balloon bursting or something appearing", false, Pop},
      {"bgm_main", "16 s loop at 120 bpm, D pentatonic gamelan with flute, for menus and the scan screen", true,
       MainLoop},
      {"bgm_minigame", "16 s loop at 150 bpm, G pentatonic gamelan with chip lead, for the minigames", true,
       MinigameLoop},
  };
}

}  // namespace artgen
