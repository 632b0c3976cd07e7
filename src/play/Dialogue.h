// Dialogue lines of the story scenes.
#pragma once

void DrawSpeechText();
