/*
 * Sets up a small block stage for tests and a bot that can play it. The picture and effect tables
 * serve logic tests as bare sizes and definitions, and frame tests as drawn records in a run
 * folder. BuildTestStage resets the form's game values and makes the bat, one held ball and the
 * blocks; PlayFrame then advances one frame, and BotKeys reads the form and says which keys to
 * hold next. BotKeys changes nothing in the form, so the caller has to pass its keys on.
 */
#include "TestStage.h"

#include <cmath>
#include <filesystem>

#include "ArchiveWriter.h"
#include "GameData.h"
#include "GameClasses.h"
#include "GameProcedures.h"
#include "ImageRecord.h"
#include "ParticleRecord.h"

namespace {

uint32_t argb(uint32_t rgb) { return 0xFF000000u | rgb; }

// Picture sizes follow the content notes: 37 x 20 block cells, a 12-pixel ball,
// bat hit boxes 12 pixels wider than the bodies they stand for, a 100-pixel face.
const std::vector<TTestPicture> kPictures = {
    {"ball", 12, 12, 8, argb(0xE8E8F0)},      {"ball2", 18, 18, 8, argb(0xF0D060)},
    {"ballcrash", 16, 16, 9, argb(0xB0B0C0)}, {"ball2crash", 22, 22, 9, argb(0xC0A040)},
    {"bitka1_1", 92, 14, 1, argb(0x606060)},  {"bitka2_1", 116, 14, 1, argb(0x606060)},
    {"bitka3_1", 68, 14, 1, argb(0x606060)},  {"bitka4_1", 92, 14, 1, argb(0x606060)},
    {"bitka1", 120, 22, 7, argb(0x3070D0)},   {"bitka4", 96, 22, 1, argb(0xC03030)},
    {"m_jump", 100, 40, 14, argb(0xE0A070)},  {"m_stay", 100, 40, 9, argb(0xE0A070)},
    {"m_run", 100, 40, 9, argb(0xE09060)},    {"m_hit", 100, 40, 8, argb(0xF06050)},
    {"m_throw", 100, 40, 9, argb(0xE0C060)},  {"m_ches", 100, 40, 11, argb(0x9090E0)},
    {"m_vipuch", 100, 40, 7, argb(0xD070D0)}, {"m_finish", 100, 40, 14, argb(0x70E070)},
    {"playerpula", 16, 16, 1, argb(0xF8E040)}, {"cursor", 16, 16, 1, argb(0xFFFFFF)},
    {"cursor1", 16, 16, 1, argb(0xFF4040)},   {"block1", 37, 20, 8, argb(0xD03030)},
    {"block2", 37, 20, 8, argb(0x30B040)},    {"block3", 37, 20, 8, argb(0x3050D0)},
    {"block4", 37, 20, 8, argb(0xE0D030)},    {"block5", 37, 20, 8, argb(0x906030)},
    {"block6", 37, 20, 8, argb(0xC030C0)},    {"block_n2", 37, 20, 8, argb(0x909090)},
    {"block_n22", 37, 20, 8, argb(0x707070)}, {"block_n51", 37, 20, 8, argb(0x50A0A0)},
    {"block_n52", 37, 20, 8, argb(0x408888)}, {"block_n53", 37, 20, 8, argb(0x307070)},
    {"block_n54", 37, 20, 8, argb(0x205858)}, {"gold", 37, 20, 8, argb(0xFFC800)},
    {"bomb", 14, 14, 1, argb(0x202020)},      {"bonus1", 24, 16, 1, argb(0x808080)},
    {"bon_big", 32, 32, 8, argb(0x3070D0)},   {"bon_small", 32, 32, 8, argb(0x70A0F0)},
    {"bon_magnit", 32, 32, 8, argb(0xC03030)}, {"bon_money", 32, 32, 8, argb(0xF0D020)},
    {"bon_life", 32, 32, 8, argb(0xF05080)},  {"bon_bigball", 32, 32, 8, argb(0xF0A040)},
    {"bon_3ball", 32, 32, 8, argb(0xE0E0E0)}, {"bon_superball", 32, 32, 8, argb(0xFF6010)},
    {"bon_banan", 32, 32, 8, argb(0xF8E040)},   {"teststage_back", 200, 150, 1, argb(0x283848)},
};

// Simple recognisable shapes: round things for balls, faces and capsules, framed
// bars for blocks and bats; a bright notch moves with the pattern number.
std::vector<uint32_t> drawPattern(const TTestPicture& P, int Pattern) {
    const int w = P.Width, h = P.Height;
    std::vector<uint32_t> px(std::size_t(w * h), 0);
    const std::string name = P.Name;
    // rfind with position 0 tests for a prefix, so "ball" also covers ball2 and both crash
    // pictures.
    const bool round = name.rfind("ball", 0) == 0 || name.rfind("m_", 0) == 0 || name.rfind("bon_", 0) == 0 ||
                       name == "bomb" || name == "playerpula";
    // Half of each channel; the mask removes the bit shifted in from the neighbouring channel.
    const uint32_t dark = 0xFF000000u | ((P.Color >> 1) & 0x7F7F7Fu);
    // The bat body morphs from small (pattern 0) to big (pattern 6), centred in its cell.
    const int bodyWidth = name == "bitka1" ? 68 + 8 * Pattern : w;
    // For bitka1 pattern 0 is 68 wide and starts at x = 26, pattern 3 is 92 wide, and pattern 6 is
    // 116 wide and starts at 2. These are the widths of bitka3_1, bitka1_1 and bitka2_1, so the
    // tables and this formula belong together.
    const int x0 = (w - bodyWidth) / 2;
    if (name == "teststage_back") {
        // Squares of 25 pixels, 8 across and 6 down. It returns early, so the backdrop gets
        // neither edge nor notch.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[std::size_t(y * w + x)] = ((x / 25 + y / 25) % 2) ? P.Color : dark;
        return px;
    }
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x0 + bodyWidth; ++x) {
            uint32_t c = 0;
            if (round) {
                // Distances are scaled to the half width and half height, so a 100 x 40 face
                // becomes an ellipse. r is the squared distance: the dark rim above 0.7 begins at
                // about 0.84 of the radius, and beyond 1 the pixel stays transparent.
                const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
                const double r = dx * dx + dy * dy;
                if (r <= 1) c = r > 0.7 ? dark : P.Color;
            } else {
                // The edge follows the body, not the cell, so a narrow bat is framed too.
                c = (x == x0 || y == 0 || x == x0 + bodyWidth - 1 || y == h - 1) ? dark : P.Color;
            }
            px[std::size_t(y * w + x)] = c;
        }
    if (P.Patterns > 1) {
        // Multiplying before dividing keeps the steps even: in a 37-pixel block with 8 patterns
        // the notch starts at 1 for pattern 0 and at 1 + 231 / 8 = 29 for pattern 7, inside the
        // cell.
        const int nx = 1 + (w - 4) * Pattern / P.Patterns;
        // Two rows at mid-height; transparent pixels are skipped, so the notch never widens the
        // outline.
        for (int y = h / 2 - 1; y <= h / 2; ++y)
            for (int x = nx; x < nx + 3 && x < w; ++x)
                if (px[std::size_t(y * w + x)]) px[std::size_t(y * w + x)] = 0xFFFFFFFFu;
    }
    return px;
}

