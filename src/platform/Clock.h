// Millisecond tick source: the real one, or a manual one for tests.
#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some start, wrapping at 2^32.
    virtual uint32_t Ticks() = 0;
    // Waits about Ms milliseconds (a manual clock advances instead).
    virtual void Sleep(uint32_t Ms) = 0;
};

class RealClock final : public Clock {
public:
    uint32_t Ticks() override;
    void Sleep(uint32_t Ms) override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(uint32_t start = 1000) : now_(start) {}
    uint32_t Ticks() override { return now_; }
    void Sleep(uint32_t Ms) override { now_ += Ms; }
    void Set(uint32_t t) { now_ = t; }
    void Advance(uint32_t ms) { now_ += ms; }

private:
    uint32_t now_;
};

// The clock the game reads; the real one unless a test installs another.
Clock& CurrentClock();
void SetCurrentClock(Clock* c);  // nullptr restores the real clock
inline uint32_t GetTickCount() { return CurrentClock().Ticks(); }
