/*
 * Renders sound layers to samples and reads their settings from text. ParseLayer splits a line
 * into name=value words, hands each to SetLayerField and checks the finished layer. RenderLayers
 * then runs oscillator, filters, envelope and tremolo for each layer and adds the results as
 * unscaled floats. ToPcm16 is a separate last step, because the scale depends on the peak of the
 * whole mix. Noise starts from the layer's seed, so equal input gives equal sound.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr double Pi = 3.14159265358979323846;

// RBJ biquad, direct form I.
struct Biquad {
    double B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    double X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    // Sets the coefficients but keeps the history X1..Y2, so a filter can be retuned while it
    // runs. Freq is held to 0.45 of the rate, below half the sample rate, where the formulas would
    // fold over.
    void Set(bool High, double Freq, double Q, int Rate) {
        const double W = 2 * Pi * std::min(Freq, Rate * 0.45) / Rate;
        const double Alpha = std::sin(W) / (2 * Q), C = std::cos(W), A0 = 1 + Alpha;
        if (High) {
            B0 = (1 + C) / 2 / A0;
            B1 = -(1 + C) / A0;
        } else {
            B0 = (1 - C) / 2 / A0;
            B1 = (1 - C) / A0;
        }
        B2 = B0;
        A1 = -2 * C / A0;
        A2 = (1 - Alpha) / A0;
    }
    double Run(double X) {
        const double Y = B0 * X + B1 * X1 + B2 * X2 - A1 * Y1 - A2 * Y2;
        X2 = X1;
        X1 = X;
        Y2 = Y1;
        Y1 = Y;
        return Y;
    }
};

// Gain at T seconds into the layer: a linear attack, then an exponential approach to Sustain. With
// Sustain 0.5 and Decay 0.1, 0.1 s after the attack gives 0.5 + 0.5 * 0.368 = 0.684. With Decay 0
// the gain holds at 1 and Sustain has no effect.
double Envelope(const SynthLayer& L, double T) {
    double A = 1;
    if (T < L.Attack) A = T / L.Attack;
    else if (L.Decay > 0) A = L.Sustain + (1 - L.Sustain) * std::exp(-(T - L.Attack) / L.Decay);
    const double Left = L.Length - T;
    // The release scales whatever the envelope has reached, within the layer's length: with
    // Release 0.005, 0.001 s before the end leaves a factor of 0.2.
    if (L.Release > 0 && Left < L.Release) A *= std::max(0.0, Left / L.Release);
    return A;
}

// Band-limiting correction around a step of the wave (polynomial BLEP); Dt is the
// phase step of one sample.
double Blep(double T, double Dt) {
    // Nonzero within one sample of the step: -1 just after it, 1 just before it, fading to 0 one
    // sample away. A saw at phase 0 becomes -1 - (-1) = 0, the middle of its jump.
    if (T < Dt) {
        T /= Dt;
        return T + T - T * T - 1;
    }
    if (T > 1 - Dt) {
        T = (T - 1) / Dt;
        return T * T + T + T + 1;
    }
    return 0;
}

double Oscillator(SynthWave W, double Phase, double Dt, double Duty, uint32_t& Noise) {
    switch (W) {
        case SynthWave::Sine: return std::sin(2 * Pi * Phase);
        case SynthWave::Square: {
            // Phase measured from the falling edge, wrapped into 0..1, so that Blep sees that step
            // at 0. With Duty 0.5, phase 0.6 gives 0.1.
            double Falling = Phase + 1 - Duty;
            Falling -= std::floor(Falling);
            return (Phase < Duty ? 1.0 : -1.0) + Blep(Phase, Dt) - Blep(Falling, Dt);
        }
        case SynthWave::Triangle: return Phase < 0.5 ? 4 * Phase - 1 : 3 - 4 * Phase;
        case SynthWave::Saw: return 2 * Phase - 1 - Blep(Phase, Dt);
        case SynthWave::Noise:
            Noise = Noise * 1664525u + 1013904223u;
            return static_cast<double>(Noise >> 8) / 8388608.0 - 1.0;
    }
    return 0;
}

// True when the whole text is one number; trailing characters leave the stream short of eof.
bool ToNumber(const std::string& S, double& V) {
    std::istringstream In(S);
    In >> V;
    return In && In.eof();
}

}  // namespace

std::string SetLayerField(SynthLayer& L, const std::string& Name, const std::string& Value) {
    if (Name == "wave") {
        // The position in this list is cast to SynthWave, so the order must match the enum.
        static const char* Names[] = {"sine", "square", "triangle", "saw", "noise"};
        for (int I = 0; I < 5; ++I)
            if (Value == Names[I]) {
                L.Wave = static_cast<SynthWave>(I);
                return "";
            }
        return "unknown wave '" + Value + "'";
    }
    if (Name == "sweep") {
        if (Value != "exp" && Value != "linear") return "sweep is exp or linear";
        L.ExpSweep = Value == "exp";
        return "";
    }
    if (Name == "notes") {
        // The old list is dropped first, so notes replace rather than extend, and an empty value
        // turns the arpeggio off. After a bad frequency the notes before it remain in L.
        L.Notes.clear();
        std::istringstream In(Value);
        for (std::string Part; std::getline(In, Part, ',');) {
            double F;
            if (!ToNumber(Part, F) || F <= 0) return "bad note frequency '" + Part + "'";
            L.Notes.push_back(F);
        }
        return "";
    }
    double V;
    if (!ToNumber(Value, V)) return "bad number '" + Value + "' for " + Name;
    struct Field {
        const char* Name;
        double SynthLayer::*Member;
    };
    // Maps text names to members of type double; no range is checked here. seed is handled after
    // the table because it is an integer.
    static const Field Fields[] = {
        {"start", &SynthLayer::Start},       {"length", &SynthLayer::Length},
        {"freq", &SynthLayer::Freq},         {"freq_end", &SynthLayer::FreqEnd},
        {"note_length", &SynthLayer::NoteLength}, {"duty", &SynthLayer::Duty},
        {"gain", &SynthLayer::Gain},         {"attack", &SynthLayer::Attack},
        {"decay", &SynthLayer::Decay},       {"sustain", &SynthLayer::Sustain},
        {"release", &SynthLayer::Release},   {"vibrato", &SynthLayer::VibratoDepth},
        {"vibrato_rate", &SynthLayer::VibratoRate}, {"tremolo", &SynthLayer::Tremolo},
        {"tremolo_rate", &SynthLayer::TremoloRate}, {"lowpass", &SynthLayer::Lowpass},
        {"lowpass_end", &SynthLayer::LowpassEnd}, {"highpass", &SynthLayer::Highpass},
        {"q", &SynthLayer::Resonance},
    };
    for (const Field& F : Fields)
        if (Name == F.Name) {
            L.*F.Member = V;
            return "";
        }
    if (Name == "seed") {
        L.Seed = static_cast<uint32_t>(V);
        return "";
    }
    return "unknown field '" + Name + "'";
}

std::string ParseLayer(const std::string& Line, SynthLayer& L) {
    std::istringstream In(Line);
    for (std::string Word; In >> Word;) {
        const size_t Eq = Word.find('=');
        if (Eq == std::string::npos) return "expected name=value, got '" + Word + "'";
        if (std::string E = SetLayerField(L, Word.substr(0, Eq), Word.substr(Eq + 1)); !E.empty()) return E;
    }
    // Checked after the last word, so the settings may come in any order.
    if (L.Length <= 0 || L.Start < 0) return "a layer needs a positive length and a start of 0 or more";
    // A tiny ramp in place of an immediate start, which would click.
    if (L.Attack <= 0) L.Attack = 1e-4;
    return "";
}

std::vector<float> RenderLayers(const std::vector<SynthLayer>& Layers, int Rate) {
    double End = 0;
    for (const SynthLayer& L : Layers) End = std::max(End, L.Start + L.Length);
    std::vector<float> Out(static_cast<size_t>(std::ceil(End * Rate)), 0.0f);
    for (const SynthLayer& L : Layers) {
        const size_t First = static_cast<size_t>(L.Start * Rate);
        const size_t Count = static_cast<size_t>(L.Length * Rate);
        Biquad Low, High;
        if (L.Highpass > 0) High.Set(true, L.Highpass, L.Resonance, Rate);
        double Phase = 0;
        uint32_t Noise = L.Seed * 2654435761u + 12345u;
        // Out is sized from the latest layer end; the second condition keeps rounding of First and
        // Count from running past it.
        for (size_t I = 0; I < Count && First + I < Out.size(); ++I) {
            const double T = static_cast<double>(I) / Rate, U = T / L.Length;
            double F = L.Freq;
            if (!L.Notes.empty())
                F = L.Notes[std::min(L.Notes.size() - 1, static_cast<size_t>(T / L.NoteLength))];
            else if (L.FreqEnd > 0)
                F = L.ExpSweep ? L.Freq * std::pow(L.FreqEnd / L.Freq, U) : L.Freq + (L.FreqEnd - L.Freq) * U;
            if (L.VibratoDepth > 0) F *= 1 + L.VibratoDepth * std::sin(2 * Pi * L.VibratoRate * T);
            double S = Oscillator(L.Wave, Phase, F / Rate, L.Duty, Noise);
            // The phase is accumulated rather than computed from T, so the wave stays continuous
            // while the frequency changes.
            Phase += F / Rate;
            Phase -= std::floor(Phase);
            if (L.Lowpass > 0) {
                if (I % 16 == 0)  // the cut-off may sweep: new coefficients every 16 samples
                    Low.Set(false, L.LowpassEnd > 0 ? L.Lowpass * std::pow(L.LowpassEnd / L.Lowpass, U) : L.Lowpass,
                            L.Resonance, Rate);
                S = Low.Run(S);
            }
            if (L.Highpass > 0) S = High.Run(S);
            double A = Envelope(L, T) * L.Gain;
            // Swings between full gain and 1 - Tremolo, starting at full gain.
            if (L.Tremolo > 0) A *= 1 - L.Tremolo * 0.5 * (1 - std::cos(2 * Pi * L.TremoloRate * T));
            Out[First + I] += static_cast<float>(S * A);
        }
    }
    return Out;
}

std::vector<int16_t> ToPcm16(std::vector<float> Samples, double Peak, bool TrimLead, int Rate) {
    float Max = 0;
    for (float S : Samples) Max = std::max(Max, std::fabs(S));
    // Silence keeps its length and is not trimmed; going on would divide by zero.
    if (Max <= 0) return std::vector<int16_t>(Samples.size(), 0);
    if (TrimLead) {
        size_t Lead = 0;
        while (Lead < Samples.size() && std::fabs(Samples[Lead]) < Max * 0.01f) ++Lead;
        Samples.erase(Samples.begin(), Samples.begin() + static_cast<std::ptrdiff_t>(Lead));
    }
    const size_t Fade = std::min(Samples.size(), static_cast<size_t>(Rate / 500));
    // Runs backwards from the end, so the last sample becomes 0. At 44100 Hz the fade is 88
    // samples, about 2 ms.
    for (size_t I = 0; I < Fade; ++I) Samples[Samples.size() - 1 - I] *= static_cast<float>(I) / Fade;
    const double Scale = Peak * 32767.0 / Max;
    std::vector<int16_t> Out;
    Out.reserve(Samples.size());
    for (float S : Samples) Out.push_back(static_cast<int16_t>(std::lround(std::clamp(S * Scale, -32767.0, 32767.0))));
    return Out;
}
