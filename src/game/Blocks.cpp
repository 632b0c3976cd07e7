/*
 * Runs the stage's blocks from creation through damage to explosion, together with the bombs some
 * of them carry and the probes that spread a blast. On a movement pass in play, a block tests
 * itself against banana shots and balls and passes the damage to Hit, which calls Explode once the
 * hit points fall below zero. An exploding bomb block creates eight probes; when these move, they
 * tint the blocks under them with a reserved red value. A tinted block reads that value in its own
 * DoMove and takes blast damage, so explosions chain over movement passes. The constructor raises
 * the main form's block counters and Explode lowers BlocksLeft, whose zero clears the level.
 */
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "PlayObjects.h"
#include "Random.h"

using namespace play;

namespace {
struct TBlockKind {
    int Kind;
    const char* Picture;
    // The values end in 5 while damage comes in tens, so the count never stops at exactly 0, which
    // Hit would treat as still standing.
    int HitPoints;
    float AnimSpeed;
    int Points;
    const char* Effect;
};
constexpr TBlockKind kBlockKinds[] = {
    {1, "block_n2", 15, 200, 100, "2PartExp.pss"},   {2, "block_n51", 35, 200, 150, "5PartExp.pss"},
    {3, "gold", 5000, 200, 0, "GoldExp.pss"},        {9, "block1", 5, 300, 10, "RedExp.pss"},
    {10, "block2", 5, 300, 10, "GreenExp.pss"},      {11, "block3", 5, 300, 15, "BlueExp.pss"},
    {12, "block4", 5, 300, 20, "YellowExp.pss"},     {13, "block5", 5, 300, 30, "BrownExp.pss"},
    {14, "block6", 5, 300, 40, "MagentaExp.pss"},
};
constexpr const char* kBombBlockPictures[6] = {"block1", "block2", "block3", "block4", "block5", "block6"};
constexpr TBlockKind kBombBlock = {19, "", 5, 300, 50, "3Balls.pss"};

constexpr int kGold = 3;
// A red level used as a message from probe to block; normal blocks have 255, so no ordinary block
// may be tinted with 244.
constexpr int kBlastMark = 244;

const TBlockKind* blockKind(int Kind) {
    // The six bomb kinds share one entry; its picture is empty because the constructor picks one
    // by kind, 19 giving "block1" and 24 "block6".
    if (Kind >= 19 && Kind <= 24) return &kBombBlock;
    for (const TBlockKind& k : kBlockKinds)
        if (k.Kind == Kind) return &k;
    return nullptr;
}

// Where the eight blast probes go, relative to the block's centre.
constexpr int kProbeOffsets[8][2] = {{-35, 0},  {35, 0},   {0, -20}, {0, 20},
                                     {-35, -20}, {35, -20}, {-35, 20}, {35, 20}};
}  // namespace

bool IsBlockKind(int Kind) { return blockKind(Kind) != nullptr; }

TBlock::TBlock(TSpriteEngine* Engine, int AKind, double AX, double AY) : TAnimatedSprite(Engine) {
    X = float(AX);
    Y = float(AY);
    SetZ(220);
    // markUnderProbes finds blocks by this name, so a block named otherwise would escape blasts.
    Name = "block";
    Kind = AKind;
    if (const TBlockKind* k = blockKind(AKind)) {
        HitPoints = k->HitPoints;
        SetImageName(AKind >= 19 ? kBombBlockPictures[AKind - 19] : k->Picture);
        AnimSpeed = k->AnimSpeed;
    }
    PatternIndex = 0;
    AnimStart = 0;
    AnimCount = 8;
    AnimLooped = true;
    DoAnimate = true;
    if (AKind >= 19 && AKind <= 24) {
        HasBomb = true;
        Bomb = new TBomb(Engine, X + 3.0, Y);
    }
    CanCollision = false;
    BobStep = 5;
    BobAngle = 0;
    Red = 255;
    if (Form1) {
        // Gold is counted apart, so a level can be cleared while gold still stands.
        if (AKind == kGold) ++Form1->GoldBlocks;
        else ++Form1->BlocksLeft;
    }
}

void TBlock::DoMove(float DeltaTime) {
    TAnimatedSprite::DoMove(DeltaTime);
    if (HasBomb && Bomb) {
        Bomb->SetY(float(3 * std::sin(BobAngle * DegToRad) + Y + PatternHeight() / 2.0 - Bomb->PatternHeight() / 2.0));
        BobAngle += BobStep;
        // The angle swings between -90 and 90, moving the bomb 3 pixels either way. The exact
        // comparison works because the integer step of 5 divides 90; a step of 7 would jump past
        // the limit and never turn back.
        if (BobAngle == 90 || BobAngle == -90) BobStep = -BobStep;
    }
    if (GameState == gsPlay) CheckHits();
    // 200 exceeds the hit points of every breakable kind, so one mark destroys it. Gold may be
    // marked too, but Hit takes nothing from it.
    if (Red == kBlastMark) Hit(200);
    if (GameState == gsStageComplete && Form1 && Form1->StateCounter == 40 && Kind == kGold) Explode();
}

