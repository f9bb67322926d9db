// The gateway library's application object and version query.
#pragma once

// The one application object of pixbridge.so: constructed when the library
// is loaded, started once.
class CPixbridgeApp {
public:
    // Readies the image-primitives kit; answers true.
    bool InitInstance();
};

extern "C" {
// Writes 1 to *major and 14 to *minor; a null pointer is skipped.
__attribute__((visibility("default"))) void GetPixbridgeDllVersion(int* major, int* minor);
}
