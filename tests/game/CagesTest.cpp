/*
 * Steps and draws the cage, its animal and the key sprites by hand, then checks their fields and
 * the recorded canvas commands. Moves and drawn frames are counted apart, because the cage door
 * turns on drawing while the keys travel on moving. Death has two stages: Dead() on a sprite
 * queues it in the engine's DeadList, and engine->Dead() frees the queue, so a dead sprite can
 * still be read in between. The cage, the panel key and the key state are shared through fields of
 * form, which arriving pieces and keys act on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneryFixture.h"

namespace {

struct Cages : SceneryFixture {
    // A command without an image gives an empty name, so it never matches a picture that is looked
    // up by name. The cast relies on the image of a recorded command being a TGfxImage.
    std::string nameOf(const TCanvasCommand& C) { return C.Image ? static_cast<TGfxImage*>(C.Image)->Name : ""; }
    // Returns the first match, or null when there is none. The pointer leads into Cmds, so the
    // caller must keep that vector alive and unchanged while using it.
    const TCanvasCommand* find(const std::vector<TCanvasCommand>& Cmds, const std::string& Name) {
        for (const TCanvasCommand& c : Cmds)
            if (nameOf(c) == Name) return &c;
        return nullptr;
    }
    // Sets the panel state and the panel sprite to the same code, since an arriving piece changes
    // both. The engine frees the sprite, so a test must not delete it.
    TKeyImage* panelKey(int Code) {
        form.KeyImageState = Code;
        form.KeyImage = new TKeyImage(engine, Code, 83, 84);
        return form.KeyImage;
    }
    // Moves S until it queues itself; the number of passes, or -1.
    int moveUntilDead(TSprite* S, int Limit = 2000) {
        // Stops on the very pass that sets IsDead and does not flush the queue, so the caller can
        // still measure where the sprite ended. The limit turns a sprite that never arrives into a
        // failed check instead of an endless loop.
        for (int pass = 1; pass <= Limit; ++pass) {
            S->DoMove(0.001f);
            if (S->IsDead) return pass;
        }
        return -1;
    }
    // X and Y are the top left corner, so half the pattern size is added: a 48 wide key at X 59
    // has its centre at 83.
    static double centreX(const TSprite* S) { return S->X + S->PatternWidth() / 2.0; }
    static double centreY(const TSprite* S) { return S->Y + S->PatternHeight() / 2.0; }
};

TEST_F(Cages, DoorAdvancesOnePatternEveryFiveDrawnFramesAndRestsOpen) {
    TCage* cage = new TCage(engine, 0, 400, 50);
    // Twenty drawn frames would be worth four patterns on an open door. None of them may count
    // before Open, or the table below would be off from its first row.
    for (int i = 0; i < 20; ++i) {
        cage->DoMove(0.001f);
        cage->DoDraw();
    }
    EXPECT_EQ(cage->DoorFrame, 0);  // shut until opened
    cage->Open();
    for (int i = 0; i < 50; ++i) cage->DoMove(0.001f);
    EXPECT_EQ(cage->DoorFrame, 0);  // moving alone does not turn it

    // Draws is a running total, so the rows must ascend. Frame is Draws / 5 in whole numbers,
    // capped at 8: 39 / 5 gives 7, 40 / 5 gives 8, and 400 draws still give 8. The shift does not
    // grow evenly, so it is listed for each pattern.
    struct Step {
        int Draws;  // drawn frames since Open
        int Frame;
        double Shift;
    } steps[] = {{1, 0, 0},    {4, 0, 0},     {5, 1, -2},    {10, 2, -4},  {15, 3, -9},   {20, 4, -14},
                 {25, 5, -17}, {30, 6, -28},  {35, 7, -39},  {39, 7, -39}, {40, 8, -47},  {400, 8, -47}};
    int draws = 0;
    for (const Step& s : steps) {
        std::vector<TCanvasCommand> cmds;
        // Each pass replaces cmds, so only the commands of draw number s.Draws are left for the
        // checks. Ascending rows make this loop run at least once per row.
        while (draws < s.Draws) {
            cmds = drawn([&] { cage->DoDraw(); });
            ++draws;
        }
        EXPECT_EQ(cage->DoorFrame, s.Frame) << s.Draws;
        EXPECT_EQ(cage->DoorShift, s.Shift) << s.Draws;
        const TCanvasCommand* door = find(cmds, "cagedoor");
        ASSERT_TRUE(door);
        // The shut door stands at 454, which is 54 right of the cage. After 20 draws the shift of
        // -14 moves it to 440, while its Y stays the same.
        EXPECT_EQ(door->X, float(454 + s.Shift)) << s.Draws;
        EXPECT_EQ(door->Y, 138.0f);
        EXPECT_EQ(door->Pattern, s.Frame);
    }
}

TEST_F(Cages, CageDrawsItsBackTheAnimalWithOverlaysTheFrontAndTheDoor) {
    TCage* cage = new TCage(engine, 0, 400, 50);
    ASSERT_TRUE(cage->Animal);
    cage->Animal->Overlay1Shown = true;
    cage->Animal->Overlay2Shown = true;
    // Draws through the engine rather than the cage. Exactly six commands show that the animal,
    // itself a sprite of the engine, is painted once by its cage and not a second time on its own.
    const auto cmds = drawn([&] { engine->Draw(); });
    struct Want {
        const char* Image;
        float X, Y;
    } want[] = {{"cageback", 400, 50}, {"panda", 436, 100},    {"panda_1", 450, 129},
                {"panda_2", 443, 106}, {"cagefront", 402, -10}, {"cagedoor", 454, 138}};
    // The count has to match before the loop, which uses an index into cmds to read want. The
    // order matters too: later commands cover earlier ones, so the front and the door lie over the
    // animal.
    ASSERT_EQ(cmds.size(), std::size(want));
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        EXPECT_EQ(nameOf(cmds[i]), want[i].Image) << i;
        EXPECT_EQ(cmds[i].X, want[i].X) << want[i].Image;
        EXPECT_EQ(cmds[i].Y, want[i].Y) << want[i].Image;
        EXPECT_EQ(cmds[i].Effect, fxBlend) << want[i].Image;
        if (i > 0) {
            EXPECT_EQ(cmds[i].Op, "Draw") << want[i].Image;
        }
    }
}

TEST_F(Cages, AnimalsSitWhereTheirKindPutsThem) {
    // Positions are absolute for a cage at (400, 50). Kind 0 sits 36 right and 50 down of it, at
    // (436, 100), and its first overlay lies a further (14, 29) on, at (450, 129).
    struct Case {
        int Kind;
        const char* Image;
        float X, Y;
        float O1X, O1Y, O2X, O2Y;
    } cases[] = {{0, "panda", 436, 100, 450, 129, 443, 106},
                 {1, "lion", 410, 138, 439, 170, 432, 139},
                 {2, "begemot", 412, 150, 535, 168, 527, 188},
                 {3, "gorilla", 423, 110, 472, 131, 473, 146}};
    for (const Case& c : cases) {
        TCage* cage = new TCage(engine, c.Kind, 400, 50);
        TAnimal* a = cage->Animal;
        ASSERT_TRUE(a);
        EXPECT_EQ(a->ImageName, c.Image);
        EXPECT_EQ(a->Name, "dontpaint");
        // The animal is hidden from ordinary drawing, yet the cage still draws it below. Making it
        // visible would risk painting it twice.
        EXPECT_FALSE(a->Visible);
        a->Overlay1Shown = a->Overlay2Shown = true;
        const auto cmds = drawn([&] { cage->DoDraw(); });
        const TCanvasCommand* body = find(cmds, c.Image);
        const TCanvasCommand* o1 = find(cmds, std::string(c.Image) + "_1");
        const TCanvasCommand* o2 = find(cmds, std::string(c.Image) + "_2");
        ASSERT_TRUE(body && o1 && o2) << c.Image;
        EXPECT_EQ(body->X, c.X);
        EXPECT_EQ(body->Y, c.Y);
        EXPECT_EQ(o1->X, c.O1X);
        EXPECT_EQ(o1->Y, c.O1Y);
        EXPECT_EQ(o2->X, c.O2X);
        EXPECT_EQ(o2->Y, c.O2Y);
    }
}

TEST_F(Cages, CageOfAnUnknownKindIsEmptyAndStillDrawsAndDies) {
    // The two values just outside the known kinds 0 to 3.
    for (int kind : {-1, 4}) {
        TCage* cage = new TCage(engine, kind, 400, 50);
        EXPECT_FALSE(cage->Animal);
        const auto cmds = drawn([&] { cage->DoDraw(); });
        // Back, front and door remain, so the front moves up to index 1 when there is no animal.
        ASSERT_EQ(cmds.size(), 3u);
        EXPECT_EQ(nameOf(cmds[1]), "cagefront");
        cage->Dead();
        // With no animal to queue, the cage itself is the last entry.
        EXPECT_EQ(engine->DeadList.back(), cage);
    }
    engine->Dead();
    EXPECT_EQ(engine->Count(), 0);
}

TEST_F(Cages, CageQueuesItsAnimalFirstAndForgetsItOnceFreed) {
    form.Cage = new TCage(engine, 1, 400, 50);
    TAnimal* a = form.Cage->Animal;
    form.Cage->Dead();
    // The animal has to be queued by the cage's own Dead(), and ahead of it, so that it is freed
    // while its cage still exists.
    ASSERT_EQ(engine->DeadList.size(), 2u);
    EXPECT_EQ(engine->DeadList[0], a);
    EXPECT_EQ(engine->DeadList[1], form.Cage);
    engine->Dead();
    // Freeing the cage also clears the form's pointer, so later code that tests form.Cage does not
    // reach a freed sprite.
    EXPECT_EQ(form.Cage, nullptr);

    // An animal freed on its own leaves an empty cage behind.
    TCage* cage = new TCage(engine, 2, 400, 50);
    cage->Animal->Dead();
    engine->Dead();
    EXPECT_EQ(cage->Animal, nullptr);
    EXPECT_EQ(drawn([&] { cage->DoDraw(); }).size(), 3u);
}

TEST_F(Cages, AnimalOverlaysFollowTheirTimers) {
    for (int drawnPeriod : {0, 29}) {
        // Fixes the next random draw out of 30 at its lowest and highest value, which makes the
        // first period of overlay 2 either 10 or 39 frames.
        nextRandomGives(30, drawnPeriod);
        TAnimal* a = (new TCage(engine, 0, 400, 50))->Animal;
        EXPECT_EQ(a->Overlay2Period, drawnPeriod + 10);
        // Both lists hold the frames at which an overlay changes, whether it appears or
        // disappears. Even indexes are therefore appearances and odd ones disappearances.
        std::vector<int> on1, toggles2;
        bool was1 = false, was2 = false;
        for (int frame = 1; frame <= 400; ++frame) {
            a->DoMove(0.001f);
            if (a->Overlay1Shown != was1) on1.push_back(frame);
            if (a->Overlay2Shown != was2) toggles2.push_back(frame);
            was1 = a->Overlay1Shown;
            was2 = a->Overlay2Shown;
        }
        // Ten frames shown in every 110, the first time after 99.
        const std::vector<int> want1 = {99, 109, 209, 219, 319, 329};
        EXPECT_EQ(on1, want1);
        ASSERT_GE(toggles2.size(), 3u);
        EXPECT_EQ(toggles2[0], drawnPeriod + 10);
        // Later periods are drawn afresh and not fixed by the test, so only their range can be
        // checked: 40 to 69 frames between one change and the next.
        for (std::size_t i = 1; i < toggles2.size(); ++i) {
            EXPECT_GE(toggles2[i] - toggles2[i - 1], 40);
            EXPECT_LE(toggles2[i] - toggles2[i - 1], 69);
        }
    }
}

TEST_F(Cages, KeyPictureCodes) {
    // The tens digit runs from 1 to 4 and the units digit from 1 to 5, so 45 is the last code with
    // a picture. Code 0 is the blank key; 10, 16 and 51 each step outside one digit's range, and a
    // negative code gives an empty name.
    struct Case {
        int Code;
        const char* Name;
    } cases[] = {{0, "keyblanc"}, {11, "k1el1"}, {14, "k1el4"}, {15, "k1el5"}, {23, "k2el3"}, {45, "k4el5"},
                 {10, ""},        {16, ""},      {46, ""},      {51, ""},      {5, ""},       {-11, ""}};
    for (const Case& c : cases) EXPECT_EQ(KeyPictureName(c.Code), c.Name) << c.Code;

    // A piece ending in 1 leaves the key at the same code, one ending in 2 leads to 4 and one
    // ending in 3 to 5, with the tens digit kept: 22 becomes 24. Codes 14 and 44 are assembled
    // keys, not pieces, and give -1.
    struct Part {
        int Code, Shown;
    } parts[] = {{11, 11}, {12, 14}, {13, 15}, {21, 21}, {22, 24}, {23, 25}, {31, 31}, {32, 34},
                 {33, 35}, {41, 41}, {42, 44}, {43, 45}, {14, -1}, {44, -1}, {51, -1}, {0, -1}};
    for (const Part& p : parts) EXPECT_EQ(KeyCodeAfterPart(p.Code), p.Shown) << p.Code;
}

TEST_F(Cages, PanelKeyIsCentredWithItsOwnTrail) {
    TKeyImage* key = panelKey(0);
    EXPECT_EQ(key->ImageName, "keyblanc");
    EXPECT_EQ(key->X, 59.0f);  // 48 by 48 centred on (83, 84)
    EXPECT_EQ(key->Y, 60.0f);
    EXPECT_EQ(key->Z, 720);
    EXPECT_EQ(key->Name, "keyimage");
    EXPECT_EQ(key->AnimCount, 8);
    EXPECT_EQ(key->AnimSpeed, 200.0f);
    EXPECT_TRUE(key->AnimLooped && key->DoAnimate);
    TXParticleSystem* trail = key->Trail.Get();
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->Name, "dontpaint");  // kept out of the frame's own particle drawing
    EXPECT_EQ(trail->X, 83.0f);
    EXPECT_EQ(trail->Y, 84.0f);

    // Pushes the key off its place first, so the X of 59 below proves that SetCode centres it
    // again for the new picture.
    key->SetX(10);
    key->SetCode(11);
    EXPECT_EQ(key->ImageName, "k1el1");
    EXPECT_EQ(key->X, 59.0f);
    key->SetCode(99);  // no picture: the picture stays, the code is taken
    EXPECT_EQ(key->ImageName, "k1el1");
    EXPECT_EQ(key->Code, 99);
}

TEST_F(Cages, PanelKeyDrawsItsTrailOnlyOnceItHasAPiece) {
    TKeyImage* blank = panelKey(0);
    TKeyPart* part = new TKeyPart(engine, 11, 400, 300);
    updateParticles();
    // Without live particles the zero count below would prove nothing.
    ASSERT_GT(blank->Trail.Get()->Alive, 0);
    // Particles are drawn with DrawRot, so counting that command tells whether a trail was
    // painted. The blank key keeps its trail running but unseen, while a loose piece shows its
    // trail at once.
    EXPECT_EQ(countOp(drawn([&] { blank->DoDraw(); }), "DrawRot"), 0);
    EXPECT_GT(countOp(drawn([&] { part->DoDraw(); }), "DrawRot"), 0);
    blank->SetCode(11);
    EXPECT_GT(countOp(drawn([&] { blank->DoDraw(); }), "DrawRot"), 0);
}

TEST_F(Cages, PiecesFlyToThePanelAndAssembleTheKey) {
    // The panel starts with the first piece in place, and the remaining two arrive in order. Each
    // one sets both the form's state and the panel picture, so the second piece builds on what the
    // first left behind.
    TKeyImage* key = panelKey(11);
    struct Step {
        int Part, State;
        const char* Picture;
    } steps[] = {{12, 14, "k1el4"}, {13, 15, "k1el5"}};
    for (const Step& s : steps) {
        TKeyPart* part = new TKeyPart(engine, s.Part, 520, 300);
        EXPECT_EQ(part->ImageName, KeyPictureName(s.Part));
        TXParticleSystem* trail = part->Trail.Get();
        ASSERT_TRUE(trail);
        // Counted while the piece's own trail is running. No particle update follows, so the
        // stopped trail keeps its slot and the burst must be the one system added, at index
        // before.
        int before = ParticleManager->Count();
        double lastDist = 0;
        for (int pass = 0; pass < 1000 && !part->IsDead; ++pass) {
            lastDist = std::hypot(centreX(part) - 80, centreY(part) - 84);
            part->DoMove(0.001f);
            // On the last pass the piece stops its trail, so the trail's position is compared only
            // while the piece lives.
            if (!part->IsDead) {
                EXPECT_FLOAT_EQ(trail->X, float(centreX(part)));  // the trail follows
            }
        }
        ASSERT_TRUE(part->IsDead);
        // Arrival means coming within 15 of (80, 84), not landing on it. That target lies 3 left
        // of the panel key's centre at (83, 84).
        EXPECT_LE(std::hypot(centreX(part) - 80, centreY(part) - 84), 15);
        EXPECT_GT(lastDist, 0);
        EXPECT_EQ(form.KeyImageState, s.State);
        EXPECT_EQ(key->ImageName, s.Picture);
        EXPECT_EQ(key->Code, s.State);
        EXPECT_EQ(key->X, 59.0f);
        EXPECT_FALSE(trail->Emitting());  // stopped with its particles
        EXPECT_EQ(trail->Alive, 0);
        // The burst at the panel key.
        ASSERT_EQ(ParticleManager->Count(), before + 1);
        TXParticleSystem* burst = ParticleManager->Items(before);
        EXPECT_EQ(burst->X, 80.0f);
        EXPECT_EQ(burst->Y, 84.0f);
        // Frees the arrived piece before the next one starts. The trail pointer was read before
        // this, and the burst stays with the particle manager.
        engine->Dead();
    }
}

TEST_F(Cages, KeyAcceleratesBeforeItsStepAndThePieceAfter) {
    form.Cage = new TCage(engine, 0, 400, 50);  // the key aims at (495, 200)
    TKeyImage* key = new TKeyImage(engine, 15, 83, 200);
    key->Fly();
    TKeyPart* part = new TKeyPart(engine, 11, 480, 84);  // straight right of (80, 84)
    // Both sprites fly level, so the change in X is the whole step. The key adds 0.07 to a speed
    // of 5 and then moves, giving 5.07 at once; the piece moves by 3 first and adds 0.05
    // afterwards, so its gain shows only in the second step.
    struct Step {
        double KeyStep, PartStep;
    } steps[] = {{5.07, 3.0}, {5.14, 3.05}, {5.21, 3.10}};
    for (const Step& s : steps) {
        const float kx = key->X, px = part->X;
        key->DoMove(0.001f);
        part->DoMove(0.001f);
        EXPECT_NEAR(key->X - kx, s.KeyStep, 1e-4);
        EXPECT_NEAR(px - part->X, s.PartStep, 1e-4);
        EXPECT_EQ(part->Y, 60.0f);
    }
}

TEST_F(Cages, FlyingKeyVanishesIntoTheCageAndTheDoorOpens) {
    form.Cage = new TCage(engine, 0, 400, 50);
    TKeyImage* key = panelKey(15);
    for (int i = 0; i < 30; ++i) key->DoMove(0.001f);
    EXPECT_EQ(key->X, 59.0f);  // waits on the panel until told to fly
    key->Fly();
    // Taken before the flight and read after the key has died. This works because no particle
    // update runs in between that could drop the stopped system.
    TXParticleSystem* trail = key->Trail.Get();
    ASSERT_GT(moveUntilDead(key), 0);
    EXPECT_LE(std::hypot(centreX(key) - 495, centreY(key) - 200), 15);
    EXPECT_TRUE(form.Cage->Opening);
    EXPECT_FALSE(trail->Emitting());
    EXPECT_EQ(trail->Alive, 0);
    // The door needs 40 drawn frames from here.
    for (int i = 0; i < 39; ++i) form.Cage->DoDraw();
    EXPECT_EQ(form.Cage->DoorFrame, 7);
    form.Cage->DoDraw();
    EXPECT_EQ(form.Cage->DoorFrame, 8);
    engine->Dead();
    EXPECT_EQ(form.KeyImage, nullptr);
}

TEST_F(Cages, KeysWithoutALiveTrailNeverTouchAnotherSystem) {
    // No trail at all: the manager is full.
    std::vector<TParticleHandle> held;
    // Takes up each slot, so the key and the piece made next get empty trail handles.
    while (ParticleManager->Count() < TXParticleManager::MaxSystems)
        held.push_back(ParticleManager->Spawn(kWaterfallEffect, TPoint2{0, 0}));
    TKeyImage* key = panelKey(11);
    TKeyPart* part = new TKeyPart(engine, 12, 300, 300);
    EXPECT_FALSE(key->Trail);
    EXPECT_FALSE(part->Trail);
    // Stopping with the particles and then updating once empties the manager, which leaves room
    // for the next part of the test.
    for (const TParticleHandle& h : held) h.Get()->Stop(true);
    updateParticles(1);
    ASSERT_EQ(ParticleManager->Count(), 0);

    // A trail the manager has dropped, its slot taken by another system.
    TKeyPart* late = new TKeyPart(engine, 13, 600, 300);
    ASSERT_TRUE(late->Trail);
    late->Trail.Get()->Stop(true);
    updateParticles(1);
    ASSERT_FALSE(late->Trail);
    // This system takes the slot that the dropped trail had. The old handle of late must stay
    // empty and not lead here.
    TParticleHandle other = ParticleManager->Spawn(kWaterfallEffect, TPoint2{310, 140});
    updateParticles();

    // Gives the flying key a target to aim at.
    form.Cage = new TCage(engine, 0, 400, 50);
    key->Fly();
    for (int i = 0; i < 5; ++i) {
        key->DoMove(0.001f);
        part->DoMove(0.001f);
        late->DoMove(0.001f);
    }
    const auto cmds = drawn([&] {
        key->DoDraw();
        part->DoDraw();
        late->DoDraw();
    });
    // The foreign system has live particles by now, so a sprite that wrongly took it for its own
    // trail would show up as DrawRot commands.
    EXPECT_EQ(countOp(cmds, "DrawRot"), 0);
    key->Dead();
    part->Dead();
    late->Dead();
    // Moving, drawing and killing the three sprites must leave this system in place, still
    // emitting and with its particles alive.
    TXParticleSystem* o = other.Get();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->X, 310.0f);
    EXPECT_TRUE(o->Emitting());
    EXPECT_GT(o->Alive, 0);
}

TEST_F(Cages, LastBlockReleasesThePendingPiece) {
    // Pending says that a piece is due, and the type says which one. Setting BlocksLeft to 1 below
    // makes the exploding block the last, which is what releases it.
    form.KeyPartPending = true;
    form.KeyPartType = 22;
    TBlock* block = new TBlock(engine, 9, 400, 200);
    form.BlocksLeft = 1;
    block->Explode();
    TKeyPart* part = nullptr;
    // The piece is created inside Explode, so no pointer comes back and the engine's sprites are
    // searched by type.
    for (int i = 0; i < engine->Count(); ++i)
        if (auto* p = dynamic_cast<TKeyPart*>(engine->Items(i))) part = p;
    ASSERT_TRUE(part);
    EXPECT_EQ(part->Code, 22);
    EXPECT_EQ(part->ImageName, "k2el2");
    // The piece starts centred on the block, not at its corner: 400 + 18.5 across and 200 + 10
    // down.
    EXPECT_FLOAT_EQ(float(centreX(part)), float(400 + 37 / 2.0));
    EXPECT_FLOAT_EQ(float(centreY(part)), 210.0f);
}

}  // namespace
