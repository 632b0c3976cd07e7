// The general random generator of the game's rules: a linear congruential
// generator started at 0 on every run and never reseeded.
#pragma once

#include <cstdint>

class TGameRandom {
public:
    uint32_t State = 0;

    // A whole number in 0..N-1 (0 when N <= 0): the high 32 bits of state * N.
    int32_t Random(int32_t N) {
        Next();
        if (N <= 0) return 0;
        return static_cast<int32_t>((uint64_t(State) * uint64_t(uint32_t(N))) >> 32);
    }
    // A real number in [0, 1).
    double RandomFloat() {
        Next();
        return double(State) / 4294967296.0;
    }

private:
    void Next() { State = State * 134775813u + 1u; }
};

// The one generator of the game's rules.
TGameRandom& GameRandom();
inline int32_t Random(int32_t N) { return GameRandom().Random(N); }
inline double RandomFloat() { return GameRandom().RandomFloat(); }
