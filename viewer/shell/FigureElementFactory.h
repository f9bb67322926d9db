#pragma once
// The figure element factory: a tree visitor that makes the element of
// one model-tree item (none for the root, scan, solutions and
// solutions-group items), installed with what the elements, the refraction
// body of a drawing and the clarity report read of the open document.

class FigureViewportElement;
class TreeItem;
class WorkSpace;
struct ClarityReportPage;

// The element of the item (the caller owns it), or null.
FigureViewportElement* MakeFigureElement(TreeItem* item);
// The clarity report of the workspace's current diamond; grades it now
// when its result is empty and no worker has it.
ClarityReportPage MakeClarityReportPage(WorkSpace* workspace);
// Makes the scene viewports ask MakeFigureElement for their elements and
// read the workspace's document (the latest workspace alive), and the
// photo drawing ask the open model for the outline it draws.
void InstallFigureElements(WorkSpace* workspace);
// The workspace goes: the scenes read no document of it any more.
void ForgetFigureWorkSpace(WorkSpace* workspace);
