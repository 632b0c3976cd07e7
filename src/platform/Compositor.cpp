#include "Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "QuadGeometry.h"
#include "SoftwareShared.h"
#include "SoftwareTexture.h"
#include "SpriteSampler.h"
#include "Texture.h"
#include "TriangleRaster.h"

pixman_color_t PixmanColor(uint32_t C, bool Opaque) {
    uint32_t r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF, a = Opaque ? 255 : C >> 24;
    auto ch = [a](uint32_t v) { return uint16_t((v * a * 0x101u + 127) / 255); };
    return pixman_color_t{ch(r), ch(g), ch(b), uint16_t(a * 0x101u)};
}

void FillFrame(TFrameSurface& F, uint32_t Color) {
    pixman_color_t c = PixmanColor(Color, true);
    pixman_box32_t all{0, 0, F.W, F.H};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, F.Image, &c, 1, &all);
}

namespace {

void solidTriangles(TFrameSurface& F, int Blend, uint32_t Color, const TCanvasVertex* V, const int (*Tri)[3],
                    int Count) {
    auto fx = [](float X) { return pixman_double_to_fixed(double(X)); };
    pixman_triangle_t t[2];
    for (int i = 0; i < Count; ++i) {
        const TCanvasVertex &a = V[Tri[i][0]], &b = V[Tri[i][1]], &c = V[Tri[i][2]];
        t[i] = pixman_triangle_t{{fx(a.X), fx(a.Y)}, {fx(b.X), fx(b.Y)}, {fx(c.X), fx(c.Y)}};
    }
    pixman_color_t c = PixmanColor(Color, Blend == kBlendOpaque);
    pixman_image_t* src = pixman_image_create_solid_fill(&c);
    pixman_composite_triangles(PixmanOpOf(Blend), src, F.Image, PIXMAN_a1, 0, 0, 0, 0, Count, t);
    pixman_image_unref(src);
}

void solidQuad(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex* V, const pixman_box32_t& Box) {
    if (AxisAligned(V)) {
        const pixman_box32_t box = Meet(CentreBox(V), Box);
        const int x0 = box.x1, y0 = box.y1, x1 = box.x2, y1 = box.y2;
        if (x0 >= x1 || y0 >= y1) return;
        pixman_color_t c = PixmanColor(V[0].Color, B.Blend == kBlendOpaque);
        if ((B.Blend == kBlendOpaque || c.alpha == 0xFFFF) && !IsAdditive(B.Blend)) {
            pixman_image_fill_boxes(PIXMAN_OP_SRC, F.Image, &c, 1, &box);
            return;
        }
        pixman_image_t* src = pixman_image_create_solid_fill(&c);
        pixman_image_composite32(PixmanOpOf(B.Blend), src, nullptr, F.Image, 0, 0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        pixman_image_unref(src);
        return;
    }
    static const int tri[2][3] = {{0, 1, 2}, {0, 2, 3}};
    solidTriangles(F, B.Blend, V[0].Color, V, tri, 2);
}

// Both triangles of a quad, through the rasteriser.
void rasterQuad(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex* V, pixman_region32_t& Clip) {
    RasterTriangle(F, B, V[0], V[1], V[2], Clip);
    RasterTriangle(F, B, V[0], V[2], V[3], Clip);
}

// The parts of the frame's tiles in Box and Clip whose texels (texel x + Tx, y + Ty of
// Tex, whose texels are Data, Stride apart, for pixel x, y) are all opaque are copied;
// the rest goes to Rest. False when no part was copied (Rest is then left as it was).
bool copyOpaqueTiles(TFrameSurface& F, const TSoftTexture& Tex, const uint32_t* Data, int Stride, int Tx, int Ty,
                     const pixman_box32_t& Box, pixman_region32_t& Clip, pixman_region32_t& Rest) {
    pixman_region32_t area;
    pixman_region32_init_rect(&area, Box.x1, Box.y1, unsigned(Box.x2 - Box.x1), unsigned(Box.y2 - Box.y1));
    pixman_region32_intersect(&area, &area, &Clip);
    int n = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(&area, &n);
    std::vector<pixman_box32_t> blended;
    bool copied = false;
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& b = rects[i];
        for (int ty = b.y1 - b.y1 % kSoftTile; ty < b.y2; ty += kSoftTile) {
            const int y0 = std::max(b.y1, ty), y1 = std::min(b.y2, ty + kSoftTile);
            for (int tx = b.x1 - b.x1 % kSoftTile; tx < b.x2; tx += kSoftTile) {
                const int x0 = std::max(b.x1, tx), x1 = std::min(b.x2, tx + kSoftTile);
                if (!Tex.Opaque(x0 + Tx, y0 + Ty, x1 - x0, y1 - y0)) {
                    blended.push_back(pixman_box32_t{x0, y0, x1, y1});
                    continue;
                }
                // Over with opaque texels gives the texels.
                for (int y = y0; y < y1; ++y)
                    std::memcpy(F.Row(y) + x0, Data + std::size_t(y + Ty) * std::size_t(Stride) + std::size_t(x0 + Tx),
                                std::size_t(x1 - x0) * 4);
                copied = true;
            }
        }
    }
    pixman_region32_fini(&area);
    if (copied) {
        pixman_region32_fini(&Rest);
        pixman_region32_init_rects(&Rest, blended.data(), int(blended.size()));
    }
    return copied;
}

void texturedQuad(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex* V, const pixman_box32_t& Box,
                  pixman_region32_t& Clip, TSpriteStamps* Stamps) {
    TGfxTexture* tex = B.Texture;
    const TSoftTexture* soft = SoftCopyOf(*tex);
    if (!soft) return;
    pixman_image_t* img = soft->Image();
    const uint32_t col = V[0].Color;
    if (V[1].Color != col || V[2].Color != col || V[3].Color != col) return rasterQuad(F, B, V, Clip);
    const TQuadTexels q = QuadTexels(*tex, V);
    const double* sx = q.X;
    const double* sy = q.Y;
    // The pattern's texel rectangle: the source is cut to it, so that nothing
    // beside the pattern shows.
    const TTexelBox p = PatternBox(q, *tex);
    const int vx0 = p.X0, vx1 = p.X1, vy0 = p.Y0, vy1 = p.Y1;
    if (vx0 >= vx1 || vy0 >= vy1) return;
    const int vw = vx1 - vx0, vh = vy1 - vy0;

    uint32_t r = col & 0xFF, g = (col >> 8) & 0xFF, b = (col >> 16) & 0xFF, a = col >> 24;
    const bool opaque = B.Blend == kBlendOpaque;
    if (opaque) a = 255;
    if (a == 0 && !opaque) return;
    const bool white = r == 255 && g == 255 && b == 255;

    // Dest to texel: an affine map through corners 0, 1 and 3.
    const double ax = V[1].X - V[0].X, ay = V[1].Y - V[0].Y, bx = V[3].X - V[0].X, by = V[3].Y - V[0].Y;
    const double det = ax * by - bx * ay;
    if (std::fabs(det) < 1e-9) return;
    const double ux = sx[1] - sx[0], uy = sy[1] - sy[0], wx = sx[3] - sx[0], wy = sy[3] - sy[0];
    // M = [u w] * inverse([a b])
    const double m00 = (ux * by - wx * ay) / det, m01 = (wx * ax - ux * bx) / det;
    const double m10 = (uy * by - wy * ay) / det, m11 = (wy * ax - uy * bx) / det;
    const double t0 = sx[0] - m00 * V[0].X - m01 * V[0].Y - vx0;
    const double t1 = sy[0] - m10 * V[0].X - m11 * V[0].Y - vy0;
    // pixman's transform is 16.16 fixed point: a quad too small for it is sampled here.
    if (std::fabs(m00) > kSoftFixedMax || std::fabs(m01) > kSoftFixedMax || std::fabs(m10) > kSoftFixedMax ||
        std::fabs(m11) > kSoftFixedMax || std::fabs(t0) > kSoftFixedMax || std::fabs(t1) > kSoftFixedMax)
        return rasterQuad(F, B, V, Clip);

    uint32_t* data = pixman_image_get_data(img);
    const int stride = pixman_image_get_stride(img);
    // Upright quads cover only the pixels whose centres they hold.
    pixman_box32_t area = Box;
    if (AxisAligned(V)) {
        area = Meet(Box, CentreBox(V));
        if (area.x1 >= area.x2 || area.y1 >= area.y2) return;
    }
    auto mul = [](uint32_t x, uint32_t y) { return (x * y + 127) / 255; };
    const bool small = int64_t(area.x2 - area.x1) * (area.y2 - area.y1) <= kSoftSamplerArea || !AxisAligned(V);
    if (small && !(opaque && !soft->Opaque(vx0, vy0, vw, vh))) {
        // Small quads (particles, glyphs) are sampled here directly: pixman's set-up
        // per call costs more than their few pixels. So are slanted ones: this
        // sampler visits only the pixels each row of the pattern reaches, pixman all
        // of their bounds.
        TSprite sp{data, stride / 4, vx0, vy0, vx1, vy1, m00, m01, t0 + vx0, m10, m11, t1 + vy0,
                   {mul(r, a), mul(g, a), mul(b, a)}, a, B.Blend, B.Linear};
        if (Stamps && AxisAligned(V) && TSpriteStamps::Takes(sp, CentreBox(V))) {
            // The texel positions at the quad's left, right, top and bottom edges.
            const bool ltr = V[0].X <= V[1].X, ttb = V[0].Y <= V[3].Y;
            const TStampSource src{tex, tex->Version(), ltr ? sx[0] : sx[1], ltr ? sx[1] : sx[0],
                                   ttb ? sy[0] : sy[3], ttb ? sy[3] : sy[0]};
            return Stamps->Draw(F, sp, src, CentreBox(V), area, Clip);
        }
        if (Stamps && TSpriteStamps::TakesTurned(sp, Box)) return Stamps->DrawTurned(F, sp, tex, tex->Version(), Box, area, Clip);
        DrawSprite(F, sp, area.x1, area.y1, area.x2 - area.x1, area.y2 - area.y1, Clip);
        return;
    }
    uint32_t* origin = data + std::size_t(vy0) * std::size_t(stride / 4) + std::size_t(vx0);
    // An opaque copy, or a blended one of a pattern without a translucent texel, is a plain copy.
    const bool opaqueTexels = soft->Opaque(vx0, vy0, vw, vh);
    // An opaque copy shows the texels' own colours, translucent or not: the slow path.
    if (opaque && !opaqueTexels) return rasterQuad(F, B, V, Clip);
    const bool solidSource = opaque || (B.Blend == kBlendOver && a == 255 && opaqueTexels);
    pixman_image_t* view =
        pixman_image_create_bits(solidSource ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, vw, vh, origin, stride);
    if (!view) return;

    // Unscaled and upright: a plain offset, drawn where the pixel centres fall.
    const bool translate = TexelForPixel(V, q, vw, vh);
    const int dx = translate ? CentreBox(V).x1 : 0, dy = translate ? CentreBox(V).y1 : 0;
    int X = area.x1, Y = area.y1, W = area.x2 - area.x1, H = area.y2 - area.y1;
    if (translate) {
        X = std::max(X, dx);
        Y = std::max(Y, dy);
        W = std::min(area.x2, dx + vw) - X;
        H = std::min(area.y2, dy + vh) - Y;
        if (W <= 0 || H <= 0) {
            pixman_image_unref(view);
            return;
        }
    } else {
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        t.matrix[0][0] = pixman_double_to_fixed(m00);
        t.matrix[0][1] = pixman_double_to_fixed(m01);
        t.matrix[0][2] = pixman_double_to_fixed(t0);
        t.matrix[1][0] = pixman_double_to_fixed(m10);
        t.matrix[1][1] = pixman_double_to_fixed(m11);
        t.matrix[1][2] = pixman_double_to_fixed(t1);
        pixman_image_set_transform(view, &t);
        pixman_image_set_filter(view, B.Linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    const int sxo = translate ? X - dx : X, syo = translate ? Y - dy : Y;
    auto composite = [&](pixman_op_t op, pixman_image_t* mask) {
        pixman_image_composite32(op, view, mask, F.Image, sxo, syo, 0, 0, X, Y, W, H);
    };
    auto solid = [](uint32_t R, uint32_t G, uint32_t Bl, uint32_t A, bool Component) {
        pixman_color_t c{uint16_t(R * 0x101), uint16_t(G * 0x101), uint16_t(Bl * 0x101), uint16_t(A * 0x101)};
        pixman_image_t* m = pixman_image_create_solid_fill(&c);
        if (Component) pixman_image_set_component_alpha(m, 1);
        return m;
    };
    if (white && translate && B.Blend == kBlendOver && a == 255 && !solidSource) {
        // Over a pattern with translucent texels: its tiles of opaque texels are plain copies, the rest blended.
        pixman_region32_t rest;
        pixman_region32_init(&rest);
        const bool copied = copyOpaqueTiles(F, *soft, data, stride / 4, vx0 - dx, vy0 - dy,
                                            pixman_box32_t{X, Y, X + W, Y + H}, Clip, rest);
        if (copied) pixman_image_set_clip_region32(F.Image, &rest);
        if (!copied || pixman_region32_not_empty(&rest)) composite(PIXMAN_OP_OVER, nullptr);
        if (copied) pixman_image_set_clip_region32(F.Image, &Clip);
        pixman_region32_fini(&rest);
    } else if (white) {
        pixman_image_t* m = a == 255 ? nullptr : solid(0, 0, 0, a, false);
        composite(solidSource && translate && !IsAdditive(B.Blend) ? PIXMAN_OP_SRC : PixmanOpOf(B.Blend), m);
        if (m) pixman_image_unref(m);
    } else {
        // Tinted: the covered part of the target is faded by the texel's alpha,
        // then the tinted texel is added.
        pixman_image_t* tint = solid(mul(r, a), mul(g, a), mul(b, a), a, true);
        if (!IsAdditive(B.Blend)) {
            pixman_image_t* m = a == 255 ? nullptr : solid(0, 0, 0, a, false);
            composite(PIXMAN_OP_OUT_REVERSE, m);
            if (m) pixman_image_unref(m);
        }
        composite(PIXMAN_OP_ADD, tint);
        pixman_image_unref(tint);
    }
    pixman_image_unref(view);
}

}  // namespace

void DrawShape(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex* V, int Count, const pixman_box32_t& Bounds,
               pixman_region32_t& Clip, TSpriteStamps* Stamps) {
    if (B.Texture) {
        if (Count == 4) {
            texturedQuad(F, B, V, Bounds, Clip, Stamps);
        } else {
            RasterTriangle(F, B, V[0], V[1], V[2], Clip);
        }
        return;
    }
    bool uniform = true;
    for (int i = 1; i < Count; ++i) uniform = uniform && V[i].Color == V[0].Color;
    if (!uniform) {
        RasterTriangle(F, B, V[0], V[1], V[2], Clip);
        if (Count == 4) RasterTriangle(F, B, V[0], V[2], V[3], Clip);
        return;
    }
    if (Count == 4) {
        solidQuad(F, B, V, Bounds);
    } else {
        static const int tri[1][3] = {{0, 1, 2}};
        solidTriangles(F, B.Blend, V[0].Color, V, tri, 1);
    }
}