void TBlock::DoDraw() {
    if (GameState == gsSpeech) return;
    TAnimatedSprite::DoDraw();
}

void TBlock::CheckHits() {
    if (!Form1) return;
    TForm1& f = *Form1;
    // Banana shots (a full grid of blocks would otherwise look through every sprite each tick).
    const int n = Engine && TPlayerPula::Live > 0 ? Engine->Count() : 0;
    for (int i = 0; i < n; ++i) {
        TSprite* s = Engine->Items(i);
        if (!s || s->Name != "banan") continue;
        if (CornerDistance(*s, *this) < 30 && HitRectsOverlap(*this, *s)) {
            // X = 900 lies beyond the field's right edge at 800, which keeps the shot from
            // striking further blocks in the field during this pass.
            s->SetX(900);
            Hit(10);
        }
    }
    // Balls.
    const int balls = BallsInPlay();
    for (int j = 0; j < balls; ++j) {
        TBall* b = f.Balls[j];
        if (!(CornerDistance(*b, *this) < 100) || !HitRectsOverlap(*this, *b)) continue;
        // Contact with gold leaves the idle count running; touching a breakable block restarts it,
        // even when the ball is already moving away.
        if (Kind != kGold && f.Bat) f.Bat->IdleFrames = 0;
        // Only a ball moving toward the block's centre counts.
        double dx = CentreX(*this) - CentreX(*b), dy = CentreY(*this) - CentreY(*b);
        double len = std::sqrt(dx * dx + dy * dy);
        // Coinciding centres have no direction, so (1, 1) stands in and avoids a division by zero.
        if (len == 0) dx = dy = 1;
        else dx /= len, dy /= len;
        double vx = b->VX, vy = b->VY;
        len = std::sqrt(vx * vx + vy * vy);
        if (len == 0) vx = vy = 1;
        else vx /= len, vy /= len;
        // The sign of the dot product decides. For a ball above the block, the direction to the
        // centre is (0, 1): moving down gives 1 and counts, moving up gives -1 and is skipped. A
        // ball that has just bounced but still overlaps is therefore not turned back into the
        // block.
        const bool approaches = dx * vx + dy * vy > 0;
        if (b->HitThisFrame || IsDead || !approaches) continue;
        // While this is set, no other block accepts the ball, so one ball cannot damage two
        // neighbours or be reflected twice.
        b->HitThisFrame = true;
        if (!b->Superball) {
            // Only overlaps shallower than 3 pixels reflect.
            if (b->Y + b->PatternHeight() - Y < 3 || Y + PatternHeight() - b->Y < 3) b->VY = -b->VY;
            // Tested apart from the vertical case, so a corner contact shallow on both axes
            // reverses both components. An overlap of 3 pixels or more on every side leaves the
            // course unchanged but still does damage.
            if (b->X + b->PatternWidth() - X < 3 || X + PatternWidth() - b->X < 3) b->VX = -b->VX;
        }
        if (Kind == kGold) {
            Spawn("GoldExp.pss", CentreX(*this), CentreY(*this));
            Sound("ball_gold");
            if (b->Superball) Explode();
        }
        if (b->Superball) Hit(100);
        else Hit(b->ImageName == "ball" ? 10 : 20);
    }
}

// Damage of 10 takes kind 2 through 35, 25, 15, 5 and -5, with a new crack picture at each middle
// step; damage of 20 goes 35, 15, -5 and skips two of them. Gold loses no hit points and goes only
// through direct calls to Explode.
void TBlock::Hit(int Damage) {
    if (IsDead) return;
    if (Kind != kGold) HitPoints -= Damage;
    const char* crack = nullptr;
    if (Kind == 1 && HitPoints == 5) crack = "block_n22";
    if (Kind == 2) {
        if (HitPoints == 25) crack = "block_n52";
        else if (HitPoints == 15) crack = "block_n53";
        else if (HitPoints == 5) crack = "block_n54";
    }
    if (crack) {
        SetImageName(crack);
        Sound("ball_step");
        Spawn("Crush.pss", CentreX(*this), CentreY(*this));
    }
    if (HitPoints < 0) {
        Explode();
        Sound("ball_crash");
    }
}

void TBlock::Explode() {
    if (IsDead) return;  // explodes once
    const double cx = CentreX(*this), cy = CentreY(*this);
    if (HasBomb) {
        if (Bomb) Bomb->Dead();
        for (const auto& o : kProbeOffsets) new TBombPart(Engine, cx + o[0], cy + o[1]);
    }
    TForm1* f = Form1;
    // Drawn at every explosion, gold included.
    const int r = Random(1000);
    // BlocksLeft still includes this block, so a bonus drops only if at least two other breakable
    // blocks remain.
    if (f && r / 1000.0 < f->BonusChance && f->FallingBonuses < f->MaxFallingBonuses && Kind != kGold &&
        f->BlocksLeft > 2)
        new TBonus(Engine, cx, cy, RandomBonusType());
    if (const TBlockKind* k = blockKind(Kind)) {
        Spawn(k->Effect, cx, cy);
        if (f) f->Points += k->Points;
    }
    if (f && Kind != kGold) {
        if (--f->BlocksLeft == 0) {
            f->LevelCleared = true;
            if (f->KeyPartPending) new TKeyPart(Engine, f->KeyPartType, cx, cy);
        }
    }
    TSprite::Dead();
}

