#pragma once
// The bitmap fonts live with the screen code that draws them.
#include "mainlib/EngineFonts.h"
