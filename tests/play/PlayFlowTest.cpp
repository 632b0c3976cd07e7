/*
 * Walks the play state machine through pause, the exit question, a lost life, game over, stage
 * complete, the score screens and the ending, and checks where each path lands. Typically a test
 * sets form fields or presses keys, runs an exact number of ticks, then reads GameState, the shown
 * screens and the form. Click handlers are called directly and act without a tick. The form, the
 * engine, the score and GameState are shared by the cases of a loop, so what one case leaves
 * behind reaches the next unless the loop body undoes it.
 */
#include "PlayStateFixture.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SettingsCode.h"

namespace {

constexpr int vkEnter = 13, vkEsc = 27, vkP = 80, vkF1 = 112;

struct PlayFlow : PlayStateFixture {
    // Stage Level built and in play, as the stage title leaves it.
    void playStage(int Level = 2) {
        // The level file and form.Level come first, because entering play builds the stage from
        // them.
        writeLevel(Level, row({10, 11, 12}));
        form.Level = Level;
        EnterState(gsPlay);
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_EQ(GameState, gsLevelStart);
        LeaveState(gsLevelStart);
        // Assigned rather than entered: EnterState(gsPlay) would build the stage again and land in
        // gsLevelStart.
        GameState = gsPlay;
    }
};

struct TChangeCase {
    const char* What;
    std::vector<int> Keys;
    bool LifeLost, LastLifeLost, Cleared;
    TGameState State;
    bool QuestionShown;
    // Whether form.Points has become the score by the end of the tick.
    bool Committed;
};

// The requests of a case are all pending before its single tick, so the expected state shows which
// one prevails: pause, a lost life and stage complete each beat Esc, and stage complete also beats
// the last life.
TEST_F(PlayFlow, OnlyTheLastMatchingChangeOfATickIsMade) {
    const TChangeCase cases[] = {
        {"Esc asks", {vkEsc}, false, false, false, gsExitToMenu, true, false},
        {"P pauses", {vkP}, false, false, false, gsPause, false, false},
        {"F1 pauses", {vkF1}, false, false, false, gsPause, false, false},
        {"pause wins over Esc", {vkEsc, vkP}, false, false, false, gsPause, false, false},
        {"a lost ball", {}, true, false, false, gsLostLife, false, false},
        {"the last life", {}, false, true, false, gsGameOver, false, true},
        {"a lost ball under Esc", {vkEsc}, true, false, false, gsLostLife, false, false},
        {"stage complete under Esc", {vkEsc}, false, false, true, gsStageComplete, false, true},
        {"stage complete with the last ball", {}, false, true, true, gsStageComplete, false, true},
    };
    for (const TChangeCase& c : cases) {
        SCOPED_TRACE(c.What);
        SetScore(100);
        playStage();
        // Differs from the score of 100 set above, so a commit can be told from a score left
        // alone.
        form.Points = 480;
        for (int k : c.Keys) hitKey(k);
        // The flags are set by hand instead of losing a ball, which lets a case combine events
        // freely, such as the last life with a cleared stage.
        form.LifeLost = c.LifeLost;
        form.LastLifeLost = c.LastLifeLost;
        form.LevelCleared = c.Cleared;
        ticks(1);
        EXPECT_EQ(GameState, c.State);
        EXPECT_EQ(shown("scr_exittomm"), c.QuestionShown);
        EXPECT_EQ(GetScore(), c.Committed ? 480 : 100);
        // Game over was not run underneath stage complete.
        EXPECT_EQ(form.Timer1.Enabled, c.State != gsGameOver);
        LeaveState(GameState);
        // Takes the stage down so that the next case's playStage starts without this one's
        // sprites.
        PlayFinish();
    }
}

TEST_F(PlayFlow, ReturnsToPlayKeepTheStage) {
    playStage();
    const TBita* bat = form.Bat;
    // The same bat pointer and an unchanged sprite count serve as evidence that a return to play
    // resumes the stage instead of rebuilding it.
    const int sprites = engine->Count();
    auto stillTheStage = [&] {
        EXPECT_EQ(GameState, gsPlay);
        EXPECT_EQ(form.Bat, bat);
        EXPECT_EQ(engine->Count(), sprites);
    };
    // Pause and resume: the power-up clock stands meanwhile.
    form.BonusTicksLeft = form.BonusTicksTotal = 90;
    hitKey(vkP);
    ticks(1);
    ASSERT_EQ(GameState, gsPause);
    // The timer handler is called directly, as if it had fired five times during the pause; none
    // of that may come off the 90 ticks, nor may the tick that resumes play.
    for (int i = 0; i < 5; ++i) form.Timer1Timer();
    ticks(10);
    EXPECT_EQ(GameState, gsPause);
    hitKey(vkF1);
    ticks(1);
    stillTheStage();
    EXPECT_EQ(form.BonusTicksLeft, 90);
    // The question's "no", by Esc.
    hitKey(vkEsc);
    ticks(1);
    ASSERT_EQ(GameState, gsExitToMenu);
    hitKey(vkEsc);
    ticks(1);
    stillTheStage();
    EXPECT_FALSE(shown("scr_exittomm"));
}

TEST_F(PlayFlow, ExitQuestionYesGoesToTheScoreWithPlayStillEntered) {
    playStage();
    hitKey(vkEsc);
    ticks(1);
    ExitToMenuYesClick(nullptr);
    EXPECT_EQ(GameState, gsYourScore);
    EXPECT_FALSE(shown("scr_exittomm"));
    EXPECT_TRUE(shown("scr_yourscoreis"));
    // The stage outlives the exit: it is taken down later, when the send-score screen is answered.
    EXPECT_NE(form.Bat, nullptr);
}

TEST_F(PlayFlow, LostLifeEndsWithAFreshHeldBallAndNoPowerUp) {
    playStage();
    form.Balls[0]->Dead();  // the last ball of the stage goes
    ASSERT_TRUE(form.LifeLost);
    // From here to the tick, leftovers of a running power-up are planted. The icon, its clock and
    // the fuse fire must go on the tick that enters gsLostLife; the bat's kind and the bananas
    // mode are checked once play is back.
    form.Bat->SetKind(1);
    form.BananasMode = true;
    form.BonusIcon = new TBonusImage(engine, 300, 300, bkBigBat);
    form.BonusIconShown = true;
    form.BonusTicksLeft = 60;
    form.FuseFires[3] = ParticleManager->Spawn("FireSmall.pss", TPoint2{10, 10});
    form.FuseFireOn[3] = true;
    ticks(1);
    ASSERT_EQ(GameState, gsLostLife);
    EXPECT_TRUE(form.BonusIcon->IsDead);
    EXPECT_FALSE(form.BonusIconShown);
    EXPECT_EQ(form.BonusTicksLeft, 0);
    EXPECT_FALSE(form.FuseFireOn[3]);
    EXPECT_EQ(form.Bat->Face->State, 5);
    // The bat already stands at 440: the new ball comes on the 101st tick.
    ticks(100);
    EXPECT_EQ(GameState, gsLostLife);
    EXPECT_EQ(form.Bat->Face->ImageName, "m_run");
    ticks(1);
    EXPECT_EQ(GameState, gsPlay);
    EXPECT_EQ(form.Lives, 2);
    EXPECT_EQ(form.Bat->Kind, 0);
    EXPECT_FALSE(form.BananasMode);
    EXPECT_FALSE(form.LifeLost);
    ASSERT_EQ(form.BallCount, 1);
    EXPECT_TRUE(form.Balls[0]->Held);
    EXPECT_FLOAT_EQ(form.Balls[0]->X, 480);
    // On the bat, where the bat carries a held ball: a ball fired in its first frame leaves it.
    EXPECT_FLOAT_EQ(form.Balls[0]->Y, 518);
}

TEST_F(PlayFlow, GameOverShowsItsScreenFromTick61AndEndsOnTick350) {
    playStage();
    // With a single life left, the same lost ball leads to game over instead of gsLostLife.
    form.Lives = 1;
    form.Points = 777;
    form.Balls[0]->Dead();
    ticks(1);
    ASSERT_EQ(GameState, gsGameOver);
    EXPECT_EQ(GetScore(), 777);
    EXPECT_FALSE(form.Timer1.Enabled);
    ticks(60);
    EXPECT_FALSE(shown("scr_gameover"));
    ticks(1);
    EXPECT_TRUE(shown("scr_gameover"));
    // 60 + 1 + 288 makes 349 ticks since game over was entered, the last on which it still holds;
    // the next one is tick 350.
    ticks(288);
    EXPECT_EQ(GameState, gsGameOver);
    ticks(1);
    EXPECT_EQ(GameState, gsYourScore);
    EXPECT_FALSE(shown("scr_gameover"));
}

struct TCountCase {
    int Score;
    // Chooses stage 4 instead of 2, where the screen comes 200 ticks later (351 against 151).
    bool Cage;
    int ScreenTick;  // the tick that shows the screen
};

TEST_F(PlayFlow, StageCompleteCountsTheScoreUp) {
    for (const TCountCase& c : {TCountCase{345, false, 151}, TCountCase{345, true, 351}, TCountCase{0, false, 151},
                                TCountCase{2500, false, 151}}) {
        SCOPED_TRACE(c.Score);
        playStage(c.Cage ? 4 : 2);
        form.Points = c.Score;
        form.LevelCleared = true;
        ticks(1);
        ASSERT_EQ(GameState, gsStageComplete);
        std::vector<std::string> shownValues;
        int screenTick = 0, nextTick = 0, firstCount = 0;
        // 1500 ticks leave ample room: the slowest case, 345 with the cage, starts counting at
        // tick 502, takes 120 steps and shows Next at 622.
        for (int t = 1; t <= 1500; ++t) {
            // Comparing the label around each tick records one entry per tick that changed it, so
            // the size of shownValues is also the length of the count in ticks.
            const std::string before = labelText("sc_score");
            ticks(1);
            if (!screenTick && shown("scr_stagecomplete")) screenTick = t;
            if (!nextTick && find("b_stagecomplete_next")->Visible) nextTick = t;
            const std::string now = labelText("sc_score");
            if (now != before) {
                if (!firstCount) firstCount = t;
                shownValues.push_back(now);
            }
        }
        EXPECT_EQ(screenTick, c.ScreenTick);
        if (c.Score == 0) {
            // Visible is the button's own flag, so it can be set on tick 1 although the screen
            // around it appears at tick 151.
            EXPECT_EQ(nextTick, 1);
            EXPECT_TRUE(shownValues.empty());
        } else {
            EXPECT_EQ(firstCount, c.ScreenTick + 151);
            ASSERT_FALSE(shownValues.empty());
            EXPECT_EQ(shownValues.back(), std::to_string(c.Score));
            // Next comes one tick after the final value. For 345 without the cage, counting starts
            // at 302, its 120th value appears at 421 and Next at 422.
            EXPECT_EQ(nextTick, firstCount + int(shownValues.size()));
        }
        if (c.Score == 345) {
            // +10 while the gap exceeds 100, then +1.
            std::vector<std::string> want;
            // At 240 the gap is 105, so one more 10 is added; at 250 it is 95 and single steps
            // begin.
            for (int v = 10; v <= 250; v += 10) want.push_back(std::to_string(v));
            for (int v = 251; v <= 345; ++v) want.push_back(std::to_string(v));
            EXPECT_EQ(shownValues, want);
        }
        if (c.Score == 2500) {
            // +100 while the gap exceeds 1000: 1500 leaves a gap of exactly 1000.
            EXPECT_EQ(shownValues[0], "100");
            EXPECT_EQ(shownValues[14], "1500");
            EXPECT_EQ(shownValues[15], "1510");
        }
        LeaveState(gsStageComplete);
        PlayFinish();
    }
}

TEST_F(PlayFlow, StageCompleteNextBuildsTheNextStageOrPlaysTheScene) {
    // Stage 3 must exist before Next is clicked, since the click builds it at once.
    writeLevel(3, row({10}));
    playStage(2);
    form.LevelCleared = true;
    ticks(1);
    StageCompleteNextClick(nullptr);
    EXPECT_EQ(form.Level, 3);
    EXPECT_EQ(GameState, gsLevelStart);
    EXPECT_FALSE(shown("scr_stagecomplete"));
    ASSERT_EQ(form.BallCount, 1);
    // After stage 3 a scene follows and play stays entered.
    LeaveState(gsLevelStart);
    // Next has already built stage 3, so only the end of playStage is repeated here.
    GameState = gsPlay;
    form.LevelCleared = true;
    ticks(1);
    const TBita* bat = form.Bat;
    StageCompleteNextClick(nullptr);
    EXPECT_EQ(GameState, gsSpeech);
    EXPECT_EQ(form.SceneIndex, 1);
    EXPECT_EQ(form.Level, 3);
    EXPECT_EQ(form.Bat, bat);
}

TEST_F(PlayFlow, LeavingAStageWithThreeBallsLeavesNone) {
    playStage();
    form.Balls[0]->Held = false;
    for (int i = 1; i < 3; ++i) form.Balls[i] = new TBall(engine, i, 300 + 20 * i, 300, false, false);
    // BallCount is not set by the test: creating a ball is what raises it.
    ASSERT_EQ(form.BallCount, 3);
    PlayFinish();
    EXPECT_EQ(form.BallCount, 0);
    EXPECT_EQ(countNamed("ball"), 0);
    EXPECT_EQ(engine->Count(), 0);
    form.Level = 2;
    PlayStart();
    EXPECT_EQ(form.BallCount, 1);
}

// ---- score screens and the end of a game ----

void defaultTable(TForm1& F) {
    for (int r = 1; r <= 10; ++r)
        for (int d = 1; d <= 3; ++d) {
            F.HighScores[r].Name[d] = "Anonymous";
            // Ranks and difficulties are 1-based, and scores are kept as text: rank 1 gets 1000,
            // rank 10 gets 100.
            F.HighScores[r].Score[d] = std::to_string(1100 - 100 * r);
        }
}

struct TEntryCase {
    const char* What;
    int Score;
    int Rank;  // 0: not entered
    std::vector<std::string> Scores;  // ranks 1..10 afterwards, difficulty 2
};

TEST_F(PlayFlow, LocalEntryRanksAnEqualScoreAboveTheStoredOne) {
    const TEntryCase cases[] = {
        {"equal to rank 2", 900, 2, {"1000", "900", "900", "800", "700", "600", "500", "400", "300", "200"}},
        {"below the table", 50, 0, {"1000", "900", "800", "700", "600", "500", "400", "300", "200", "100"}},
        {"equal to the last", 100, 10, {"1000", "900", "800", "700", "600", "500", "400", "300", "200", "100"}},
        {"top", 5000, 1, {"5000", "1000", "900", "800", "700", "600", "500", "400", "300", "200"}},
    };
    for (const TEntryCase& c : cases) {
        SCOPED_TRACE(c.What);
        defaultTable(form);
        EXPECT_EQ(EnterLocalHighScore(c.Score, 2, "Zed"), c.Rank != 0);
        std::vector<std::string> scores;
        for (int r = 1; r <= 10; ++r) scores.push_back(form.HighScores[r].Score[2]);
        EXPECT_EQ(scores, c.Scores);
        if (c.Rank) {
            // For a score equal to the last one, the score column looks the same before and after;
            // only the name proves the entry.
            EXPECT_EQ(form.HighScores[c.Rank].Name[2], "Zed");
        }
        // The other tables stay.
        EXPECT_EQ(form.HighScores[10].Score[1], "100");
        EXPECT_EQ(form.HighScores[1].Name[3], "Anonymous");
    }
    // A stored score that is not a number counts as its rank's default (800 at rank 3).
    defaultTable(form);
    form.HighScores[3].Score[1] = "lots";
    form.HighScores[2].Score[1] = "";
    EXPECT_TRUE(EnterLocalHighScore(850, 1, "Ann"));
    // 850 beats the 800 assumed for rank 3, so the unreadable text moves down to rank 4 unchanged.
    EXPECT_EQ(form.HighScores[3].Name[1], "Ann");
    EXPECT_EQ(form.HighScores[4].Score[1], "lots");
    // A signed score the settings file accepts counts with its value (650, not 600 at rank 5).
    defaultTable(form);
    form.HighScores[5].Score[1] = "+650";
    // 640 is below 650 but above the 500 of rank 6. Had rank 5 counted as its default 600, Bea
    // would have landed there.
    EXPECT_TRUE(EnterLocalHighScore(640, 1, "Bea"));
    EXPECT_EQ(form.HighScores[5].Score[1], "+650");
    EXPECT_EQ(form.HighScores[6].Name[1], "Bea");
}

TEST_F(PlayFlow, SendScoreAnswersLeaveTheStageAndEnterTheScore) {
    for (auto [score, state] : {std::pair{950, gsHighScore}, std::pair{20, gsMainMenu}}) {
        SCOPED_TRACE(score);
        defaultTable(form);
        playStage();
        // Difficulty is 0-based while the tables are 1-based, so 2 means column 3 below. There 950
        // fits between 1000 and 900, and 20 misses the lowest score, 100.
        form.Difficulty = 2;
        SetScore(score);
        PlayerName = "Pat";
        EnterState(gsSendScore);
        hitKey(vkEsc);
        ticks(1);
        EXPECT_EQ(GameState, state);
        EXPECT_FALSE(shown("scr_sendscore"));
        EXPECT_EQ(form.Bat, nullptr);
        EXPECT_EQ(engine->Count(), 0);
        if (state == gsHighScore) {
            EXPECT_EQ(HighScoreView, 2);
            EXPECT_EQ(form.HighScores[2].Name[3], "Pat");
        }
        // An entered score is in "Config.cfg" at once (hard table, rank 2); none, no save.
        std::vector<std::string> lines;
        std::ifstream in(dir.File("Config.cfg"), std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(DecodeText(line));
        if (state == gsHighScore) {
            ASSERT_GT(lines.size(), 49u);
            // A table takes 20 lines, a name and a score for each of ten ranks. Two tables and the
            // rank 1 pair are skipped, giving index 48 for the name and 49 for the score.
            EXPECT_EQ(lines[6 + 2 * 20 + 2], "Pat%%");
            EXPECT_EQ(lines[6 + 2 * 20 + 3], "950%%");
        } else {
            EXPECT_TRUE(lines.empty());
        }
        // Without this the second pass would read the first one's file and fail its check that
        // nothing was saved.
        std::remove(dir.File("Config.cfg").c_str());
    }
}

TEST_F(PlayFlow, ScoreScreensSitFurtherLeftAfterTheLastStage) {
    for (bool finished : {false, true}) {
        form.GameFinished = finished;
        const int left = finished ? 225 : 304;
        EnterState(gsYourScore);
        EXPECT_EQ(find("scr_yourscoreis")->Left(), left);
        YourScoreNextClick(nullptr);
        EXPECT_EQ(find("scr_ycountry")->Left(), left);
        // A blank country would hold the flow on this screen, so some text is needed to reach
        // gsSendScore.
        static_cast<TGuiEdit*>(find("e_ycountry"))->SetText("X");
        YourCountryNextClick(nullptr);
        EXPECT_EQ(find("scr_sendscore")->Left(), left);
        LeaveState(gsSendScore);
    }
}

TEST_F(PlayFlow, YourScoreNextComesAfterTick100EvenForASmallScore) {
    SetScore(5);
    EnterState(gsYourScore);
    int nextTick = 0;
    for (int t = 1; t <= 130 && !nextTick; ++t) {
        if (t == 90) hitKey(vkEnter);  // too early: ignored
        ticks(1);
        if (find("b_yourscore_next")->Visible) nextTick = t;
    }
    EXPECT_EQ(GameState, gsYourScore);
    EXPECT_EQ(labelText("yourscore"), "5");
    EXPECT_EQ(nextTick, 102);
    // Enter works after tick 100 even while the count still runs.
    LeaveState(gsYourScore);
    SetScore(90000);
    EnterState(gsYourScore);
    // The key is pressed after 101 ticks and taken on tick 102, the tick on which Next appeared
    // above.
    ticks(101);
    hitKey(vkEnter);
    ticks(1);
    EXPECT_EQ(GameState, gsYourCountry);
}

TEST_F(PlayFlow, CountryNeedsMoreThanBlanksAndKeepsThemWhenStored) {
    PlayerCountry = "   ";
    EnterState(gsYourCountry);
    TGuiControl* next = find("b_ycountry_next");
    EXPECT_TRUE(next->Visible);
    hitKey(vkEnter);
    ticks(1);
    EXPECT_FALSE(next->Enabled);
    EXPECT_EQ(GameState, gsYourCountry);
    static_cast<TGuiEdit*>(find("e_ycountry"))->SetText("  Elbonia ");
    // Enabled follows the text only when a tick runs, so the new text needs one before the check.
    ticks(1);
    EXPECT_TRUE(next->Enabled);
    hitKey(vkEnter);
    ticks(1);
    EXPECT_EQ(GameState, gsSendScore);
    // Blanks matter only to the check for an empty answer; the text is stored as typed.
    EXPECT_EQ(PlayerCountry, "  Elbonia ");
}

TEST_F(PlayFlow, TheEndGivesTwentyFireworksThenTheScore) {
    EnterState(gsEndGame);
    EXPECT_TRUE(form.GameFinished);
    auto salutes = [] {
        int n = 0;
        // Counts the systems the manager still holds, so a total of 20 also requires that no
        // earlier burst has been removed by then.
        for (int i = 0; i < ParticleManager->Count(); ++i) n += ParticleManager->Items(i)->Name == "salut";
        return n;
    };
    ticks(399);
    EXPECT_EQ(salutes(), 19);
    EXPECT_EQ(GameState, gsEndGame);
    // The twentieth burst and the change to the score fall on the same tick, the 400th.
    ticks(1);
    EXPECT_EQ(salutes(), 20);
    EXPECT_EQ(GameState, gsYourScore);
    // every burst in the sky between the banner (down to 96) and the faces (from 330)
    for (int i = 0; i < ParticleManager->Count(); ++i)
        if (const TXParticleSystem* s = ParticleManager->Items(i); s->Name == "salut") {
            EXPECT_TRUE(s->X >= 70 && s->X < 730) << s->X;
            EXPECT_TRUE(s->Y >= 160 && s->Y < 250) << s->Y;
        }
    EXPECT_EQ(find("scr_yourscoreis")->Left(), 225);
}

}  // namespace
