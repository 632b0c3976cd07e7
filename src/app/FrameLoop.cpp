// The frame timer's tick, the frame step and drawing order, and the 100 ms timer.
#include "FrameLoop.h"

#include "Clock.h"
#include "Dialogue.h"
#include "GameClasses.h"
#include "GuiBase.h"
#include "ScoreStore.h"
#include "Share.h"
#include "States.h"
#include "Unit1.h"

using S = TRenderStep;

// Returns the list of steps for one frame, in the order DeviceRender runs them. The lists are
// static and built on the first call, so the returned reference stays valid. GameFinished matters
// for the three score states alone.
const std::vector<TRenderStep>& RenderSteps(uint8_t State, bool GameFinished) {
    // CMove in place of Move advances the cursor but not the sprite engine, so the stage stands
    // still while particles go on.
    static const std::vector<S> exitToMenu{S::Collision, S::Dead,    S::Draw,  S::Fuse, S::CMove,
                                           S::Gui,       S::PUpdate, S::Panel, S::CDraw};
    static const std::vector<S> mainMenu{S::PictureBack, S::PictureLogo, S::Collision, S::Dead,  S::Draw, S::Move,
                                         S::Gui,         S::PUpdate,     S::PDraw,     S::CDraw};
    // Draw comes before Move, so a frame shows the positions reached in the frame before. There is
    // no Collision step in this list, unlike in the one for a lost life.
    static const std::vector<S> play{S::Dead, S::Draw, S::Move, S::PUpdate, S::Panel, S::PDrawPlay};
    static const std::vector<S> gameOver{S::Collision, S::Dead,    S::Draw,  S::Fuse,     S::Move,
                                         S::Gui,       S::PUpdate, S::Panel, S::PDrawPlay};
    // The cursor's particle tail is left out here, and the cursor itself is drawn on condition
    // that it is visible.
    static const std::vector<S> stageComplete{S::Collision, S::Dead,  S::Draw,          S::Fuse,
                                              S::Move,      S::Gui,   S::PUpdate,       S::Panel,
                                              S::PDrawNoCursor, S::CDrawIfVisible};
    static const std::vector<S> pause{S::Collision, S::Dead,  S::Draw,      S::Fuse, S::CMove,
                                      S::Gui,       S::PUpdate, S::Panel, S::PauseText, S::CDraw};
    static const std::vector<S> scoreFinished{S::PictureEndGame, S::Gui, S::CMove, S::PUpdate, S::CDraw,
                                              S::PDrawSalut};
    static const std::vector<S> score{S::PictureBackGame, S::Collision, S::Dead,    S::Draw,  S::Fuse, S::Move,
                                      S::Gui,             S::PUpdate,   S::Panel,   S::CDraw};
    static const std::vector<S> lostLife{S::Collision, S::Dead, S::Draw, S::Move, S::PUpdate, S::Panel, S::PDrawPlay};
    // PUpdate stands in this list twice, so particles advance by two steps a frame: 0.02 instead
    // of 0.01 at the largest frame step.
    static const std::vector<S> speech{S::Collision, S::Dead,    S::Draw,          S::Fuse,  S::Move,
                                       S::Gui,       S::PUpdate, S::Panel,         S::SpeechText,
                                       S::PDrawNoCursor, S::CMove, S::PUpdate, S::CDraw};
    static const std::vector<S> endGame{S::CMove, S::PUpdate, S::CDraw, S::PDrawSalut};
    static const std::vector<S> share{S::Move, S::PUpdate, S::Share, S::CDraw};
    static const std::vector<S> other{S::Collision, S::Dead, S::Draw, S::Move, S::Gui, S::PUpdate, S::PDraw, S::CDraw};

    switch (State) {
        case gsExitToMenu: return exitToMenu;
        case gsMainMenu: return mainMenu;
        case gsPlay:
        case gsLevelStart: return play;
        case gsGameOver: return gameOver;
        case gsStageComplete: return stageComplete;
        case gsPause: return pause;
        case gsYourScore:
        case gsSendScore:
        case gsYourCountry: return GameFinished ? scoreFinished : score;
        case gsLostLife: return lostLife;
        case gsSpeech: return speech;
        case gsEndGame: return endGame;
        case gsShare: return share;
        default: return other;
    }
}

// The key hits are cleared after the state has been processed, so a hit is there for one tick and
// does not carry over into the next. Clearing first would lose it.
void TForm1::TimerTimer() {
    ProcessState(GameState);
    ClearKeyHits();
}

void TForm1::ClearKeyHits() { KeyHit.Fill(false); }

