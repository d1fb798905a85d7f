/*
 * Drives the profile manager dialog, built on an empty ProfileStore and a temporary folder,
 * through its focus order with real key events. The list widget takes real Qt focus, while the
 * dialog itself holds the focus for its drawn buttons and tracks which one through
 * Model().FocusedArea(). After Space on New the test checks the rendered ring around that button
 * and the accessibility tree. Shift+Tab then goes back through the list and wraps to Close, and
 * Esc in the list hides the dialog.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTest>
#include <filesystem>
#include <memory>

#include "config/ProfileStore.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "ui/controls/CTransparentListBox.h"
#include "ui/profiles/CConfigureDlg.h"

namespace zentrik {
namespace {

using Model = ProfileManagerModel;

// Tab goes from the drawn buttons into the list and out again; Space on New adds a profile as a
// click does; the ring shows and a screen reader reads the focused area; Esc still closes.
TEST(ProfileManagerAccess, TabReachesTheButtonsAndTheListAndSpaceClicks) {
    testing::TempFolder folder;
    auto state = std::make_unique<AppState>();
    ProfileStore profiles;
    ui::SkinImages skins;
    testing::FakeDialogs dialogs;
    ui::CConfigureDlg dialog(
        *state, profiles, folder.path(), skins,
        ui::SkinFolder(QString::fromStdString(std::filesystem::path(ZENTRIK_BIN_DIR).string()),
                       LanguageId::English, ui::SkinSubfolder::Config),
        dialogs);
    dialog.Model().Open({});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // The window must be active before key clicks can reach whichever widget has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The Tab is sent to the current focus widget, since focus moves between the list and the
    // dialog.
    const auto tab = [&](Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &dialog, Qt::Key_Tab, modifiers);
    };

    // The window opens with the list focused; Tab leaves it for New.
    EXPECT_TRUE(dialog.List().hasFocus());
    EXPECT_EQ(dialog.Model().FocusedArea(), Model::AreaProfileList);
    tab();
    EXPECT_TRUE(dialog.hasFocus());
    EXPECT_EQ(dialog.Model().FocusedArea(), Model::AreaNew);
    QTest::keyClick(&dialog, Qt::Key_Space);
    // The store starts empty, so a single Space on New leaves exactly one profile.
    EXPECT_EQ(dialog.Model().Profiles().profileNames.size(), 1u);

    const QImage frame = dialog.Render().convertToFormat(QImage::Format_RGB32);
    const auto& button = Model::ClickArea(Model::AreaNew);
    EXPECT_EQ(frame.pixel(button.left - 1, button.top - 1), qRgb(0, 255, 255));
    // The pixels just outside New's top-left and bottom-right corners must be the ring's cyan.
    EXPECT_EQ(frame.pixel(button.right + 1, button.bottom + 1), qRgb(0, 255, 255));

    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dialog);
    ASSERT_NE(root, nullptr);
    // There are four accessible children, and child 1 is the list.
    ASSERT_EQ(root->childCount(), 4);
    QAccessibleInterface* focused = root->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->role(), QAccessible::Button);
    EXPECT_EQ(focused->text(QAccessible::Name), QStringLiteral("New"));
    EXPECT_EQ(root->child(1)->role(), QAccessible::List);

    tab(Qt::ShiftModifier);
    EXPECT_TRUE(dialog.List().hasFocus());
    tab(Qt::ShiftModifier);
    EXPECT_EQ(dialog.Model().FocusedArea(), Model::AreaClose);
    tab();
    EXPECT_TRUE(dialog.List().hasFocus());
    QTest::keyClick(&dialog.List(), Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace zentrik
