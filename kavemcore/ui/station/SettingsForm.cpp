#include "ui/station/SettingsForm.h"

#include "mainlib/NumberText.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kColumn = 248;

int Low16(int v)
{
    return static_cast<int16_t>(v & 0xFFFF);
}

int High16(int v)
{
    return static_cast<int16_t>((v >> 16) & 0xFFFF);
}

int FormBoxToggled(void* item)
{
    auto* i = static_cast<FORM_ITEM*>(item);
    i->owner->changed(i);
    return 0;
}

void FormObjectChosen(void* item, OBJECT*)
{
    auto* i = static_cast<FORM_ITEM*>(item);
    i->owner->changed(i);
}

bool Checked(Control* c)
{
    auto* box = static_cast<CHECK_BOX*>(c);
    return box && box->isChecked();
}

}  // namespace

void SetBoxChecked(CHECK_BOX* box, bool on)
{
    if (!box || box->isChecked() == on)
        return;
    if (on)
        box->press();
    else
        box->release();
}

SETTINGS_FORM_STEP::SETTINGS_FORM_STEP(const char* title, const char* description, const char* file)
    : TUNE_STEP(title, description), picture(file ? file : "")
{
}

SETTINGS_FORM_STEP::~SETTINGS_FORM_STEP()
{
    for (FORM_ITEM* item : items) {
        delete item->first;
        delete item->second;
        delete item;
    }
    delete pictureControl;
}

FORM_ITEM* SETTINGS_FORM_STEP::addItem(int kind, const char* text, INT_VALUE* enable, void* value, int a, int b)
{
    auto* item = new FORM_ITEM{kind, text ? text : "", enable, nullptr, nullptr, value, nullptr, a, b, this};
    items.push_back(item);
    return item;
}

FORM_ITEM* SETTINGS_FORM_STEP::addGroup(CONTROL_GROUP* g, FORM_GROUP_CALLBACK callback, int a, int b)
{
    FORM_ITEM* item = addItem(FORM_GROUP, nullptr, nullptr, g, a, b);
    item->callback = callback;
    return item;
}

FORM_ITEM* SETTINGS_FORM_STEP::addCustomEntry(GROUP_COMPONENT* control, FORM_CUSTOM_REFRESH refresh, void* value,
                                              int x, int y, int dx, int dy)
{
    FORM_ITEM* item = addItem(FORM_GROUP, nullptr, nullptr, nullptr, (x & 0xFFFF) | (dx << 16),
                              (y & 0xFFFF) | (dy << 16));
    item->custom = control;
    item->refresh = refresh;
    item->refreshValue = value;
    return item;
}

int SETTINGS_FORM_STEP::itemHeight(const FORM_ITEM& item)
{
    switch (item.kind) {
    case FORM_SLIDER:
    case FORM_NUMBER:
    case FORM_OBJECT: return 26;
    case FORM_CHECK:
    case FORM_LABEL: return 20;
    case FORM_OPTIONAL_NUMBER: return 22;
    case FORM_SPACE: return item.a;
    case FORM_GROUP: return High16(item.b);
    default: return 0;
    }
}

void SETTINGS_FORM_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    int sum = 0;
    for (FORM_ITEM* item : items) {
        sum += itemHeight(*item);
        item->owner = this;
    }
    int x = 0;
    if (!picture.empty()) {
        pictureControl = MakeStepPicture(frame, picture.c_str());
        group.addControl(pictureControl, 0, 0);
        x = 190;
    }
    int y = (kColumn - sum) / 2;
    DesktopWindow* window = frame->getWindow();
    for (FORM_ITEM* item : items) {
        switch (item->kind) {
        case FORM_SLIDER: {
            item->first = MakeWizardLabel(frame, item->text.c_str(), 184, 184);
            group.addControl(item->first, x + 8, y + 4);
            auto* slider = new INT_SLIDER(frame, 0, 0, 48, 0);
            slider->setStandardHeight();
            slider->setRange(item->a, item->b);
            item->second = slider;
            group.addSliderField(slider, x + 128, y);
            break;
        }
        case FORM_NUMBER: {
            item->first = MakeWizardLabel(frame, item->text.c_str(), 184, 184);
            group.addControl(item->first, x + 8, y + 4);
            auto* edit = new NUMBER_EDIT(frame, 0, 0, 64);
            item->second = edit;
            group.addEdit(edit, x + 128, y);
            break;
        }
        case FORM_CHECK:
            item->first = new CHECK_BOX(window, 0, 0, &FormBoxToggled, &FormBoxToggled, item, item->text.c_str());
            group.addControl(item->first, x, y);
            break;
        case FORM_LABEL:
            item->first = MakeWizardLabel(frame, item->text.c_str(), 184, 184);
            group.addControl(item->first, x, y);
            break;
        case FORM_OPTIONAL_NUMBER: {
            item->first = new CHECK_BOX(window, 0, 0, &FormBoxToggled, &FormBoxToggled, item, item->text.c_str());
            group.addControl(item->first, x, y + 3);
            auto* edit = new NUMBER_EDIT(frame, 0, 0, 64);
            edit->setHeight(20);
            edit->setDecimals(item->a);
            if (item->b & 0xFF)
                edit->setFormatter(&FormatMinimalDecimals);
            item->second = edit;
            group.addEdit(edit, x + 192, y + 1);
            break;
        }
        case FORM_OBJECT: {
            item->first = MakeWizardLabel(frame, item->text.c_str(), 184, 184);
            group.addControl(item->first, x + 8, y + 4);
            auto* combo = new OBJECT_COMBO(frame, 0, 0, 128);
            if (item->filter)
                combo->addFilter(item->filter);
            combo->setSelectCallback(&FormObjectChosen, item);
            item->second = combo;
            group.addEdit(combo, x + 128, y);
            break;
        }
        case FORM_GROUP:
            if (GROUP_COMPONENT* block = item->custom ? item->custom : static_cast<CONTROL_GROUP*>(item->value))
                group.addGroup(block, x + Low16(item->a), y + Low16(item->b));
            x += High16(item->a);
            break;
        default: break;
        }
        y += itemHeight(*item);
    }
}

