// The three sounds, synthesised: samples in -1..1 at kSampleRate.
#pragma once
#include <vector>

std::vector<double> RisingPop();   // "Gribo1.wav": a round bloop that rises
std::vector<double> FallingPop();  // "Gribo2.wav": a brighter plip that falls
std::vector<double> Fanfare();     // "tada.wav": a short chord, then a held brass chord
