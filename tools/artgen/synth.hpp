#pragma once

// Small additive / FM synthesiser for the game's sound effects and music.
// Everything renders into a mono buffer of doubles at 44.1 kHz; a looping
// buffer wraps note tails past its end round to its start, so the loop
// point is as smooth as any other sample.

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace artgen::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kTwoPi = 2 * std::numbers::pi;

struct Buffer {
  std::vector<double> samples;
  bool wrap = false;  // true for loops: writes past the end continue at the start

  static Buffer Seconds(double seconds, bool wrap = false);
  double Duration() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

// Attack-decay-sustain-release envelope for a note held `hold` seconds.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.6;
  double release = 0.1;

  double At(double t, double hold) const;
  double Length(double hold) const { return hold + release; }
};

// A percussive envelope: short linear attack, then exponential decay with
// time constant `decay` seconds.
double Strike(double t, double attack, double decay);

// Renders fn(t), t in seconds from `start`, for `length` seconds, adding it
// into the buffer. fn is called once per sample in time order, so it may
// keep oscillator phases.
template <class F>
void Render(Buffer& out, double start, double length, F&& fn) {
  const long n = static_cast<long>(out.samples.size());
  const long first = std::lround(start * kSampleRate);
  const long count = std::lround(length * kSampleRate);
  for (long i = 0; i < count; ++i) {
    long at = first + i;
    if (out.wrap) {
      at %= n;
      if (at < 0) at += n;
    } else if (at < 0 || at >= n) {
      continue;
    }
    out.samples[static_cast<std::size_t>(at)] += fn(static_cast<double>(i) / kSampleRate);
  }
}

// Equal-tempered frequency of a MIDI note number (69 = A4 = 440 Hz).
double Midi(double note);

// Deterministic white noise source (fixed seed per sound).
class Noise {
 public:
  explicit Noise(unsigned seed) : state_(seed ? seed : 1) {}
  double Next();  // uniform in [-1, 1]

 private:
  unsigned state_;
};

// One-pole low-pass filter; coefficient from a cut-off in Hz.
class LowPass {
 public:
  explicit LowPass(double cutoffHz);
  double operator()(double x);

 private:
  double a_;
  double y_ = 0;
};

// Instruments. Each adds one note into the buffer.
// Bright bell: two-operator FM whose index falls with the note.
void Bell(Buffer& out, double start, double freq, double amp, double decay, double ratio = 2.0, double index = 2.5);
// Bronze metallophone (saron / bonang): inharmonic partials, each decaying at its own rate.
void Metallophone(Buffer& out, double start, double freq, double amp, double decay);
// Large gong: low partials a little apart, so it beats slowly while it rings.
void Gong(Buffer& out, double start, double freq, double amp, double decay);
// Soft square-ish lead from odd harmonics, with an envelope.
void Chip(Buffer& out, double start, double hold, double freq, double amp, const Envelope& env, double vibrato = 0);
// Rounded bass: fundamental plus a little second harmonic.
void Bass(Buffer& out, double start, double hold, double freq, double amp);
// Bamboo flute (suling): sine with breath noise and delayed vibrato.
void Flute(Buffer& out, double start, double hold, double freq, double amp, unsigned seed);
// Hand drum (kendang): a low "dung" with falling pitch, or a bright "tak" slap.
void DrumLow(Buffer& out, double start, double amp);
void DrumSlap(Buffer& out, double start, double amp, unsigned seed);
// Soft shaker tick.
void Shaker(Buffer& out, double start, double amp, unsigned seed);

// Scales the buffer so its largest magnitude is `peak` (0..1).
void Normalise(Buffer& b, double peak);
// Short linear fades at both ends so a one-shot starts and stops on silence.
void FadeEdges(Buffer& b, double fadeIn, double fadeOut);

}  // namespace artgen::synth
