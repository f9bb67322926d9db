/*
 * Turns the properties of a CALLBACK_LIST into rows of labels and editing controls, and keeps both
 * sides in step. The builder describes each property, creates the controls for its edit kind and
 * loads the value. A user's change reaches the row's store, which writes to the source; a change
 * reported by the source reaches Listener, which loads the rows concerned. Controls, callbacks and
 * the listener hold raw pointers to the rows and their list, so the source must outlive the rows
 * and FreeParameterControls must unregister the listener before deleting them.
 */
#include "ui/toolkit/ParameterControls.h"

#include "Device/PanelPositions.h"
#include "mainlib/NumberText.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"

#include <string>

namespace {

constexpr int kParameterControlsRowHeight = 20;
constexpr int kLineHeight = 18;
constexpr int kMaxRows = 100;
constexpr int kTextLength = 40;
// The choices of a kind 11 row. Their count is passed separately to setValues, so a change in
// length must be made there too.
const double kParameterControlsSteps[10] = {0, 0.001, 0.003, 0.01, 0.03, 0.1, 0.3, 1, 3, 10};

void NoPart(Control*, void*) {}

void Changed(void* entry) { static_cast<PARAMETER_ROW*>(entry)->store(); }

int Checked(void* entry)
{
    static_cast<PARAMETER_ROW*>(entry)->store();
    return 1;
}

// The row's object (read pointer-sized) in a values panel of its own.
int OpenObject(void* entry)
{
    // A failed read or a null object opens nothing and answers 0. The new panel is named by the
    // row's first label.
    auto* e = static_cast<PARAMETER_ROW*>(entry);
    void* object = nullptr;
    if (e->list->source->getValue(e->id, PROPERTY_POINTER, &object) != 0 || !object)
        return 0;
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    const char* name = e->labels.empty() ? nullptr : static_cast<TEXT_LABEL*>(e->labels[0].get())->getText();
    OpenValuesPanel(static_cast<CALLBACK_LIST*>(object), name, x, y, 1);
    return 1;
}

void Listener(void* data, int id, int code)
{
    // Only code 2 reloads rows; id -1 stands for every row, any other id for the rows with that
    // id.
    if (code != 2)
        return;
    for (PARAMETER_ROW* e : static_cast<PARAMETER_LIST*>(data)->entries)
        if (id == -1 || e->id == id)
            e->load(true);
}

// Kinds 1 to 17 without 5 and 6. Kind 8 passes although no control is made for it: it gives an
// empty row.
bool HasRow(int kind) { return kind >= 1 && kind <= 17 && kind != 5 && kind != 6; }

void Redraw(PARAMETER_ROW* e)
{
    if (e->control)
        e->control->redraw();
    if (e->field)
        e->field->textBox->redraw();
}

}  // namespace

