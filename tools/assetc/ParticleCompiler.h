// Particle definitions from JSON: one file per effect, its fields by name.
//
//   { "key": "GoldExp.pss", "BlendFx": "add", "Emission": 6000, "SystemLife": 0.02,
//     "Direction": "pi", "ColorStart": "#FFE066FF", ... }
//
// Field names are the record's (see ParticleRecord.h). Numbers are taken as they
// stand; a text is a colour "#RRGGBBAA", a blend name ("opaque", "blend", "add"),
// or an expression such as "pi/2". "comment" is ignored. The key defaults to the
// file's base name + ".pss".
#pragma once

#include <string>

#include "ParticleRecord.h"

struct ParticleEntry {
    std::string Key;
    ParticleRecordSource Record;
};

// Reads one definition; throws std::runtime_error naming the file and field.
ParticleEntry LoadParticle(const std::string& Path);
