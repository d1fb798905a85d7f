#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <memory>

#include "config/KeyRecord.h"
#include "support/FakePlatform.h"
#include "ui/controls/CTransparentListBox.h"
#include "ui/macro/CMacroRecordDlg.h"

namespace zentrik {
namespace {

class MacroManagerAccessTest : public ::testing::Test {
  protected:
    MacroManagerAccessTest() {
        ResetKeyRecords(state->keyRecords);
        dialog.Model().Open();
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Tabs from wherever the focus is until `id` is focused; false after a full round.
    bool TabTo(int id) {
        for (std::size_t i = 0; i <= dialog.Model().Areas().size(); ++i) {
            if (dialog.Model().FocusedArea() == id) {
                return true;
            }
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget*>(&dialog),
                            Qt::Key_Tab);
        }
        return false;
    }

    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ui::SkinImages skins;
    testing::FakeDialogs dialogs;
    ui::CMacroRecordDlg dialog{
        *state, skins,
        ui::SkinFolder(QString::fromStdString(std::filesystem::path(ZENTRIK_BIN_DIR).string()),
                       LanguageId::English, ui::SkinSubfolder::MacroManagement),
        dialogs};
};

// Tab goes through the lists and the drawn buttons in one order; Space on New adds a macro and
// Space on the delay tick box ticks it, as clicks do; a screen reader reads both.
TEST_F(MacroManagerAccessTest, TabReachesTheButtonsAndTheListsAndSpaceClicks) {
    using Model = MacroManagerModel;
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(TabTo(Model::AreaEventList));
    EXPECT_TRUE(dialog.EventList().hasFocus());

    ASSERT_TRUE(TabTo(Model::AreaNew));
    EXPECT_TRUE(dialog.hasFocus());
    const auto macros = dialog.Model().MacroRows().size();
    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_EQ(dialog.Model().MacroRows().size(), macros + 1);

    ASSERT_TRUE(TabTo(Model::AreaDelayTick));
    QTest::keyClick(&dialog, Qt::Key_Space);
    EXPECT_TRUE(dialog.Model().DelayOption());

    // The ring shows around the focused tick box, two pixels out.
    const QImage frame = dialog.Render().convertToFormat(QImage::Format_RGB32);
    const auto& tick = dialog.Model().HotAreaOf(Model::AreaDelayTick).rect;
    EXPECT_EQ(frame.pixel(tick.left - 1, tick.top - 1), qRgb(0, 255, 255));
    EXPECT_EQ(frame.pixel(tick.right + 1, tick.bottom + 1), qRgb(0, 255, 255));

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->childCount(), static_cast<int>(dialog.Model().Areas().size()));
    QAccessibleInterface* focused = root->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->role(), QAccessible::CheckBox);
    EXPECT_TRUE(focused->state().checked);
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("Record Delay between keystrokes"));

    // Esc and Enter still leave the window open.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    dialog.Model().Destroyed();
}

}  // namespace
}  // namespace zentrik
