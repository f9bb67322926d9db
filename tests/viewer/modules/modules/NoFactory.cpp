// A compression module that lacks its factory.
extern "C" __attribute__((visibility("default"))) int CreateSomethingElse() { return 1; }
