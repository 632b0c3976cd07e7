// The software back end's damage tracker: each frame's shapes are compared
// with the last frame's, and the tiles that hold a shape found in one frame
// but not the other are damaged. A change under a later shape that covers a
// tile with opaque pixels leaves that tile as it was, and a large slanted
// shape damages only the tiles along its outline's rows.
#pragma once

#include <pixman.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Backend.h"
#include "SoftwareShared.h"

// One shape of a frame: vertices First.. First + Count of batch Batch, or the clear (Count 0).
struct TFrameShape {
    uint32_t Batch;
    uint32_t First;
    uint8_t Count;  // 3 or 4 vertices; 0 for the clear
    uint64_t Key;   // a hash of what it draws, to find its like in the last frame
    pixman_box32_t Bounds;  // the pixels it may draw, cut to its clip and the frame
    uint32_t Head, Verts;   // where its batch's description and its vertices start in the frame's words
    int32_t Outline = -1;   // the shape's outline, for a large slanted one
};

class TDamageTracker {
public:
    // Off: every frame is damaged whole.
    TDamageTracker(int Width, int Height, bool On);
    ~TDamageTracker();
    TDamageTracker(const TDamageTracker&) = delete;
    TDamageTracker& operator=(const TDamageTracker&) = delete;

    // The frame just found becomes the one the next frame is compared with.
    void Retire();
    // The next frame is damaged whole: the surface no longer shows the last one found.
    void Forget() { havePrev_ = false; }
    // Starts recording a frame's shapes.
    void Begin();
    // The clear of the whole frame to Color.
    void AddClear(uint32_t Color);
    // The shapes of batch B, number Index of its frame.
    void Add(uint32_t Index, const TDrawBatch& B);
    // Works out the damage of the frame recorded; Whole: damages it all (a frame drawn over
    // the last one, whose shapes are not all known).
    void Find(bool Whole);

    const std::vector<TFrameShape>& Shapes() const { return shapes_; }
    pixman_region32_t& Region() { return damage_; }
    // The runs of tiles under Box that are damaged and not hidden by a shape after
    // shape Index, cut to Cut and the frame.
    const std::vector<pixman_box32_t>& VisibleRuns(const pixman_box32_t& Box, const TRect& Cut, int32_t Index);

private:
    // Up to two convex polygons of four corners (three for a triangle) that
    // together hold every pixel centre a shape may draw.
    struct Outline {
        float X[2][4], Y[2][4];
        uint8_t N[2] = {0, 0};
    };
    // Pixels of Box that a shape draws independently of what lies beneath: all of
    // them (no Texture), or those whose texel (pixel - (Dx, Dy)) is opaque.
    struct Cover {
        uint32_t Shape;
        pixman_box32_t Box;
        TGfxTexture* Texture;
        int Dx, Dy;
    };

    // Which tiles of columns C0..C1, rows R0..R1 a textured cover hides (row by row):
    // kept for the last few partly translucent covers, which mostly stay put.
    struct CoverTiles {
        const TGfxTexture* Texture;
        uint64_t Version;
        int Dx, Dy, C0, C1, R0, R1;
        std::vector<uint8_t> Opaque;
    };
    const std::vector<uint8_t>& coverTiles(const Cover& C, int C0, int C1, int R0, int R1);

    void describe(const TDrawBatch& B, TFrameShape& S);
    void findCovers();
    bool coverOpaque(const Cover& C, int Tile);
    void markShape(const TFrameShape& S, int32_t Index, const std::vector<Outline>& Outlines,
                   const std::vector<int32_t>& Occ);
    static void stripReach(const float* X, const float* Y, int N, double Ya, double Yb, double& Lo, double& Hi);
    std::size_t slotOf(uint64_t Key) const;
    bool sameAsPrevious(const TFrameShape& S, const TFrameShape& P) const;
    void indexPrevious();
    template <class Pick>
    void tileRuns(int C0, int C1, int R0, int R1, const TRect& Cut, Pick&& Picked);

    const int w_, h_, cols_, rows_;
    const bool on_;
    bool havePrev_ = false;
    std::vector<TFrameShape> shapes_, prevShapes_;
    // What each shape draws, word for word: per batch its texture, version, blend and clip; per shape its vertices.
    std::vector<uint32_t> words_, prevWords_;
    std::vector<Outline> outlines_, prevOutlines_;
    std::vector<Cover> covers_;
    std::vector<CoverTiles> coverTiles_;
    std::size_t nextCoverTiles_ = 0;
    std::vector<uint8_t> allOpaque_;
    // The last frame's shapes by key: an open-addressed table of the first shape
    // of each key, and for each shape the next one of the same key.
    std::vector<int32_t> slots_, sameKey_;
    std::vector<uint8_t> matched_;
    std::vector<pixman_box32_t> boxes_;
    // Per tile, the last shape of the frame that covers it with opaque pixels (-1: none).
    std::vector<int32_t> occ_, prevOcc_;
    std::vector<uint8_t> tiles_;
    pixman_region32_t damage_;
};
