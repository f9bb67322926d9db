#include "Device/DrawLineTemplate.h"

namespace {

// Reads and writes a template by value id: 2-39 the form flag bits, 40-77
// the styles (by the range each id accepts), 78 and 79 the increases.
class DrawLineTemplateValues : public COUNTED_CALLBACK_LIST {
public:
    explicit DrawLineTemplateValues(DRAW_LINE_TEMPLATE* target) : target_(target) {}

    int getValue(int id, int type, void* out) override
    {
        if (!out)
            return 1;
        if (id >= 2 && id <= 39) {
            const int bit = (target_->flags[id / 32] >> (id % 32)) & 1;
            return ConvertPropertyValue(out, type, &bit, PROPERTY_BOOL);
        }
        if (int32_t* style = target_->styleValue(id))
            return ConvertPropertyValue(out, type, style, PROPERTY_INT);
        if (id == 78 || id == 79)
            return ConvertPropertyValue(out, type, id == 78 ? &target_->girdleIncrease : &target_->culetIncrease,
                                        PROPERTY_DOUBLE);
        if (id == 82) {
            const int n = static_cast<int>(target_->lines.size());
            return ConvertPropertyValue(out, type, &n, PROPERTY_INT);
        }
        return 1;
    }

    int setValue(int id, int type, const void* in) override
    {
        if (!in)
            return 1;
        if (id == 78 || id == 79) {
            double v = 0;
            if (ConvertPropertyValue(&v, PROPERTY_DOUBLE, in, type) != 0)
                return 1;
            (id == 78 ? target_->girdleIncrease : target_->culetIncrease) = v;
            notify(id, 2);
            return 0;
        }
        int v = 0;
        if (ConvertPropertyValue(&v, PROPERTY_INT, in, type) != 0)
            return 1;
        if (id >= 2 && id <= 39) {
            const uint32_t bit = 1u << (id % 32);
            target_->flags[id / 32] = v ? target_->flags[id / 32] | bit : target_->flags[id / 32] & ~bit;
        } else if (int32_t* style = target_->styleValue(id)) {
            const int column = (id - 40) % 8;
            const int highest = column < 2 ? 0 : column < 4 ? 3 : 4;
            if (v < 0 || v > (id >= 68 ? 4 : highest))
                return 1;
            *style = v;
        } else {
            return 1;
        }
        notify(id, 2);
        return 0;
    }

private:
    DRAW_LINE_TEMPLATE* target_;
};

}  // namespace

int DRAW_LINE_TEMPLATE::getType() const { return DRAW_LINE_TEMPLATE_CODE; }

DRAW_LINE_TEMPLATE* DRAW_LINE_TEMPLATE::clone() const
{
    auto* copy = new DRAW_LINE_TEMPLATE();
    copy->flags[0] = flags[0];
    copy->flags[1] = flags[1];
    copy->styles = styles;
    copy->girdleIncrease = girdleIncrease;
    copy->culetIncrease = culetIncrease;
    copy->lines = lines;
    copy->setName(getName());
    return copy;
}

int32_t* DRAW_LINE_TEMPLATE::styleValue(int id)
{
    return id >= 40 && id < 40 + DRAW_LINE_TEMPLATE_STYLES ? &styles[id - 40] : nullptr;
}

COUNTED_CALLBACK_LIST* DRAW_LINE_TEMPLATE::runtimeObject()
{
    auto* values = new DrawLineTemplateValues(this);
    values->addRef();
    return values;
}

bool IsDrawLineTemplate(const OBJECT* object) { return object && object->getType() == DRAW_LINE_TEMPLATE_CODE; }