// The particle picture: a soft white blob.
std::vector<uint32_t> particleBlob() {
    std::vector<uint32_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double dx = (x + 0.5 - 16) / 16, dy = (y + 0.5 - 16) / 16;
            // Alpha is the square of the closeness to the centre: the four middle pixels get 232,
            // and from 16 pixels out it is 0. The colour stays white throughout; only alpha shapes
            // the blob.
            const double a = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy));
            px[std::size_t(y * 32 + x)] = (uint32_t(a * a * 255) << 24) | 0xFFFFFFu;
        }
    return px;
}

struct TTestEffect {
    const char* Name;
    bool Trail;  // emits until stopped
    uint32_t Color;  // red in the low byte
};
const std::vector<TTestEffect> kEffects = {
    {"RedExp.pss", false, PackColor(255, 60, 40, 255)},     {"GreenExp.pss", false, PackColor(60, 230, 80, 255)},
    {"BlueExp.pss", false, PackColor(70, 110, 255, 255)},   {"YellowExp.pss", false, PackColor(255, 230, 60, 255)},
    {"BrownExp.pss", false, PackColor(190, 120, 60, 255)},  {"MagentaExp.pss", false, PackColor(230, 60, 230, 255)},
    {"2PartExp.pss", false, PackColor(200, 200, 200, 255)}, {"5PartExp.pss", false, PackColor(90, 200, 200, 255)},
    {"GoldExp.pss", false, PackColor(255, 210, 40, 255)},   {"3Balls.pss", false, PackColor(255, 140, 30, 255)},
    {"Crush.pss", false, PackColor(160, 160, 160, 255)},    {"Bonus2Exp.pss", false, PackColor(255, 255, 160, 255)},
    {"Bonus3Exp.pss", false, PackColor(255, 255, 255, 255)}, {"BitkaExp.pss", false, PackColor(120, 180, 255, 255)},
    {"GetLife.pss", false, PackColor(120, 255, 120, 255)},  {"BallSuper.pss", true, PackColor(255, 120, 20, 255)},
    {"FireSmall.pss", true, PackColor(255, 170, 40, 255)},  {"Bonus.pss", true, PackColor(255, 240, 150, 255)},
};

