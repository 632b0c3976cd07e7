/*
 * Compiles a song written as text into a tracker module held in memory. Reading goes line by line,
 * with recursion into includes, and gathers patterns, orders and instrument settings in one
 * Compiler object. Names resolve against what has been read so far, so an instrument must precede
 * the patterns that use it, and a pattern the order line that plays it. Samples are synthesised
 * after reading, when the settings are complete: a tone becomes a lead-in and one looping cycle, a
 * drum a mix of layers. A fault throws with the current file and line, so no partial module is
 * returned.
 */
#include "SongCompiler.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "Synth.h"

namespace {

constexpr int TonePeriod = 128;  // samples of one cycle at XmSynthRate: 261.34 Hz
constexpr double Pi = 3.14159265358979323846;

struct Location {
    std::string File;
    int Line = 0;
};

// The words after the first, joined by spaces.
std::string Rest(const std::vector<std::string>& W) {
    std::string S;
    for (size_t I = 1; I < W.size(); ++I) S += (I > 1 ? " " : "") + W[I];
    return S;
}

[[noreturn]] void Fail(const Location& At, const std::string& What) {
    throw std::runtime_error(At.File + ":" + std::to_string(At.Line) + ": " + What);
}

// Accepts S when the whole word is a number in Low..High, both ends included. std::stoi throws on
// an empty word and on a value too large for int, and both end as the "expected a number" fault.
int ToInt(const Location& At, const std::string& S, int Low, int High) {
    size_t Used = 0;
    int V = 0;
    try {
        V = std::stoi(S, &Used);
    } catch (const std::exception&) {
        Fail(At, "expected a number, got '" + S + "'");
    }
    // stoi stops at the first character it cannot use: "12x" gives 12 with Used 2 of 3, which this
    // comparison turns into a fault.
    if (Used != S.size() || V < Low || V > High)
        Fail(At, "'" + S + "' is not a number in " + std::to_string(Low) + ".." + std::to_string(High));
    return V;
}

double ToReal(const Location& At, const std::string& S) {
    std::istringstream In(S);
    double V;
    // Reading must have run to the end of the word: "1.5x" yields 1.5 but stops at the x, short of
    // eof, and is refused.
    if (!(In >> V) || !In.eof()) Fail(At, "expected a number, got '" + S + "'");
    return V;
}

// The words of a line up to a word that starts with '#' (a comment; F#3 is a note).
std::vector<std::string> Words(const std::string& Line) {
    std::vector<std::string> Out;
    std::istringstream In(Line);
    for (std::string W; In >> W && W[0] != '#';) Out.push_back(W);
    return Out;
}

// An instrument as read from the text, together with the Xm part that goes into the module. The
// default Harmonics of one amplitude 1 is a plain sine, and gains and times of 0 switch the
// note-start effects off. A drum takes its sound from Layers instead.
struct InstrumentSource {
    std::string Name;
    bool Drum = false;
    std::vector<double> Harmonics{1}, Bright;
    double BrightTime = 0, ChimeGain = 0, ChimeTime = 0, NoiseGain = 0, NoiseTime = 0;
    std::vector<SynthLayer> Layers;
    XmInstrument Xm;
};

// One cycle of the harmonics, phase 0 at its start, so that cycles join without a step.
double Cycle(const std::vector<double>& H, int I) {
    double S = 0;
    // Harmonic K + 1 runs a whole number of times through TonePeriod samples. With H = {1, 0.5}
    // and I = 32 the phases are a quarter turn and a half turn, so the sum is 1 + 0 = 1.
    for (size_t K = 0; K < H.size(); ++K) S += H[K] * std::sin(2 * Pi * static_cast<double>((K + 1) * I) / TonePeriod);
    return S;
}

// Renders the note start (spectrum fade, chime, noise) as whole cycles, then one cycle of the bare
// harmonics for the loop. LoopStart receives the index of that last cycle. With the three times at
// 0 there is no lead-in: the result is 128 samples and LoopStart is 0.
std::vector<float> ToneSample(const InstrumentSource& S, uint32_t& LoopStart) {
    const int Rate = XmSynthRate;
    // Rounded up so that the longest effect has ended before the loop begins, and in whole cycles
    // so that the loop starts at phase 0. An effect of 0.1 s spans 26.13 cycles at 261.34 Hz,
    // which gives 27 lead cycles and a loop start of 3456.
    const int LeadCycles = static_cast<int>(std::ceil(std::max({S.BrightTime, S.ChimeTime, S.NoiseTime}) * Rate / TonePeriod));
    std::vector<float> Out;
    // A fixed starting value gives the same noise on each run, so the same text compiles to the
    // same sample.
    uint32_t Noise = 0x1234567u;
    for (int C = 0; C <= LeadCycles; ++C)
        for (int I = 0; I < TonePeriod; ++I) {
            const int N = C * TonePeriod + I;
            const double T = static_cast<double>(N) / Rate;
            double V = Cycle(S.Harmonics, I);
            if (C < LeadCycles) {
                if (!S.Bright.empty() && T < S.BrightTime) {
                    // W falls from 1 to 0 over BrightTime and crossfades the two spectra: a
                    // quarter of the way in, the mix is 0.75 Bright and 0.25 Harmonics.
                    const double W = 1 - T / S.BrightTime;
                    V = V * (1 - W) + Cycle(S.Bright, I) * W;
                }
                if (T < S.ChimeTime) V += S.ChimeGain * std::sin(2 * Pi * 4 * I / TonePeriod) * std::pow(1 - T / S.ChimeTime, 2);
                if (T < S.NoiseTime) {
                    Noise = Noise * 1664525u + 1013904223u;
                    // The upper 24 bits of the generator, divided by 2^23, lie in 0..2;
                    // subtracting 1 centres the noise on zero. It fades linearly, while the chime
                    // above fades with the square.
                    V += S.NoiseGain * (static_cast<double>(Noise >> 8) / 8388608.0 - 1.0) * (1 - T / S.NoiseTime);
                }
            }
            Out.push_back(static_cast<float>(V));
        }
    LoopStart = static_cast<uint32_t>(LeadCycles * TonePeriod);
    return Out;
}

// Fills the sample of S.Xm from the settings read earlier. Volume and panning were set while
// reading and are left as they are.
void BuildSample(InstrumentSource& S) {
    XmSample& X = S.Xm.Sample;
    X.Name = S.Name;
    // 24 semitones up make playback four times as fast. The format plays C4 at 8363 samples a
    // second, so the sample runs at 33452, and a 128-sample cycle sounds at 261.34 Hz.
    X.RelativeNote = 24;
    if (S.Drum) {
        X.Data = ToPcm16(RenderLayers(S.Layers, XmSynthRate), 0.9, true, XmSynthRate);
        return;
    }
    uint32_t LoopStart = 0;
    std::vector<float> Wave = ToneSample(S, LoopStart);
    // ToPcm16 fades the last samples; the loop cycle must stay whole, so add a spare cycle.
    const size_t Whole = Wave.size();
    Wave.insert(Wave.end(), Wave.end() - TonePeriod, Wave.end());
    // The lead-in is not trimmed here: a tone starts near zero, and cutting those samples would
    // shift the data against LoopStart.
    X.Data = ToPcm16(Wave, 0.9, false, XmSynthRate);
    // Drops the spare cycle again. The fade covers Rate / 500 samples, about 66 of the 128, so it
    // lies wholly in the part cut off, and the data ends exactly where the loop does.
    X.Data.resize(Whole);
    X.Loop = XmLoop::Forward;
    X.LoopStart = LoopStart;
    X.LoopLength = TonePeriod;
    X.Finetune = 2;  // 128-sample cycles sound 2 cents under C4
}

// Note names to note numbers: C-0 is 1, C4 49.
int NoteNumber(const Location& At, const std::string& S) {
    static const std::map<char, int> Steps = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (S == "x") return 49;
    if (S == "^") return XmCell::KeyOff;
    // An empty S comes from a cell such as "@20", whose note part is missing. The space is not in
    // Steps, so it ends as a bad cell.
    auto Step = Steps.find(S.empty() ? ' ' : S[0]);
    if (Step == Steps.end()) Fail(At, "bad cell '" + S + "'");
    size_t I = 1;
    int N = Step->second;
    if (I < S.size() && S[I] == '#') ++N, ++I;
    else if (I < S.size() && S[I] == 'b') --N, ++I;
    const int Octave = ToInt(At, S.substr(I), 0, 7);
    // F#3 is 3 * 12 + 6 + 1 = 43 and Bb2 is 2 * 12 + 10 + 1 = 35. A flat may drop below its
    // octave: Cb4 is 48, the same as B3.
    const int Note = Octave * 12 + N + 1;
    // Catches what the octave range lets through: Cb0 would be 0, which means no note, and B#7
    // would be 97, the format's key-off code.
    if (Note < 1 || Note > 96) Fail(At, "note '" + S + "' out of range");
    return Note;
}

// Holds the state of one compilation. Instruments and Module.Instruments end up in the same order,
// which keeps the instrument numbers already written into pattern cells valid.
class Compiler {
public:
    XmModule Module;

