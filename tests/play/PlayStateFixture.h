// The play states on a main form without a window: the stage pictures by
// size, the stage effects, the screens and controls the states look up, and
// a scratch run directory for level files.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application.h"
#include "Harness.h"
#include "Level.h"
#include "LevelWriter.h"
#include "PlayStates.h"
#include "ScoreStore.h"
#include "States.h"
#include "game/PlayFixture.h"

// Each test starts at stage 1 with 3 lives, score 0 and GameState gsPlay, with hidden screens hung
// under the GUI root of the base fixture's form. A test writes its levels with writeLevel, enters
// a state, sets keys in form.KeyHit and advances with ticks. Level paths are relative, so they
// depend on the chdir in SetUp. The base fixture is set up first and finished last because
// everything here hangs on its form.
struct PlayStateFixture : PlayFixture {
    TempDir dir;
    std::string oldDir;
    std::vector<std::string> messages;

    void SetUp() override {
        PlayFixture::SetUp();
        char buf[4096];
        // If getcwd fails, oldDir stays empty and TearDown makes no attempt to change back.
        if (getcwd(buf, sizeof buf)) oldDir = buf;
        std::filesystem::create_directories(dir.Path() + "/Data");
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        // The hook captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetMessageBoxHook([this](const std::string& Text, const std::string&) { messages.push_back(Text); });
        TGuiControl* root = form.GuiBase->Root();
        screen(root, "scr_exittomm", {"b_exitmm_yes", "b_exitmm_no"});
        screen(root, "scr_gameover", {});
        screen(root, "scr_choosedif", {"b_choosedif_back", "b_choosedif_easy"});
        screen(root, "scr_speech", {"b_speech_skip", "b_speech_next"});
        screen(root, "scr_sendscore", {"b_sendscore_yes", "b_sendscore_no"});
        screen(root, "scr_mainmenu", {});
        label(screen(root, "scr_stagecomplete", {"b_stagecomplete_next"}), "sc_score");
        label(screen(root, "scr_yourscoreis", {"b_yourscore_next"}), "yourscore");
        TGuiControl* country = screen(root, "scr_ycountry", {"b_ycountry_next"});
        auto* edit = new TGuiEdit(country);
        edit->Name = "e_ycountry";
        form.Level = 1;
        form.Lives = 3;
        SetScore(0);
        GameState = gsPlay;
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        if (!oldDir.empty()) {
            EXPECT_EQ(chdir(oldDir.c_str()), 0);
        }
        PlayFixture::TearDown();
    }

    // Screen and buttons start hidden, so a later true from shown comes from the code under test.
    // The screen is returned so that callers can hang labels or an edit on it.
    static TGuiControl* screen(TGuiControl* Root, const char* Name, std::vector<const char*> Buttons) {
        auto* s = new TGuiForm(Root);
        s->Name = Name;
        s->SetVisible(false);
        for (const char* b : Buttons) {
            auto* c = new TGuiButton(s);
            c->Name = b;
            c->SetVisible(false);
        }
        return s;
    }
    static void label(TGuiControl* Owner, const char* Name) { (new TGuiLabel(Owner))->Name = Name; }

    TGuiControl* find(const char* Name) { return form.GuiBase->FindControl(Name); }
    bool shown(const char* Name) {
        // Reads the control's own flag only: a visible button on a hidden screen still counts as
        // shown.
        TGuiControl* c = find(Name);
        return c && c->Visible;
    }
    // Name must be an existing label, as the result of find is cast and used unchecked.
    std::string labelText(const char* Name) { return static_cast<TGuiLabel*>(find(Name))->Text; }

    // Data/dataN of the run directory.
    void writeLevel(int N, const LevelGrid& G) { ASSERT_TRUE(WriteLevel("Data/data" + std::to_string(N), G)); }
    // A grid of one row of blocks of the given cell values.
    static LevelGrid row(std::vector<int32_t> Cells, int OriginX = 0, int OriginY = 60) {
        LevelGrid g;
        g.OriginX = OriginX;
        g.OriginY = OriginY;
        g.Rows.push_back(std::move(Cells));
        return g;
    }
    void hitKey(int Code) { form.KeyHit[Code] = true; }
    void clearKeys() { form.KeyHit.Fill(false); }
    // Runs the current state's per-tick routine N times, as the frame timer does.
    void ticks(int N) {
        for (int i = 0; i < N; ++i) form.TimerTimer();
    }
    void clearEngine() {
        for (int i = 0; i < engine->Count(); ++i) engine->Items(i)->Dead();
        engine->Dead();
        // The ball count is kept apart from the engine's list, so it is reset by hand.
        form.BallCount = 0;
    }
    int countNamed(const char* Name) {
        int n = 0;
        // Dead sprites can still stand in the list, so they are left out of the count.
        for (int i = 0; i < engine->Count(); ++i)
            if (engine->Items(i)->Name == Name && !engine->Items(i)->IsDead) ++n;
        return n;
    }
};