TParticleDefinition effectDefinition(const TTestEffect& E) {
    TParticleDefinition d;
    d.BlendFx = fxAdd;
    d.Spread = 6.2831853f;
    d.ColorStart = E.Color;
    // Alpha is the top byte: the colour stays the same while alpha goes from the table's 255 to
    // 160 and then to 0.
    d.ColorEnd = (E.Color & 0x00FFFFFFu) | 0xA0000000u;
    d.ColorEnd2 = E.Color & 0x00FFFFFFu;
    d.PhaseFraction = 0.5f;
    // A trail emits thinly over a long system life with small, slow particles; the other branch
    // throws out many fast ones in a very short one.
    if (E.Trail) {
        d.Emission = 200;
        d.SystemLife = 1000;
        d.LifeMin = 0.15f;
        d.LifeMax = 0.3f;
        d.SpeedMin = 5;
        d.SpeedMax = 25;
        d.SizeStart = 0.45f;
        d.SizeEnd = 0.3f;
        d.SizeEnd2 = 0.1f;
        // Overrides values set above, so it has to come after them: a narrow upward jet in place
        // of the full circle.
        if (std::string(E.Name) == "FireSmall.pss") {
            d.Direction = 3.14159265f;  // upward
            d.Spread = 0.8f;
            d.SpeedMin = 20;
            d.SpeedMax = 50;
        }
    } else {
        d.Emission = 3000;
        d.SystemLife = 0.02f;
        d.LifeMin = 0.2f;
        d.LifeMax = 0.5f;
        d.SpeedMin = 40;
        d.SpeedMax = 160;
        d.SizeStart = 0.5f;
        d.SizeEnd = 0.35f;
        d.SizeEnd2 = 0.05f;
    }
    return d;
}

}  // namespace

const std::vector<TTestPicture>& TestPictures() { return kPictures; }

void AddPictureSizes(TGfxImages& Images, const std::vector<TTestPicture>& Pictures) {
    // Names already in Images are not looked for, so a second call adds each picture again. No
    // texture is set, which is enough for code that asks for sizes and pattern counts.
    for (const TTestPicture& p : Pictures) {
        TGfxImage* img = Images.Add();
        img->Name = p.Name;
        img->PatternSize = TPoint{p.Width, p.Height};
        img->VisibleSize = TPoint{p.Width, p.Height};
        img->PatternCount = p.Patterns;
    }
}

void AddTestPictureSizes(TGfxImages& Images) { AddPictureSizes(Images, kPictures); }

void AddPictureRecords(ArchiveWriter& Archive, const std::vector<TTestPicture>& Pictures,
                       std::vector<uint32_t> (*Draw)(const TTestPicture& Picture, int Pattern)) {
    for (const TTestPicture& p : Pictures) {
        // The texture starts at the record's default size and doubles until a cell fits both ways.
        // Width takes the doubled height, so a texture that had to grow is square.
        ImageRecordSource s;
        s.PatternWidth = p.Width;
        s.PatternHeight = p.Height;
        while (s.TextureWidth < p.Width || s.TextureHeight < p.Height) s.TextureWidth = s.TextureHeight *= 2;
        // The order of pushing is the pattern number the game asks for later.
        for (int i = 0; i < p.Patterns; ++i) s.Patterns.push_back(Draw(p, i));
        Archive.Add(p.Name, kArchiveImage, WriteImageRecord(s));
    }
}

void AddTestEffects(TXParticleManager& Manager) {
    for (const TTestEffect& e : kEffects) Manager.AddDefinition(effectDefinition(e), e.Name);
}

// Both data writers add the blob through here, so their archives hold it under the same name.
void AddParticlePicture(ArchiveWriter& Archive) {
    ImageRecordSource blob;
    blob.PatternWidth = blob.PatternHeight = 32;
    blob.TextureWidth = blob.TextureHeight = 32;
    blob.Patterns.push_back(particleBlob());
    Archive.Add("particles", kArchiveImage, WriteImageRecord(blob));
}

