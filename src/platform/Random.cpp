/*
 * Hands every caller the same generator, built on the first call.
 */
#include "Random.h"

TGameRandom& GameRandom() {
    static TGameRandom generator;
    return generator;
}
