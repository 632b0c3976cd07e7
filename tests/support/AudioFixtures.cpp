#include "AudioFixtures.h"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Sound.h"

std::vector<int16_t> ToneSamples(double Seconds, double Hz, int Rate, int16_t Amplitude) {
    std::vector<int16_t> S(static_cast<std::size_t>(Seconds * Rate));
    for (std::size_t i = 0; i < S.size(); ++i)
        S[i] = static_cast<int16_t>(Amplitude * std::sin(2.0 * M_PI * Hz * static_cast<double>(i) / Rate));
    return S;
}

namespace {
void put16(std::vector<uint8_t>& B, unsigned V) {
    B.push_back(static_cast<uint8_t>(V));
    B.push_back(static_cast<uint8_t>(V >> 8));
}
void put32(std::vector<uint8_t>& B, unsigned V) {
    put16(B, V & 0xFFFF);
    put16(B, V >> 16);
}
void putText(std::vector<uint8_t>& B, const std::string& T, std::size_t Width) {
    for (std::size_t i = 0; i < Width; ++i) B.push_back(i < T.size() ? static_cast<uint8_t>(T[i]) : 0);
}
void zeros(std::vector<uint8_t>& B, std::size_t N) { B.insert(B.end(), N, 0); }
}  // namespace

std::vector<uint8_t> TinyXmBytes() {
    std::vector<uint8_t> B;
    putText(B, "Extended Module: ", 17);
    putText(B, "tiny", 20);
    B.push_back(0x1A);
    putText(B, "tests", 20);
    put16(B, 0x0104);
    put32(B, 276);  // header size, counted from this field
    put16(B, 1);    // song length
    put16(B, 0);    // restart position
    put16(B, 2);    // channels
    put16(B, 1);    // patterns
    put16(B, 1);    // instruments
    put16(B, 1);    // linear frequency table
    put16(B, 6);    // tempo
    put16(B, 125);  // BPM
    zeros(B, 256);  // order table: pattern 0
    // Pattern 0: C-4 with instrument 1 on row 0 of channel 0, every other cell empty.
    std::vector<uint8_t> cells = {0x83, 49, 1, 0x80};
    for (int row = 1; row < 16; ++row) cells.insert(cells.end(), {0x80, 0x80});
    put32(B, 9);
    B.push_back(0);
    put16(B, 16);
    put16(B, static_cast<unsigned>(cells.size()));
    B.insert(B.end(), cells.begin(), cells.end());
    // Instrument 1 with one sample, no envelopes.
    const std::size_t start = B.size();
    put32(B, 263);
    zeros(B, 22);
    B.push_back(0);
    put16(B, 1);
    put32(B, 40);
    zeros(B, 263 - (B.size() - start));
    // Sample: 32 bytes, forward loop over all of it, 8-bit delta-coded square wave.
    put32(B, 32);
    put32(B, 0);
    put32(B, 32);
    B.push_back(64);   // volume
    B.push_back(0);    // finetune
    B.push_back(1);    // forward loop, 8-bit
    B.push_back(128);  // panning
    B.push_back(0);    // relative note
    B.push_back(0);
    zeros(B, 22);
    B.push_back(64);
    zeros(B, 15);
    B.push_back(static_cast<uint8_t>(-128));
    zeros(B, 15);
    return B;
}

bool WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    return static_cast<bool>(F.flush());
}

DiskAudio::DiskAudio(const std::string& OutputFile) : file_(OutputFile) {
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) {
        hadDriver_ = true;
        oldDriver_ = v;
    }
    if (const char* v = std::getenv("SDL_DISKAUDIOFILE")) {
        hadFile_ = true;
        oldFile_ = v;
    }
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    started_ = SoundInit(44100, 64);
}

DiskAudio::~DiskAudio() {
    SoundClose();
    if (hadDriver_) setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    if (hadFile_) setenv("SDL_DISKAUDIOFILE", oldFile_.c_str(), 1);
    else unsetenv("SDL_DISKAUDIOFILE");
}

std::size_t DiskAudio::Size() const {
    std::error_code ec;
    auto n = std::filesystem::file_size(file_, ec);
    return ec ? 0 : static_cast<std::size_t>(n);
}

bool DiskAudio::WaitGrowth(std::size_t Bytes) const {
    const std::size_t from = Size();
    for (int i = 0; i < 500; ++i) {
        if (Size() >= from + Bytes) return true;
        SDL_Delay(10);
    }
    return false;
}

std::vector<uint8_t> DiskAudio::ReadFrom(std::size_t Offset) const {
    std::ifstream F(file_, std::ios::binary);
    F.seekg(static_cast<std::streamoff>(Offset));
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(F), {});
}

bool HasSound(const std::vector<uint8_t>& Pcm16) {
    for (std::size_t i = 0; i + 1 < Pcm16.size(); i += 2)
        if (Pcm16[i] || Pcm16[i + 1]) return true;
    return false;
}