bool WriteTestStageData(const std::string& RunDir) {
    std::error_code ec;
    std::filesystem::create_directories(RunDir + "/Data", ec);
    ArchiveWriter archive;
    AddPictureRecords(archive, kPictures, drawPattern);
    AddParticlePicture(archive);
    for (const TTestEffect& e : kEffects) {
        ParticleRecordSource r;
        // Copies the definition into the record's base part; the fields the record adds keep their
        // defaults.
        static_cast<TParticleDefinition&>(r) = effectDefinition(e);
        archive.Add(e.Name, kArchiveParticle, WriteParticleRecord(r));
    }
    return SaveRunData(RunDir, archive);
}

// Kinds 9 to 14 plain, 1 two-hit, 2 four-hit, 3 gold, 19 to 24 bombs in a chain.
const std::vector<std::vector<int>> kTestStageGrid = {
    {0, 3, 9, 10, 11, 12, 13, 14, 12, 11, 10, 9, 3, 0, 0},
    {0, 0, 1, 0, 19, 20, 21, 22, 23, 24, 0, 2, 0, 0, 0},
    {0, 0, 0, 2, 0, 0, 14, 0, 0, 0, 1, 0, 0, 0, 0},
};

void BuildTestStage(TForm1& F, bool Backdrop) {
    TSpriteEngine* e = F.SpriteEngine.get();
    // The counters are cleared before any sprite is made, so whatever the constructors add starts
    // from zero; BlocksLeft and BallCount are not set again below. Sprites already in the engine
    // are left there, so a clean stage needs an engine without old blocks, bats or balls.
    F.BlocksLeft = 0;
    F.GoldBlocks = 0;
    F.LevelCleared = false;
    F.Points = 0;
    F.Lives = 3;
    F.BonusChance = 0.5;
    F.FallingBonuses = 0;
    F.MaxFallingBonuses = 1;
    F.BananasMode = false;
    F.ThrowDelay = 0;
    F.ThrowDelayMax = 40;
    F.LifeLost = F.LastLifeLost = false;
    F.BonusIcon = nullptr;
    F.BonusIconShown = false;
    F.BonusTicksLeft = F.BonusTicksTotal = 0;
    F.FuseFireOn.Fill(false);
    F.KeyPartPending = false;
    F.StateCounter = 0;
    F.BallCount = 0;
    if (F.CursorSprite) F.CursorSprite->Visible = false;

    if (Backdrop) {
        // A chequered backdrop, so that the shadows show.
        TSprite* back = new TSprite(e);
        back->SetImageName("teststage_back");
        back->SetZ(zBack);
        back->X = back->Y = 0;
        back->Centred = false;
        // 200 x 150 times 4 is 800 x 600, the whole screen; with Centred off the picture starts at
        // the top left corner.
        back->ScaleX = back->ScaleY = 4;
        back->DrawFx = fxOpaque;
    }

    F.Bat = new TBita(e, "", 440, 530);
    F.Bat->Body->Visible = true;
    F.Bat->Shadow->Visible = true;
    F.Bat->Face->Show("m_stay", 0);
    F.Bat->Face->SetY(507);
    F.Bat->Face->Visible = true;

    // The ball rests on the bat: 518 plus its height of 12 is 530, the bat's Y. Its centre, 480 +
    // 6, is also that of the 92-pixel bat, 440 + 46.
    F.Balls[0] = new TBall(e, 0, 480, 518, false, false);
    // A held ball waits for fire, and BotKeys presses it as long as it finds one.
    F.Balls[0]->Held = true;

    LayTestStageBlocks(F);
}

void LayTestStageBlocks(TForm1& F) {
    // The cell steps equal the block size of 37 x 20, so neighbours touch, and 0 leaves a gap. Row
    // 1, column 4 puts kind 19 at (357, 80). No counter is reset here, so a test can call this
    // alone to lay the blocks again.
    for (std::size_t r = 0; r < kTestStageGrid.size(); ++r)
        for (std::size_t c = 0; c < kTestStageGrid[r].size(); ++c)
            if (int kind = kTestStageGrid[r][c])
                new TBlock(F.SpriteEngine.get(), kind, 209.0 + 37.0 * double(c), 60.0 + 20.0 * double(r));
}

void PlayFrame(TForm1& F) {
    // Sprites that died in the last frame are dealt with before the others move. Particles are
    // updated last, and logic tests may run without a manager.
    F.SpriteEngine->Dead();
    F.SpriteEngine->Move(0.001f);
    if (ParticleManager) ParticleManager->Update(0.01f);
}

