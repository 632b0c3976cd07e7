/*
 * Builds the caged animals and the keys that open their cages. A TKeyPart flies to the panel,
 * where its arrival updates Form1->KeyImageState and makes the TKeyImage show the matching
 * picture. Once Fly is called, the TKeyImage heads for Form1->Cage and opens it on arrival, and
 * TCage::DoDraw then runs the door. The animal is a sprite of its own for its timers, but the cage
 * paints it so that it lies between back and front. Cage and animal point at each other, and their
 * destructors clear those links.
 */
#include "Cages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "GameProcedures.h"
#include "PlayObjects.h"
#include "Random.h"
#include "Scenery.h"
#include "Unit1.h"

using play::Spawn;

namespace {

// The overlay offsets count from the animal's place, not the cage's. The panda's first overlay
// thus lies 36 + 14 = 50 right of and 50 + 29 = 79 below the cage's top-left.
struct TAnimalKind {
    const char* Image;
    double DX, DY;  // from the cage's top-left
    TOffset2 Overlay1, Overlay2;
};
const std::array<TAnimalKind, 4> kAnimals = {{
    {"panda", 36, 50, {14, 29}, {7, 6}},
    {"lion", 10, 88, {29, 32}, {22, 1}},
    {"begemot", 12, 100, {123, 18}, {115, 38}},
    {"gorilla", 23, 60, {49, 21}, {50, 36}},
}};

// Horizontal shift of the door picture by its pattern.
constexpr std::array<double, 9> kDoorShift = {0, -2, -4, -9, -14, -17, -28, -39, -47};
constexpr int kDoorLastFrame = 8;
constexpr int kDoorTicksPerFrame = 5;

// Where the key parts home in, and the panel key's centre.
constexpr double kPartTargetX = 80, kPartTargetY = 84;
constexpr double kKeyPlaceX = 83, kKeyPlaceY = 84;
// The flights end within this distance of their target.
constexpr double kArrivalDistance = 15;

}  // namespace

std::string KeyPictureName(int Code) {
    if (Code == 0) return "keyblanc";
    const int key = Code / 10, element = Code % 10;
    if (key < 1 || key > 4 || element < 1 || element > 5) return std::string();
    return "k" + std::to_string(key) + "el" + std::to_string(element);
}

int KeyCodeAfterPart(int PartCode) {
    // Part 32 is key 3, piece 2: kShown[2] is 4, so the panel gets 34, picture "k3el4". Elements
    // 1..3 are the single pieces that TKeyPart shows in flight. Entry 0 of the table only fills
    // the place, as piece 0 is turned away here.
    const int key = PartCode / 10, piece = PartCode % 10;
    if (key < 1 || key > 4 || piece < 1 || piece > 3) return -1;
    static constexpr int kShown[4] = {0, 1, 4, 5};
    return key * 10 + kShown[piece];
}

// ---- cage ----

TCage::TCage(TSpriteEngine* Engine, int Kind, double AX, double AY) : TSprite(Engine) {
    PlaceSprite(*this, "cage", "cageback", AX, AY, zCage);
    CollideMode = 1;
    CanCollision = false;
    if (Kind >= 0 && Kind < int(kAnimals.size())) {
        const TAnimalKind& k = kAnimals[std::size_t(Kind)];
        Animal = new TAnimal(Engine, Kind, AX + k.DX, AY + k.DY);
        // Lets the animal's destructor clear this cage's pointer, so that DoDraw does not read a
        // deleted animal.
        Animal->cage_ = this;
    }
}

TCage::~TCage() {
    if (Animal) Animal->cage_ = nullptr;
    // Cleared only while it still points here, so a newer cage stored there is kept.
    if (Form1 && Form1->Cage == this) Form1->Cage = nullptr;
}

void TCage::Dead() {
    if (Animal) Animal->Dead();
    TSprite::Dead();
}

