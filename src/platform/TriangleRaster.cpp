/*
 * Walks the pixels where the triangle's bounding box meets the clip and derives three barycentric
 * weights at each centre; these decide coverage, then mix the corner colours and texture
 * coordinates. The mix becomes a premultiplied source that is blended straight into the frame's
 * row. Vertex colours hold red in the low byte, while texels and frame pixels hold it in bits 16
 * to 23, so the shifts differ.
 */
#include "TriangleRaster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "QuadGeometry.h"
#include "SoftwareShared.h"
#include "SoftwareTexture.h"
#include "Texture.h"

void RasterTriangle(TFrameSurface& F, const TDrawBatch& B, const TCanvasVertex& P0, const TCanvasVertex& P1,
                    const TCanvasVertex& P2, pixman_region32_t& Clip) {
    const uint32_t* texels = nullptr;
    int tw = 0, th = 0, tstride = 0;
    if (B.Texture) {
        const TSoftTexture* soft = SoftCopyOf(*B.Texture);
        // A textured batch without a software copy draws nothing, rather than falling through to
        // the untextured branch.
        if (!soft) return;
        pixman_image_t* img = soft->Image();
        texels = pixman_image_get_data(img);
        tw = B.Texture->Width();
        th = B.Texture->Height();
        // The stride comes in bytes; texels are indexed in 32-bit units.
        tstride = pixman_image_get_stride(img) / 4;
    }
    // Twice the signed area. Its sign follows the winding and cancels in the weights below, so
    // both windings draw; a degenerate triangle leaves here, before the division.
    const double area = double(P1.X - P0.X) * (P2.Y - P0.Y) - double(P2.X - P0.X) * (P1.Y - P0.Y);
    if (std::fabs(area) < 1e-12) return;
    const float minx = std::min({P0.X, P1.X, P2.X}), maxx = std::max({P0.X, P1.X, P2.X});
    const float miny = std::min({P0.Y, P1.Y, P2.Y}), maxy = std::max({P0.Y, P1.Y, P2.Y});
    int x0, x1, y0, y1;
    CentreSpan(minx, maxx + 1e-3f, x0, x1);
    CentreSpan(miny, maxy + 1e-3f, y0, y1);
    auto chan = [](uint32_t c, int s) { return double((c >> s) & 0xFF); };
    const auto [rectsFrom, rectsTo] = RowsOf(Clip, y0, y1);
    for (const pixman_box32_t* r = rectsFrom; r != rectsTo; ++r) {
        const pixman_box32_t& rc = *r;
        const int ya = std::max(y0, rc.y1), yb = std::min(y1, rc.y2);
        const int xa = std::max(x0, rc.x1), xb = std::min(x1, rc.x2);
        for (int y = ya; y < yb; ++y) {
            for (int x = xa; x < xb; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                // For corners (0,0), (4,0), (0,4) the area is 16, and pixel (0,0) with its centre
                // at (0.5,0.5) gets w0 = (12.25 - 0.25) / 16 = 0.75 and w1 = w2 = 0.125.
                double w0 = (double(P1.X - px) * (P2.Y - py) - double(P2.X - px) * (P1.Y - py)) / area;
                double w1 = (double(P2.X - px) * (P0.Y - py) - double(P0.X - px) * (P2.Y - py)) / area;
                double w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                double c[4];
                for (int i = 0; i < 4; ++i)
                    c[i] = (w0 * chan(P0.Color, i * 8) + w1 * chan(P1.Color, i * 8) + w2 * chan(P2.Color, i * 8)) / 255.0;
                // c: r, g, b, a in 0..1; s: premultiplied source.
                double s[4];
                if (texels) {
                    double u = w0 * P0.U + w1 * P1.U + w2 * P2.U, v = w0 * P0.V + w1 * P1.V + w2 * P2.V;
                    // The clamp repeats the edge texel: u = 1 with a width of 256 gives 256, which
                    // becomes 255.
                    int tx = std::clamp(safe_trunc(std::floor(u * tw)), 0, tw - 1), ty = std::clamp(safe_trunc(std::floor(v * th)), 0, th - 1);
                    uint32_t t = texels[std::size_t(ty) * std::size_t(tstride) + std::size_t(tx)];
                    double ta = (t >> 24) / 255.0;
                    const double ca = B.Blend == kBlendOpaque ? 1 : c[3];
                    // An opaque copy takes the straight colour.
                    const double k = B.Blend == kBlendOpaque ? (ta > 0 ? 1 / ta : 0) : 1;
                    // For an opaque batch k undoes the premultiplication: red 64 at alpha 128
                    // becomes 0.5. The cap at 1 holds colours that exceed their alpha.
                    s[0] = std::min(1.0, ((t >> 16) & 0xFF) / 255.0 * k) * c[0] * ca;
                    s[1] = std::min(1.0, ((t >> 8) & 0xFF) / 255.0 * k) * c[1] * ca;
                    s[2] = std::min(1.0, (t & 0xFF) / 255.0 * k) * c[2] * ca;
                    s[3] = B.Blend == kBlendOpaque ? 1 : ta * ca;
                } else {
                    const double ca = B.Blend == kBlendOpaque ? 1 : c[3];
                    s[0] = c[0] * ca;
                    s[1] = c[1] * ca;
                    s[2] = c[2] * ca;
                    s[3] = ca;
                }
                uint32_t& d = F.Row(y)[x];
                const double dc[3] = {((d >> 16) & 0xFF) / 255.0, ((d >> 8) & 0xFF) / 255.0, (d & 0xFF) / 255.0};
                double o[3];
                for (int i = 0; i < 3; ++i) {
                    // Additive blending ignores s[3], since the source is already scaled by its
                    // alpha.
                    o[i] = B.Blend == kBlendOpaque ? s[i] : IsAdditive(B.Blend) ? dc[i] + s[i] : s[i] + dc[i] * (1 - s[3]);
                    o[i] = std::clamp(o[i], 0.0, 1.0);
                }
                d = 0xFF000000u | uint32_t(std::lround(o[0] * 255)) << 16 | uint32_t(std::lround(o[1] * 255)) << 8 |
                    uint32_t(std::lround(o[2] * 255));
            }
        }
    }
}
