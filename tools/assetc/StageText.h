// The stage grids of assets/levels as text.
//
// The text holds "origin X Y" and then "grid", after which every line is a row of
// cells, one character a cell:
//   .            empty
//   r g b y n m  one-hit blocks: red, green, blue, yellow, brown, magenta
//   R G B Y N M  the same colours carrying a bomb
//   2            two-hit block      4  four-hit block      $  gold block
// Lines starting with '#' are comments; shorter rows are padded with empty cells.
#pragma once

#include <string>

#include "ImageManifest.h"
#include "LevelWriter.h"

// Reads a stage text into Grid (cell values as in the level files); false with
// Error ("file:line: reason") when it cannot be read.
bool ReadStageText(const std::string& Path, LevelGrid& Grid, std::string& Error);

// The blocks of a stage as SVG: each cell a <use> of "#blkV" (V the cell value;
// a bomb block uses its colour's and adds a "#bomb") at the place the game draws
// it on the 800x600 screen.
std::string StageMarkup(const LevelGrid& Grid);

// A manifest's top-level "stages": { "var": "stage.txt", ... } (paths relative
// to the manifest at Path): every image of M gets each var as the stage's
// markup. Throws std::runtime_error when a stage cannot be read.
void AddStageVars(const std::string& Path, ImageManifest& M);
