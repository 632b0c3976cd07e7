#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Harness.h"
#include "MusicRender.h"
#include "SongCompiler.h"

namespace {

const std::string Songs = std::string(TALLOWICK_RUN_DIR) + "/Sounds/";

void WriteText(const std::string& Path, const std::string& Text) { std::ofstream(Path) << Text; }

// Root mean square of the left channel over [From, To) seconds, in dB of full scale.
double LevelDb(const std::vector<int16_t>& S, double From, double To) {
    const size_t A = static_cast<size_t>(From * 44100) * 2, B = std::min(S.size(), static_cast<size_t>(To * 44100) * 2);
    double Sum = 0;
    for (size_t I = A; I < B; I += 2) Sum += static_cast<double>(S[I]) * S[I];
    return B > A ? 10 * std::log10(Sum / ((B - A) / 2) / (32768.0 * 32768.0) + 1e-12) : -120;
}

const char* const Tiny = R"(title tiny
bpm 125
speed 6
channels 3
instrument lead tone
  harmonics 1 0.3
  envelope 0:64 4:48
  sustain 1
end
instrument tick drum
  layer wave=noise length=0.02
end
pattern a 8
  1 lead A4:2 F#3@32 ^   # comment after cells
  2 tick x . | x@20 .
  2 lead . C5
end
pattern b 4
  3 tick x
end
order a b a
)";

}  // namespace

TEST(SongCompiler, CellsSpansRepeatsAndOverlays) {
    TempDir Dir;
    WriteText(Dir.File("tiny.txt"), Tiny);
    const XmModule M = CompileSong(Dir.File("tiny.txt"));
    ASSERT_EQ(M.Channels, 3);
    ASSERT_EQ(M.Instruments.size(), 2u);
    const XmPattern& A = M.Patterns[0];
    auto Cell = [&](int Row, int Ch) { return A.Cells[static_cast<size_t>(Row * 3 + Ch)]; };
    // "A4:2 F#3@32 ^" spans four rows and repeats.
    EXPECT_EQ(Cell(0, 0).Note, 58);
    EXPECT_EQ(Cell(0, 0).Instrument, 1);
    EXPECT_TRUE(Cell(1, 0).Empty());
    EXPECT_EQ(Cell(2, 0).Note, 43);
    EXPECT_EQ(Cell(2, 0).Volume, 0x10 + 32);
    EXPECT_EQ(Cell(3, 0).Note, XmCell::KeyOff);
    EXPECT_EQ(Cell(3, 0).Instrument, 0);
    EXPECT_EQ(Cell(4, 0).Note, 58);
    // Two lines share channel 2: the second fills only its own cells.
    EXPECT_EQ(Cell(0, 1).Note, 49);
    EXPECT_EQ(Cell(0, 1).Instrument, 2);
    EXPECT_EQ(Cell(1, 1).Note, 61);
    EXPECT_EQ(Cell(1, 1).Instrument, 1);
    EXPECT_EQ(Cell(2, 1).Volume, 0x10 + 20);
    // The tone loops a whole cycle; the drum plays once.
    EXPECT_EQ(M.Instruments[0].Sample.Loop, XmLoop::Forward);
    EXPECT_EQ(M.Instruments[1].Sample.Loop, XmLoop::None);
}

TEST(SongCompiler, LastRowJumpsBackToTheRestartPosition) {
    TempDir Dir;
    WriteText(Dir.File("tiny.txt"), Tiny);
    const XmModule M = CompileSong(Dir.File("tiny.txt"));
    // Pattern a is played twice: its last play gets its own copy with the jump.
    ASSERT_EQ(M.Orders, (std::vector<uint8_t>{0, 1, 2}));
    ASSERT_EQ(M.Patterns.size(), 3u);
    const XmCell& Jump = M.Patterns[2].Cells.back();
    EXPECT_EQ(Jump.Effect, 0x0B);
    EXPECT_EQ(Jump.Param, 0);
    EXPECT_EQ(M.Patterns[0].Cells.back().Effect, 0);
}

