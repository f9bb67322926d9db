#pragma once
// The bitmap fonts live with the screen code that draws them.
#include "ui/EngineFonts.h"
