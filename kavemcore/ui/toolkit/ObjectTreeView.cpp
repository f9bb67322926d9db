#include "ui/toolkit/ObjectTreeView.h"

#include "document/ObjectNames.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

namespace {

constexpr int kButtonSize = 12;
constexpr int kObjectTreeViewIconSize = 20;
constexpr int kNameHeight = 20;
constexpr const char* kObjectTreeViewDefaultIcon = "System\\DefIcon.bmp";
constexpr const char* kExpandPicture = "System\\Expand.bmp";

}  // namespace

OBJECT_TREE_VIEW::OBJECT_TREE_VIEW(DesktopWindow* window, int x, int y, int width, int height)
    : SCROLL_VIEW(window, x, y, width, height)
{
    background = 191;
}

OBJECT_TREE_VIEW::~OBJECT_TREE_VIEW()
{
    deleteRows();
}

void OBJECT_TREE_VIEW::onSelect(OBJECT_TREE_NODE* node)
{
    if (selectCallback)
        selectCallback(node, selectArg);
}

void OBJECT_TREE_VIEW::setRoot(OBJECT_TREE_NODE* node)
{
    if (node != root)
        deleteRows();
    root = node;
}

void OBJECT_TREE_VIEW::setIconCallback(OBJECT_TREE_ICON fn, void* arg)
{
    iconCallback = fn;
    iconArg = arg;
}

void OBJECT_TREE_VIEW::setSelectCallback(OBJECT_TREE_CALLBACK fn, void* arg)
{
    selectCallback = fn;
    selectArg = arg;
}

int OBJECT_TREE_VIEW::rowOf(const OBJECT_TREE_NODE* node) const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->node == node)
            return static_cast<int>(i);
    return -1;
}

void OBJECT_TREE_VIEW::deleteControls(Row& r)
{
    for (TOGGLE_BUTTON** control : {&r.expand, &r.icon, &r.name})
        if (*control) {
            removeChild(*control);
            delete *control;
            *control = nullptr;
        }
}

void OBJECT_TREE_VIEW::deleteRows()
{
    std::vector<std::unique_ptr<Row>> gone;
    gone.swap(rows);
    // The records go in one pass: a tree of many rows clears in linear time.
    std::unordered_set<const Control*> controls;
    for (auto& r : gone)
        for (TOGGLE_BUTTON* control : {r->expand, r->icon, r->name})
            if (control)
                controls.insert(control);
    std::erase_if(children, [&controls](const Child& child) { return controls.count(child.control) != 0; });
    for (auto& r : gone) {
        delete r->expand;
        delete r->icon;
        delete r->name;
    }
    for (TOGGLE_BUTTON* control : retired_)
        delete control;
    retired_.clear();
}

void OBJECT_TREE_VIEW::rebuild()
{
    deleteRows();
    if (root) {
        int index = 0;
        for (int i = 0; i < root->childCount(); ++i)
            index = makeRows(root->child(i), nullptr, 0, index);
    }
    finish();
}

int OBJECT_TREE_VIEW::makeRows(OBJECT_TREE_NODE* node, Row* parent, int depth, int index)
{
    if (!node)
        return index;
    auto r = std::make_unique<Row>(Row{node, parent, this, nullptr, nullptr, nullptr, 0, 0, depth});
    Row* made = r.get();
    rows.insert(rows.begin() + index, std::move(r));
    makeControls(*made, index);
    ++index;
    if (node->nodeFlags & OBJECT_TREE_NODE::EXPANDED)
        for (int i = 0; i < node->childCount(); ++i)
            index = makeRows(node->child(i), made, depth + 1, index);
    return index;
}

void OBJECT_TREE_VIEW::makeControls(Row& r, int index)
{
    OBJECT_TREE_NODE* node = r.node;
    const int x = r.depth * TREE_INDENT + 1;
    const int y = index * TREE_ROW_STEP + 1;
    const int state = node->expansionState();
    if (state == 2 || node->rawChildCount() > 0) {
        // 1 expanded, 2 collapsed, 0 not loaded yet.
        r.expand = new TOGGLE_BUTTON(getWindow(), 2 - state, x + 4, y + 4, kButtonSize, kButtonSize, ExpandOn,
                                     ExpandOff, &r);
        r.expand->setPictureFileIndexed(kExpandPicture, 1, 0, 0);
        r.expand->setLook(nullptr);
    }
    r.icon = new TOGGLE_BUTTON(getWindow(), node->isMarked() ? 1 : 0, x + 24, y, kObjectTreeViewIconSize, kObjectTreeViewIconSize, IconOn,
                               IconOff, &r);
    const char* file = iconCallback ? iconCallback(node, iconArg) : nullptr;
    r.icon->setPictureFileIndexed(file ? file : kObjectTreeViewDefaultIcon, 1, 0, 0);
    r.icon->setLook(nullptr);
    const char* name = GetObjectName(node->getObject());
    const int w = (name ? GetDefaultFont()->textWidth(name) : 0) + 4;
    r.name = new TOGGLE_BUTTON(getWindow(), node->isSelected() ? 1 : 0, x + 50, y, w, kNameHeight, NameOn, NameOff,
                               &r);
    r.name->setText(name);
    if (CONTROL_TEXT* text = r.name->getTextObject())
        text->setColors(176, 178);
    r.name->setColors(191, 189);
    r.name->setLook(nullptr);
    r.right = x + 50 + w;
    for (TOGGLE_BUTTON* control : {r.expand, r.icon, r.name})
        if (control)
            addChild(control, nullptr);
}

