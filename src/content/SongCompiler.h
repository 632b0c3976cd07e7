#pragma once
// Songs written as text, compiled to tracker modules.
//
//   title <name>            bpm <32..255>      speed <ticks a row>
//   channels <n>            restart <order index>
//   include <file>          (relative to the including file)
//   instrument <name> tone|drum ... end
//   pattern <name> <rows> ... end
//   order <pattern names...>
//
// Instruments, one setting a line up to "end":
//   tone:  harmonics <amplitudes of harmonics 1, 2, ...>   (the looping cycle)
//          bright <amplitudes>  bright_time <seconds>      (spectrum at the note start, fading)
//          chime <gain> <seconds>                          (a decaying partial two octaves up)
//          noise <gain> <seconds>                          (a burst of noise at the start)
//   drum:  layer name=value ...                            (Synth layers, played once)
//   both:  volume <0..64>  pan <0..255>  fadeout <0..4095>
//          envelope <tick:value ...>  sustain <point>  loop <first point> <last point>
// A tone sounds its written pitch; a drum plays as recorded on C4.
//
// Pattern lines: <channel 1..n> <instrument> <cells...>. A cell is a note (C4, F#3, Bb2),
// "x" (C4, for drums), "." (nothing) or "^" (key off), optionally with "@volume" (0..64)
// and ":rows" (the cell and rows - 1 empty rows after it). "|" is ignored. A line shorter
// than the pattern repeats; later lines fill only their non-empty cells, so several
// lines can share a channel.
#include <stdexcept>
#include <string>

#include "XmWriter.h"

// Throws std::runtime_error "file:line: what" on any fault in the text.
XmModule CompileSong(const std::string& Path);