namespace {
// Where a ball moving down crosses Y, with the side walls folded in.
double landingX(const TBall& B, double AtY) {
    // X is the ball's left edge, so the right limit is one ball width short of the wall.
    const double lo = FieldLeft, hi = FieldRight - B.VisibleWidth();
    // The straight path as if there were no walls: the time to reach AtY times VX. VY must not be
    // 0; the caller asks only for falling balls.
    double x = B.X + (AtY - B.Y) / B.VY * B.VX;
    const double span = hi - lo;
    // Folds the path back into the field; a round trip is 2 * span. With a span of 500, an offset
    // of 620 has bounced off the right wall and lands at 380, and -30 becomes 970 and then 30.
    // fmod keeps the sign, hence the correction.
    double t = std::fmod(x - lo, 2 * span);
    if (t < 0) t += 2 * span;
    return lo + (t <= span ? t : 2 * span - t);
}
}  // namespace

TBotKeys BotKeys(const TForm1& F) {
    TBotKeys k;
    const TBita* bat = F.Bat;
    if (!bat) return k;
    // Clamped to 0..3, so that an odd count cannot lead the loops outside the ball slots.
    const int n = F.BallCount < 0 ? 0 : F.BallCount > 3 ? 3 : F.BallCount;
    const TBall* target = nullptr;
    for (int i = 0; i < n; ++i) {
        const TBall* b = F.Balls[i];
        if (b->Held) k.Fire = true;
        // Y grows downward, so the target is the lowest ball that is falling, the one that reaches
        // the bat region first in most cases.
        if (b->Held || b->VY <= 0) continue;
        if (!target || b->Y > target->Y) target = b;
    }
    if (F.BananasMode) k.Fire = true;
    // With no ball falling, the first free one is followed.
    for (int i = 0; i < n && !target; ++i)
        if (!F.Balls[i]->Held) target = F.Balls[i];
    // When every ball is held, the answer is at most Fire.
    if (!target) return k;

    const double w = bat->VisibleWidth();
    // While the ball is far up, fetch a falling capsule.
    if (target->VY < 0 || target->Y < 250) {
        // Takes the first live capsule in engine order that is not yet below the bat, not the
        // nearest one, and returns at once, so the ball is ignored for this frame.
        for (int i = 0; i < F.SpriteEngine->Count(); ++i) {
            const TSprite* s = F.SpriteEngine->Items(i);
            if (s->IsDead || !dynamic_cast<const TBonus*>(s) || s->Y > bat->Y) continue;
            const double batX = s->X + s->PatternWidth() / 2.0 - w / 2.0;
            // Within half a step of the goal the bat stays put, or it would jitter around it: with
            // a speed of 8, an offset of 3 is left alone and 5 is corrected.
            if (batX < bat->X - bat->BatSpeed / 2) k.Left = true;
            else if (batX > bat->X + bat->BatSpeed / 2) k.Right = true;
            return k;
        }
    }
    // The ball's Y is its top edge, so it touches the bat one ball height higher: 530 - 12 = 518.
    const double meetY = bat->Y - target->PatternHeight();
    double ballX = target->VY > 0 ? landingX(*target, meetY) : target->X;
    const double ballCx = ballX + target->VisibleWidth() / 2.0;
    // Aim the bounce at the lowest block still standing.
    double angle = 0;
    const TSprite* aim = nullptr;
    for (int i = 0; i < F.SpriteEngine->Count(); ++i) {
        const TSprite* s = F.SpriteEngine->Items(i);
        // The name is tested first because the cast to TBlock is valid for blocks alone. Kind 3,
        // gold, is not aimed at.
        if (s->Name != "block" || s->IsDead || static_cast<const TBlock*>(s)->Kind == 3) continue;
        if (!aim || s->Y > aim->Y) aim = s;
    }
    if (aim) {
        // 18 is about half a block's width of 37. dx goes first in atan2, so the angle is measured
        // from straight up: 0 is vertical, positive leans right.
        const double dx = aim->X + 18 - ballCx, dy = meetY - aim->Y;
        angle = std::atan2(dx, dy) / DegToRad;
        angle = std::max(-40.0, std::min(40.0, angle));
    }
    // The bat shifts against the aim so that the ball meets it off centre: at 30 degrees a
    // 92-pixel bat stands about 31 pixels further left and the ball hits its right half. The limit
    // of 40 degrees keeps the shift at 0.44 of the width, so the ball's centre still lands on the
    // bat.
    const double batX = ballCx - w / 2.0 - angle / 90.0 * w;
    if (batX < bat->X - bat->BatSpeed / 2) k.Left = true;
    else if (batX > bat->X + bat->BatSpeed / 2) k.Right = true;
    return k;
}
