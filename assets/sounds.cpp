#include "sounds.h"

#include <cmath>
#include <cstdint>

#include "wave_file.h"

namespace {
const double kTwoPi = 2.0 * M_PI;

int SampleCount(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

// Scales to the given peak, so that nothing clips whatever the mix.
void Normalise(std::vector<double>& samples, double peak) {
  double highest = 0.0;
  for (double sample : samples) highest = std::fmax(highest, std::fabs(sample));
  if (highest == 0.0) return;
  for (double& sample : samples) sample *= peak / highest;
}

// Short cosine ramps at both ends, so that no sound starts or stops with a click.
void SoftenEnds(std::vector<double>& samples, double seconds) {
  int ramp = SampleCount(seconds);
  int count = static_cast<int>(samples.size());
  for (int i = 0; i < ramp && i < count; ++i) {
    double gain = 0.5 - 0.5 * std::cos(M_PI * i / ramp);
    samples[i] *= gain;
    samples[count - 1 - i] *= gain;
  }
}

// A fixed generator for the little noise of a pop: the same bytes on every run.
double NextNoise(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

// A pop: a sine gliding between two pitches under a fast decay, with a touch of noise at the start.
std::vector<double> Pop(double seconds, double startPitch, double endPitch, double glide, double decay,
                        double noiseAmount) {
  std::vector<double> samples(SampleCount(seconds));
  double phase = 0.0;
  double noise = 0.0;
  uint32_t noiseState = 12345;
  for (size_t i = 0; i < samples.size(); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double pitch = endPitch + (startPitch - endPitch) * std::exp(-t / glide);
    phase += kTwoPi * pitch / kSampleRate;
    double body = std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.08 * std::sin(3.0 * phase);
    noise += 0.35 * (NextNoise(noiseState) - noise);  // a soft low-pass keeps it a thud, not a hiss
    double click = noiseAmount * noise * std::exp(-t / 0.004);
    samples[i] = (body * std::exp(-t / decay)) + click;
  }
  SoftenEnds(samples, 0.002);
  Normalise(samples, 0.8);
  return samples;
}

struct Note {
  double start, seconds, pitch, gain;
};

// A brass-like voice: harmonics that brighten on the attack, a gentle vibrato once the note holds.
void AddBrassNote(std::vector<double>& samples, const Note& note) {
  int first = SampleCount(note.start);
  int count = SampleCount(note.seconds);
  double phase = 0.0;
  for (int i = 0; i < count && first + i < static_cast<int>(samples.size()); ++i) {
    double t = static_cast<double>(i) / kSampleRate;
    double attack = t < 0.025 ? std::sin(0.5 * M_PI * t / 0.025) : 1.0;
    double release = note.seconds - t < 0.12 ? (note.seconds - t) / 0.12 : 1.0;
    double swell = 0.75 + 0.25 * std::exp(-t / 0.08);  // a small accent right after the attack
    double envelope = attack * release * swell * std::exp(-t / 1.6);
    double vibrato = t > 0.25 ? 0.004 * std::sin(kTwoPi * 5.5 * t) * std::fmin(1.0, (t - 0.25) / 0.3) : 0.0;
    phase += kTwoPi * note.pitch * (1.0 + vibrato) / kSampleRate;
    double brightness = 0.35 + 0.35 * attack * std::exp(-t / 0.4);
    double voice = 0.0;
    double harmonicGain = 1.0;
    for (int harmonic = 1; harmonic <= 8; ++harmonic) {
      voice += harmonicGain / harmonic * std::sin(harmonic * phase);
      harmonicGain *= brightness * 1.6;
    }
    samples[first + i] += note.gain * envelope * voice;
  }
}
}  // namespace

std::vector<double> RisingPop() { return Pop(0.13, 330.0, 1050.0, 0.022, 0.028, 0.35); }

std::vector<double> FallingPop() { return Pop(0.10, 1700.0, 620.0, 0.018, 0.020, 0.5); }

std::vector<double> Fanfare() {
  const double kG4 = 392.00, kB4 = 493.88, kD5 = 587.33;
  const double kC3 = 130.81, kC4 = 261.63, kC5 = 523.25, kE5 = 659.26, kG5 = 783.99, kC6 = 1046.50;
  const Note notes[] = {
      // "ta": a short dominant chord
      {0.00, 0.14, kG4, 0.30}, {0.00, 0.14, kB4, 0.25}, {0.00, 0.14, kD5, 0.25},
      // "da": the tonic, held, with a bass under it
      {0.18, 1.32, kC3, 0.35}, {0.18, 1.32, kC4, 0.30}, {0.18, 1.32, kC5, 0.30},
      {0.18, 1.32, kE5, 0.25}, {0.18, 1.32, kG5, 0.22}, {0.18, 1.32, kC6, 0.15},
  };
  std::vector<double> samples(SampleCount(1.5), 0.0);
  for (const Note& note : notes) AddBrassNote(samples, note);
  SoftenEnds(samples, 0.005);
  Normalise(samples, 0.85);
  return samples;
}