void TCage::DoDraw() {
    TSprite::DoDraw();
    // Eight steps of 5 draws each open the door fully after 40 drawn frames; then the counting
    // stops.
    if (Opening && DoorFrame < kDoorLastFrame) {
        if (++DoorTicks == kDoorTicksPerFrame) {
            ++DoorFrame;
            DoorTicks = 0;
        }
    }
    // DoorFrame is a public field, and the clamp keeps the index within the nine entries. At frame
    // 4 the shift is -14, which puts the door at X + 40.
    DoorShift = kDoorShift[std::size_t(std::clamp(DoorFrame, 0, kDoorLastFrame))];
    if (const TAnimal* a = Animal) {
        DrawNamedPicture(*this, a->ImageName, a->X, a->Y);
        if (a->Overlay1Shown)
            DrawNamedPicture(*this, a->OverlayName(1), a->X + a->Overlay1Offset.X, a->Y + a->Overlay1Offset.Y);
        if (a->Overlay2Shown)
            DrawNamedPicture(*this, a->OverlayName(2), a->X + a->Overlay2Offset.X, a->Y + a->Overlay2Offset.Y);
    }
    // Front and door come after the animal and its overlays so that they cover them.
    DrawNamedPicture(*this, "cagefront", double(X) + 2, double(Y) - 60);
    DrawNamedPicture(*this, "cagedoor", double(X) + 54 + DoorShift, double(Y) + 88, DoorFrame);
}

// ---- animal ----

TAnimal::TAnimal(TSpriteEngine* Engine, int AKind, double AX, double AY) : TSprite(Engine) {
    if (AKind >= 0 && AKind < int(kAnimals.size())) {
        const TAnimalKind& k = kAnimals[std::size_t(AKind)];
        SetImageName(k.Image);
        Overlay1Offset = k.Overlay1;
        Overlay2Offset = k.Overlay2;
    }
    Kind = AKind;
    // The first flip comes after 10..39 passes; DoMove draws 40..69 for the later ones.
    Overlay2Period = Random(30) + 10;
    Overlay1Shown = false;
    Overlay2Shown = false;
    SetName("dontpaint");
    SetX(float(AX));
    SetY(float(AY));
    SetZ(zAnimal);
    Visible = false;
    CollideMode = 1;
    CanCollision = false;
    Overlay1Timer = 1;
    Overlay2Timer = 1;
}

TAnimal::~TAnimal() {
    if (cage_) cage_->Animal = nullptr;
}

std::string TAnimal::OverlayName(int Which) const { return ImageName + "_" + std::to_string(Which); }

// Overlay 1 shows for 10 passes and hides for 100, while overlay 2 flips at random intervals. The
// timers are tested for equality, so a timer that got past its limit would miss its switch; each
// switch must therefore reset its timer.
void TAnimal::DoMove(float DeltaTime) {
    ++Overlay1Timer;
    if (Overlay2Timer == Overlay2Period) {
        Overlay2Shown = !Overlay2Shown;
        Overlay2Period = Random(30) + 40;
        // Raised to 1 just below, so the next flip comes exactly Overlay2Period passes later.
        Overlay2Timer = 0;
    }
    ++Overlay2Timer;
    if (Overlay1Shown && Overlay1Timer == 10) {
        Overlay1Shown = false;
        Overlay1Timer = 0;
    } else if (!Overlay1Shown && Overlay1Timer == 100) {
        Overlay1Shown = true;
        Overlay1Timer = 0;
    }
    TSprite::DoMove(DeltaTime);
}

void TAnimal::DoDraw() {}

// ---- keys ----

TKeySprite::TKeySprite(TSpriteEngine* Engine, int ACode, double AX, double AY) : TAnimatedSprite(Engine) {
    SetAnimSimple(KeyPictureName(ACode), 0, 8, 200, true, 0);
    DoAnimate = true;
    Code = ACode;
    SetName("keyimage");
    // The picture has to be set before this, because the centring uses its pattern size. The trail
    // below in turn needs the final position.
    SetX(float(AX - PatternWidth() / 2.0));
    SetY(float(AY - PatternHeight() / 2.0));
    SetZ(zKeyImage);
    SetAlpha(255);
    CollideMode = 1;
    CanCollision = false;
    Trail = Spawn("KeyPart.pss", centreX(), centreY());
    // Drawn by the sprite alone, not by the frame's particle drawing.
    if (TXParticleSystem* s = Trail.Get()) s->Name = "dontpaint";
}