void SETTINGS_FORM_STEP::fill()
{
    for (FORM_ITEM* item : items) {
        switch (item->kind) {
        case FORM_SLIDER:
            if (auto* v = static_cast<INT_VALUE*>(item->value); v && item->second)
                static_cast<INT_SLIDER*>(item->second)->setValue(v->get());
            break;
        case FORM_NUMBER:
            if (auto* edit = static_cast<NUMBER_EDIT*>(item->second)) {
                if (auto* v = static_cast<DOUBLE_VALUE*>(item->value))
                    edit->setValue(v->get());
                if (item->enable)
                    edit->setEnabled(item->enable->get() != 0);
            }
            break;
        case FORM_CHECK:
            if (auto* v = static_cast<INT_VALUE*>(item->value))
                SetBoxChecked(static_cast<CHECK_BOX*>(item->first), v->get() != 0);
            if (item->enable && item->first)
                static_cast<CHECK_BOX*>(item->first)->enable(item->enable->get() != 0);
            break;
        case FORM_OPTIONAL_NUMBER: {
            const bool on = item->enable && item->enable->get() != 0;
            SetBoxChecked(static_cast<CHECK_BOX*>(item->first), on);
            if (auto* edit = static_cast<NUMBER_EDIT*>(item->second)) {
                if (auto* v = static_cast<DOUBLE_VALUE*>(item->value))
                    edit->setValue(v->get());
                edit->setEnabled(on);
            }
            break;
        }
        case FORM_OBJECT:
            if (auto* v = static_cast<OBJECT_VALUE*>(item->value); v && item->second)
                static_cast<OBJECT_COMBO*>(item->second)->select(v->get(), false, false);
            break;
        case FORM_GROUP:
            if (item->callback)
                item->callback(static_cast<CONTROL_GROUP*>(item->value), &item->second, 1);
            if (item->refresh)
                item->refresh(item->custom, item->refreshValue, 1);
            break;
        default: break;
        }
        if (item->first)
            item->first->redraw();
        if (item->second)
            item->second->textBox->redraw();
    }
    lines.show(1);
}

void SETTINGS_FORM_STEP::leaving()
{
    readBack();
    lines.show(0);
}

void SETTINGS_FORM_STEP::readBack()
{
    for (FORM_ITEM* item : items) {
        switch (item->kind) {
        case FORM_SLIDER:
            if (auto* v = static_cast<INT_VALUE*>(item->value); v && item->second)
                v->set(static_cast<INT_SLIDER*>(item->second)->getValue());
            break;
        case FORM_NUMBER:
            if (auto* v = static_cast<DOUBLE_VALUE*>(item->value); v && item->second)
                v->set(static_cast<NUMBER_EDIT*>(item->second)->getValue());
            break;
        case FORM_CHECK:
            if (auto* v = static_cast<INT_VALUE*>(item->value))
                v->set(Checked(item->first) ? 1 : 0);
            break;
        case FORM_OPTIONAL_NUMBER:
            if (item->enable)
                item->enable->set(Checked(item->first) ? 1 : 0);
            if (auto* v = static_cast<DOUBLE_VALUE*>(item->value); v && item->second)
                v->set(static_cast<NUMBER_EDIT*>(item->second)->getValue());
            break;
        case FORM_OBJECT:
            if (auto* v = static_cast<OBJECT_VALUE*>(item->value); v && item->second)
                v->set(static_cast<OBJECT_COMBO*>(item->second)->getObject());
            break;
        case FORM_GROUP:
            if (item->callback)
                item->callback(static_cast<CONTROL_GROUP*>(item->value), &item->second, 0);
            if (item->refresh)
                item->refresh(item->custom, item->refreshValue, 0);
            break;
        default: break;
        }
    }
}

void SETTINGS_FORM_STEP::changed(FORM_ITEM*)
{
    // Every control is read first: what was typed in the other fields
    // survives the refill.
    readBack();
    fill();
    link.notify(this);
}

WIZARD_STEP* SETTINGS_FORM_STEP::runStep()
{
    if (!starter || starter->RunProcess())
        return nextPage;
    return this;
}
