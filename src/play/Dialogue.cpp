/*
 * Holds the story's spoken lines in a fixed table and draws the one that Form1->SpeechLine
 * selects. DrawSpeechText looks the line up, takes the dialogue font and places the rows one below
 * another inside the speech bubble, measuring each row to centre it. It keeps no state of its own:
 * the line number, the bubble and the font come from Form1 on each call.
 */
#include "Dialogue.h"

#include "GameClasses.h"
#include "Unit1.h"

namespace {

// Rows stand 25 pixels apart from 60 below the bubble's top.
constexpr double kFirstRowY = 60;
// Slots 0 to 4 thus lie 60, 85, 110, 135 and 160 pixels down.
constexpr double kRowStep = 25;
constexpr uint32_t kTextColor = 0xFF30C3FF;

// A line's place in the table is its number, so adding or moving one renumbers those after it; the
// lines before stage 1 are 0 to 6. The leading number is the first row slot, which lets short
// lines sit near the middle: a single row uses slot 2, while five rows need slot 0 to stay within
// the five slots.
const TDialogueLine kLines[DialogueLineCount] = {
    // Before stage 1.
    {0, {"Oh no! Trouble!", "A hunter has come", "into our forest.", "Nothing good ever", "comes of that!"}},
    {1, {"What a fine day", "for a little hunting!"}},
    {0, {"You caught my friends", "and locked them up", "in cages! A curse", "on you, hunter!"}},
    {0, {"Friends? Ha! Those", "beasts will fetch a", "good price for their", "meat and their fur.",
         "Dumb animals, all!"}},
    {0, {"Friend, you are our", "only hope! Find the", "keys to the cages", "and set my friends", "free again!"}},
    {0, {"Keys? Good luck!", "I hid them where", "nobody will ever", "find them. Nobody!", "Ho ho ho!"}},
    {0, {"The panda is first.", "Break all the blocks,", "put the key together", "and open the cage.",
         "Hurry, friend!"}},
    // After stage 3.
    {0, {"Hooray! The first key", "is complete!", "Now we just have to", "find the cage where",
         "the panda is kept."}},
    {2, {"It's locked away, fool!"}},
    {1, {"We will find it.", "Take heart, friend!"}},
    // After stage 4.
    {0, {"The panda is free!", "Welcome back, my", "dear old friend.", "We missed you so!"}},
    {1, {"Bah! Blast you both!", "My best panda, gone!", "You will pay for this!"}},
    {0, {"Pay him no mind.", "He only shouts.", "The lion is next,", "so let's go on!"}},
    {0, {"The lion? Ha! I hid", "that one far better.", "Deep, deep in the", "jungle. You will",
         "never find him!"}},
    {1, {"We will save him.", "But first we need", "to find the key."}},
    // After stage 11.
    {1, {"Curse it! The lion", "cage is wide open!", "You flea-bitten pest!"}},
    {1, {"The lion is saved!", "Now he is free to", "roam the savannah", "once again."}},
    {1, {"Enjoy it while you", "can. The others you", "will never find!"}},
    {1, {"The hippo is next.", "We will free her,", "whatever it takes!"}},
    // After stage 18.
    {1, {"Off you go, hippo!", "You are free now.", "Go home to the river."}},
    {1, {"Laugh all you like.", "I still have the", "gorilla, the best", "catch of them all!"}},
    {1, {"Where have you", "hidden him, hunter?"}},
    {0, {"Ha ha ha! As if I", "would ever tell you!", "That big ape is", "going to a zoo, and",
         "I'll be rich!"}},
    {1, {"Not a chance!", "We will save the", "gorilla, I'm sure", "of it. Let's go!"}},
    // After stage 25.
    {0, {"All my friends are", "free at last! Now", "clear off, hunter,", "and don't come back!"}},
    {0, {"This isn't over!", "I'll be back, and", "then you will all", "beg for mercy!"}},
    {0, {"We are all together", "again at last.", "Thank you, friend,", "for all your help!"}},
};

}  // namespace

const TDialogueLine* DialogueLine(int Line) {
    return Line >= 0 && Line < DialogueLineCount ? &kLines[Line] : nullptr;
}

void DrawSpeechText() {
    if (!Form1 || !Form1->Fonts) return;
    const TDialogueLine* line = DialogueLine(Form1->SpeechLine);
    TGfxFont* font = Form1->Fonts->Font("DialogFont");
    // An out-of-range SpeechLine gives no line, and then nothing is drawn.
    if (!line || !font) return;
    int slot = line->FirstSlot;
    for (const std::string& row : line->Rows) {
        const TCloud* cloud = Form1->SpeechCloud;
        if (!cloud) return;
        const double w = font->TextWidth(row);
        // Half the bubble minus half the row: a bubble at X 100 that is 300 wide puts a 180 wide
        // row at 100 + 150 - 90 = 160.
        const double x = double(cloud->X) + cloud->PatternWidth() / 2.0 - w / 2.0;
        const double y = double(cloud->Y) + kFirstRowY + kRowStep * slot;
        font->TextOut(row, x, y, kTextColor);
        ++slot;
    }
}
