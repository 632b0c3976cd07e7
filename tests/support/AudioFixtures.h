// Small sound fixtures: tones for wave files and a one-note tracker module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A mono sine tone, 16-bit.
std::vector<int16_t> ToneSamples(double Seconds, double Hz = 440.0, int Rate = 44100, int16_t Amplitude = 8000);

// A module of one 16-row pattern that holds a looped square wave from its first row.
std::vector<uint8_t> TinyXmBytes();
bool WriteBytes(const std::string& Path, const std::vector<uint8_t>& Bytes);

// The mixer started on SDL's disk driver, writing its output to OutputFile;
// the previous driver settings come back in the destructor.
class DiskAudio {
public:
    explicit DiskAudio(const std::string& OutputFile);
    ~DiskAudio();
    bool Started() const { return started_; }
    // Waits until the output has grown by at least Bytes (false after a few seconds).
    bool WaitGrowth(std::size_t Bytes) const;
    std::size_t Size() const;
    // Bytes of output from Offset to the current end.
    std::vector<uint8_t> ReadFrom(std::size_t Offset) const;

private:
    std::string file_;
    std::string oldDriver_, oldFile_;
    bool hadDriver_ = false, hadFile_ = false;
    bool started_ = false;
};

// True when any 16-bit sample of the bytes is not zero.
bool HasSound(const std::vector<uint8_t>& Pcm16);
