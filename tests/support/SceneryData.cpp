/*
 * Paints simple stage scenery from one table of names, sizes, pattern counts and colours, and
 * defines the particle effects that go with it. The table feeds two paths: AddSceneryPictureSizes
 * registers the sizes alone, while WriteSceneryData has drawPattern paint each pattern and saves
 * the archive, so both agree on sizes. The effect list is shared in the same way between a live
 * manager and the archive. LayCageStage spawns its waterfalls by name through the global
 * ParticleManager, so the manager and that effect must be there before it is called.
 */
#include "SceneryData.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ArchiveWriter.h"
#include "GameData.h"
#include "Canvas.h"
#include "ImageRecord.h"
#include "GameClasses.h"
#include "GameProcedures.h"
#include "ParticleRecord.h"

namespace {

std::vector<TTestPicture> makePictures() {
    // The columns are name, cell width, cell height, number of patterns and colour as 0xAARRGGBB.
    std::vector<TTestPicture> p = {
        {"sky", 800, 320, 1, 0xFF4080D0u},       {"backgame", 800, 600, 1, 0xFF2F6B3Au},
        {"leafs", 150, 80, 5, 0xFF3C9A3Cu},      {"leafer", 120, 70, 1, 0xFF4FAF3Fu},
        {"panel", 172, 600, 1, 0xFF8A5A2Au},     {"cageback", 180, 200, 1, 0xFF3A2A1Au},
        {"cagefront", 176, 70, 1, 0xFF7A4A20u},  {"cagedoor", 80, 100, 9, 0xFFC0C0C8u},
        {"panda", 110, 110, 1, 0xFFF0F0F0u},     {"panda_1", 40, 14, 1, 0xFF202020u},
        {"panda_2", 20, 20, 1, 0xFF101010u},     {"lion", 150, 110, 1, 0xFFE09030u},
        {"lion_1", 44, 14, 1, 0xFF603010u},      {"lion_2", 26, 20, 1, 0xFFB05010u},
        {"begemot", 170, 100, 1, 0xFF9080A0u},   {"begemot_1", 30, 14, 1, 0xFF403050u},
        {"begemot_2", 20, 20, 1, 0xFFD0A0B0u},   {"gorilla", 130, 140, 1, 0xFF505058u},
        {"gorilla_1", 40, 14, 1, 0xFF202024u},   {"gorilla_2", 20, 20, 1, 0xFF909098u},
        {"keyblanc", 48, 48, 8, 0xFF808080u},    {"hunter", 250, 291, 1, 0xFF6A5030u},
        {"hunter_1", 30, 14, 1, 0xFF802020u},    {"hunter_2", 40, 12, 1, 0xFF201810u},
        {"kibbet", 220, 280, 1, 0xFFE0A070u},    {"kibbet_1", 30, 14, 1, 0xFF902030u},
        {"kibbet_2", 40, 12, 1, 0xFF302010u},    {"cloud", 300, 230, 1, 0xFFFFFFFFu},
        {"pressanykey", 200, 40, 1, 0xFFF0D040u},
    };
    static const char* const kKeyNames[20] = {"k1el1", "k1el2", "k1el3", "k1el4", "k1el5", "k2el1", "k2el2",
                                              "k2el3", "k2el4", "k2el5", "k3el1", "k3el2", "k3el3", "k3el4",
                                              "k3el5", "k4el1", "k4el2", "k4el3", "k4el4", "k4el5"};
    static const uint32_t kKeyColours[4] = {0xFFF0C030u, 0xFFD0D8E0u, 0xFFE05040u, 0xFF50C060u};
    // Five names in a row share a colour, so the name list has to stay in groups of five: i = 7 is
    // k2el3, and 7 / 5 = 1 picks the second colour.
    for (int i = 0; i < 20; ++i) p.push_back({kKeyNames[i], 48, 48, 8, kKeyColours[i / 5]});
    return p;
}

// Filled during static initialisation, so static initialisers in other source files must not rely
// on it.
const std::vector<TTestPicture> kPictures = makePictures();

// A small painter over one pattern's pixels.
struct Painter {
    int W, H;
    std::vector<uint32_t> Px;
    // Pixels lie row by row and start at 0, fully transparent; what no shape covers lets the
    // sprites behind show.
    Painter(int AW, int AH) : W(AW), H(AH), Px(std::size_t(AW * AH), 0) {}
    // The shapes below all draw through here, so they may hang over the edges. The colour replaces
    // the old pixel without blending, which is why drawing with 0 cuts a hole.
    void Set(int X, int Y, uint32_t C) {
        if (X >= 0 && Y >= 0 && X < W && Y < H) Px[std::size_t(Y * W + X)] = C;
    }
    // X1 and Y1 are exclusive: Rect(0, 0, 4, 2) sets 8 pixels, and an empty or reversed range sets
    // none.
    void Rect(int X0, int Y0, int X1, int Y1, uint32_t C) {
        for (int y = Y0; y < Y1; ++y)
            for (int x = X0; x < X1; ++x) Set(x, y, C);
    }
    // The four bars lie inside the given rectangle, T pixels thick, and leave its middle
    // untouched.
    void Frame(int X0, int Y0, int X1, int Y1, int T, uint32_t C) {
        Rect(X0, Y0, X1, Y0 + T, C);
        Rect(X0, Y1 - T, X1, Y1, C);
        Rect(X0, Y0, X0 + T, Y1, C);
        Rect(X1 - T, Y0, X1, Y1, C);
    }
    void Ellipse(double CX, double CY, double RX, double RY, uint32_t C) {
        // The box is a little generous and the test on pixel centres decides. With CX = 13 and RX
        // = 5, x runs from 8 to 19; on the middle row 8 gives dx = -0.9 and is in, 18 gives 1.1
        // and is out.
        for (int y = int(CY - RY); y <= int(CY + RY) + 1; ++y)
            for (int x = int(CX - RX); x <= int(CX + RX) + 1; ++x) {
                const double dx = (x + 0.5 - CX) / RX, dy = (y + 0.5 - CY) / RY;
                if (dx * dx + dy * dy <= 1) Set(x, y, C);
            }
    }
};

// Halves each channel at once; the mask drops the bit that slides in from the channel above.
// 0xFF4080D0 becomes 0xFF204068.
uint32_t darker(uint32_t C) { return 0xFF000000u | ((C >> 1) & 0x7F7F7Fu); }

uint32_t mix(uint32_t A, uint32_t B, double T) {
    auto ch = [&](int s) {
        const double a = (A >> s) & 0xFF, b = (B >> s) & 0xFF;
        return uint32_t(std::lround(a + (b - a) * T)) << s;
    };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

void drawSky(Painter& P) {
    for (int y = 0; y < P.H; ++y) P.Rect(0, y, P.W, y + 1, mix(0xFF3070C8u, 0xFFB0D8F4u, double(y) / P.H));
    // Clouds repeat every 800 pixels, so two strips join seamlessly.
    const double clouds[][3] = {{120, 70, 60}, {420, 120, 80}, {690, 50, 50}};
    // An entry is centre X, centre Y and half width. The second ellipse is a smaller, whiter puff
    // up and to the right: for {120, 70, 60} it sits at (144, 61) with radii 30 and 18.
    for (const auto& c : clouds)
        for (double shift : {-800.0, 0.0, 800.0}) {
            P.Ellipse(c[0] + shift, c[1], c[2], c[2] * 0.35, 0xFFF4F8FFu);
            P.Ellipse(c[0] + shift + c[2] * 0.4, c[1] - c[2] * 0.15, c[2] * 0.5, c[2] * 0.3, 0xFFFFFFFFu);
        }
}

// Hills below a ridge, a cliff with the waterfall under its emitters (X 270..350);
// transparent above the ridge, where the sky shows.
void drawBackground(Painter& P) {
    for (int x = 0; x < P.W; ++x) {
        // The two waves add at most 45 either way, so the ridge stays between rows 205 and 295,
        // well above the colour change at 470.
        const int ridge = int(250 + 30 * std::sin(x / 70.0) + 15 * std::sin(x / 23.0));
        for (int y = ridge; y < P.H; ++y) P.Set(x, y, y > 470 ? 0xFF4A7A2Au : 0xFF2F6B3Au);
    }
    // The cliff goes over the hills and the water over the cliff, so this order has to stay.
    P.Rect(240, 130, 380, 600, 0xFF6E6A66u);
    P.Frame(240, 130, 380, 600, 4, 0xFF4A4642u);
    // Down a column the bands are 9 rows high and one in three is light, repeating every 27 rows;
    // the 3 * x term shifts them 3 rows up per column, which slants them.
    for (int y = 140; y < 600; ++y)
        for (int x = 275; x < 345; ++x) P.Set(x, y, ((y + 3 * x) / 9) % 3 ? 0xFF9CD4F4u : 0xFFD8F0FFu);
}

void drawLeaf(Painter& P, uint32_t Colour) {
    P.Ellipse(P.W / 2.0, P.H / 2.0, P.W / 2.0 - 1, P.H / 2.0 - 1, Colour);
    P.Rect(4, P.H / 2 - 1, P.W - 4, P.H / 2 + 1, darker(Colour));
}

void drawPanel(Painter& P, uint32_t Colour) {
    // Stripes of 6 columns: 0..5 are darkened by 15 percent, 6..11 keep the plain colour.
    for (int x = 0; x < P.W; ++x) P.Rect(x, 0, x + 1, P.H, (x / 6) % 2 ? Colour : mix(Colour, 0xFF000000u, 0.15));
    P.Frame(0, 0, P.W, P.H, 5, darker(Colour));
    // The same centre, (83, 84), is where LayCageStage puts the key picture; move both together.
    P.Ellipse(83, 84, 38, 38, 0xFF40281Au);                       // key place
    for (int top : {190, 270, 350}) P.Rect(30, top, 130, top + 40, 0xFF40281Au);  // numbers
    P.Ellipse(83, 475, 32, 32, 0xFF40281Au);                      // power-up icon
}

void drawDoor(Painter& P, int Pattern, uint32_t Colour) {
    // The bars close up as the door slides open.
    P.Frame(0, 0, P.W, P.H, 4, darker(Colour));
    // Pattern 0 spaces the bars 18 apart, at 6, 24, 42 and so on. Pattern 8 spaces them 2 apart,
    // less than their width of 4, so they merge into one block from 6 to 18.
    const int gap = 18 - 2 * Pattern;
    for (int i = 0; i < 5; ++i) P.Rect(6 + i * gap, 4, 10 + i * gap, P.H - 4, Colour);
}

void drawAnimal(Painter& P, uint32_t Colour) {
    // Body first, then head, then eyes, since later ellipses cover earlier ones. Body and head
    // scale with the picture; the eyes keep a radius of 4.
    P.Ellipse(P.W * 0.55, P.H * 0.65, P.W * 0.42, P.H * 0.33, Colour);
    P.Ellipse(P.W * 0.3, P.H * 0.32, P.W * 0.24, P.H * 0.28, Colour);
    P.Ellipse(P.W * 0.22, P.H * 0.28, 4, 4, 0xFF101010u);
    P.Ellipse(P.W * 0.38, P.H * 0.28, 4, 4, 0xFF101010u);
}

// Piece 1 is the ring, 2 the shaft, 3 the bit; element 4 holds 1 and 2, 5 all three.
void drawKey(Painter& P, int Element, int Pattern, uint32_t Colour) {
    // Element 0 is the blank key: all three pieces in one dull colour that ignores Colour, and no
    // glint.
    const bool outline = Element == 0;
    const bool ring = outline || Element == 1 || Element >= 4, shaft = outline || Element == 2 || Element >= 4,
               bit = outline || Element == 3 || Element == 5;
    const uint32_t c = outline ? 0xFF605850u : Colour;
    if (ring) {
        P.Ellipse(13, 24, 11, 11, c);
        // Colour 0 makes the middle of the ring transparent again.
        P.Ellipse(13, 24, 5, 5, 0);
    }
    if (shaft) P.Rect(23, 21, 44, 27, c);
    if (bit) {
        P.Rect(34, 27, 38, 36, c);
        P.Rect(40, 27, 44, 33, c);
    }
    // Pattern 0 puts the glint at x = 6 and pattern 7 at x = 41, still inside the 48-pixel cell.
    if (!outline) P.Ellipse(6 + 5 * Pattern, 12, 2, 2, 0xFFFFFFFFu);  // a glint that runs along
}

std::vector<uint32_t> drawPattern(const TTestPicture& T, int Pattern) {
    Painter p(T.Width, T.Height);
    // The name picks the painter. For a key element the last character is the element number, so
    // k3el4 draws ring and shaft. A name without a painter falls through to the framed block, so a
    // new table entry still gets a picture.
    const std::string name = T.Name;
    if (name == "sky") drawSky(p);
    else if (name == "backgame") drawBackground(p);
    else if (name == "leafs") drawLeaf(p, mix(T.Color, 0xFFA0D040u, Pattern / 5.0));
    else if (name == "leafer") drawLeaf(p, T.Color);
    else if (name == "panel") drawPanel(p, T.Color);
    else if (name == "cageback") {
        p.Rect(0, 0, p.W, p.H, T.Color);
        p.Frame(0, 0, p.W, p.H, 6, 0xFF6A4A2Au);
    } else if (name == "cagefront") {
        p.Rect(0, 20, p.W, p.H, T.Color);
        p.Rect(10, 0, p.W - 10, 20, mix(T.Color, 0xFFFFFFFFu, 0.3));
        for (int x = 6; x < p.W; x += 20) p.Ellipse(x, 45, 3, 3, 0xFFD0C0A0u);
    } else if (name == "cagedoor") drawDoor(p, Pattern, T.Color);
    else if (name == "panda" || name == "lion" || name == "begemot" || name == "gorilla") drawAnimal(p, T.Color);
    else if (name == "keyblanc") drawKey(p, 0, Pattern, T.Color);
    else if (name.size() == 5 && name[0] == 'k' && name.substr(2, 2) == "el") drawKey(p, name[4] - '0', Pattern, T.Color);
    else if (name == "cloud") {
        p.Ellipse(p.W / 2.0, p.H * 0.42, p.W / 2.0 - 2, p.H * 0.4, T.Color);
        // The tail narrows from both sides: row 0 spans 40..70, row 35 only 57..59, and from row
        // 36 on the range is empty and nothing is drawn.
        for (int y = 0; y < 50; ++y) p.Rect(40 + y / 2, p.H - 50 + y, 70 - y / 3, p.H - 49 + y, T.Color);
    } else if (name == "pressanykey") {
        p.Rect(0, 0, p.W, p.H, T.Color);
        p.Frame(0, 0, p.W, p.H, 3, darker(T.Color));
    } else {
        // Figures and overlays: a framed block of their colour.
        p.Rect(0, 0, p.W, p.H, T.Color);
        // The frame is a tenth of the shorter side and at least 1: 25 pixels for 250 x 291, 1 for
        // 40 x 14.
        p.Frame(0, 0, p.W, p.H, std::max(1, std::min(p.W, p.H) / 10), darker(T.Color));
    }
    return p.Px;
}

}  // namespace

const std::vector<TTestPicture>& SceneryPictures() { return kPictures; }

void AddSceneryPictureSizes(TGfxImages& Images) { AddPictureSizes(Images, kPictures); }

TParticleDefinition KeyTrailDefinition() {
    TParticleDefinition d;
    d.BlendFx = fxAdd;
    d.Emission = 150;
    // Long enough to keep emitting for a whole test, unlike the burst below.
    d.SystemLife = 100000;
    d.LifeMin = 0.2f;
    d.LifeMax = 0.4f;
    d.Spread = 6.2831853f;
    d.SpeedMin = 5;
    d.SpeedMax = 20;
    d.SizeStart = 0.6f;
    d.SizeEnd = 0.4f;
    d.SizeEnd2 = 0.1f;
    // Over the three colours alpha goes 255, 200, 0, so a particle fades out instead of vanishing
    // at full strength.
    d.ColorStart = PackColor(255, 240, 160, 255);
    d.ColorEnd = PackColor(255, 200, 60, 200);
    d.ColorEnd2 = PackColor(255, 120, 20, 0);
    d.PhaseFraction = 0.5f;
    return d;
}

TParticleDefinition ArrivalBurstDefinition() {
    // Starts from the trail, so a change to the trail's colours, sizes or particle life also
    // changes the burst. A high emission with a tiny system life turns it into one short puff.
    TParticleDefinition d = KeyTrailDefinition();
    d.Emission = 3000;
    d.SystemLife = 0.02f;
    d.SpeedMin = 40;
    d.SpeedMax = 140;
    return d;
}

TParticleDefinition WaterfallDefinition() {
    TParticleDefinition d;
    d.BlendFx = fxAdd;
    d.Emission = 250;
    d.SystemLife = 100000;
    d.LifeMin = 0.8f;
    d.LifeMax = 1.2f;
    d.Direction = 0;  // downward
    // A narrow fan, where the trail sprays over the full circle of 6.28.
    d.Spread = 0.25f;
    d.SpeedMin = 40;
    d.SpeedMax = 70;
    d.GravityMin = 8;
    d.GravityMax = 12;
    // The drops grow while their alpha falls to 0, like spreading spray.
    d.SizeStart = 0.7f;
    d.SizeEnd = 0.9f;
    d.SizeEnd2 = 1.2f;
    d.ColorStart = PackColor(230, 245, 255, 200);
    d.ColorEnd = PackColor(160, 210, 255, 140);
    d.ColorEnd2 = PackColor(120, 180, 255, 0);
    d.PhaseFraction = 0.5f;
    return d;
}

namespace {
std::vector<std::pair<const char*, TParticleDefinition>> effects() {
    // GetLife.pss is also among the effects of TestStage.cpp with other values, so adding both
    // sets to one manager gives it two definitions of that name.
    return {{"KeyPart.pss", KeyTrailDefinition()},
            {"GetLife.pss", ArrivalBurstDefinition()},
            {kWaterfallEffect, WaterfallDefinition()}};
}
}  // namespace

void AddSceneryEffects(TXParticleManager& Manager) {
    for (const auto& [name, def] : effects()) Manager.AddDefinition(def, name);
}

bool WriteSceneryData(const std::string& RunDir) {
    std::error_code ec;
    std::filesystem::create_directories(RunDir + "/Data", ec);
    ArchiveWriter archive;
    AddPictureRecords(archive, kPictures, drawPattern);
    AddParticlePicture(archive);
    for (const auto& [name, def] : effects()) {
        ParticleRecordSource r;
        // Assigns the base part alone; the fields the record adds keep their defaults.
        static_cast<TParticleDefinition&>(r) = def;
        archive.Add(name, kArchiveParticle, WriteParticleRecord(r));
    }
    return SaveRunData(RunDir, archive);
}

namespace {

struct TLeafPlace {
    int Kind;
    double X, Y, Angle, Amplitude;  // degrees
};
// The six leaves of a stage.
const TLeafPlace kLeaves[] = {{0, 240, 620, 60, 6},  {1, 710, 580, 0, 4.5},  {2, 450, 620, -30, 9},
                              {3, 190, 174, 90, 4.5}, {4, 185, 52, 130, 4.5}, {5, 150, 450, 0, 2.25}};
const TPoint2 kWaterfalls[] = {{310, 140}, {290, 140}, {330, 140}, {270, 140}, {350, 150}};

}  // namespace

void LayCageStage(TForm1& F, int AnimalKind) {
    TSpriteEngine* e = F.SpriteEngine.get();
    // The old sprites go before the new ones are made, since the loop spares none but the cursor
    // and would take fresh scenery with it.
    for (int i = 0; i < e->Count(); ++i)
        if (e->Items(i) != F.CursorSprite) e->Items(i)->Dead();
    e->Dead();
    if (F.CursorSprite) F.CursorSprite->Visible = false;
    // The strips stand 800 apart, the width of the sky picture, so they meet edge to edge.
    for (double x : {-600.0, 200.0, 1000.0}) new TSky(e, x, 0);
    new TBack(e);
    for (int i = 0; i < 6; ++i) {
        const TLeafPlace& l = kLeaves[i];
        // The angle is handed over in degrees but the swing in radians: 6 degrees becomes about
        // 0.105.
        F.Leaves[i] = new TLeaf(e, l.Kind, l.X, l.Y, l.Angle, l.Amplitude * DegToRad);
    }
    new TPanel(e, 0, 0);
    F.Cage = new TCage(e, AnimalKind, 400, 50);
    // The state and the picture's own argument are the same 11 and have to be changed together.
    F.KeyImageState = 11;
    F.KeyImage = new TKeyImage(e, 11, 83, 84);
    // Matches the number of points in kWaterfalls, which the loop below indexes.
    F.LevelEffectCount = 5;
    for (int i = 0; i < 5; ++i) {
        F.LevelEffects[i] = ParticleManager->Spawn(kWaterfallEffect, kWaterfalls[i]);
        // The handle may come back empty, in which case there is nothing to name.
        if (TXParticleSystem* s = F.LevelEffects[i].Get()) s->Name = "waterfall";
    }
    GameState = gsPlay;
}
