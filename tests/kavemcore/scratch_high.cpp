// The upper of the symbol check's two scratch archives.
int layerScratchHigh(int value) { return value + 1; }
