// Deferred drawing for test programs: the software back end's frames are
// recorded and composed only when one is read back, so a long run that looks
// at few of its frames pays only for those. The headless game's device makes
// its software back end through it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TDrawBackend;
class TGfxDevice;
struct SDL_Window;

// Whether back ends made from now on defer their drawing (off by default).
void SetDrawingDeferred(bool On);
bool DrawingDeferred();
// CreateSoftwareBackend freeing the textures' pixels once copied, as the game's
// does, deferring while deferral is on.
std::unique_ptr<TDrawBackend> MakeSoftwareBackend(SDL_Window* Window, int Width, int Height, bool Damage = true);
// Has Device make its software back ends with MakeSoftwareBackend.
void MakeSoftwareBackendsThroughDeferral(TGfxDevice& Device);
// True when Backend defers; it then leaves the last presented frame in
// Pixels (0xFFRRGGBB), composed now if it was not yet.
bool IsDeferring(const TDrawBackend* Backend);
bool ReadPresentedFrame(TDrawBackend* Backend, std::vector<uint32_t>& Pixels);

// Sets deferral for its lifetime, then puts the old setting back; a test that
// measures the real back end's own presenting holds one off.
class DeferredSwitch {
public:
    explicit DeferredSwitch(bool On) : was_(DrawingDeferred()) { SetDrawingDeferred(On); }
    ~DeferredSwitch() { SetDrawingDeferred(was_); }
    DeferredSwitch(const DeferredSwitch&) = delete;
    DeferredSwitch& operator=(const DeferredSwitch&) = delete;

private:
    bool was_;
};
