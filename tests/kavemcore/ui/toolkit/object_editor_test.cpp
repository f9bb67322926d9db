// The object editor base: its commit protocol, the auto-save item of its
// system menu, drops on its chooser and the look of "Set".

#include "FigurePanelsSupport.h"

#include "Photo/ObjectDrag.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEditorPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace object_editor_test {

using figure_panels::PanelTest;

constexpr int kEditable = 0x0500;

class Edited : public NAMED_OBJECT, public EDITED_OBJECT {
public:
    explicit Edited(const char* text, int type = kEditable) : NAMED_OBJECT(text), type_(type) {}
    int getType() const override { return type_; }
    int value = 0;

private:
    int type_;
};

// An editor of one integer: the pending value goes into the target on
// apply and comes back on revert.
class IntEditor : public OBJECT_EDITOR_PANEL {
public:
    IntEditor() : OBJECT_EDITOR_PANEL(nullptr, 100, 100, 256, 256, "Editor") {}
    void apply(OBJECT* object) override
    {
        static_cast<Edited*>(object)->value = pending;
        applied.push_back(object);
    }
    void revert() override
    {
        ++reverts;
        if (auto* t = static_cast<Edited*>(target()))
            pending = t->value;
    }
    int acceptsType(int type) override { return type == kEditable; }
    void edit(int v)
    {
        pending = v;
        changed();
    }

    int pending = 0;
    int reverts = 0;
    std::vector<OBJECT*> applied;
};

class ObjectEditor : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        editor_ = new IntEditor;
    }
    // The auto-save item of the system menu, as a user opens it from the
    // close button.
    MENU_ITEM* autoSaveItem(const char* text)
    {
        MENU* menu = editor_->openSystemMenu();
        if (!menu)
            return nullptr;
        MENU_ITEM* item = menu->findItem(text);
        EXPECT_NE(nullptr, menu->findItem("Close"));
        EXPECT_NE(nullptr, menu->findItem("Minimize"));
        return item;
    }
    // Pixels of the colour on the screen inside the control's box, its
    // bevels left out.
    int countInside(const BITMAP_CONTROL* c, int colour)
    {
        const DesktopWindow* w = editor_->getWindow();
        int n = 0;
        for (int y = c->box.top + 2; y <= c->box.bottom - 2; ++y)
            for (int x = c->box.left + 2; x <= c->box.right - 2; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    }
    IntEditor* editor_;
};

TEST_F(ObjectEditor, StartsCleanWithTheButtonsDisabledAndItsOwnProtectionBit)
{
    EXPECT_FALSE(editor_->setButton->isEnabled());
    EXPECT_FALSE(editor_->revertButton->isEnabled());
    EXPECT_TRUE(editor_->defaultButton->isEnabled());
    EXPECT_FALSE(editor_->isModified());
    EXPECT_EQ(OBJECT_EDITOR_PROTECTION, editor_->protection & 3u);
    EXPECT_EQ(nullptr, editor_->target());
    EXPECT_STREQ("Set", editor_->setButton->getText());
    EXPECT_STREQ("Revert", editor_->revertButton->getText());
    EXPECT_STREQ("Set to default", editor_->defaultButton->getText());
}

TEST_F(ObjectEditor, SetWithoutATargetLeavesThePanelModified)
{
    editor_->edit(5);
    EXPECT_TRUE(editor_->isModified());
    EXPECT_TRUE(editor_->setButton->isEnabled());
    EXPECT_EQ(PANEL_UNSAVED_ASK, editor_->protection & PANEL_UNSAVED_ASK);
    editor_->setButton->click();
    EXPECT_TRUE(editor_->isModified());
    EXPECT_TRUE(editor_->applied.empty());

    // With a target, "Set" commits and the panel is clean again.
    Edited stone("stone");
    editor_->chooser->selectByUser(&stone, 0);
    EXPECT_EQ(editor_, stone.editor->get());  // the back reference
    EXPECT_EQ(1, editor_->reverts);           // the choice reloads the controls
    editor_->edit(7);
    editor_->setButton->click();
    EXPECT_EQ(7, stone.value);
    EXPECT_FALSE(editor_->isModified());
    EXPECT_FALSE(editor_->revertButton->isEnabled());

    // "Revert" reloads and cleans without committing.
    editor_->edit(9);
    editor_->revertButton->click();
    EXPECT_EQ(7, editor_->pending);
    EXPECT_EQ(7, stone.value);
    EXPECT_FALSE(editor_->isModified());
    PANEL::destroy(editor_);
    EXPECT_EQ(nullptr, stone.editor->get());
}

