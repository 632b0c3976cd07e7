/*
 * Hands out one shared clock, SDL's by default; an installed clock is borrowed and must outlive
 * its use.
 */
#include "Clock.h"

#include <SDL.h>

uint32_t RealClock::Ticks() { return SDL_GetTicks(); }
void RealClock::Sleep(uint32_t Ms) { SDL_Delay(Ms); }

namespace {
RealClock g_real;
Clock* g_current = &g_real;
}  // namespace

Clock& CurrentClock() { return *g_current; }
void SetCurrentClock(Clock* c) { g_current = c ? c : &g_real; }
