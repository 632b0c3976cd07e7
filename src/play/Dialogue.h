// Dialogue lines of the story scenes.
#pragma once

#include <string>
#include <vector>

struct TDialogueLine {
    int FirstSlot;                  // row slot of the first row, 0..4
    std::vector<std::string> Rows;  // 1 to 5 rows of at most 24 characters
};
constexpr int DialogueLineCount = 27;
// Line 0..26, or nullptr.
const TDialogueLine* DialogueLine(int Line);

// Draws line SpeechLine in the speech bubble, each row centred on the bubble.
void DrawSpeechText();