    void Run(const std::string& Path) {
        Read(Path);
        // Both checks must precede AddLoopJump, which takes the last order and writes the restart
        // position into a cell. The restart line may come before the order lines, so its value can
        // be judged only now.
        if (Module.Orders.empty()) Fail(Here, "no order line");
        if (static_cast<size_t>(Module.RestartPosition) >= Module.Orders.size()) Fail(Here, "restart beyond the order list");
        AddLoopJump();
        for (InstrumentSource& I : Instruments) {
            BuildSample(I);
            Module.Instruments.push_back(I.Xm);
        }
    }

private:
    std::vector<InstrumentSource> Instruments;
    std::map<std::string, int> PatternIndex;
    Location Here;
    bool ChannelsFixed = false;

    // The last row jumps back to the restart position, so that the module plays on
    // without ever reaching its end: players fade a song out when it ends.
    void AddLoopJump() {
        uint8_t& Last = Module.Orders.back();
        // A pattern that is also played earlier would jump back there too, cutting the song short.
        // With orders 0 1 0 and two patterns, pattern 0 is copied as pattern 2 and the orders
        // become 0 1 2.
        if (std::count(Module.Orders.begin(), Module.Orders.end(), Last) > 1) {
            Module.Patterns.push_back(Module.Patterns[Last]);
            Last = static_cast<uint8_t>(Module.Patterns.size() - 1);
        }
        XmPattern& P = Module.Patterns[Last];
        // Searches from the last channel down for a cell whose effect column is free, so an
        // existing effect is kept.
        for (int C = Module.Channels - 1; C >= 0; --C) {
            XmCell& Cell = P.At(P.Rows - 1, C, Module.Channels);
            if (Cell.Effect || Cell.Param) continue;
            Cell.Effect = 0x0B;  // position jump
            Cell.Param = static_cast<uint8_t>(Module.RestartPosition);
            return;
        }
        Fail(Here, "no free effect column on the last row for the loop jump");
    }

