/*
 * Makes sound input for tests and captures what the mixer plays. DiskAudio points SDL's disk
 * driver at a file through two environment variables, starts the mixer, and puts the variables
 * back after closing it. While it runs, a test waits for the file to grow, reads the new bytes and
 * passes them to HasSound.
 */
#include "AudioFixtures.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Sound.h"
#include "XmWriter.h"

std::vector<int16_t> ToneSamples(double Seconds, double Hz, int Rate, int16_t Amplitude) {
    // Part samples are cut off: 0.5 seconds at 44100 gives 22050.
    std::vector<int16_t> S(static_cast<std::size_t>(Seconds * Rate));
    for (std::size_t i = 0; i < S.size(); ++i)
        S[i] = static_cast<int16_t>(Amplitude * std::sin(2.0 * M_PI * Hz * static_cast<double>(i) / Rate));
    return S;
}

std::vector<uint8_t> TinyXmBytes() {
    XmModule M;
    M.Name = "tiny";
    M.Channels = 2;
    M.Orders = {0};
    XmPattern P(16, M.Channels);
    P.At(0, 0, M.Channels) = XmCell{49, 1, 0, 0, 0};  // C-4, instrument 1
    M.Patterns.push_back(P);
    XmInstrument I;
    // One square period, 16 samples high and 16 low. The loop covers all 32, so the note holds.
    I.Sample.Data.assign(32, 16000);
    std::fill(I.Sample.Data.begin() + 16, I.Sample.Data.end(), int16_t(-16000));
    I.Sample.Loop = XmLoop::Forward;
    I.Sample.LoopLength = 32;
    M.Instruments.push_back(I);
    return XmBytes(M);
}

bool WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes) {
    std::ofstream F(Path, std::ios::binary | std::ios::trunc);
    F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    // The flush brings out late write errors; a file that did not open also gives false.
    return static_cast<bool>(F.flush());
}

DiskAudio::DiskAudio(const std::string& OutputFile) : file_(OutputFile) {
    // The flag tells an unset variable from an empty one, and the text is copied because setenv
    // may invalidate the pointer.
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) {
        hadDriver_ = true;
        oldDriver_ = v;
    }
    if (const char* v = std::getenv("SDL_DISKAUDIOFILE")) {
        hadFile_ = true;
        oldFile_ = v;
    }
    // SDL reads these when audio starts, so they must be set before SoundInit.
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
    // A file that does not exist yet counts as empty instead of throwing.
    return ec ? 0 : static_cast<std::size_t>(n);
}

bool DiskAudio::WaitGrowth(std::size_t Bytes) const {
    const std::size_t from = Size();
    // 500 waits of 10 ms give about five seconds, with growth measured from the size at the call.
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
    // Written as i + 1 so that empty input and an odd last byte are never read past.
    for (std::size_t i = 0; i + 1 < Pcm16.size(); i += 2)
        if (Pcm16[i] || Pcm16[i + 1]) return true;
    return false;
}
