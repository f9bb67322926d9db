// The one source of a target that only makes a precompiled header for
// others to borrow (cmake/BuildSpeed.cmake); never run.
int main() { return 0; }
