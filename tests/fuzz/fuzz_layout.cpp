// Layout reader on arbitrary bytes, then one routed click, a tick and a draw of what was read.
#include <cstdint>
#include <vector>

#include "Canvas.h"
#include "GuiBase.h"
#include "Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMemoryStream s(std::vector<uint8_t>(Data, Data + Size));
    TGfxCanvas canvas;
    GuiCanvas = &canvas;
    {
        TGuiTaskbar root;
        root.SetBound(2, 800);
        root.SetBound(3, 600);
        GuiRegistry().LoadFromFileStream(&root, s);
        root.MouseMove(0, 400, 300);
        root.MouseDown(0, 0, 400, 300);
        root.KeyPress('a');
        root.KeyDown(8, 0);
        root.Click();
        root.MouseUp(0, 0, 400, 300);
        root.UpdateTree();
        root.DrawTree();
    }
    canvas.Discard();
    GuiCanvas = nullptr;
    return 0;
}