// ---- bomb ----

TBomb::TBomb(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    SetImageName("bomb");
    Name = "bomb";
    X = float(AX);
    Y = float(AY);
    SetZ(230);
    CanCollision = false;
    PatternIndex = 0;
}

void TBomb::DoDraw() {
    if (GameState == gsSpeech) return;
    TSprite::DoDraw();
}

// ---- blast probe ----

TBombPart::TBombPart(TSpriteEngine* Engine, double AX, double AY) : TSprite(Engine) {
    SetImageName("ball");
    Name = "shadow";
    X = float(AX);
    Y = float(AY);
    SetZ(0);
    CanCollision = false;
    Visible = false;
}

namespace {

// Probes in square cells of 64 pixels: a block corner less than 50 from a
// probe's point lies in the probe's cell or one of its eight neighbours.
constexpr double kProbeCell = 64;

int64_t probeCell(float V) {
    // Floor keeps cells equal in size across zero: -10 falls in cell -1, where truncation would
    // put it in cell 0 with the positive points.
    const double c = std::floor(double(V) / kProbeCell);
    // Converting NaN or an out-of-range double to an integer is undefined, hence the range test
    // before the cast.
    return c >= -1e15 && c <= 1e15 ? int64_t(c) : 0;  // NaN and far points share cell 0
}

// Two cells that happen to share a key only pool their probes; the exact test in markUnderProbes
// still decides each hit.
uint64_t cellKey(int64_t CX, int64_t CY) { return uint64_t(CX) * 0x9E3779B97F4A7C15ull ^ uint64_t(CY); }

// Every block named "block" among the first N sprites whose corner lies less
// than 50 from a probe's point and whose pattern cell contains the point.
void markUnderProbes(TSpriteEngine& Engine, const std::vector<TBombPart*>& Probes, int N) {
    std::unordered_map<uint64_t, std::vector<const TBombPart*>> cells;
    for (const TBombPart* p : Probes) cells[cellKey(probeCell(p->X), probeCell(p->Y))].push_back(p);
    // Also true when an ordinary probe lies in cell 0; that costs some extra tests but changes no
    // result.
    const bool farPoints = cells.count(cellKey(0, 0)) > 0;
    for (int i = 0; i < N; ++i) {
        TSprite* s = Engine.Items(i);
        if (!s || s->Name != "block") continue;
        const int64_t cx = probeCell(s->X), cy = probeCell(s->Y);
        auto marks = [&](const TBombPart& p) {
            return CornerDistance(*s, p) < 50 && s->X <= p.X && p.X <= s->X + s->PatternWidth() && s->Y <= p.Y &&
                   p.Y <= s->Y + s->PatternHeight();
        };
        bool hit = false;
        // A probe at (130, 70) is in cell (2, 1) and a block at (90, 60) in cell (1, 0): about 41
        // pixels apart, and found as a neighbour.
        for (int64_t dy = -1; dy <= 1 && !hit; ++dy)
            for (int64_t dx = -1; dx <= 1 && !hit; ++dx) {
                auto it = cells.find(cellKey(cx + dx, cy + dy));
                if (it == cells.end()) continue;
                for (const TBombPart* p : it->second)
                    if (marks(*p)) {
                        hit = true;
                        break;
                    }
            }
        // Points that have no cell of their own are looked at one by one.
        if (!hit && farPoints && (cx < -1 || cx > 1 || cy < -1 || cy > 1))
            for (const TBombPart* p : cells[cellKey(0, 0)])
                if (marks(*p)) {
                    hit = true;
                    break;
                }
        // A block under several probes gets the same single mark, which is why the search may stop
        // at the first match.
        if (hit) s->SetRed(kBlastMark);
    }
}

}  // namespace

void TBombPart::DoMove(float) {
    if (Marked) {
        Marked = false;  // the probe before it in this pass marked for it
    } else if (Engine) {
        // The probes from this one on move one after another, and probes only
        // mark: each would look through the same sprites, so one look marks for all.
        const int n = Engine->Count();
        int at = 0;
        while (at < n && Engine->Items(at) != this) ++at;
        std::vector<TBombPart*> run;
        for (int i = at; i < n; ++i) {
            auto* p = dynamic_cast<TBombPart*>(Engine->Items(i));
            // The run ends at the first sprite of another class, since that sprite's own move
            // could change what later probes would find.
            if (!p) break;
            run.push_back(p);
        }
        // Covers a probe that is not in the engine's list, which still marks for itself.
        if (run.empty()) run.push_back(this);
        markUnderProbes(*Engine, run, n);
        // Starts at 1 because entry 0 is this probe, which has just done its look.
        for (std::size_t k = 1; k < run.size(); ++k) run[k]->Marked = true;
    }
    // Reached on both paths, so a probe lasts a single movement pass.
    Dead();
}
