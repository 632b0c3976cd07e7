// Pictures and effects of the stage scenery, the cages, the keys and the story
// figures for tests: sizes for the logic tests, drawn pictures for the frames.
#pragma once

#include <string>

#include "GfxImages.h"
#include "TestStage.h"
#include "Unit1.h"
#include "XParticles.h"

const std::vector<TTestPicture>& SceneryPictures();
// Adds every scenery picture to Images by its sizes alone (no textures).
void AddSceneryPictureSizes(TGfxImages& Images);

// The key trail, a short burst and a waterfall, by name.
TParticleDefinition KeyTrailDefinition();
TParticleDefinition ArrivalBurstDefinition();
TParticleDefinition WaterfallDefinition();
constexpr const char* kWaterfallEffect = "Waterfall.pss";
// Adds "KeyPart.pss", "GetLife.pss" and the waterfall to the manager.
void AddSceneryEffects(TXParticleManager& Manager);

// Writes RunDir/Data/data.zqk with the drawn scenery pictures, the particle
// picture and the effects, and an empty RunDir/Data/data1.zqk.
bool WriteSceneryData(const std::string& RunDir);

// The scenery of a cage stage (animal kind 0..3) laid out where the level
// set-up puts it, on an otherwise empty engine, in play.
void LayCageStage(TForm1& F, int AnimalKind);
