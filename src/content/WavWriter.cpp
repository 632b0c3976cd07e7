/*
 * Builds a complete WAVE file in memory, a 44-byte header followed by the samples, and can write
 * it to disk. Numbers are stored low byte first, as the format demands.
 */
#include "WavWriter.h"

#include <fstream>

namespace {

void Put16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V));
  Out.push_back(static_cast<uint8_t>(V >> 8));
}

void Put32(std::vector<uint8_t>& Out, uint32_t V) {
  Put16(Out, V & 0xFFFF);
  Put16(Out, V >> 16);
}

void PutTag(std::vector<uint8_t>& Out, const char* Tag) {
  for (int I = 0; I < 4; ++I) Out.push_back(static_cast<uint8_t>(Tag[I]));
}

}  // namespace

std::vector<uint8_t> WavBytes(const std::vector<int16_t>& Samples, int Rate, int Channels) {
  // Samples counts the values of all channels together, so the channel count does not enter here.
  const uint32_t DataSize = static_cast<uint32_t>(Samples.size() * 2);
  const uint32_t BlockAlign = static_cast<uint32_t>(Channels) * 2;
  std::vector<uint8_t> Out;
  Out.reserve(44 + DataSize);
  PutTag(Out, "RIFF");
  // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36.
  Put32(Out, 36 + DataSize);
  PutTag(Out, "WAVE");
  PutTag(Out, "fmt ");
  Put32(Out, 16);
  Put16(Out, 1);  // PCM
  Put16(Out, static_cast<uint32_t>(Channels));
  Put32(Out, static_cast<uint32_t>(Rate));
  // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
  Put32(Out, static_cast<uint32_t>(Rate) * BlockAlign);
  Put16(Out, BlockAlign);
  Put16(Out, 16);
  PutTag(Out, "data");
  Put32(Out, DataSize);
  for (int16_t S : Samples) Put16(Out, static_cast<uint16_t>(S));
  return Out;
}

bool WriteWav(const std::string& Path, const std::vector<int16_t>& Samples, int Rate, int Channels) {
  const std::vector<uint8_t> Bytes = WavBytes(Samples, Rate, Channels);
  std::ofstream F(Path, std::ios::binary | std::ios::trunc);
  if (!F) return false;
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  // Flushing here brings a late write error into the result; the destructor would swallow it.
  return static_cast<bool>(F.flush());
}
