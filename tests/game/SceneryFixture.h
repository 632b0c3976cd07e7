// The play fixture with the scenery pictures and effects, a particle picture
// so that trails draw, and the form's canvas recording what is drawn.
#pragma once

#include "PlayFixture.h"
#include "SceneryData.h"

struct SceneryFixture : PlayFixture {
    TGfxImage* dot = nullptr;

    void SetUp() override {
        PlayFixture::SetUp();
        AddSceneryPictureSizes(*form.Images);
        AddSceneryEffects(*particles);
        dot = form.Images->Add();
        dot->Name = "particles";
        dot->PatternSize = dot->VisibleSize = TPoint{16, 16};
        particles->Image = dot;
        engine->SetCanvas(form.MyCanvas.get());
        form.MyCanvas->Recording = true;
    }
    void TearDown() override {
        form.MyCanvas->Recording = false;
        PlayFixture::TearDown();
    }

    std::vector<TCanvasCommand>& recorded() { return form.MyCanvas->Recorded; }
    // What one call draws.
    template <class F>
    std::vector<TCanvasCommand> drawn(F&& Call) {
        recorded().clear();
        Call();
        form.MyCanvas->Discard();
        return recorded();
    }
    // Lets the kept systems make particles.
    void updateParticles(int Times = 5) {
        for (int i = 0; i < Times; ++i) particles->Update(0.01f);
    }
    static int countOp(const std::vector<TCanvasCommand>& Cmds, const std::string& Op) {
        int n = 0;
        for (const TCanvasCommand& c : Cmds) n += c.Op == Op ? 1 : 0;
        return n;
    }
};