// Copies the source's value into the control for the row's kind. An answer of 0 from getValue
// means success; on failure the control keeps what it shows, except for kind 7. Kinds without a
// value, such as 8, 15 and 17, return before the redraw.
void PARAMETER_ROW::load(bool redraw)
{
    CALLBACK_LIST* source = list->source;
    switch (kind) {
    case 1: {
        int on = 0;
        if (source->getValue(id, PROPERTY_BOOL, &on) == 0) {
            auto* box = static_cast<TOGGLE_BUTTON*>(control.get());
            if (on)
                box->flags |= WIDGET_PRESSED;
            else
                box->flags &= ~WIDGET_PRESSED;
        }
        break;
    }
    case 7: {
        int on = 0;
        // A failed read counts as off, so the button is disabled rather than left as it was.
        if (source->getValue(id, PROPERTY_BOOL, &on) != 0)
            on = 0;
        auto* button = static_cast<BITMAP_CONTROL*>(control.get());
        if (on)
            button->flags &= ~WIDGET_DISABLED;
        else
            button->flags |= WIDGET_DISABLED;
        break;
    }
    case 2:
    case 4: {
        int v = 0;
        if (source->getValue(id, PROPERTY_INT, &v) == 0)
            static_cast<INT_SLIDER*>(field.get())->setValue(v);
        break;
    }
    case 3:
    case 9:
    case 10: {
        double v = 0;
        if (source->getValue(id, PROPERTY_DOUBLE, &v) == 0)
            static_cast<NUMBER_EDIT*>(field.get())->setValueText(v);
        break;
    }
    case 11: {
        double v = 0;
        if (source->getValue(id, PROPERTY_DOUBLE, &v) == 0)
            static_cast<VALUE_LIST_SLIDER*>(field.get())->setNumber(v);
        break;
    }
    case 12:
    case 13:
    case 14: {
        double v = 0;
        if (source->getValue(id, PROPERTY_DOUBLE, &v) == 0)
            static_cast<NUMBER_SLIDER*>(field.get())->setValue(v);
        break;
    }
    case 16: {
        const char* text = nullptr;
        if (source->getValue(id, PROPERTY_TEXT, &text) == 0)
            field->setText(text ? text : "");
        break;
    }
    default:
        return;
    }
    if (redraw)
        Redraw(this);
}

// Writes the control's value to the source with the same property type that load reads. A positive
// answer from setValue makes the row load again, so that it shows what the source now holds.
void PARAMETER_ROW::store()
{
    CALLBACK_LIST* source = list->source;
    int answer = 0;
    switch (kind) {
    case 1: {
        const int on = static_cast<TOGGLE_BUTTON*>(control.get())->isChecked() ? 1 : 0;
        answer = source->setValue(id, PROPERTY_BOOL, &on);
        break;
    }
    case 7: {
        // The button writes 0 whatever it shows; load enables it only while the property reads
        // nonzero.
        const int off = 0;
        answer = source->setValue(id, PROPERTY_BOOL, &off);
        break;
    }
    case 2:
    case 4: {
        const int v = static_cast<INT_SLIDER*>(field.get())->getValue();
        answer = source->setValue(id, PROPERTY_INT, &v);
        break;
    }
    case 3:
    case 9:
    case 10: {
        const double v = static_cast<NUMBER_EDIT*>(field.get())->getValue();
        answer = source->setValue(id, PROPERTY_DOUBLE, &v);
        break;
    }
    case 11: {
        const double v = static_cast<VALUE_LIST_SLIDER*>(field.get())->getNumber();
        answer = source->setValue(id, PROPERTY_DOUBLE, &v);
        break;
    }
    case 12:
    case 13:
    case 14: {
        const double v = static_cast<NUMBER_SLIDER*>(field.get())->getValue();
        answer = source->setValue(id, PROPERTY_DOUBLE, &v);
        break;
    }
    case 16: {
        // The typed text is dropped and the source's text shown again.
        if (readOnly) {
            load(true);
            return;
        }
        // Trailing spaces are cut, so "ab  " is stored as "ab" and a text of spaces alone as an
        // empty one. The pointer passed on points into this local string and is valid only inside
        // this block.
        std::string text = field->getValue();
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        const char* p = text.c_str();
        answer = source->setValue(id, PROPERTY_TEXT, &p);
        break;
    }
    default:
        return;
    }
    if (answer > 0)
        load(true);
}

// Lists the row's separate controls, for the add and remove callbacks. A field is no Control
// itself: it contributes its text box and, when it is a slider, the three parts of its bar. The
// pointers stay owned by the row.
std::vector<Control*> PARAMETER_ROW::parts() const
{
    std::vector<Control*> all;
    for (const std::unique_ptr<Control>& label : labels)
        all.push_back(label.get());
    if (control)
        all.push_back(control.get());
    if (field) {
        all.push_back(field->textBox);
        if (auto* slider = dynamic_cast<SLIDER_FIELD*>(field.get())) {
            all.push_back(slider->bar->up);
            all.push_back(slider->bar->thumb);
            all.push_back(slider->bar->down);
        }
    }
    return all;
}

