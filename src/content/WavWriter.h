#pragma once
// 16-bit PCM RIFF WAVE files.
#include <cstdint>
#include <string>
#include <vector>

// Samples are interleaved when Channels > 1.
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& Samples, int Rate = 44100, int Channels = 1);
bool WriteWav(const std::string& Path, const std::vector<int16_t>& Samples, int Rate = 44100, int Channels = 1);
