#include "ui/defects/LocatePanel.h"

#include "Device/PanelPositions.h"
#include "Photo/PhotoFileList.h"
#include "Photo/PhotoName.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/UsableFile.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "scan/defects/LocateRun.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>

namespace {

int LocateFigureFilter(const OBJECT* object)
{
    return IsFigure(object);
}

struct LOCATE_CALL : OBJECT_REF {
    using OBJECT_REF::OBJECT_REF;
};

void RunLocateCall(void* data)
{
    if (OBJECT* panel = static_cast<LOCATE_CALL*>(data)->get())
        static_cast<LOCATE_PANEL*>(panel)->run();
}

}  // namespace

LOCATE_PANEL::LOCATE_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Locate");
    DesktopWindow* w = getWindow();
    photos = new LIST_MODEL();
    list = new LIST_CONTROL(this, 132, 34, 116, 10, nullptr);
    list->setModel(photos);
    selectAll = new TOGGLE_BUTTON(w, 0, 230, 196, 16, 20, &PressSelectAll, &PressSelectNone, list);
    selectAll->attach();
    addControl(selectAll, "selectAll");
    const auto number = [&](int y, const char* label, double value, const char* name) {
        auto* e = new NUMBER_EDIT(this, 48, y, 56);
        e->setDecimals(0);
        e->setValue(value);
        e->attach();
        addValueField(e, name);
        auto* l = new TEXT_LABEL2(w, 46, y + 2, label);
        l->attach();
        addControl(l, (std::string("s_") + name).c_str());
        return e;
    };
    level = number(34, "level", 70, "level");
    percentage = number(60, "%", 70, "percentage");
    minWidth = number(86, "min x", 5, "minX");
    minHeight = number(112, "min y", 2, "minY");
    maxSquare = number(138, "square", 400, "square");
    model = new OBJECT_COMBO(this, 8, 216, 96);
    model->addFilter(&LocateFigureFilter);
    model->attach();
    addValueField(model, "model");
    runButton = new BUTTON(
        w, 130, 216, 96, 24, nullptr,
        [](void* a) {
            PostCall(&RunLocateCall, nullptr, new LOCATE_CALL(static_cast<LOCATE_PANEL*>(a)));
            return 1;
        },
        this);
    runButton->setText("Run");
    runButton->attach();
    addControl(runButton, "run");

    std::vector<CONTOUR*> contours(static_cast<size_t>(ListedContours(nullptr, 0)));
    ListedContours(contours.data(), static_cast<int>(contours.size()));
    for (CONTOUR* contour : contours) {
        OBJECT_LINK* link = contour ? contour->findLinkOfType(PHOTO_NAME_TYPE) : nullptr;
        if (!link)
            continue;
        OBJECT* name = link->target();
        LIST_NODE* node = photos->add(name);
        if (node && !IsUsableFile(name->getName()))
            node->setColors(180, 182);
    }
    for (int i = 0; i < 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Photo%03i.bmp", i);
        // Goes with its node's link.
        photos->add(new PHOTO_FILE_ENTRY(name));
    }
    list->updateRows();
}

LOCATE_PANEL::~LOCATE_PANEL()
{
    delete list;
    delete photos;
}

std::vector<std::string> LOCATE_PANEL::chosenPhotos() const
{
    std::vector<std::string> out;
    for (LIST_NODE* n = photos->firstSelected(); n; n = photos->nextSelected(n)) {
        OBJECT* object = n->getObject();
        if (object && object->getType() == PHOTO_FILE_ENTRY_TYPE && IsUsableFile(object->getName()))
            out.emplace_back(object->getName());
    }
    return out;
}

void LOCATE_PANEL::run()
{
    const std::vector<std::string> files = chosenPhotos();
    if (files.empty())
        return;
    LOCATE_VALUES v;
    v.level = static_cast<int>(level->getValue());
    v.fraction = percentage->getValue() * 0.01;
    v.minWidth = static_cast<int>(minWidth->getValue());
    v.minHeight = static_cast<int>(minHeight->getValue());
    v.maxSquare = static_cast<int>(maxSquare->getValue());
    RunLocate(files, v, model->getObject());
}

LOCATE_PANEL* OpenLocatePanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new LOCATE_PANEL(x, y);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