    // The words of the next line that has any, counting lines.
    bool NextLine(std::ifstream& In, std::vector<std::string>& W) {
        for (std::string Line; std::getline(In, Line);) {
            ++Here.Line;
            W = Words(Line);
            if (!W.empty()) return true;
        }
        return false;
    }

    // Numbers start at 1 because 0 in a cell means no instrument.
    int Instrument(const std::string& Name) {
        for (size_t I = 0; I < Instruments.size(); ++I)
            if (Instruments[I].Name == Name) return static_cast<int>(I) + 1;
        Fail(Here, "unknown instrument '" + Name + "'");
    }

    void Read(const std::string& Path) {
        std::ifstream In(Path);
        // The place of the include line, kept because a file that cannot be opened is best
        // reported where it was named. For the main file Outer is empty and its own path is used.
        const Location Outer = Here;
        Here = {Path, 0};
        if (!In) Fail(Outer.File.empty() ? Here : Outer, "cannot open " + Path);
        std::vector<std::string> W;
        while (NextLine(In, W)) {
            const std::string& Key = W[0];
            auto Need = [&](size_t N) {
                if (W.size() != N) Fail(Here, Key + " takes " + std::to_string(N - 1) + " value(s)");
            };
            if (Key == "title") {
                Module.Name = Rest(W);
            } else if (Key == "bpm") {
                Need(2);
                Module.Bpm = ToInt(Here, W[1], 32, 255);
            } else if (Key == "speed") {
                Need(2);
                Module.Speed = ToInt(Here, W[1], 1, 31);
            } else if (Key == "channels") {
                Need(2);
                // ReadPattern sizes its cells by the channel count, so a later change would leave
                // finished patterns with the wrong layout.
                if (ChannelsFixed) Fail(Here, "channels must come before the first pattern");
                Module.Channels = ToInt(Here, W[1], 1, 32);
            } else if (Key == "restart") {
                Need(2);
                Module.RestartPosition = ToInt(Here, W[1], 0, 255);
            } else if (Key == "include") {
                Need(2);
                const size_t Slash = Path.rfind('/');
                // The nested Read overwrites Here, so it is put back for the faults of the lines
                // that follow. Apart from the position, an included file shares the module,
                // instruments and pattern names with its includer.
                const Location Back = Here;
                Read(Slash == std::string::npos ? W[1] : Path.substr(0, Slash + 1) + W[1]);
                Here = Back;
            } else if (Key == "instrument") {
                Need(3);
                if (W[2] != "tone" && W[2] != "drum") Fail(Here, "an instrument is a tone or a drum");
                ReadInstrument(In, W[1], W[2] == "drum");
            } else if (Key == "pattern") {
                Need(3);
                ReadPattern(In, W[1], ToInt(Here, W[2], 1, 256));
            } else if (Key == "order") {
                // Order lines add up: a second one continues the list of the first.
                for (size_t I = 1; I < W.size(); ++I) {
                    auto P = PatternIndex.find(W[I]);
                    if (P == PatternIndex.end()) Fail(Here, "unknown pattern '" + W[I] + "'");
                    Module.Orders.push_back(static_cast<uint8_t>(P->second));
                }
            } else {
                Fail(Here, "unknown line '" + Key + "'");
            }
        }
    }

