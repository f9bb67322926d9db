// The lower of the symbol check's two scratch archives: it calls up.
int layerScratchHigh(int value);
int layerScratchLow(int value) { return layerScratchHigh(value) * 2; }
