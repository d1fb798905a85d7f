#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>

#include "config/KeyRecord.h"
#include "support/FakePlatform.h"
#include "ui/controls/VividTree.h"
#include "ui/keymap/CKeyMap.h"

namespace zentrik {
namespace {

using Model = KeyAssignmentModel;

class KeyAssignmentAccessTest : public ::testing::Test {
  protected:
    KeyAssignmentAccessTest() {
        ResetKeyRecords(state->keyRecords);
        state->image.keyEnableMask.fill(0xFF);
        state->assign.selectedKey = 63;  // A, stored as a single key
        state->assign.currentKeyVk = KeyLayout[63].vk;
        dialog.Model().Open();
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    ~KeyAssignmentAccessTest() override { dialog.Model().Destroyed(); }

    QWidget* Focus() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()
                                           : const_cast<ui::CKeyMap*>(&dialog);
    }
    // Tabs (plain Tab outside the key fields) until `id` is focused; false after a full round.
    bool TabTo(int id) {
        for (std::size_t i = 0; i <= dialog.Model().Areas().size(); ++i) {
            if (dialog.Model().FocusedArea() == id) {
                return true;
            }
            QTest::keyClick(Focus(), Qt::Key_Tab);
        }
        return false;
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ui::SkinImages skins;
    testing::FakeDialogs dialogs;
    ui::CKeyMap dialog{
        *state, skins,
        ui::SkinFolder(QString::fromStdString(std::filesystem::path(ZENTRIK_BIN_DIR).string()),
                       LanguageId::English, ui::SkinSubfolder::Custom),
        dialogs};
};

// The key field records Tab; Ctrl+Tab leaves it without recording Ctrl. Outside the fields Tab
// walks the drawn areas and Space clicks them, the tree gets its own keys, the ring shows and a
// screen reader reads the focused area; Enter and Esc still leave the window open.
TEST_F(KeyAssignmentAccessTest, KeyFieldsRecordTabAndTheRestIsReachedByTab) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.SingleField().hasFocus(); }));
    QTest::keyClick(&dialog.SingleField(), Qt::Key_Tab);
    EXPECT_EQ(dialog.SingleField().text().simplified(), QStringLiteral("Tab"));
    QTest::keyClick(&dialog.SingleField(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(dialog.CombineField().hasFocus());
    QTest::keyClick(&dialog.CombineField(), Qt::Key_C);
    QTest::keyClick(&dialog.CombineField(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(dialog.CombineField().text().simplified(), QStringLiteral("C"));
    EXPECT_TRUE(dialog.hasFocus());
    EXPECT_EQ(dialog.Model().FocusedArea(), Model::ButtonDisable);

    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_EQ(state->assign.disableTicked, 1);
    // The ring shows around the focused tick box, two pixels out.
    const QImage frame = dialog.Render().convertToFormat(QImage::Format_RGB32);
    const Rect& tick = dialog.Model().ButtonAt(Model::ButtonDisable).rect;
    EXPECT_EQ(frame.pixel(tick.left - 1, tick.top - 1), qRgb(0, 255, 255));
    EXPECT_EQ(frame.pixel(tick.right + 1, tick.bottom + 1), qRgb(0, 255, 255));

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), static_cast<int>(dialog.Model().Areas().size()));
    QAccessibleInterface* focused = root->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->role(), QAccessible::CheckBox);
    EXPECT_TRUE(focused->state().checked);
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("Disable"));
    EXPECT_EQ(root->child(0)->text(QAccessible::Name), QStringLiteral("Close"));

    ASSERT_TRUE(TabTo(Model::ButtonTabBasic));
    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_EQ(dialog.Model().CurrentPage(), Model::PageBasic);
    ASSERT_TRUE(TabTo(FunctionTreeId));
    EXPECT_TRUE(dialog.Tree().hasFocus());
    const auto first = dialog.Model().Tree().Selected();
    QTest::keyClick(&dialog.Tree(), Qt::Key_Down);
    EXPECT_NE(dialog.Model().Tree().Selected(), first);

    QTest::keyClick(Focus(), Qt::Key_Escape);
    QTest::keyClick(Focus(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace zentrik
