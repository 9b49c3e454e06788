// Mono 16-bit PCM wave files.
#pragma once
#include <string>
#include <vector>

const int kSampleRate = 44100;

// Samples in -1..1, scaled to 16 bits and clamped. False when the file cannot be written.
bool WriteWave(const std::string& path, const std::vector<double>& samples);