// Draws and presents one frame outside the timer's tick; does nothing while there is no form. The
// GUI update falls between drawing and presenting, so what it changes in the GUI's state is drawn
// by a later frame.
void RenderStateFrame(bool WithGui) {
    if (!Form1) return;
    Form1->Device->Render(0, true);
    if (WithGui && Form1->GuiBase) Form1->GuiBase->Update();
    Form1->Device->Flip();
}

// A name without an image draws nothing.
void TForm1::drawPicture(const char* Name, float X, float Y, int Effect) {
    if (TGfxImage* img = Images->Image(Name)) MyCanvas->Draw(img, X, Y, 0, Effect);
}

// The fires are reached through handles, since the particle manager may drop a system at its own
// time. An empty handle clears the flag, which spares later frames the lookup.
void TForm1::drawFuse() {
    for (int i = 0; i <= 8; ++i) {
        if (!FuseFireOn[i]) continue;
        if (TXParticleSystem* s = FuseFires[i].Get())
            s->Draw(MyCanvas.get(), 0, 0);
        else
            FuseFireOn[i] = false;  // the manager has dropped it
    }
}

// Skipped systems are hidden, not stopped: PUpdate still advances them. A name must match in full
// to be skipped.
void TForm1::drawParticlesExcept(std::initializer_list<const char*> Names) {
    if (!ParticleManager) return;
    for (int i = 0; i < ParticleManager->Count(); ++i) {
        TXParticleSystem* s = ParticleManager->Items(i);
        bool skip = false;
        for (const char* n : Names)
            if (s->Name == n) skip = true;
        if (!skip) s->Draw(MyCanvas.get(), 0, 0);
    }
}

void TForm1::drawParticlesOnly(const char* Name) {
    if (!ParticleManager) return;
    for (int i = 0; i < ParticleManager->Count(); ++i) {
        TXParticleSystem* s = ParticleManager->Items(i);
        if (s->Name == Name) s->Draw(MyCanvas.get(), 0, 0);
    }
}

void TForm1::drawPause() {
    // Half the text's width is taken off 400 to centre it: a width of 120 starts at x = 340.
    // Without the font the pause has no title.
    TGfxFont* f = Fonts->Font("PauseText");
    if (!f) return;
    // the titles' colours: light yellow at the top, orange below (0xAABBGGRR)
    f->TextOutEx("PAUSE", 400 - f->TextWidth("PAUSE") / 2, 280, 0xFF7AF2FFu, 0xFF18A0FFu, fxBlend);
}

// Must run once a frame, because it also moves LastRenderTick on. A LastRenderTick of 0 means that
// no frame has been timed yet.
float TForm1::FrameStep() {
    // 0 on the first frame; else the elapsed milliseconds * 0.001, at most 0.001.
    float dt;
    if (LastRenderTick != 0) {
        // Unsigned arithmetic keeps the difference right when the tick counter wraps: from
        // 0xFFFFFFFB to 5 is 10.
        uint32_t elapsed = GetTickCount() - LastRenderTick;
        dt = static_cast<float>(elapsed * 0.001);
        // One millisecond already reaches the limit, so 0 ms gives 0, and 1 ms and 16 ms both give
        // 0.001. Speed on screen therefore follows the number of frames more than the time passed.
        if (dt > 0.001f) dt = 0.001f;
        LastRenderTick = GetTickCount();
    } else {
        LastRenderTick = GetTickCount();
        dt = 0;
    }
    return dt;
}

// Runs the current state's steps with one shared time step, kept in LastFrameStep as well. Steps
// whose object does not exist are passed over.
void TForm1::DeviceRender() {
    const float dt = FrameStep();
    LastFrameStep = dt;
    // Particles run on a scale ten times that of the sprites, at most 0.01 a step.
    const float pdt = 10 * dt;
    TSpriteEngine* e = SpriteEngine.get();
    // The list is chosen once, before the first step, so a state change made by a step takes
    // effect in the next frame's list.
    for (TRenderStep step : RenderSteps(GameState, GameFinished)) {
        switch (step) {
            case S::Collision: if (e) e->Collision(); break;
            case S::Dead: if (e) e->Dead(); break;
            case S::Draw: if (e) e->Draw(); break;
            case S::Move: if (e) e->Move(dt); break;
            case S::Fuse: drawFuse(); break;
            case S::Gui: if (GuiBase) GuiBase->Draw(); break;
            case S::PUpdate: if (ParticleManager) ParticleManager->Update(pdt); break;
            case S::PDraw: if (ParticleManager) ParticleManager->Draw(0, 0); break;
            case S::PDrawPlay: drawParticlesExcept({"Bonus", "waterfall", "dontpaint"}); break;
            case S::PDrawNoCursor: drawParticlesExcept({"Bonus", "waterfall", "dontpaint", "cursortail"}); break;
            case S::PDrawSalut: drawParticlesOnly("salut"); break;
            case S::Panel: DrawPanelNumbers(); break;
            case S::CMove: if (CursorSprite) CursorSprite->DoMove(dt); break;
            case S::CDraw: if (CursorSprite) CursorSprite->DoDraw(); break;
            case S::CDrawIfVisible: if (CursorSprite && CursorSprite->Visible) CursorSprite->DoDraw(); break;
            case S::PictureBack: drawPicture("back", 0, 0, fxBlend); break;
            case S::PictureLogo: drawPicture("logo_zqkm", 650, 450, fxBlend); break;
            case S::PictureEndGame: drawPicture("endgame", 0, 0, fxOpaque); break;
            case S::PictureBackGame: drawPicture("backgame", 0, 0, fxOpaque); break;
            case S::PauseText: drawPause(); break;
            case S::SpeechText: if (SpeechTextShown) DrawSpeechText(); break;
            case S::Share:
                if (ShareScreen) {
                    ShareScreen->UpdateHover();
                    ShareScreen->Draw();
                }
                break;
        }
    }
}