    // Reads settings into a local S, which joins Instruments after the loop; layer and the tone
    // settings are accepted just for their own kind and otherwise count as unknown.
    void ReadInstrument(std::ifstream& In, const std::string& Name, bool Drum) {
        for (const InstrumentSource& I : Instruments)
            if (I.Name == Name) Fail(Here, "instrument '" + Name + "' defined twice");
        InstrumentSource S;
        S.Name = Name;
        S.Drum = Drum;
        S.Xm.Name = Name;
        std::vector<std::string> W;
        while (NextLine(In, W)) {
            const std::string& Key = W[0];
            auto Reals = [&](size_t From) {
                std::vector<double> V;
                for (size_t I = From; I < W.size(); ++I) V.push_back(ToReal(Here, W[I]));
                if (V.empty()) Fail(Here, Key + " needs values");
                return V;
            };
            auto Pair = [&](double& A, double& B) {
                std::vector<double> V = Reals(1);
                if (V.size() != 2) Fail(Here, Key + " takes a gain and a time");
                A = V[0];
                B = V[1];
            };
            auto First = [&]() -> const std::string& {
                if (W.size() != 2) Fail(Here, Key + " takes one value");
                return W[1];
            };
            if (Key == "end") break;
            if (Key == "volume") S.Xm.Sample.Volume = static_cast<uint8_t>(ToInt(Here, First(), 0, 64));
            else if (Key == "pan") S.Xm.Sample.Panning = static_cast<uint8_t>(ToInt(Here, First(), 0, 255));
            else if (Key == "fadeout") S.Xm.Fadeout = static_cast<uint16_t>(ToInt(Here, First(), 0, 4095));
            else if (Key == "envelope") {
                // Points are appended, so several envelope lines form one envelope. Their number,
                // rising ticks and the sustain and loop indices are checked by XmBytes, not here.
                for (size_t I = 1; I < W.size(); ++I) {
                    const size_t Colon = W[I].find(':');
                    if (Colon == std::string::npos) Fail(Here, "envelope points are tick:value");
                    S.Xm.Volume.Points.push_back({static_cast<uint16_t>(ToInt(Here, W[I].substr(0, Colon), 0, 65535)),
                                                  static_cast<uint16_t>(ToInt(Here, W[I].substr(Colon + 1), 0, 64))});
                }
            } else if (Key == "sustain") S.Xm.Volume.Sustain = ToInt(Here, First(), 0, 11);
            else if (Key == "loop" && W.size() == 3) {
                S.Xm.Volume.LoopStart = ToInt(Here, W[1], 0, 11);
                S.Xm.Volume.LoopEnd = ToInt(Here, W[2], 0, 11);
            } else if (Drum && Key == "layer") {
                SynthLayer L;
                if (std::string E = ParseLayer(Rest(W), L); !E.empty()) Fail(Here, E);
                S.Layers.push_back(L);
            } else if (!Drum && Key == "harmonics") S.Harmonics = Reals(1);
            else if (!Drum && Key == "bright") S.Bright = Reals(1);
            else if (!Drum && Key == "bright_time") S.BrightTime = ToReal(Here, First());
            else if (!Drum && Key == "chime") Pair(S.ChimeGain, S.ChimeTime);
            else if (!Drum && Key == "noise") Pair(S.NoiseGain, S.NoiseTime);
            else Fail(Here, "unknown instrument setting '" + Key + "'");
        }
        if (Drum && S.Layers.empty()) Fail(Here, "drum '" + Name + "' has no layers");
        Instruments.push_back(std::move(S));
    }