TEST(SongCompiler, FaultsNameTheFileAndLine) {
    const std::vector<std::pair<std::string, std::string>> Cases = {
        {"pattern a 4\n  1 nobody x\nend\norder a\n", ":2: unknown instrument 'nobody'"},
        {"instrument t tone\nend\npattern a 4\n  1 t H4\nend\norder a\n", ":4: bad cell 'H4'"},
        {"instrument t tone\nend\npattern a 2\n  1 t x x x\nend\norder a\n", ":4: a line holds 1..2 rows"},
        {"instrument t tone\nend\npattern a 2\n  9 t x\nend\norder a\n", ":4: '9' is not a number in 1..8"},
        {"instrument t tone\nend\npattern a 2\n  1 t x\nend\norder b\n", ":6: unknown pattern 'b'"},
        {"instrument d drum\n  layer wave=buzz\nend\n", ":2: unknown wave 'buzz'"},
        {"include missing.txt\n", "cannot open"},
    };
    TempDir Dir;
    for (const auto& [Text, Message] : Cases) {
        WriteText(Dir.File("bad.txt"), Text);
        try {
            CompileSong(Dir.File("bad.txt"));
            ADD_FAILURE() << "no error for: " << Text;
        } catch (const std::runtime_error& E) {
            EXPECT_NE(std::string(E.what()).find(Message), std::string::npos) << E.what();
        }
    }
}

// A tone sounds its written pitch through the mixer: A4 at 440 Hz.
TEST(SongCompiler, ToneSoundsItsWrittenPitch) {
    TempDir Dir;
    WriteText(Dir.File("a4.txt"), "instrument t tone\n  envelope 0:64 1:64\n  sustain 1\nend\n"
                                  "pattern a 64\n  1 t A4:64\nend\norder a\n");
    ASSERT_TRUE(WriteXm(Dir.File("a4.xm"), CompileSong(Dir.File("a4.txt"))));
    const MusicRender R = RenderMusic(Dir.File("a4.xm"), 1.5, 1);
    ASSERT_EQ(R.Error, "");
    int Crossings = 0;
    for (size_t I = 44100; I + 2 < 3 * 44100; I += 2) Crossings += (R.Samples[I] < 0) != (R.Samples[I + 2] < 0);
    EXPECT_NEAR(Crossings / 2.0, 440, 3);
}

// The three shipped songs: they load, play, last about as long as their screens
// need, and run on past their end without a gap.
TEST(Songs, PlayAndLoopWithoutAGap) {
    struct Expect {
        const char* File;
        double MinSeconds, MaxSeconds;
    };
    for (const Expect& E : {Expect{"1.xm", 50, 80}, Expect{"2.xm", 60, 120}, Expect{"3.xm", 8, 30}}) {
        SCOPED_TRACE(E.File);
        MusicRender Probe = RenderMusic(Songs + E.File, 0.1, 1);
        ASSERT_EQ(Probe.Error, "");
        ASSERT_FALSE(Probe.Decoder.empty());
        const double D = Probe.Duration;
        EXPECT_GE(D, E.MinSeconds);
        EXPECT_LE(D, E.MaxSeconds);
        const MusicRender R = RenderMusic(Songs + E.File, D + 4, -1);
        ASSERT_EQ(R.Samples.size(), static_cast<size_t>((D + 4) * 44100) * 2);
        EXPECT_TRUE(R.StillPlaying);
        int Peak = 0;
        for (int16_t S : R.Samples) Peak = std::max(Peak, std::abs(static_cast<int>(S)));
        EXPECT_LT(Peak, 32000) << "clipping";
        EXPECT_GT(LevelDb(R.Samples, 0, D), -30);
        // Around the loop point and after it, no stretch of 50 ms falls silent.
        for (double T = D - 1; T < D + 3; T += 0.05) EXPECT_GT(LevelDb(R.Samples, T, T + 0.05), -45) << "at " << T;
    }
}