TEST_F(ObjectEditor, TurningAutoSaveOnWhileModifiedCommitsAndDisablesTheButtons)
{
    Edited stone("stone");
    editor_->chooser->selectByUser(&stone, 0);
    editor_->edit(3);
    ASSERT_TRUE(editor_->setButton->isEnabled());

    MENU_ITEM* off = autoSaveItem("Auto save data (Off)");
    ASSERT_NE(nullptr, off);
    ASSERT_NE(nullptr, off->tipText);
    off->click();
    EXPECT_EQ(1, editor_->autoSave);
    EXPECT_EQ(3, stone.value);
    EXPECT_FALSE(editor_->setButton->isEnabled());
    EXPECT_FALSE(editor_->revertButton->isEnabled());
    EXPECT_FALSE(editor_->isModified());

    // Each later change goes in at once; the panel stays clean.
    editor_->edit(4);
    EXPECT_EQ(4, stone.value);
    EXPECT_FALSE(editor_->isModified());

    // The item now reads "(On)"; choosing it turns the switch off again
    // and commits nothing.
    EXPECT_EQ(nullptr, autoSaveItem("Auto save data (Off)"));
    CloseAllPopupMenus();
    MENU_ITEM* on = autoSaveItem("Auto save data (On)");
    ASSERT_NE(nullptr, on);
    const size_t commits = editor_->applied.size();
    on->click();
    EXPECT_EQ(0, editor_->autoSave);
    EXPECT_EQ(commits, editor_->applied.size());
    editor_->edit(6);
    EXPECT_TRUE(editor_->isModified());
    EXPECT_EQ(4, stone.value);
}

TEST_F(ObjectEditor, ADropOfARefusedTypeSelectsNothingAndClearsTheChooser)
{
    Edited taken("taken"), refused("refused", 0x0600);
    editor_->chooser->selectByUser(&taken, 0);
    ASSERT_EQ(&taken, editor_->target());

    LIST_MODEL model;
    model.add(&refused)->selected = 1;
    model.add(&taken)->selected = 1;  // only the first selected node counts
    ASSERT_EQ(1, StartDrag(&model));
    WINDOW_MOUSE_EVENT over = desktop_test::Mouse(140, 195, desktop_test::kLeftHeld);
    EXPECT_EQ(0, editor_->chooser->onDrop(&over));
    EXPECT_EQ(&taken, editor_->target());
    WINDOW_MOUSE_EVENT release = desktop_test::Mouse(140, 195, desktop_test::kLeftRelease);
    editor_->chooser->onDrop(&release);
    EXPECT_EQ(nullptr, editor_->chooser->getObject());
    EXPECT_EQ(nullptr, editor_->target());
    EXPECT_EQ(nullptr, taken.editor->get());

    // An accepted type becomes the target.
    for (LIST_NODE* n = model.first(); n; n = n->next)
        n->selected = n->getObject() == &taken;
    EXPECT_EQ(1, editor_->chooser->onDrop(&over));
    editor_->chooser->onDrop(&release);
    EXPECT_EQ(&taken, editor_->target());
    EXPECT_EQ(editor_, taken.editor->get());
    FinishDrag();
}

TEST_F(ObjectEditor, SetsCaptionDrawsIn180WhileDisabledAnd176OnceAChangeEnablesIt)
{
    editor_->show(1);
    EXPECT_GT(countInside(editor_->setButton, 180), 0);
    EXPECT_EQ(0, countInside(editor_->setButton, 176));
    editor_->edit(1);
    EXPECT_GT(countInside(editor_->setButton, 176), 0);
}

}  // namespace object_editor_test