    // Builds the pattern in P and registers name and index together at "end", so the index stored
    // is the place P takes in Module.Patterns.
    void ReadPattern(std::ifstream& In, const std::string& Name, int Rows) {
        if (PatternIndex.count(Name)) Fail(Here, "pattern '" + Name + "' defined twice");
        ChannelsFixed = true;
        const int Channels = Module.Channels;
        XmPattern P(Rows, Channels);
        std::vector<std::string> W;
        while (NextLine(In, W)) {
            if (W[0] == "end") {
                PatternIndex[Name] = static_cast<int>(Module.Patterns.size());
                Module.Patterns.push_back(std::move(P));
                return;
            }
            if (W.size() < 3) Fail(Here, "a pattern line is <channel> <instrument> <cells>");
            const int Channel = ToInt(Here, W[0], 1, Channels) - 1;
            const int Instr = Instrument(W[1]);
            std::vector<XmCell> Cells;
            for (size_t I = 2; I < W.size(); ++I) {
                std::string T = W[I];
                if (T == "|") continue;
                int Span = 1;
                // The span must come off before the volume: in "C4@40:4" this leaves "C4@40" and
                // Span 4, then '@' yields volume 40 and the note "C4". In the other order ":4"
                // would be read as part of the volume.
                if (size_t C = T.find(':'); C != std::string::npos) {
                    Span = ToInt(Here, T.substr(C + 1), 1, 256);
                    T.erase(C);
                }
                XmCell Cell;
                if (size_t A = T.find('@'); A != std::string::npos) {
                    // Volume column values 0x10..0x50 set the volume 0..64, and 0 means no entry.
                    // So "@0" becomes 0x10 and still silences the note.
                    Cell.Volume = static_cast<uint8_t>(0x10 + ToInt(Here, T.substr(A + 1), 0, 64));
                    T.erase(A);
                }
                // A "." may carry a volume: ".@20" changes the volume of the sounding note without
                // starting a new one.
                if (T != ".") {
                    Cell.Note = static_cast<uint8_t>(NoteNumber(Here, T));
                    if (Cell.Note != XmCell::KeyOff) Cell.Instrument = static_cast<uint8_t>(Instr);
                }
                Cells.push_back(Cell);
                Cells.resize(Cells.size() + Span - 1);
            }
            if (Cells.empty() || static_cast<int>(Cells.size()) > Rows)
                Fail(Here, "a line holds 1.." + std::to_string(Rows) + " rows, this one " + std::to_string(Cells.size()));
            for (int R = 0; R < Rows; ++R) {
                // A line of 4 cells in a 16-row pattern is played four times, row 9 taking cell 1.
                // When the length does not divide Rows, the last repeat is cut off.
                const XmCell& C = Cells[static_cast<size_t>(R) % Cells.size()];
                if (!C.Empty()) P.At(R, Channel, Channels) = C;
            }
        }
        Fail(Here, "pattern '" + Name + "' has no end");
    }
};

}  // namespace

XmModule CompileSong(const std::string& Path) {
    Compiler C;
    C.Run(Path);
    return C.Module;
}
