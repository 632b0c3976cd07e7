// Particle definition on arbitrary bytes: a system fired from it, moved,
// updated and drawn for a few frames.
#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "GfxImages.h"
#include "XParticles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TXParticleSystem s(256);
    if (!s.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size))) return 0;
    TGfxImages images;
    TGfxImage* img = images.Add();
    img->PatternSize = {16, 16};
    img->VisibleSize = {16, 16};
    s.Image = img;
    TGfxCanvas canvas;
    s.MoveTo({400, 300}, false);
    s.Fire();
    for (int frame = 0; frame < 8; ++frame) {
        s.MoveBy({3, -2}, frame % 2 == 0);
        s.Update(frame == 7 ? 1e30f : 0.01f);
        s.Draw(&canvas, 0, 0);
        canvas.Discard();
    }
    return 0;
}
