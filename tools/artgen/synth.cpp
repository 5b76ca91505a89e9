/*
 * Turns note parameters into samples. Each instrument hands Render a lambda that yields one sample
 * of its note, and Render adds it into the shared buffer, so notes mix by summing and may overlap.
 * Phases, filters and noise sources are created afresh for each note, so a note depends on its
 * arguments alone. The sum may pass 1 while notes pile up; Normalise then sets the peak of the
 * finished mix, and FadeEdges comes last for one-shots.
 */
#include "synth.hpp"

#include <algorithm>

namespace artgen::synth {

// Rounds to whole samples: 0.07 s gives 3087. A loop should last a whole number of beats, since
// note tails wrap at the last sample.
Buffer Buffer::Seconds(double seconds, bool wrap) {
  Buffer b;
  b.samples.assign(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0);
  b.wrap = wrap;
  return b;
}

// Release starts from the level reached at hold, not from sustain, so a note let go early does not
// jump. With attack 0.01, decay 0.1, sustain 0.6 and hold 0.06, the level is 0.8 at release and
// falls from there.
double Envelope::At(double t, double hold) const {
  auto held = [&](double u) {
    if (u < attack) return u / attack;
    const double d = u - attack;
    if (d < decay) return 1.0 - (1.0 - sustain) * d / decay;
    return sustain;
  };
  if (t < 0) return 0;
  if (t < hold) return held(t);
  const double r = t - hold;
  if (r >= release) return 0;
  return held(hold) * (1.0 - r / release);
}

double Strike(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

// Ramps the last tenth of a ringing note down to zero, so cutting the
// exponential tail leaves no step.
double Tail(double t, double length) { return std::clamp((length - t) / (0.1 * length), 0.0, 1.0); }

double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A zero state would stay zero for ever. The constructor replaces a zero seed with 1, and these
// shifts never turn a nonzero state into zero.
double Noise::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Maps the 32-bit state onto -1 to 1: 2147483648 gives 0.
  return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

// A cut-off of 1400 Hz gives about 0.18, so each call moves the output 18% of the way to the
// input.
LowPass::LowPass(double cutoffHz) : a_(1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate)) {}

double LowPass::operator()(double x) {
  y_ += a_ * (x - y_);
  return y_;
}

void Bell(Buffer& out, double start, double freq, double amp, double decay, double ratio, double index) {
  // Six decay times bring the envelope down to about 0.25% before Tail closes it.
  const double length = decay * 6;
  double pc = 0, pm = 0;
  Render(out, start, length, [&](double t) {
    const double env = Strike(t, 0.002, decay);
    // The modulation fades twice as fast as the loudness, so the note starts bright and ends close
    // to a pure sine.
    const double idx = index * std::exp(-t / (decay * 0.5));
    const double m = std::sin(pm) * idx;
    const double s = std::sin(pc + m);
    pc += kTwoPi * freq / kSampleRate;
    pm += kTwoPi * freq * ratio / kSampleRate;
    return amp * env * s * Tail(t, length);
  });
}

namespace {

// A decaying sine computed by rotating a phasor and shrinking its amplitude
// each sample: the same curve as sin() * exp(), far cheaper for the many
// partials of the music.
struct Ringing {
  Ringing(double freq, double amplitude, double decay)
      : cosStep(std::cos(kTwoPi * freq / kSampleRate)),
        sinStep(std::sin(kTwoPi * freq / kSampleRate)),
        shrink(std::exp(-1.0 / (decay * kSampleRate))),
        amp(amplitude) {}
  double Next() {
    const double v = s * amp;
    // Held in a temporary because the sine update below still needs the old cosine.
    const double nc = c * cosStep - s * sinStep;
    s = s * cosStep + c * sinStep;
    c = nc;
    amp *= shrink;
    return v;
  }
  double c = 1, s = 0;
  double cosStep, sinStep, shrink, amp;
};

}  // namespace

void Metallophone(Buffer& out, double start, double freq, double amp, double decay) {
  struct Partial {
    double ratio, gain, decayScale;
  };
  static constexpr Partial kPartials[] = {{1.0, 1.0, 1.0}, {2.76, 0.35, 0.45}, {5.40, 0.18, 0.25}, {8.93, 0.07, 0.15}};
  // Partials above the audible band would fold back as harsh aliases.
  constexpr double kHighest = 0.45 * kSampleRate;
  std::vector<Ringing> partials;
  for (const Partial& p : kPartials) {
    // At 2637 Hz the 8.93 partial would land near 23.5 kHz, above the 19845 Hz limit, and is left
    // out; the 5.40 partial at 14.2 kHz stays.
    if (freq * p.ratio <= kHighest) partials.emplace_back(freq * p.ratio, p.gain, decay * p.decayScale);
  }
  // The mallet's touch: a quick high click at the start.
  if (freq * 11.3 <= kHighest) partials.emplace_back(freq * 11.3, 0.25, 0.004);
  const double length = decay * 6;
  constexpr double kAttack = 0.0015;
  Render(out, start, length, [&](double t) {
    double s = 0;
    for (Ringing& r : partials) s += r.Next();
    const double attack = t < kAttack ? t / kAttack : 1.0;
    return amp * attack * s * Tail(t, length);
  });
}

void Gong(Buffer& out, double start, double freq, double amp, double decay) {
  const double length = decay * 5;
  Render(out, start, length, [&](double t) {
    const double swell = std::min(1.0, t / 0.03);
    // The 1.7 Hz offset is fixed, so a gong beats about once in 0.59 s whatever its pitch.
    double s = std::sin(kTwoPi * freq * t) + 0.8 * std::sin(kTwoPi * (freq + 1.7) * t);
    s += 0.35 * std::exp(-t / (decay * 0.3)) * std::sin(kTwoPi * freq * 2.02 * t);
    s += 0.15 * std::exp(-t / (decay * 0.15)) * std::sin(kTwoPi * freq * 3.1 * t);
    return amp * swell * std::exp(-t / decay) * s * 0.55 * Tail(t, length);
  });
}

void Chip(Buffer& out, double start, double hold, double freq, double amp, const Envelope& env, double vibrato) {
  double phase = 0;
  Render(out, start, env.Length(hold), [&](double t) {
    // vibrato is a fraction of the pitch: 0.006 swings about 10 cents each way, reaching full
    // depth after 0.15 s.
    const double vib = 1.0 + vibrato * std::min(1.0, t / 0.15) * std::sin(kTwoPi * 5.5 * t);
    // Summing the phase step by step keeps the wave continuous while the frequency moves;
    // multiplying the changing frequency by t would swing the pitch wider as t grows.
    phase += kTwoPi * freq * vib / kSampleRate;
    // Band-limited enough for these pitches: a few odd harmonics, softened.
    const double s = std::sin(phase) + std::sin(3 * phase) / 4.5 + std::sin(5 * phase) / 12.0;
    return amp * env.At(t, hold) * s;
  });
}

void Bass(Buffer& out, double start, double hold, double freq, double amp) {
  const Envelope env{0.008, 0.15, 0.7, 0.08};
  Render(out, start, env.Length(hold), [&](double t) {
    const double s = std::sin(kTwoPi * freq * t) + 0.25 * std::sin(2 * kTwoPi * freq * t);
    return amp * env.At(t, hold) * s;
  });
}

void Flute(Buffer& out, double start, double hold, double freq, double amp, unsigned seed) {
  const Envelope env{0.06, 0.2, 0.8, 0.15};
  Noise noise(seed);
  LowPass breath(2500);
  double phase = 0;
  Render(out, start, env.Length(hold), [&](double t) {
    const double vib = 1.0 + 0.006 * std::clamp((t - 0.25) / 0.3, 0.0, 1.0) * std::sin(kTwoPi * 5.2 * t);
    phase += kTwoPi * freq * vib / kSampleRate;
    const double s = std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.12 * breath(noise.Next());
    return amp * env.At(t, hold) * s;
  });
}

void DrumLow(Buffer& out, double start, double amp) {
  double phase = 0;
  Render(out, start, 0.45, [&](double t) {
    // Glides from 165 Hz towards 95 Hz, passing about 121 Hz after 0.04 s.
    const double f = 95 + 70 * std::exp(-t / 0.04);
    phase += kTwoPi * f / kSampleRate;
    return amp * Strike(t, 0.002, 0.11) * std::sin(phase);
  });
}

void DrumSlap(Buffer& out, double start, double amp, unsigned seed) {
  Noise noise(seed);
  LowPass body(3200);
  double phase = 0;
  Render(out, start, 0.2, [&](double t) {
    const double f = 330 + 120 * std::exp(-t / 0.01);
    phase += kTwoPi * f / kSampleRate;
    const double tone = 0.7 * std::sin(phase) * Strike(t, 0.001, 0.035);
    const double snap = body(noise.Next()) * Strike(t, 0.0005, 0.02);
    return amp * (tone + 1.6 * snap);
  });
}

void Shaker(Buffer& out, double start, double amp, unsigned seed) {
  Noise noise(seed);
  LowPass lp(9000);
  LowPass hpBase(1800);
  Render(out, start, 0.09, [&](double t) {
    const double n = lp(noise.Next());
    // Taking away the low-passed copy leaves the highs, so the tick lies mainly between 1800 and
    // 9000 Hz.
    const double high = n - hpBase(n);
    return amp * Strike(t, 0.004, 0.018) * high;
  });
}

void Normalise(Buffer& b, double peak) {
  double m = 0;
  for (double s : b.samples) m = std::max(m, std::abs(s));
  // A silent buffer has no peak to scale by; returning here avoids dividing by zero.
  if (m <= 0) return;
  const double k = peak / m;
  for (double& s : b.samples) s *= k;
}

void FadeEdges(Buffer& b, double fadeIn, double fadeOut) {
  const std::size_t n = b.samples.size();
  // Capped at the buffer length so that a very short sound is never indexed out of range. A fade
  // of 0.002 s covers 88 samples, and the outermost one becomes exactly 0.
  const std::size_t in = std::min(n, static_cast<std::size_t>(fadeIn * kSampleRate));
  const std::size_t fo = std::min(n, static_cast<std::size_t>(fadeOut * kSampleRate));
  for (std::size_t i = 0; i < in; ++i) b.samples[i] *= static_cast<double>(i) / in;
  for (std::size_t i = 0; i < fo; ++i) b.samples[n - 1 - i] *= static_cast<double>(i) / fo;
}

}  // namespace artgen::synth
