/*
 * Serialises a module into the bytes of an XM file. XmBytes checks the module-wide limits, writes
 * the fixed header and order table, then the patterns and the instruments, whose own limits are
 * checked as they are reached. A broken rule throws std::invalid_argument, so a caller gets a
 * complete file or none. The order of the Put calls is the file layout: moving, adding or dropping
 * one shifts what follows and breaks the sizes written as constants.
 */
#include "XmWriter.h"

#include <algorithm>

#include "LittleEndian.h"

namespace {


void Require(bool Ok, const std::string& What) {
    if (!Ok) throw std::invalid_argument("xm: " + What);
}

void CheckEnvelope(const XmEnvelope& E, const std::string& Where) {
    Require(E.Points.size() <= 12, Where + ": more than 12 envelope points");
    for (size_t I = 0; I < E.Points.size(); ++I) {
        Require(E.Points[I].Value <= 64, Where + ": envelope value above 64");
        Require(I == 0 || E.Points[I].Tick > E.Points[I - 1].Tick, Where + ": envelope ticks must rise");
    }
    const int N = static_cast<int>(E.Points.size());
    // A negative index means unused. With no points N is 0, so sustain and loop must then be
    // negative.
    Require(E.Sustain < N && E.LoopStart < N && E.LoopEnd < N, Where + ": envelope point index out of range");
    // The loop needs both ends or neither, and may not run backwards.
    Require((E.LoopStart < 0) == (E.LoopEnd < 0) && E.LoopStart <= E.LoopEnd, Where + ": envelope loop");
}

void PutEnvelopePoints(std::vector<uint8_t>& Out, const XmEnvelope& E) {
    // The format has room for exactly 12 points, 48 bytes; unused places are zero, and the point
    // count is written separately.
    for (size_t I = 0; I < 12; ++I) {
        Put16(Out, I < E.Points.size() ? E.Points[I].Tick : 0);
        Put16(Out, I < E.Points.size() ? E.Points[I].Value : 0);
    }
}

uint8_t EnvelopeFlags(const XmEnvelope& E) {
    if (E.Points.empty()) return 0;
    // Bit 0 turns the envelope on, bit 1 the sustain point, bit 2 the loop: an envelope with both
    // gives 7.
    return static_cast<uint8_t>(1 | (E.Sustain >= 0 ? 2 : 0) | (E.LoopStart >= 0 ? 4 : 0));
}

void PutPattern(std::vector<uint8_t>& Out, const XmPattern& P, int Channels, size_t Index) {
    const std::string Where = "pattern " + std::to_string(Index);
    Require(P.Rows >= 1 && P.Rows <= 256, Where + ": rows must be 1..256");
    Require(P.Cells.size() == static_cast<size_t>(P.Rows * Channels), Where + ": cell count is not rows x channels");
    // Packed apart from Out because the header before it must state the packed size.
    std::vector<uint8_t> Packed;
    for (const XmCell& C : P.Cells) {
        Require(C.Note <= XmCell::KeyOff, Where + ": note out of range");
        // A packed cell: a flag byte names the fields that follow.
        uint8_t Flags = 0x80;
        // Zero means absent, so an empty cell is the single byte 0x80. Note 49 with instrument 1
        // becomes 0x83, 0x31, 0x01. The fields must follow in the order of their flag bits.
        if (C.Note) Flags |= 1;
        if (C.Instrument) Flags |= 2;
        if (C.Volume) Flags |= 4;
        if (C.Effect) Flags |= 8;
        if (C.Param) Flags |= 16;
        Packed.push_back(Flags);
        if (C.Note) Packed.push_back(C.Note);
        if (C.Instrument) Packed.push_back(C.Instrument);
        if (C.Volume) Packed.push_back(C.Volume);
        if (C.Effect) Packed.push_back(C.Effect);
        if (C.Param) Packed.push_back(C.Param);
    }
    Require(Packed.size() <= 0xFFFF, Where + ": packed data above 65535 bytes");
    Put32(Out, 9);  // header length
    Put8(Out, 0);   // packing type
    Put16(Out, static_cast<uint32_t>(P.Rows));
    Put16(Out, static_cast<uint32_t>(Packed.size()));
    Out.insert(Out.end(), Packed.begin(), Packed.end());
}

void PutInstrument(std::vector<uint8_t>& Out, const XmInstrument& I, size_t Index) {
    const std::string Where = "instrument " + std::to_string(Index + 1);
    const XmSample& S = I.Sample;
    CheckEnvelope(I.Volume, Where);
    CheckEnvelope(I.Panning, Where);
    Require(S.Volume <= 64, Where + ": sample volume above 64");
    Require(I.Fadeout <= 0xFFF, Where + ": fadeout above 4095");
    // Keeps the length in bytes, twice the sample count, within 31 bits.
    Require(S.Data.size() <= 0x7FFFFFFF / 2, Where + ": sample too long");
    if (S.Loop != XmLoop::None)
        Require(S.LoopLength > 0 && S.LoopStart + static_cast<uint64_t>(S.LoopLength) <= S.Data.size(),
                Where + ": loop outside the sample");
    const bool HasSample = !S.Data.empty();

    // 29 bytes run up to the sample count. The block from the sample header size to the reserved
    // bytes adds 234, which makes 263. An instrument without data ends after the short form.
    Put32(Out, HasSample ? 263 : 29);
    PutText(Out, I.Name, 22);
    Put8(Out, 0);
    Put16(Out, HasSample ? 1 : 0);
    if (!HasSample) return;

    Put32(Out, 40);                        // sample header size
    for (int K = 0; K < 96; ++K) Put8(Out, 0);  // every note plays sample 0
    PutEnvelopePoints(Out, I.Volume);
    PutEnvelopePoints(Out, I.Panning);
    Put8(Out, static_cast<uint32_t>(I.Volume.Points.size()));
    Put8(Out, static_cast<uint32_t>(I.Panning.Points.size()));
    for (const XmEnvelope* E : {&I.Volume, &I.Panning}) {
        // An unused index of -1 is written as 0; the flags below tell the player to ignore it.
        Put8(Out, static_cast<uint32_t>(std::max(E->Sustain, 0)));
        Put8(Out, static_cast<uint32_t>(std::max(E->LoopStart, 0)));
        Put8(Out, static_cast<uint32_t>(std::max(E->LoopEnd, 0)));
    }
    Put8(Out, EnvelopeFlags(I.Volume));
    Put8(Out, EnvelopeFlags(I.Panning));
    Put8(Out, 0);  // vibrato type, sweep, depth, rate
    Put8(Out, 0);
    Put8(Out, 0);
    Put8(Out, 0);
    Put16(Out, I.Fadeout);
    PutText(Out, "", 22);  // reserved

    const bool Loops = S.Loop != XmLoop::None;
    Put32(Out, static_cast<uint32_t>(S.Data.size() * 2));  // lengths in bytes
    // Loop points are in bytes as well: a start at sample 3456 with length 128 is written as 6912
    // and 256.
    Put32(Out, Loops ? S.LoopStart * 2 : 0);
    Put32(Out, Loops ? S.LoopLength * 2 : 0);
    Put8(Out, S.Volume);
    Put8(Out, static_cast<uint8_t>(S.Finetune));
    Put8(Out, static_cast<uint32_t>(S.Loop) | 0x10);  // 16-bit
    Put8(Out, S.Panning);
    Put8(Out, static_cast<uint8_t>(S.RelativeNote));
    Put8(Out, 0);
    PutText(Out, S.Name, 22);

    // Sample data is stored as differences from the previous value.
    int16_t Previous = 0;
    for (int16_t V : S.Data) {
        // The difference is taken modulo 65536, so a large jump fits: from -30000 to 30000 it is
        // 60000, stored as 0xEA60, and a player adding with 16-bit wrap gets 30000 back.
        Put16(Out, static_cast<uint16_t>(static_cast<uint16_t>(V) - static_cast<uint16_t>(Previous)));
        Previous = V;
    }
}

}  // namespace