void OBJECT_TREE_VIEW::finish()
{
    int right = 0;
    for (const auto& r : rows)
        right = std::max(right, r->right);
    setContentSize(right + 1, rowCount() * TREE_ROW_STEP + 1);
    layout();
}

void OBJECT_TREE_VIEW::setExpanded(OBJECT_TREE_NODE* node, bool on)
{
    const int i = rowOf(node);
    if (i < 0)
        return;
    node->setExpanded(on ? 1 : 0);
    if (on)
        node->childCount();
    // The node's own row stays (its expand button may be the caller); the
    // rows of its descendants are made again.
    Row& r = *rows[static_cast<size_t>(i)];
    size_t j = static_cast<size_t>(i) + 1;
    while (j < rows.size() && rows[j]->depth > r.depth)
        ++j;
    const int removed = static_cast<int>(j) - i;
    for (size_t k = static_cast<size_t>(i) + 1; k < j; ++k)
        deleteControls(*rows[k]);
    rows.erase(rows.begin() + i + 1, rows.begin() + static_cast<std::ptrdiff_t>(j));
    int needed = 1;
    if (node->nodeFlags & OBJECT_TREE_NODE::EXPANDED) {
        // Count the visible descendants without making rows yet.
        std::vector<OBJECT_TREE_NODE*> stack{node};
        while (!stack.empty()) {
            OBJECT_TREE_NODE* n = stack.back();
            stack.pop_back();
            if (n != node)
                ++needed;
            if (n->nodeFlags & OBJECT_TREE_NODE::EXPANDED)
                for (int c = 0; c < n->childCount(); ++c)
                    if (OBJECT_TREE_NODE* child = n->child(c))
                        stack.push_back(child);
        }
    }
    // The rows below the subtree move by the change in rows.
    const int below = static_cast<int>(j) * TREE_ROW_STEP + 1;
    offsetChildrenInRect(Gr_box{INT_MIN / 2, below, INT_MAX / 2, INT_MAX / 2}, 0,
                         (needed - removed) * TREE_ROW_STEP);
    if (r.expand) {
        if (node->expansionState() != 2 && node->rawChildCount() == 0) {
            // Loaded and childless: the button goes once its click is over.
            removeChild(r.expand);
            r.expand->detach();
            retired_.push_back(r.expand);
            r.expand = nullptr;
        } else {
            r.expand->flags = (r.expand->flags & ~3) | (2 - node->expansionState());
        }
    }
    if (node->nodeFlags & OBJECT_TREE_NODE::EXPANDED) {
        int index = i + 1;
        for (int c = 0; c < node->childCount(); ++c)
            index = makeRows(node->child(c), &r, r.depth + 1, index);
    }
    finish();
    redraw();
}

int OBJECT_TREE_VIEW::ExpandOn(void* row)
{
    auto* r = static_cast<Row*>(row);
    r->view->setExpanded(r->node, true);
    return 1;
}

int OBJECT_TREE_VIEW::ExpandOff(void* row)
{
    auto* r = static_cast<Row*>(row);
    r->view->setExpanded(r->node, false);
    return 1;
}

int OBJECT_TREE_VIEW::NameOn(void* row)
{
    auto* r = static_cast<Row*>(row);
    for (auto& other : r->view->rows)
        if (other.get() != r && other->node->isSelected()) {
            other->node->setSelected(0);
            if (other->name && other->name->isChecked()) {
                other->name->release();
                other->name->redraw();
            }
        }
    r->node->setSelected(1);
    r->view->onSelect(r->node);
    return 1;
}

int OBJECT_TREE_VIEW::NameOff(void* row)
{
    auto* r = static_cast<Row*>(row);
    r->node->setSelected(0);
    r->view->onSelect(nullptr);
    return 1;
}

int OBJECT_TREE_VIEW::IconOn(void* row)
{
    static_cast<Row*>(row)->node->setMarked(1);
    return 1;
}

int OBJECT_TREE_VIEW::IconOff(void* row)
{
    static_cast<Row*>(row)->node->setMarked(0);
    return 1;
}
