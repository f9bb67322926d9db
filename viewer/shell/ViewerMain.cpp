// The viewer program.
#include "viewer/shell/VitrelApp.h"

wxIMPLEMENT_APP(CVitrelApp);