void TKeySprite::Dead() {
    if (TXParticleSystem* s = Trail.Get()) s->Stop(true);
    TSprite::Dead();
}

void TKeySprite::followTrail() {
    if (TXParticleSystem* s = Trail.Get()) s->MoveTo(TPoint2{float(centreX()), float(centreY())}, false);
}

void TKeySprite::drawTrail() {
    if (TXParticleSystem* s = Trail.Get()) s->Draw(Form1 ? Form1->MyCanvas.get() : nullptr, 0, 0);
}

TKeyImage::TKeyImage(TSpriteEngine* Engine, int ACode, double AX, double AY) : TKeySprite(Engine, ACode, AX, AY) {
    Flying = false;
    Speed = 5.0;
    Acceleration = 0.07;
}

TKeyImage::~TKeyImage() {
    if (Form1 && Form1->KeyImage == this) Form1->KeyImage = nullptr;
}

void TKeyImage::SetCode(int ACode) {
    const std::string name = KeyPictureName(ACode);
    if (!name.empty()) SetImageName(name);
    Code = ACode;
    // Centred anew after the picture change, since the pattern size may differ from the last one.
    SetX(float(kKeyPlaceX - PatternWidth() / 2.0));
    SetY(float(kKeyPlaceY - PatternHeight() / 2.0));
}

void TKeyImage::DoMove(float DeltaTime) {
    TAnimatedSprite::DoMove(DeltaTime);
    TCage* cage = Form1 ? Form1->Cage : nullptr;
    // Without a cage the key stays where it is, even with Flying set.
    if (!Flying || IsDead || !cage) return;
    const double cx = centreX(), cy = centreY();
    // Aims at a point 5 right of and 50 below the cage's centre.
    const double dx = cage->X + cage->PatternWidth() / 2.0 + 5 - cx;
    const double dy = cage->Y + cage->PatternHeight() / 2.0 + 50 - cy;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist > kArrivalDistance) {
        // Faster before the step.
        Speed += Acceleration;
        SetX(float(X + Speed * dx / dist));
        SetY(float(Y + Speed * dy / dist));
        followTrail();
    } else {
        Dead();
        play::Sound("opendoor");
        Spawn("GetLife.pss", cx, cy);
        cage->Open();
    }
}

void TKeyImage::DoDraw() {
    // The blank key, code 0, owns a trail too, but it is not drawn.
    if (Code != 0) drawTrail();
    TAnimatedSprite::DoDraw();
}

TKeyPart::TKeyPart(TSpriteEngine* Engine, int ACode, double AX, double AY) : TKeySprite(Engine, ACode, AX, AY) {
    Speed = 3.0;
    Acceleration = 0.05;
}

void TKeyPart::DoMove(float DeltaTime) {
    TAnimatedSprite::DoMove(DeltaTime);
    if (IsDead) return;
    // Points from the target to the part, so the step is subtracted. From 30 right of and 40 below
    // the target, the first step of 3.0 moves the part 1.8 left and 2.4 up.
    const double dx = centreX() - kPartTargetX, dy = centreY() - kPartTargetY;
    const double dist = std::sqrt(dx * dx + dy * dy);
    if (dist > kArrivalDistance) {
        SetX(float(X - Speed * dx / dist));
        SetY(float(Y - Speed * dy / dist));
        // Faster after the step.
        Speed += Acceleration;
        followTrail();
        return;
    }
    Dead();
    const int shown = KeyCodeAfterPart(Code);
    // A code without a panel picture gives -1 and leaves the state alone; the panel key then just
    // shows its current state again.
    if (Form1 && shown >= 0) Form1->KeyImageState = shown;
    Spawn("GetLife.pss", kPartTargetX, kPartTargetY);
    if (Form1 && Form1->KeyImage) Form1->KeyImage->SetCode(Form1->KeyImageState);
}

void TKeyPart::DoDraw() {
    drawTrail();
    TAnimatedSprite::DoDraw();
}
