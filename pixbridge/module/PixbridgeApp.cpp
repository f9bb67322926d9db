#include "pixbridge/module/PixbridgeApp.h"

#include "pixbridge/primitives/Primitives.h"

namespace {

CPixbridgeApp theApp;

// Loading the library starts the application object once.
__attribute__((constructor)) void startLibrary() { theApp.InitInstance(); }

}  // namespace

bool CPixbridgeApp::InitInstance()
{
    ippStaticInit();
    return true;
}

extern "C" void GetPixbridgeDllVersion(int* major, int* minor)
{
    if (major)
        *major = 1;
    if (minor)
        *minor = 14;
}
