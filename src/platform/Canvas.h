// The drawing canvas: every call is recorded into a command buffer and
// replayed after the clear of the device's Render by the device's back end,
// batched into as few batches as texture, blend and clip changes allow.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Backend.h"
#include "Device.h"
#include "Texture.h"
#include "Types.h"

// Drawing effects (the integer codes that drawing calls and data carry).
//   fxOpaque   1      opaque copy: source replaces the target
//   fxBlend    0x504  ordinary alpha blending
//   fxAdd      0x202  additive glow: source * alpha added to the target
// Any other code draws as fxBlend.
constexpr int fxOpaque = 1;
constexpr int fxBlend = 0x504;
constexpr int fxAdd = 0x202;

// One recorded call, kept for inspection while Recording is on.
struct TCanvasCommand {
    std::string Op;
    TGfxMultiTexture* Image = nullptr;
    int Pattern = 0;
    int Effect = 0;
    float X = 0, Y = 0;
};

class TGfxCanvas : public TGfxDeviceCanvas {
public:
    explicit TGfxCanvas(TGfxDevice* Publisher = nullptr);
    ~TGfxCanvas() override;

    TGfxDevice* Device() const { return device_; }
    void SetDevice(TGfxDevice* d) override { device_ = d; }

    bool Antialias = false;

    // Image pattern drawing.
    void Draw(TGfxMultiTexture* Image, float X, float Y, int Pattern, int Effect);
    void DrawEx(TGfxMultiTexture* Image, int Pattern, float X, float Y, float ScaleX, float ScaleY, int Origin,
                bool Mirror, bool Flip, uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t Alpha, int Effect);
    void DrawExColors(TGfxMultiTexture* Image, int Pattern, float X, float Y, float ScaleX, float ScaleY, int Origin,
                      bool Mirror, bool Flip, const TColor4& Colors, int Effect);
    void DrawRotEx(TGfxMultiTexture* Image, int Pattern, float X, float Y, double Angle, float ScaleX, float ScaleY,
                   bool Mirror, bool Flip, const TColor4& Colors, int Effect);
    void DrawRot(TGfxMultiTexture* Image, float X, float Y, double Angle, float Scale, uint32_t Color, int Pattern,
                 int Effect);
    void DrawQuad(TGfxMultiTexture* Image, int Pattern, const TPoint4& Points, bool Mirror, bool Flip,
                  const TColor4& Colors, int Effect);
    void TexMap(TGfxMultiTexture* Image, const TPoint4& Points, const TColor4& Colors, const TPatternDesc& Desc,
                int Effect);

    // Shapes.
    void FillQuad(const TPoint4& Points, const TColor4& Colors, int Effect);
    void WireQuad(const TPoint4& Points, const TColor4& Colors, int Effect);
    void Line(float X1, float Y1, float X2, float Y2, uint32_t Color1, uint32_t Color2, int Effect);
    void FillTriangle(TPoint2 P1, TPoint2 P2, TPoint2 P3, uint32_t C1, uint32_t C2, uint32_t C3, int Effect);
    void PutPixel(float X, float Y, uint32_t Color, int Effect);
    void Circle(float X, float Y, float Radius, uint32_t Color, int Effect);
    void FillCircle(float X, float Y, float Radius, uint32_t Color, int Effect);
    // Centre colour Colors[0], rim colour Colors[2].
    void GradientCircle(float X, float Y, float Radius, const TColor4& Colors, int Effect);

    // Clip rectangle in the 800 by 600 space (right and bottom exclusive).
    TRect GetClipRect() const { return clip_; }
    void SetClipRect(const TRect& R);

    // Replays the buffered commands to the device's renderer and empties the buffer.
    void Flush() override;
    // Forgets the buffered commands without drawing them.
    void Discard() override;

    // Inspection of what was drawn, for tests and tools.
    bool Recording = false;
    std::vector<TCanvasCommand> Recorded;
    std::size_t PendingVertices() const;
    std::size_t BatchesFlushed() const { return batchesFlushed_; }

private:
    using Batch = TDrawBatch;
    void record(const char* Op, TGfxMultiTexture* Image, int Pattern, int Effect, float X, float Y);
    Batch& batchFor(TGfxTexture* Texture, int Effect);
    void addQuad(TGfxTexture* Texture, const TPoint4& P, const TColor4& C, const TPoint4& UV, int Effect);
    void addTriangle(const TPoint2& A, const TPoint2& B, const TPoint2& C, uint32_t CA, uint32_t CB, uint32_t CC,
                     int Effect);
    void circleFan(float X, float Y, float Radius, uint32_t Centre, uint32_t Rim, int Effect);
    bool patternQuad(TGfxMultiTexture* Image, const TPatternDesc& Desc, TGfxTexture*& Tex, TPoint4& UV);
    void imageQuad(TGfxMultiTexture* Image, int Pattern, const TPoint4& P, bool Mirror, bool Flip, const TColor4& C,
                   int Effect);

    TGfxDevice* device_;
    TRect clip_{0, 0, 800, 600};
    std::vector<Batch> batches_;
    std::size_t batchesFlushed_ = 0;
};
