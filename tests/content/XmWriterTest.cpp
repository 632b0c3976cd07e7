/*
 * Compares the bytes written for one small module with the positions and values the XM layout
 * calls for, then breaks that same module in one way after another and expects each to be refused.
 * The layout test walks forward through the file, so each part's start is computed from the size
 * of the part before it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "XmWriter.h"

namespace {

// Uses at, so a file that is too short throws instead of being read past its end.
uint32_t Le16(const std::vector<uint8_t>& B, size_t At) { return B.at(At) | B.at(At + 1) << 8; }
uint32_t Le32(const std::vector<uint8_t>& B, size_t At) { return Le16(B, At) | Le16(B, At + 2) << 16; }

// A valid module in which several values sit right at their limit: the loop covers samples 1 to 4
// of five, and the restart position is the last of two orders. The rejection test needs only a
// small change to push them over.
XmModule TwoRowModule() {
    XmModule M;
    M.Name = "test";
    M.Channels = 2;
    M.Speed = 5;
    M.Bpm = 140;
    M.Orders = {0, 0};
    M.RestartPosition = 1;
    XmPattern P(2, 2);
    P.At(0, 0, 2) = XmCell{49, 1, 0x50, 0, 0};
    P.At(1, 1, 2) = XmCell{XmCell::KeyOff, 0, 0, 0x0B, 0x01};
    M.Patterns.push_back(P);
    XmInstrument I;
    I.Name = "tone";
    I.Sample.Data = {100, 50, -50, 32767, -32768};
    I.Sample.Loop = XmLoop::Forward;
    I.Sample.LoopStart = 1;
    I.Sample.LoopLength = 4;
    I.Sample.RelativeNote = 24;
    I.Volume.Points = {{0, 64}, {10, 32}, {20, 0}};
    I.Volume.Sustain = 1;
    I.Fadeout = 500;
    M.Instruments.push_back(I);
    return M;
}

}  // namespace

TEST(XmWriter, HeaderPatternAndInstrumentLayout) {
    const std::vector<uint8_t> B = XmBytes(TwoRowModule());
    EXPECT_EQ(std::string(B.begin(), B.begin() + 17), "Extended Module: ");
    EXPECT_EQ(std::string(B.begin() + 17, B.begin() + 21), "test");
    EXPECT_EQ(B[37], 0x1A);
    EXPECT_EQ(Le16(B, 58), 0x0104u);
    // The header size counts from its own field at offset 60, so the first pattern starts at 60 +
    // 276 = 336.
    EXPECT_EQ(Le32(B, 60), 276u);
    EXPECT_EQ(Le16(B, 64), 2u);   // song length
    EXPECT_EQ(Le16(B, 66), 1u);   // restart
    EXPECT_EQ(Le16(B, 68), 2u);   // channels
    EXPECT_EQ(Le16(B, 70), 1u);   // patterns
    EXPECT_EQ(Le16(B, 72), 1u);   // instruments
    EXPECT_EQ(Le16(B, 74), 1u);   // linear frequencies
    EXPECT_EQ(Le16(B, 76), 5u);
    EXPECT_EQ(Le16(B, 78), 140u);

    // Pattern: header, then packed cells; an empty cell is the bare flag byte.
    size_t At = 60 + 276;
    EXPECT_EQ(Le32(B, At), 9u);
    EXPECT_EQ(Le16(B, At + 5), 2u);
    // A flag byte has the top bit set and one bit for each field that follows. 0x87 announces
    // note, instrument and volume; 0x99 announces note, effect and parameter. The two bare 0x80
    // bytes are the empty cells between them.
    const std::vector<uint8_t> Packed = {0x87, 49, 1, 0x50, 0x80, 0x80, 0x99, 97, 0x0B, 0x01};
    ASSERT_EQ(Le16(B, At + 7), Packed.size());
    EXPECT_EQ(std::vector<uint8_t>(B.begin() + At + 9, B.begin() + At + 9 + Packed.size()), Packed);

    // Instrument: 263-byte header with envelope and one 40-byte sample header.
    At += 9 + Packed.size();
    EXPECT_EQ(Le32(B, At), 263u);
    EXPECT_EQ(Le16(B, At + 27), 1u);
    EXPECT_EQ(Le32(B, At + 29), 40u);
    // Each envelope point takes four bytes, the tick and then the value, so the second point
    // starts 4 bytes in.
    EXPECT_EQ(Le16(B, At + 129 + 4), 10u);  // second volume point
    EXPECT_EQ(Le16(B, At + 129 + 6), 32u);
    EXPECT_EQ(B[At + 225], 3);              // volume points
    EXPECT_EQ(B[At + 227], 1);              // sustain point
    EXPECT_EQ(B[At + 233], 3);              // envelope on + sustain
    EXPECT_EQ(Le16(B, At + 239), 500u);     // fadeout
    const size_t S = At + 263;
    // Five 16-bit samples make 10 bytes. The loop start of 1 and length of 4 are doubled in the
    // same way, to 2 and 8.
    EXPECT_EQ(Le32(B, S), 10u);             // lengths in bytes
    EXPECT_EQ(Le32(B, S + 4), 2u);
    EXPECT_EQ(Le32(B, S + 8), 8u);
    EXPECT_EQ(B[S + 14], 0x11);             // forward loop, 16-bit
    EXPECT_EQ(B[S + 16], 24);
    // Sample data as wrapping 16-bit differences.
    const std::vector<int16_t> Deltas = {100, -50, -100, static_cast<int16_t>(32817), 1};
    // The sample data ends the file. Its fourth difference is 32767 - (-50) = 32817, which wraps
    // to -32719, and the fifth is -32768 - 32767 = -65535, which wraps to 1.
    ASSERT_EQ(B.size(), S + 40 + 10);
    for (size_t I = 0; I < Deltas.size(); ++I)
        EXPECT_EQ(static_cast<int16_t>(Le16(B, S + 40 + 2 * I)), Deltas[I]) << I;
}

TEST(XmWriter, RejectsWhatTheFormatCannotHold) {
    const std::vector<std::pair<const char*, std::function<void(XmModule&)>>> Faults = {
        {"order of a missing pattern", [](XmModule& M) { M.Orders = {1}; }},
        {"no orders", [](XmModule& M) { M.Orders.clear(); }},
        {"restart past the orders", [](XmModule& M) { M.RestartPosition = 2; }},
        {"33 channels", [](XmModule& M) { M.Channels = 33; }},
        {"cells not rows x channels", [](XmModule& M) { M.Patterns[0].Cells.pop_back(); }},
        {"note above key-off", [](XmModule& M) { M.Patterns[0].Cells[0].Note = 98; }},
        {"loop past the sample", [](XmModule& M) { M.Instruments[0].Sample.LoopLength = 5; }},
        {"13 envelope points", [](XmModule& M) { M.Instruments[0].Volume.Points.resize(13); }},
        {"envelope ticks falling", [](XmModule& M) { M.Instruments[0].Volume.Points[2].Tick = 5; }},
        {"sustain past the points", [](XmModule& M) { M.Instruments[0].Volume.Sustain = 3; }},
    };
    for (const auto& [What, Break] : Faults) {
        // Each fault gets a fresh module, so a refusal cannot come from an earlier change.
        XmModule M = TwoRowModule();
        Break(M);
        EXPECT_THROW(XmBytes(M), std::invalid_argument) << What;
    }
}
