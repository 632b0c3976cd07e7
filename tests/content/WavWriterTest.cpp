/*
 * Checks the wave writer from two sides: the exact bytes it builds in memory, and a file on disk
 * that SDL must read back with the same format and samples.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>

#include "Harness.h"
#include "WavWriter.h"

namespace {

// The top byte is cast before the shift so that it cannot run into the sign bit of an int.
uint32_t Le32(const std::vector<uint8_t>& B, size_t At) {
  return B[At] | B[At + 1] << 8 | B[At + 2] << 16 | static_cast<uint32_t>(B[At + 3]) << 24;
}

}  // namespace

TEST(WavWriter, HeaderAndSamplesLittleEndian) {
  const std::vector<uint8_t> B = WavBytes({1, -2, 0x1234}, 22050, 1);
  ASSERT_EQ(B.size(), 44u + 6u);
  EXPECT_EQ(std::string(B.begin(), B.begin() + 4), "RIFF");
  // The size leaves out the first eight bytes: 50 - 8 = 42.
  EXPECT_EQ(Le32(B, 4), 36u + 6u);
  EXPECT_EQ(std::string(B.begin() + 8, B.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(B, 24), 22050u);
  EXPECT_EQ(Le32(B, 28), 44100u);  // byte rate
  EXPECT_EQ(std::string(B.begin() + 36, B.begin() + 40), "data");
  EXPECT_EQ(Le32(B, 40), 6u);
  EXPECT_EQ(B[44], 1);
  // -2 is 0xFFFE, stored low byte first.
  EXPECT_EQ(B[46], 0xFE);
  EXPECT_EQ(B[47], 0xFF);
  EXPECT_EQ(B[48], 0x34);
  EXPECT_EQ(B[49], 0x12);
}

// The file must be readable by SDL itself with the same format and samples.
TEST(WavWriter, LoadsBackThroughSdl) {
  TempDir Dir;
  const std::vector<int16_t> Samples = {100, -100, 200, -200, 300, -300};
  ASSERT_TRUE(WriteWav(Dir.File("t.wav"), Samples, 44100, 2));
  SDL_AudioSpec Spec;
  Uint8* Buf = nullptr;
  Uint32 Len = 0;
  ASSERT_NE(SDL_LoadWAV(Dir.File("t.wav").c_str(), &Spec, &Buf, &Len), nullptr) << SDL_GetError();
  EXPECT_EQ(Spec.freq, 44100);
  EXPECT_EQ(Spec.channels, 2);
  EXPECT_EQ(Spec.format, AUDIO_S16LSB);
  // Must stop on a wrong length, or the comparison below could read past a buffer.
  ASSERT_EQ(Len, Samples.size() * 2);
  EXPECT_EQ(0, memcmp(Buf, Samples.data(), Len));
  SDL_FreeWAV(Buf);
  EXPECT_FALSE(WriteWav(Dir.File("missing/dir/t.wav"), Samples));
}
