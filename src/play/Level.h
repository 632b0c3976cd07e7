// Level files and the building of a stage.
#pragma once

#include <string>

// What a stage brings besides its blocks.
struct TStageRow {
    int KeyStart = 0;      // panel key picture code at the start
    int KeyPart = 0;       // part released by the last breakable block, 0 for none
    int CageKind = -1;     // animal in the cage, -1 for no cage
    int SceneBefore = -1;  // story scene before play, -1 for none
    int SceneAfter = -1;   // story scene after the stage, -1 for none
};
// The row of stage Level (1..25); an empty row for any other stage.
const TStageRow& StageRow(int Level);

// "Data\dataN" for the current stage N of 1..25, else "".
std::string LevelFileName();
// Reads a level file into the grid fields. The records are taken in file
// order; only cells with both indexes up to 40 are stored, cells the file
// does not reach are empty. False, with an empty grid, when the file cannot
// be read or ends before its third record.
bool LoadLevelFile(const std::string& FileName);
// One block per occupied cell of the first grid, column by column.
void CreateBlocks();
// The whole stage: furniture, blocks, per-stage fields, key, cage and scenes.
void BuildLevel();
// Applies the stage's row of the key, cage and scene table.
void SetupLevelKeys();
