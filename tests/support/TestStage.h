// A stage laid out by hand for the gameplay tests and the frame benchmark:
// the pictures and effects the stage objects use, the bat with a held ball,
// and blocks of every kind, bombs and gold, without a level file.
#pragma once

#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "GfxImages.h"
#include "Unit1.h"
#include "XParticles.h"

struct TTestPicture {
    const char* Name;
    int Width, Height, Patterns;
    uint32_t Color;  // 0xAARRGGBB
};
const std::vector<TTestPicture>& TestPictures();

// Adds the particle picture "particles", a soft white blob.
void AddParticlePicture(ArchiveWriter& Archive);
// Adds every stage picture to Images by its sizes alone (no textures).
void AddTestPictureSizes(TGfxImages& Images);
// The same for any list of pictures.
void AddPictureSizes(TGfxImages& Images, const std::vector<TTestPicture>& Pictures);
// Adds an image record for each picture, its patterns drawn by Draw, in square
// textures of 256 or the next power of two that holds a pattern.
void AddPictureRecords(ArchiveWriter& Archive, const std::vector<TTestPicture>& Pictures,
                       std::vector<uint32_t> (*Draw)(const TTestPicture& Picture, int Pattern));
// Adds the stage's particle definitions to the manager.
void AddTestEffects(TXParticleManager& Manager);
// Writes RunDir/Data/data.zqk (the pictures drawn, the effects, the pointers)
// and an empty RunDir/Data/data1.zqk; false on a write error.
bool WriteTestStageData(const std::string& RunDir);

// Cell values of the hand-laid grid: block kind, 0 for none.
extern const std::vector<std::vector<int>> kTestStageGrid;

// Lays the stage out on Form: play fields of a fresh stage, the bat at
// (440, 530) with its face standing and body shown, ball 0 held at
// (480, 518), and the blocks of kTestStageGrid from (209, 60). Backdrop adds
// a picture behind everything so that the shadows show in captured frames.
void BuildTestStage(TForm1& Form, bool Backdrop = false);
// The blocks of kTestStageGrid alone.
void LayTestStageBlocks(TForm1& Form);

// One frame of the play state's drawing order without a device: removal,
// movement and particle update passes.
void PlayFrame(TForm1& Form);

// Which bound keys a simple player holds this frame to keep the balls in
// play and steer them toward the remaining blocks.
struct TBotKeys {
    bool Left = false, Right = false, Fire = false;
};
TBotKeys BotKeys(const TForm1& Form);
