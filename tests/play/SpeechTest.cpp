/*
 * Runs the dialogue scenes tick by tick. The clock form.StateCounter advances until a line sets
 * SpeechWaiting, and then a key or SpeechNextClick lets it go on. startScene brings the form into
 * gsSpeech and untilWaiting runs to the next pause, after which the tests check the buttons, the
 * clock and the state that follows. The remaining tests cover the placing of rows by
 * DrawSpeechText and the size limits of the dialogue table.
 */
#include "Dialogue.h"
#include "gui/GuiFixtures.h"
#include "PlayStateFixture.h"

namespace {

constexpr int vkEsc = 27;

struct Speech : PlayStateFixture {
    // The scene after stage Level, over that stage.
    void startScene(int Level, int Scene) {
        writeLevel(Level, row({10}));
        // The scene can lead into the next stage, which needs its own level file.
        writeLevel(Level + 1, row({10}));
        form.Level = Level;
        EnterState(gsPlay);
        // Entering gsPlay may itself move on to another state, as stage 1 does to gsSpeech, so the
        // state left is the current one and not gsPlay.
        LeaveState(GameState);
        GameState = gsPlay;
        form.SceneIndex = Scene;
        EnterState(gsSpeech);
    }
    // Ticks until the clock waits.
    void untilWaiting() {
        // Returns without a tick if the clock already waits, so a test must release one wait
        // before it looks for the next. The limit ends the loop if no wait comes.
        for (int i = 0; i < 1000 && !form.SpeechWaiting; ++i) ticks(1);
    }
    TGuiButton* next() { return static_cast<TGuiButton*>(find("b_speech_next")); }
};

TEST_F(Speech, TheClockWaitsOnEachLineUntilAKeyOrNext) {
    startScene(3, 1);
    EXPECT_FALSE(shown("b_speech_skip"));
    untilWaiting();
    EXPECT_EQ(form.StateCounter, 60);
    EXPECT_EQ(form.SpeechLine, 7);
    EXPECT_TRUE(form.SpeechTextShown);
    EXPECT_TRUE(shown("b_speech_skip"));
    EXPECT_TRUE(shown("b_speech_next"));
    EXPECT_EQ(next()->Caption, "Next");
    // Ticks during a wait leave the clock where it is.
    ticks(50);
    EXPECT_EQ(form.StateCounter, 60);
    // Esc while the clock runs does nothing; a key in the wait moves on within the tick.
    hitKey('A');
    // The tick that sees the key also counts, so the clock goes from 60 to 61 at once.
    ticks(1);
    EXPECT_EQ(form.StateCounter, 61);
    ticks(1);
    EXPECT_EQ(form.StateCounter, 62);
    hitKey(vkEsc);
    ticks(1);
    EXPECT_EQ(GameState, gsSpeech);
    // The hunter's line: a click on Next leaves the wait at once.
    untilWaiting();
    EXPECT_EQ(form.StateCounter, 140);
    EXPECT_EQ(form.SpeechLine, 8);
    // The click advances the clock itself, from 140 to 141, with no tick in between.
    SpeechNextClick(nullptr);
    EXPECT_EQ(form.StateCounter, 141);
    ticks(1);
    EXPECT_EQ(form.StateCounter, 142);
    // The last line: only "Start".
    untilWaiting();
    EXPECT_EQ(form.StateCounter, 220);
    EXPECT_FALSE(shown("b_speech_skip"));
    EXPECT_TRUE(shown("b_speech_next"));
    EXPECT_EQ(next()->Caption, "Start");
    // This click gives 221, so nine ticks reach 230 and forty more reach 270.
    SpeechNextClick(nullptr);
    ticks(9);  // to tick 230, the line's end
    EXPECT_FALSE(form.SpeechTextShown);
    EXPECT_FALSE(shown("b_speech_next"));
    EXPECT_EQ(GameState, gsSpeech);
    ticks(40);  // the end tick, 270: the next stage
    EXPECT_EQ(GameState, gsLevelStart);
    EXPECT_EQ(form.Level, 4);
    EXPECT_FALSE(shown("scr_speech"));
    EXPECT_EQ(form.Hunter, nullptr);
}

// A scene to skip, with the state and stage expected afterwards. Scene 0 comes before its stage,
// so Level stays 1; the other two move on by one, as 11 to 12.
struct TSkipCase {
    int Level, Scene;
    TGameState State;
    int LevelAfter;
};

TEST_F(Speech, EscWithAnotherKeyInAWaitSkipsTheScene) {
    for (const TSkipCase& c : {TSkipCase{1, 0, gsLevelStart, 1}, TSkipCase{11, 3, gsLevelStart, 12},
                               TSkipCase{25, 5, gsEndGame, 26}}) {
        SCOPED_TRACE(c.Scene);
        startScene(c.Level, c.Scene);
        untilWaiting();
        // Keys are flags indexed by code, so the order of these calls does not matter. A letter
        // alone would only end the wait; with Esc among them the whole scene is skipped in one
        // tick.
        hitKey('B');
        hitKey(vkEsc);
        hitKey('C');
        ticks(1);
        EXPECT_EQ(GameState, c.State);
        EXPECT_EQ(form.Level, c.LevelAfter);
        EXPECT_FALSE(shown("scr_speech"));
        EXPECT_FALSE(shown("b_speech_skip"));
        if (c.State == gsLevelStart) {
            EXPECT_NE(form.LevelTitle, nullptr);
        }
        if (c.State == gsEndGame) {
            EXPECT_TRUE(form.GameFinished);
            // Cleared by hand so that the flag does not outlast this case.
            form.GameFinished = false;
        }
        if (GameState != gsEndGame) LeaveState(GameState);
        // The cases share one form, so the stage is finished before startScene runs again.
        PlayFinish();
    }
}

TEST_F(Speech, FirstStageStartsWithItsSceneAndTheEmptyKey) {
    writeLevel(1, row({10}));
    form.Level = 1;
    EnterState(gsPlay);
    EXPECT_EQ(GameState, gsSpeech);
    EXPECT_EQ(form.SceneIndex, 0);
    EXPECT_EQ(form.KeyImageState, 0);
    // Skip is not offered before the first line.
    ticks(69);
    EXPECT_FALSE(shown("b_speech_skip"));
    ticks(1);
    EXPECT_TRUE(shown("b_speech_skip"));
}

TEST_F(Speech, DialogueRowsStandInTheirSlotsCentredOnTheBubble) {
    TMemoryStream fs(BlockFontRecord());
    TGfxFont* font = form.Fonts->Add();
    font->LoadFromStream(fs);
    font->Name = "DialogFont";
    form.Fonts->Canvas = form.MyCanvas.get();
    form.MyCanvas->Recording = true;
    form.SpeechCloud = new TCloud(engine, 450, 100);
    struct TRowCase {
        int Line;
        std::vector<float> Ys;
    };
    for (const TRowCase& c : {TRowCase{8, {210}}, TRowCase{9, {185, 210}}, TRowCase{16, {185, 210, 235, 260}},
                              TRowCase{0, {160, 185, 210, 235, 260}}}) {
        SCOPED_TRACE(c.Line);
        form.MyCanvas->Recorded.clear();
        form.SpeechLine = c.Line;
        DrawSpeechText();
        // One row starts where its first glyph is drawn.
        std::vector<float> ys, xs;
        // A change of Y marks a new row, and the X kept is that of its first glyph.
        for (const TCanvasCommand& op : form.MyCanvas->Recorded)
            if (ys.empty() || op.Y != ys.back()) {
                ys.push_back(op.Y);
                xs.push_back(op.X);
            }
        EXPECT_EQ(ys, c.Ys);
        const TDialogueLine* line = DialogueLine(c.Line);
        for (std::size_t i = 0; i < xs.size() && i < line->Rows.size(); ++i)
            EXPECT_FLOAT_EQ(xs[i] + font->TextWidth(line->Rows[i]) / 2, 450 + form.SpeechCloud->PatternWidth() / 2.0);
    }
    form.MyCanvas->Recorded.clear();
    // Numbers outside the table must draw nothing.
    for (int bad : {-1, 27}) {
        form.SpeechLine = bad;
        DrawSpeechText();
    }
    EXPECT_TRUE(form.MyCanvas->Recorded.empty());
}

TEST(Dialogue, EveryLineFitsTheBubble) {
    int rows = 0;
    for (int i = 0; i < DialogueLineCount; ++i) {
        const TDialogueLine* l = DialogueLine(i);
        ASSERT_NE(l, nullptr);
        EXPECT_GE(l->Rows.size(), 1u);
        // A line may start below the first slot, so its start counts too: slot 1 with four rows
        // just fits.
        EXPECT_LE(l->FirstSlot + int(l->Rows.size()), 5) << i;
        for (const std::string& r : l->Rows) EXPECT_LE(r.size(), 24u) << r;
        rows += int(l->Rows.size());
    }
    // Pins the size of the whole table; adding or removing a row means changing this number.
    EXPECT_EQ(rows, 101);
}

}  // namespace
