#include "GuiBase.h"

// Placeholder until the GUI toolkit lands: an empty tree.
bool TGuiControl::LoadFromFile(const std::string&) { return false; }

TGuiBase::TGuiBase(TGfxDevice*, TFormBase*) {}
TGuiBase::~TGuiBase() = default;
TGuiControl* TGuiBase::FindControl(const std::string&) { return nullptr; }
void TGuiBase::Draw() {}
void TGuiBase::Update() {}