std::vector<uint8_t> XmBytes(const XmModule& M) {
    Require(M.Channels >= 1 && M.Channels <= 32, "channels must be 1..32");
    Require(!M.Orders.empty() && M.Orders.size() <= 256, "order list must hold 1..256 entries");
    Require(!M.Patterns.empty() && M.Patterns.size() <= 256, "1..256 patterns");
    Require(M.Instruments.size() <= 128, "at most 128 instruments");
    Require(M.Speed >= 1 && M.Speed <= 31, "speed must be 1..31");
    Require(M.Bpm >= 32 && M.Bpm <= 255, "bpm must be 32..255");
    Require(M.RestartPosition >= 0 && static_cast<size_t>(M.RestartPosition) < M.Orders.size(),
            "restart position outside the order list");
    // Patterns are named by index, so each entry, including those before the restart position,
    // must point at an existing one.
    for (uint8_t O : M.Orders) Require(O < M.Patterns.size(), "order names a missing pattern");

    std::vector<uint8_t> Out;
    PutText(Out, "Extended Module: ", 17);
    PutText(Out, M.Name, 20);
    Put8(Out, 0x1A);
    PutText(Out, "Tallowick assetc", 20);
    Put16(Out, 0x0104);
    // The 20 counts this 4-byte field and the eight 16-bit values after it; 256 is the order
    // table, written at full size however short the song is.
    Put32(Out, 20 + 256);  // header size, counted from this field
    Put16(Out, static_cast<uint32_t>(M.Orders.size()));
    Put16(Out, static_cast<uint32_t>(M.RestartPosition));
    Put16(Out, static_cast<uint32_t>(M.Channels));
    Put16(Out, static_cast<uint32_t>(M.Patterns.size()));
    Put16(Out, static_cast<uint32_t>(M.Instruments.size()));
    Put16(Out, M.LinearFrequencies ? 1 : 0);
    Put16(Out, static_cast<uint32_t>(M.Speed));
    Put16(Out, static_cast<uint32_t>(M.Bpm));
    for (size_t I = 0; I < 256; ++I) Put8(Out, I < M.Orders.size() ? M.Orders[I] : 0);

    for (size_t I = 0; I < M.Patterns.size(); ++I) PutPattern(Out, M.Patterns[I], M.Channels, I);
    for (size_t I = 0; I < M.Instruments.size(); ++I) PutInstrument(Out, M.Instruments[I], I);
    return Out;
}

// XmBytes runs before SaveBytes is called, so an invalid module throws before the path is touched.
bool WriteXm(const std::string& Path, const XmModule& M) {
    return SaveBytes(Path, XmBytes(M));
}
