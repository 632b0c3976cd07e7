// Writer of the 136-byte particle definition record (archive record type 5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "XParticleDefinition.h"

// Every named field of the definition, with the record's own names and types
// (see XParticleDefinition.h); reserved bytes are written as zero.
struct ParticleRecordSource : TParticleDefinition {};

// Sets one field by its exact name. Names:
//   integers  FrameStart FrameEnd BlendFx Emission
//   flags     Relative DrawNewestFirst (any non-zero value is stored as 1)
//   reals     SystemLife LifeMin LifeMax Direction Spread SpeedMin SpeedMax
//             GravityMin GravityMax RadialAccelMin RadialAccelMax
//             TangentialAccelMin TangentialAccelMax SizeStart SizeEnd SizeEnd2
//             SizeVar SpinStart SpinEnd SpinEnd2 SpinVar ColorVar AlphaVar
//             PhaseFraction
//   colours   ColorStart ColorEnd ColorEnd2 as one 32-bit value (red in the
//             low byte, alpha in the top byte), or one channel at a time as
//             ColorStart.R .G .B .A (0..255), likewise for ColorEnd, ColorEnd2.
// False for an unknown name, a value that is not finite, a non-whole value for
// an integer, flag or colour field, or a value outside that field's range.
bool SetParticleField(ParticleRecordSource& R, const std::string& Name, double Value);

// The record, exactly 136 bytes.
std::vector<uint8_t> WriteParticleRecord(const ParticleRecordSource& R);
