// The whole GUI toolkit: the root component and every control class.
#pragma once

#include "GuiBasic.h"
#include "GuiButton.h"
#include "GuiCheckBox.h"
#include "GuiControls.h"
#include "GuiEdit.h"
#include "GuiForms.h"
#include "GuiGauge.h"
#include "GuiLabel.h"
#include "GuiListbox.h"
#include "GuiPaint.h"
#include "GuiRadioButton.h"
#include "GuiRegistry.h"
#include "GuiScroll.h"
#include "GuiTaskbar.h"
