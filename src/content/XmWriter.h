#pragma once
// Extended tracker modules (.xm, format version 1.04): header, order list,
// packed patterns and instruments with one 16-bit sample each.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct XmEnvelopePoint {
    uint16_t Tick = 0;   // song ticks from the note start
    uint16_t Value = 0;  // 0..64
};

struct XmEnvelope {
    std::vector<XmEnvelopePoint> Points;  // at most 12, ticks rising; empty = off
    int Sustain = -1;                     // point index held until key-off, -1 none
    int LoopStart = -1, LoopEnd = -1;     // point indexes, -1 none
};

enum class XmLoop : uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct XmSample {
    std::string Name;
    std::vector<int16_t> Data;
    uint32_t LoopStart = 0, LoopLength = 0;  // in samples
    XmLoop Loop = XmLoop::None;
    uint8_t Volume = 64;      // 0..64
    int8_t Finetune = 0;      // 1/128 semitone
    uint8_t Panning = 128;
    int8_t RelativeNote = 0;  // semitones added to the played note
};

struct XmInstrument {
    std::string Name;
    XmSample Sample;
    XmEnvelope Volume, Panning;
    uint16_t Fadeout = 0;  // volume fade per tick after key-off (0..0xFFF)
};

// One cell of a pattern. Zero fields are "nothing".
struct XmCell {
    static constexpr uint8_t KeyOff = 97;
    uint8_t Note = 0;        // 1 = C-0 .. 96 = B-7, 97 key-off
    uint8_t Instrument = 0;  // 1-based
    uint8_t Volume = 0;      // volume column (0x10..0x50 sets volume 0..64)
    uint8_t Effect = 0;
    uint8_t Param = 0;
    bool Empty() const { return !Note && !Instrument && !Volume && !Effect && !Param; }
};

struct XmPattern {
    int Rows = 64;
    std::vector<XmCell> Cells;  // row by row, Channels cells a row
    XmPattern() = default;
    XmPattern(int RowCount, int Channels) : Rows(RowCount), Cells(static_cast<size_t>(RowCount * Channels)) {}
    XmCell& At(int Row, int Channel, int Channels) { return Cells.at(static_cast<size_t>(Row * Channels + Channel)); }
};

struct XmModule {
    std::string Name;
    int Channels = 8;
    int Speed = 6;    // ticks a row
    int Bpm = 125;    // a tick lasts 2.5 / Bpm seconds
    int RestartPosition = 0;
    bool LinearFrequencies = true;
    std::vector<uint8_t> Orders;  // pattern indexes
    std::vector<XmPattern> Patterns;
    std::vector<XmInstrument> Instruments;
};

// A sample recorded at this rate with RelativeNote 24 plays at its recorded pitch on C-4
// (linear frequencies: C-4 plays 8363 samples a second).
constexpr int XmSynthRate = 8363 * 4;

// Throws std::invalid_argument when a count, index or value is out of the format's range.
std::vector<uint8_t> XmBytes(const XmModule& M);
bool WriteXm(const std::string& Path, const XmModule& M);
