#pragma once
// A small sound synthesiser for the game's effect sounds and song instruments.
// A sound is a sum of layers; each layer is an oscillator or noise with a pitch
// sweep or arpeggio, an attack/decay/release envelope and optional filters.
#include <cstdint>
#include <string>
#include <vector>

enum class SynthWave { Sine, Square, Triangle, Saw, Noise };

struct SynthLayer {
    SynthWave Wave = SynthWave::Sine;
    double Start = 0, Length = 0.1;        // seconds
    double Freq = 440, FreqEnd = 0;        // Hz; FreqEnd 0 = no sweep
    bool ExpSweep = true;                  // exponential (else linear) sweep
    std::vector<double> Notes;             // arpeggio frequencies, NoteLength each
    double NoteLength = 0.06;
    double Duty = 0.5;                     // square waves
    double Gain = 1;
    double Attack = 0.002, Decay = 0, Sustain = 0, Release = 0.005;  // Decay 0 = none
    double VibratoRate = 0, VibratoDepth = 0;   // Hz, fraction of the frequency
    double Tremolo = 0, TremoloRate = 0;        // depth 0..1, Hz
    double Lowpass = 0, LowpassEnd = 0;    // Hz, 0 = off
    double Highpass = 0;
    double Resonance = 0.707;              // filter Q
    uint32_t Seed = 1;                     // noise
};

// Sets a layer field from "name=value" text (names as in the recipe files:
// wave, start, length, freq, freq_end, sweep, notes, note_length, duty, gain, attack,
// decay, sustain, release, vibrato, vibrato_rate, tremolo, tremolo_rate, lowpass,
// lowpass_end, highpass, q, seed). Returns an error text, empty on success.
std::string SetLayerField(SynthLayer& L, const std::string& Name, const std::string& Value);
// A layer from a line of "name=value" words. Returns an error text, empty on success.
std::string ParseLayer(const std::string& Line, SynthLayer& L);

// The layers mixed, unscaled, at Rate samples a second.
std::vector<float> RenderLayers(const std::vector<SynthLayer>& Layers, int Rate);

// Scaled so that the loudest sample reaches Peak (0..1) of full scale, with the quiet
// lead-in cut when TrimLead and a short fade at the end.
std::vector<int16_t> ToPcm16(std::vector<float> Samples, double Peak, bool TrimLead, int Rate);