// Takes the left and top from bounds[0] and bounds[1] and writes the right and bottom to bounds[2]
// and bounds[3], so the array needs four elements. A null source gives an empty list, and add may
// be null.
void BuildParameterControls(EDIT_PANEL* panel, PARAMETER_LIST** out, CALLBACK_LIST* source, int* bounds,
                            PARAMETER_PART add, void* argument)
{
    if (!add)
        add = NoPart;
    auto* list = new PARAMETER_LIST;
    list->source = source;
    *out = list;
    const int x = bounds[0];
    int y = bounds[1];
    DesktopWindow* window = panel ? panel->getWindow() : nullptr;
    int n = source ? source->count() : 0;
    // A negative or too large count becomes 100, which is then the room offered to listIds; that
    // call may change n.
    if (n < 0 || n > kMaxRows)
        n = kMaxRows;
    std::vector<int> ids(static_cast<size_t>(n));
    if (n > 0 && source->listIds(ids.data(), &n) != 0)
        n = 0;
    // Keeps the index inside ids whatever count listIds gave back.
    n = std::max(0, std::min(n, static_cast<int>(ids.size())));
    for (int i = 0; i < n; ++i) {
        PROPERTY_DESCRIPTOR d;
        // A property skipped here takes no height, unlike the empty row of kind 8.
        if (source->describe(ids[static_cast<size_t>(i)], 1, &d) != 0 || !HasRow(d.editKind))
            continue;
        // The row is allocated on its own because its address is the callback argument of its
        // controls; it must not move when the entries vector grows.
        auto* e = new PARAMETER_ROW{list, d.id, d.editKind, {}, {}, {}};
        const char* name = d.name ? d.name : "";
        switch (d.editKind) {
        case 1:
            e->control.reset(new CHECK_BOX(window, x + 2, y + 2, Checked, Checked, e, name));
            if (d.extra == 1)
                static_cast<CHECK_BOX*>(e->control.get())->flags |= WIDGET_DISABLED;
            break;
        case 2: {
            auto* s = new INT_SLIDER(panel, x + 92, y, 64, 0);
            s->setCallback(Changed, e);
            e->field.reset(s);
            break;
        }
        case 4: {
            auto* s = new LIST_SLIDER(panel, x + 92, y, 128, 0);
            // The meaning of d.extra depends on the kind: here a pointer to the choices, for
            // number fields the decimals, for kinds 12 to 14 a pointer to a range, for text a
            // read-only bit. Null leaves the slider without items.
            if (const auto* choices = reinterpret_cast<const PROPERTY_CHOICES*>(d.extra))
                s->setItems(choices->texts, 0, choices->count - 1);
            s->setCallback(Changed, e);
            e->field.reset(s);
            break;
        }
        case 3:
        case 9:
        case 10: {
            auto* f = new NUMBER_EDIT(panel, x + 92, y, 144);
            f->setHeight(kParameterControlsRowHeight);
            f->setDecimals(static_cast<int>(d.extra));
            if (d.editKind == 9) {
                f->setFormatter(FormatPercent);
                f->setParser(ParsePercent);
            } else if (d.editKind == 10) {
                f->setFormatter(FormatDegreesDecimal);
            }
            f->setChangeCallback(Changed, e);
            e->field.reset(f);
            break;
        }
        case 7: {
            auto* b = new BITMAP_CONTROL(window, x + 92, y, 80, 20, Checked, e);
            b->setText(name);
            e->control.reset(b);
            break;
        }
        case 11: {
            auto* s = new VALUE_LIST_SLIDER(panel, x + 92, y, 106, 0);
            s->setValues(kParameterControlsSteps, 10);
            s->setFormat(8, 3);
            s->setCallback(Changed, e);
            e->field.reset(s);
            break;
        }
        case 12:
        case 13:
        case 14: {
            auto* s = new NUMBER_SLIDER(panel, x + 92, y, 106, 0);
            s->setHorizontal();
            // Without a range the slider keeps its own limits and decimals.
            if (const auto* r = reinterpret_cast<const PARAMETER_RANGE*>(d.extra)) {
                s->setRange(r->minimum, r->maximum);
                s->setDecimals(r->decimals);
            }
            if (d.editKind == 13) {
                s->setFormatter(FormatPercent);
                s->setParser(ParsePercent);
            } else if (d.editKind == 14) {
                s->setFormatter(FormatDegreesDecimal);
            }
            s->setCallback(Changed, e);
            e->field.reset(s);
            break;
        }
        case 16: {
            auto* f = new EDIT(panel, x + 92, y, 144, kTextLength, 0);
            f->setHeight(kParameterControlsRowHeight);
            e->readOnly = (d.extra & 1) != 0;
            f->setCallback(Changed, e);
            e->field.reset(f);
            break;
        }
        case 15: {
            auto* b = new BITMAP_CONTROL(window, x + 2, y + 2, 16, 16, OpenObject, e);
            b->setText("...");
            e->control.reset(b);
            e->labels.emplace_back(new TEXT_LABEL(window, x + 20, y + 2, name));
            break;
        }
        case 17: {
            // One label per line of the name: "a\nb\nc" gives labels at y + 2, y + 20 and y + 38.
            // The two extra lines add 36 to y, and the common step below adds 20 more.
            const std::string text = name;
            size_t start = 0;
            int line = 0;
            for (;;) {
                const size_t end = text.find('\n', start);
                const std::string part = text.substr(start, end == std::string::npos ? end : end - start);
                e->labels.emplace_back(new TEXT_LABEL(window, x + 2, y + 2 + kLineHeight * line, part.c_str()));
                if (end == std::string::npos)
                    break;
                start = end + 1;
                ++line;
            }
            y += kLineHeight * line;
            break;
        }
        default:  // an empty row
            break;
        }
        // The check box shows its name itself, kinds 15 and 17 have made their labels above, and
        // kind 8 stays blank.
        if (d.editKind != 1 && d.editKind != 8 && d.editKind != 15 && d.editKind != 17)
            e->labels.emplace_back(new TEXT_LABEL2(window, x + 90, y + 2, name));
        if (e->field)
            e->field->attach();
        if (e->control)
            e->control->attach();
        // Runs after the attaching, once the row has all its parts, so the callback sees complete
        // controls.
        for (Control* part : e->parts())
            add(part, argument);
        // The first load only sets the value, without a redraw. The row joins the list afterwards,
        // and the listener is registered when all rows are in.
        e->load(false);
        list->entries.push_back(e);
        y += kParameterControlsRowHeight;
    }
    if (source)
        source->advise(Listener, list);
    bounds[2] = x + 238;
    // The bottom is where the next row would start: two plain rows from (10, 40) give a right of
    // 248 and a bottom of 80.
    bounds[3] = y;
}

// Takes the rows down in the reverse sense of building. A null list does nothing; source must be
// the one the list was built with, or the listener stays registered there.
void FreeParameterControls(PARAMETER_LIST* list, CALLBACK_LIST* source, PARAMETER_PART remove, void* argument)
{
    if (!list)
        return;
    if (!remove)
        remove = NoPart;
    // Comes first, since a notification during the loop would reach rows already deleted.
    if (source)
        source->unadvise(Listener, list);
    for (PARAMETER_ROW* e : list->entries) {
        // The callback gets every part while it still exists, so the caller can drop its own
        // pointers to them.
        for (Control* part : e->parts())
            remove(part, argument);
        // Labels first, in row order, then the control and the field.
        for (std::unique_ptr<Control>& label : e->labels)
            label.reset();
        e->control.reset();
        e->field.reset();
        delete e;
    }
    delete list;
}
