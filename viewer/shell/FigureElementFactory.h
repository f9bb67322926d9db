#pragma once
// The figure element factory: a tree visitor that makes the element of
// one model-tree item (none for the root, scan, solutions, solutions-group
// and inclusion items), installed with the engine-model access the
// elements use.

class FigureViewportElement;
class TreeItem;

// The element of the item (the caller owns it), or null.
FigureViewportElement* MakeFigureElement(TreeItem* item);
// Makes the scene viewports ask MakeFigureElement for their elements, and
// the photo drawing ask the open model for the outline it draws.
void InstallFigureElements();
