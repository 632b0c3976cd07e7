/*
 * Turns images, lines and circles into coloured quads and triangles and holds them in batches
 * until a flush. A public drawing call first notes itself through record, then works out corner
 * points, and ends in addQuad or addTriangle, which append to the batch that batchFor picks.
 * Images pass through patternQuad for their texture and coordinates, while plain shapes use a null
 * texture. Nothing reaches the back end before Flush hands it the whole list in call order;
 * Discard drops the list instead.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

#include "Device.h"

// The class, not the raw code, goes into the batch key, so fxBlend and an unlisted code such as 7
// both give 1 and can share a batch.
int BlendClassOf(int Effect) {
    switch (Effect) {
        case fxOpaque: return 0;
        case fxAdd: return 2;
        default: return 1;
    }
}

// Without a device the canvas still buffers shapes, but Flush then has no back end and just
// empties the buffer.
TGfxCanvas::TGfxCanvas(TGfxDevice* Publisher) : device_(Publisher) {
    if (device_) device_->AttachCanvas(this);
}

// The device was handed this pointer, so it has to be withdrawn before the canvas goes away.
TGfxCanvas::~TGfxCanvas() {
    if (device_) device_->DetachCanvas(this);
}

// Callers run this before their own checks, so a call with a null image or a zero radius is listed
// although it draws nothing. Flush and Discard leave Recorded alone.
void TGfxCanvas::record(const char* Op, TGfxMultiTexture* Image, int Pattern, int Effect, float X, float Y) {
    if (!Recording) return;
    TCanvasCommand c;
    c.Op = Op;
    c.Image = Image;
    c.Pattern = Pattern;
    c.Effect = Effect;
    c.X = X;
    c.Y = Y;
    Recorded.push_back(std::move(c));
}

// Only the last batch is a candidate, because joining an earlier one would change which shape lies
// on top. Textures A, B, A therefore make three batches. The returned reference holds only until
// the next batch is added, since the vector may then move its elements.
TGfxCanvas::Batch& TGfxCanvas::batchFor(TGfxTexture* Texture, int Effect) {
    int blend = BlendClassOf(Effect);
    const TRect clip = GetClipRect();
    if (batches_.empty() || batches_.back().Texture != Texture || batches_.back().Blend != blend ||
        !(batches_.back().Clip == clip) || batches_.back().Linear != Antialias) {
        Batch b;
        b.Texture = Texture;
        b.Blend = blend;
        // The clip is stored with the batch, so a later SetClipRect leaves shapes already buffered
        // as they are.
        b.Clip = clip;
        b.Linear = Antialias;
        batches_.push_back(std::move(b));
    }
    return batches_.back();
}

void TGfxCanvas::addQuad(TGfxTexture* Texture, const TPoint4& P, const TColor4& C, const TPoint4& UV, int Effect) {
    Batch& b = batchFor(Texture, Effect);
    // Indices count from the start of the batch, so they are offset by the vertices already there.
    // The second quad of a batch has base 4 and gets 4, 5, 6, 4, 6, 7.
    int base = static_cast<int>(b.Vertices.size());
    for (int i = 0; i < 4; ++i) b.Vertices.push_back(TCanvasVertex{P[i].X, P[i].Y, C[i], UV[i].X, UV[i].Y});
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    for (int k : idx) b.Indices.push_back(base + k);
    b.Shapes.push_back(4);
}

// Triangles use the null texture just like plain quads, so both can land in one batch; the 3 or 4
// in Shapes tells them apart.
void TGfxCanvas::addTriangle(const TPoint2& A, const TPoint2& B, const TPoint2& C, uint32_t CA, uint32_t CB,
                             uint32_t CC, int Effect) {
    Batch& b = batchFor(nullptr, Effect);
    int base = static_cast<int>(b.Vertices.size());
    b.Vertices.push_back(TCanvasVertex{A.X, A.Y, CA, 0, 0});
    b.Vertices.push_back(TCanvasVertex{B.X, B.Y, CB, 0, 0});
    b.Vertices.push_back(TCanvasVertex{C.X, C.Y, CC, 0, 0});
    b.Indices.push_back(base);
    b.Indices.push_back(base + 1);
    b.Indices.push_back(base + 2);
    b.Shapes.push_back(3);
}

// Tex and UV may be used only after a true result. False means a null image, no coordinates for
// the pattern or no texture at that index, and the callers then skip the drawing.
bool TGfxCanvas::patternQuad(TGfxMultiTexture* Image, const TPatternDesc& Desc, TGfxTexture*& Tex, TPoint4& UV) {
    if (!Image) return false;
    int index = 0;
    if (!Image->PatternTexCoords(Desc, index, UV)) return false;
    Tex = Image->Texture(index);
    return Tex != nullptr;
}

void TGfxCanvas::imageQuad(TGfxMultiTexture* Image, int Pattern, const TPoint4& P, bool Mirror, bool Flip,
                           const TColor4& C, int Effect) {
    TGfxTexture* tex = nullptr;
    TPoint4 uv;
    if (!patternQuad(Image, MakePatternDesc(Pattern, Mirror, Flip), tex, uv)) return;
    addQuad(tex, P, C, uv, Effect);
}

void TGfxCanvas::Draw(TGfxMultiTexture* Image, float X, float Y, int Pattern, int Effect) {
    record("Draw", Image, Pattern, Effect, X, Y);
    // DrawSize is called on the image here, before patternQuad could catch a null. DrawQuad and
    // TexMap don't need the size and leave the test to patternQuad.
    if (!Image) return;
    TPoint s = Image->DrawSize();
    imageQuad(Image, Pattern, QuadFromBounds(X, Y, float(s.X), float(s.Y)), false, false, clWhite4, Effect);
}

static TPoint4 scaledQuad(TGfxMultiTexture* Image, float X, float Y, float ScaleX, float ScaleY, int Origin) {
    TPoint s = Image->DrawSize();
    float w = float(s.X) * ScaleX;
    float h = float(s.Y) * ScaleY;
    // Origin 1 scales about the middle of the unscaled image; any other value keeps the top-left
    // corner fixed. A width of 40 at ScaleX 0.5 becomes 20, and X moves right by 10.
    if (Origin == 1) {
        X += (float(s.X) - w) * 0.5f;
        Y += (float(s.Y) - h) * 0.5f;
    }
    return QuadFromBounds(X, Y, w, h);
}

void TGfxCanvas::DrawEx(TGfxMultiTexture* Image, int Pattern, float X, float Y, float ScaleX, float ScaleY,
                        int Origin, bool Mirror, bool Flip, uint8_t Red, uint8_t Green, uint8_t Blue, uint8_t Alpha,
                        int Effect) {
    record("DrawEx", Image, Pattern, Effect, X, Y);
    if (!Image) return;
    imageQuad(Image, Pattern, scaledQuad(Image, X, Y, ScaleX, ScaleY, Origin), Mirror, Flip,
              Color4(PackColor(Red, Green, Blue, Alpha)), Effect);
}

void TGfxCanvas::DrawExColors(TGfxMultiTexture* Image, int Pattern, float X, float Y, float ScaleX, float ScaleY,
                              int Origin, bool Mirror, bool Flip, const TColor4& Colors, int Effect) {
    record("DrawExColors", Image, Pattern, Effect, X, Y);
    if (!Image) return;
    imageQuad(Image, Pattern, scaledQuad(Image, X, Y, ScaleX, ScaleY, Origin), Mirror, Flip, Colors, Effect);
}

// CX, CY is the centre of the quad and Angle is in radians. At a quarter turn with W 40 and H 20,
// the top-left offset (-20, -10) becomes (10, -20), so the corner order is kept while the
// positions turn.
static TPoint4 rotatedQuad(float CX, float CY, float W, float H, double Angle) {
    // Clockwise on screen (Y grows downward).
    double c = std::cos(Angle), s = std::sin(Angle);
    const float hx[4] = {-W / 2, W / 2, W / 2, -W / 2};
    const float hy[4] = {-H / 2, -H / 2, H / 2, H / 2};
    TPoint4 p;
    for (int i = 0; i < 4; ++i) {
        p[i].X = float(CX + hx[i] * c - hy[i] * s);
        p[i].Y = float(CY + hx[i] * s + hy[i] * c);
    }
    return p;
}

// X, Y is the centre of the image here, not its top-left corner as in Draw and DrawEx.
void TGfxCanvas::DrawRotEx(TGfxMultiTexture* Image, int Pattern, float X, float Y, double Angle, float ScaleX,
                           float ScaleY, bool Mirror, bool Flip, const TColor4& Colors, int Effect) {
    record("DrawRotEx", Image, Pattern, Effect, X, Y);
    if (!Image) return;
    TPoint s = Image->DrawSize();
    imageQuad(Image, Pattern, rotatedQuad(X, Y, float(s.X) * ScaleX, float(s.Y) * ScaleY, Angle), Mirror, Flip,
              Colors, Effect);
}

void TGfxCanvas::DrawRot(TGfxMultiTexture* Image, float X, float Y, double Angle, float Scale, uint32_t Color,
                         int Pattern, int Effect) {
    record("DrawRot", Image, Pattern, Effect, X, Y);
    if (!Image) return;
    TPoint s = Image->DrawSize();
    imageQuad(Image, Pattern, rotatedQuad(X, Y, float(s.X) * Scale, float(s.Y) * Scale, Angle), false, false,
              Color4(Color), Effect);
}

void TGfxCanvas::DrawQuad(TGfxMultiTexture* Image, int Pattern, const TPoint4& Points, bool Mirror, bool Flip,
                          const TColor4& Colors, int Effect) {
    record("DrawQuad", Image, Pattern, Effect, Points[0].X, Points[0].Y);
    imageQuad(Image, Pattern, Points, Mirror, Flip, Colors, Effect);
}

void TGfxCanvas::TexMap(TGfxMultiTexture* Image, const TPoint4& Points, const TColor4& Colors,
                        const TPatternDesc& Desc, int Effect) {
    record("TexMap", Image, Desc.Pattern, Effect, Points[0].X, Points[0].Y);
    TGfxTexture* tex = nullptr;
    TPoint4 uv;
    if (!patternQuad(Image, Desc, tex, uv)) return;
    addQuad(tex, Points, Colors, uv, Effect);
}

void TGfxCanvas::FillQuad(const TPoint4& Points, const TColor4& Colors, int Effect) {
    record("FillQuad", nullptr, 0, Effect, Points[0].X, Points[0].Y);
    addQuad(nullptr, Points, Colors, TPoint4{}, Effect);
}

// A one-pixel band from A to B, covering the pixel centres on the way.
static TPoint4 lineBand(float X1, float Y1, float X2, float Y2) {
    float dx = X2 - X1, dy = Y2 - Y1;
    float len = std::sqrt(dx * dx + dy * dy);
    // A line without length becomes one pixel, which also keeps the division by len further down
    // away from zero.
    if (len < 1e-6f) return QuadFromBounds(X1, Y1, 1, 1);
    if (std::fabs(dy) < 1e-6f) {
        // Both end pixels count, hence the + 1, and sorting the ends keeps the width positive.
        // From X 10 to X 4 the band starts at 4 and is 7 wide.
        float l = std::min(X1, X2), r = std::max(X1, X2);
        return QuadFromBounds(l, Y1, r - l + 1, 1);
    }
    if (std::fabs(dx) < 1e-6f) {
        float t = std::min(Y1, Y2), b = std::max(Y1, Y2);
        return QuadFromBounds(X1, t, 1, b - t + 1);
    }
    // Half a unit of normal on each side makes the band one pixel wide, and the + 0.5 puts its
    // axis on pixel centres. From (0, 0) to (3, 4) len is 5, the normal is (-0.4, 0.3) and the
    // first corner is (0.1, 0.8).
    float nx = -dy / len * 0.5f, ny = dx / len * 0.5f;
    float cx1 = X1 + 0.5f, cy1 = Y1 + 0.5f, cx2 = X2 + 0.5f, cy2 = Y2 + 0.5f;
    return {TPoint2{cx1 + nx, cy1 + ny}, TPoint2{cx2 + nx, cy2 + ny}, TPoint2{cx2 - nx, cy2 - ny},
            TPoint2{cx1 - nx, cy1 - ny}};
}

void TGfxCanvas::WireQuad(const TPoint4& Points, const TColor4& Colors, int Effect) {
    record("WireQuad", nullptr, 0, Effect, Points[0].X, Points[0].Y);
    // The outline of the quad's pixel area: right and bottom edges one pixel inside.
    float l = std::min({Points[0].X, Points[3].X}), t = std::min({Points[0].Y, Points[1].Y});
    float r = std::max({Points[1].X, Points[2].X}) - 1, b = std::max({Points[2].Y, Points[3].Y}) - 1;
    bool axis = Points[0].Y == Points[1].Y && Points[2].Y == Points[3].Y && Points[0].X == Points[3].X &&
                Points[1].X == Points[2].X;
    if (axis) {
        // Band corners run top-left, top-right, bottom-right, bottom-left, so each colour list
        // repeats the edge's end colours in that order. A quad from (10, 20) to (14, 23) has l 10
        // and r 13, giving a top band 4 wide.
        addQuad(nullptr, lineBand(l, t, r, t), {Colors[0], Colors[1], Colors[1], Colors[0]}, TPoint4{}, Effect);
        addQuad(nullptr, lineBand(r, t, r, b), {Colors[1], Colors[1], Colors[2], Colors[2]}, TPoint4{}, Effect);
        addQuad(nullptr, lineBand(l, b, r, b), {Colors[3], Colors[2], Colors[2], Colors[3]}, TPoint4{}, Effect);
        addQuad(nullptr, lineBand(l, t, l, b), {Colors[0], Colors[0], Colors[3], Colors[3]}, TPoint4{}, Effect);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const TPoint2& a = Points[i];
        // The modulo closes the outline: the last edge runs from point 3 back to point 0.
        const TPoint2& c = Points[(i + 1) % 4];
        uint32_t ca = Colors[i], cb = Colors[(i + 1) % 4];
        addQuad(nullptr, lineBand(a.X, a.Y, c.X, c.Y), {ca, cb, cb, ca}, TPoint4{}, Effect);
    }
}

void TGfxCanvas::Line(float X1, float Y1, float X2, float Y2, uint32_t Color1, uint32_t Color2, int Effect) {
    record("Line", nullptr, 0, Effect, X1, Y1);
    TPoint4 band = lineBand(X1, Y1, X2, Y2);
    bool reversed = (X2 < X1) || (X2 == X1 && Y2 < Y1);
    uint32_t a = reversed ? Color2 : Color1, b = reversed ? Color1 : Color2;
    // A vertical band has its two ends at the top and bottom corner pairs, so the colours pair up
    // differently from a horizontal one.
    if (X1 == X2) {
        addQuad(nullptr, band, {a, a, b, b}, TPoint4{}, Effect);
    } else {
        addQuad(nullptr, band, {a, b, b, a}, TPoint4{}, Effect);
    }
}

void TGfxCanvas::FillTriangle(TPoint2 P1, TPoint2 P2, TPoint2 P3, uint32_t C1, uint32_t C2, uint32_t C3, int Effect) {
    record("FillTriangle", nullptr, 0, Effect, P1.X, P1.Y);
    addTriangle(P1, P2, P3, C1, C2, C3, Effect);
}

void TGfxCanvas::PutPixel(float X, float Y, uint32_t Color, int Effect) {
    record("PutPixel", nullptr, 0, Effect, X, Y);
    // Flooring keeps the quad on whole pixels for negative positions too: 3.7 goes to 3 and -0.5
    // to -1, where a cast to int would give 0.
    addQuad(nullptr, QuadFromBounds(std::floor(X), std::floor(Y), 1, 1), Color4(Color), TPoint4{}, Effect);
}

// Longer rims get more segments within fixed limits: radius 4 gives 6, raised to 12; radius 10
// gives 15; radius 100 gives 150, cut to 96.
static int circleSegments(float Radius) {
    int n = static_cast<int>(std::ceil(Radius * 1.5f));
    return std::clamp(n, 12, 96);
}

void TGfxCanvas::Circle(float X, float Y, float Radius, uint32_t Color, int Effect) {
    record("Circle", nullptr, 0, Effect, X, Y);
    // Written as a negation so that a NaN radius is turned away along with zero and negative ones.
    if (!(Radius > 0)) return;
    int n = circleSegments(Radius);
    const double step = 2 * M_PI / n;
    for (int i = 0; i < n; ++i) {
        // The end angle uses the same expression as the next segment's start angle, so neighbours
        // share exactly the same edge points and leave no gap.
        double a0 = i * step, a1 = (i + 1) * step;
        TPoint2 o0{float(X + std::cos(a0) * (Radius + 0.5)), float(Y + std::sin(a0) * (Radius + 0.5))};
        TPoint2 o1{float(X + std::cos(a1) * (Radius + 0.5)), float(Y + std::sin(a1) * (Radius + 0.5))};
        TPoint2 i0{float(X + std::cos(a0) * (Radius - 0.5)), float(Y + std::sin(a0) * (Radius - 0.5))};
        TPoint2 i1{float(X + std::cos(a1) * (Radius - 0.5)), float(Y + std::sin(a1) * (Radius - 0.5))};
        // The corners go round the segment's edge, inner, outer, outer, inner, as the split into
        // two triangles in addQuad needs; another order would fold the quad over itself.
        addQuad(nullptr, {i0, o0, o1, i1}, Color4(Color), TPoint4{}, Effect);
    }
}

// A fan of triangles from the centre (colour Centre) to the rim (colour Rim).
void TGfxCanvas::circleFan(float X, float Y, float Radius, uint32_t Centre, uint32_t Rim, int Effect) {
    if (!(Radius > 0)) return;
    int n = circleSegments(Radius);
    const double step = 2 * M_PI / n;
    for (int i = 0; i < n; ++i) {
        TPoint2 a{float(X + std::cos(i * step) * Radius), float(Y + std::sin(i * step) * Radius)};
        TPoint2 b{float(X + std::cos((i + 1) * step) * Radius), float(Y + std::sin((i + 1) * step) * Radius)};
        // Each triangle carries its own copy of the centre, so a circle of radius 10 adds 15
        // triangles and 45 vertices.
        addTriangle(TPoint2{X, Y}, a, b, Centre, Rim, Rim, Effect);
    }
}

void TGfxCanvas::FillCircle(float X, float Y, float Radius, uint32_t Color, int Effect) {
    record("FillCircle", nullptr, 0, Effect, X, Y);
    circleFan(X, Y, Radius, Color, Color, Effect);
}

// Only entries 0 and 2 of Colors are read; the other two have no effect.
void TGfxCanvas::GradientCircle(float X, float Y, float Radius, const TColor4& Colors, int Effect) {
    record("GradientCircle", nullptr, 0, Effect, X, Y);
    circleFan(X, Y, Radius, Colors[0], Colors[2], Effect);
}

TRect TGfxCanvas::GetClipRect() const {
    if (clip_) return *clip_;
    return device_ ? TRect{0, 0, device_->Width, device_->Height} : kWholeTarget;
}

void TGfxCanvas::SetClipRect(const TRect& R) { clip_ = R; }

// Counts what is waiting in the buffer, so it is 0 straight after Flush or Discard.
std::size_t TGfxCanvas::PendingVertices() const {
    std::size_t n = 0;
    for (const Batch& b : batches_) n += b.Vertices.size();
    return n;
}

void TGfxCanvas::Discard() { batches_.clear(); }

void TGfxCanvas::Flush() {
    TDrawBackend* b = device_ ? device_->Backend() : nullptr;
    if (b && !batches_.empty()) {
        // The count has to come before Submit, which may take the contents of the batches and
        // leave their index lists empty.
        for (const Batch& x : batches_) batchesFlushed_ += x.Indices.empty() ? 0 : 1;
        b->Submit(batches_);
    }
    // Runs even with no back end, so that old shapes don't pile up and appear in a later frame,
    // and it removes whatever Submit left behind.
    batches_.clear();
}