// Counts down the share screen and the running power-up. Outside gsPlay it returns early, so a
// pause freezes the power-up and its fuse.
void TForm1::Timer1Timer() {
    if (GameState == gsShare && ShareScreen && ShareScreen->Countdown > 0) --ShareScreen->Countdown;
    if (GameState != gsPlay) return;
    // The fuse: fire i goes out when fewer than (i + 1) * q ticks are left. Only burning
    // fires are stopped: one that went out may already have been dropped by the manager.
    const int32_t q = BonusTicksTotal / 9;
    // With 270 ticks in total q is 30: fire 8 goes out below 270, fire 1 below 60. Fire 0 is left
    // out of the loop and burns until the power-up expires.
    for (int i = 1; i <= 8; ++i) {
        if (BonusTicksLeft < (i + 1) * q && FuseFireOn[i]) {
            if (TXParticleSystem* s = FuseFires[i].Get()) s->Stop(false);
            FuseFireOn[i] = false;
        }
    }
    // The value 1 marks the expiring tick and 0 means nothing is running. From 3 the count goes to
    // 2, then 1, and the third tick ends the power-up.
    if (BonusTicksLeft > 1) {
        --BonusTicksLeft;
        return;
    }
    if (BonusTicksLeft != 1) return;
    // The power-up expires.
    if (FuseFireOn[0])
        if (TXParticleSystem* s = FuseFires[0].Get()) s->Stop(false);
    FuseFireOn[0] = false;
    // The icon's code tells which power-up to undo. Without an icon, -1 falls to the default case,
    // and just the fuse, count and icon flag are reset.
    const int code = BonusIcon ? BonusIcon->Code : -1;
    // Limits the loops below to indices 0 to 2 whatever BallCount holds; empty slots are still
    // checked one by one.
    const int balls = BallCount < 0 ? 0 : BallCount > 3 ? 3 : BallCount;
    switch (code) {
        case 0:
        case 1:
            if (Bat) Bat->SetKind(0);
            break;
        case 2:
            // The pattern and its target are set after SetKind, so these values are the ones that
            // remain.
            if (Bat) {
                Bat->SetKind(0);
                Bat->PatternIndex = 3;
                Bat->BodyTargetPattern = 3;
            }
            // Balls the bat was holding are let go, as the power-up that held them ends.
            for (int i = 0; i < balls; ++i)
                if (Balls[i]) Balls[i]->Held = false;
            break;
        case 5:
            for (int i = 0; i < balls; ++i) {
                if (!Balls[i]) continue;
                Balls[i]->SetImageName("ball");
                // The shadow is a sprite of its own and has to change image together with its
                // ball.
                if (Balls[i]->Shadow) Balls[i]->Shadow->SetImageName("ball");
            }
            break;
        case 7:
            for (int i = 0; i < balls; ++i) {
                TBall* b = Balls[i];
                if (!b) continue;
                b->Superball = false;
                // The trail's system may be gone already, so it is stopped through its handle; the
                // flag is cleared either way.
                if (b->TrailOn)
                    if (TXParticleSystem* s = b->Trail.Get()) s->Stop(false);
                b->TrailOn = false;
            }
            break;
        case 8:
            BananasMode = false;
            ThrowDelay = 0;
            break;
        default:
            break;
    }
    // The icon goes after the switch, since its code chose the case.
    if (BonusIconShown && BonusIcon) BonusIcon->Dead();
    // At 0 later ticks leave before the expiry code, so it runs once for each power-up.
    BonusTicksLeft = 0;
    BonusIconShown = false;
}
