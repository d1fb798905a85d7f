/*
 * Tests a skinned list box drawn over a picture. It checks how icons, shadowed text and the
 * background under the lines are rendered, that line height follows the font, how the in-place
 * edit field opened by double click behaves, which messages reach the owner, and which selection
 * changes are announced. The fixture places the list on an Owner dialog, fills it with four
 * macro-event rows, and waits until the dialog is active so that focus and key events reach the
 * list and its editor. Results are read through Render, ItemText and Editor, and through the
 * owner's recorded message strings.
 */
#include "ui/controls/CTransparentListBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <string>
#include <vector>

#include "ui/controls/CEditHelper.h"
#include "ui/controls/ListMessages.h"

namespace {

using zentrik::ListIcon;
using zentrik::ListMode;
using zentrik::ui::CTransparentListBox;
using zentrik::ui::ListMessageEvent;
using zentrik::ui::SkinImages;

// Opaque values compared against rendered frames; they match the fixture's text, selection and
// shadow colours.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Cyan = 0xFF00FFFF;

// Stands for the owning window: a dialog (Esc would close it) that paints a picture in which
// every pixel tells its own position, and keeps the list's messages.
class Owner : public QDialog {
  public:
    Owner() { resize(400, 420); }
    std::vector<std::string> messages;

    // Puts x and y into red and green modulo 256 with a fixed blue, so a sampled pixel shows which
    // owner position it came from; for example (250, 280) gives qRgb(250, 24, 0x80).
    static QRgb PictureAt(int x, int y) { return qRgb(x % 256, y % 256, 0x80); }

  protected:
    // Records the two list message types as "type wParam lParam" and consumes them. Every other
    // event goes on to QDialog, so a stray Esc or Enter would still close the dialog; the tests
    // detect that through isVisible.
    bool event(QEvent* event) override {
        const int type = event->type();
        if (type == zentrik::ui::WM_LIST_EDIT_BEGIN || type == zentrik::ui::WM_LIST_ITEM_EDITED) {
            const auto& message = static_cast<const ListMessageEvent&>(*event);
            messages.push_back(std::to_string(type) + " " + std::to_string(message.wParam) + " " +
                               std::to_string(message.lParam));
            return true;
        }
        return QDialog::event(event);
    }
    // Builds the whole position-coded picture on each paint, so the list in OverParent mode has
    // known content under it.
    void paintEvent(QPaintEvent*) override {
        QImage picture(size(), QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixel(x, y, PictureAt(x, y));
            }
        }
        QPainter(this).drawImage(0, 0, picture);
    }
};

class CTransparentListBoxTest : public ::testing::Test {
  protected:
    // Geometry, appearance and rows are set before show so the first paint already uses them.
    // Waiting for activation is needed, or keyClicks on the editor would find no focus.
    CTransparentListBoxTest() {
        // As the macro manager sets up its event list.
        list_.setGeometry(150, 80, 113, 275);
        list_.SetAppearance(16, QStringLiteral("Arial"), Qt::white, QColor(0x00, 0xFF, 0xFF), true,
                            2, Qt::black);
        list_.SetRows({QStringLiteral("A dn"), QStringLiteral("50 ms"), QStringLiteral("A up"),
                       QStringLiteral("Macro")});
        owner_.show();
        owner_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&owner_));
    }

    // ItemRect is in viewport coordinates, which is what mouse events sent to viewport() expect.
    QPoint RowCentre(int row) const { return list_.ItemRect(row).center(); }

    void DoubleClick(int row) {
        QTest::mouseDClick(list_.viewport(), Qt::LeftButton, {}, RowCentre(row));
    }

    // Opens the edit field on the delay line and types over its text.
    void EditDelay(const QString& typed) {
        DoubleClick(1);
        ASSERT_NE(list_.Editor(), nullptr);
        QTest::keyClicks(list_.Editor(), typed);
    }

    SkinImages skins_;
    Owner owner_;
    // Declared after skins_ and owner_, so both exist when the list takes them and are destroyed
    // only after it.
    CTransparentListBox list_{&owner_, skins_, ListMode::MacroEvents};
};

// Scans the inclusive rectangle and stops at the first exact match; an empty area yields false.
bool HasColour(const QImage& image, const QRect& area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(CTransparentListBoxTest, EventLinesShowTheirIconsAndShadowedTextOverTheListPicture) {
    // Makes the last line the selected one, so its text must be drawn in the selection colour
    // rather than white.
    list_.SetCurrentRow(3);
    const QImage frame = list_.Render();
    const int h = list_.ItemHeight();
    ASSERT_GT(h, 14);
    // Where nothing is drawn, the frame must equal this crop of the skin bitmap taken at (7, 22)
    // with the frame's size.
    const QImage background = skins_.Bitmap(145).copy(QRect(QPoint(7, 22), frame.size()));

    // Icons at their own size, 20 pixels left of the right edge, at the line's top.
    const int x = frame.width() - 20;
    EXPECT_EQ(frame.copy(x, 0, 10, 14), skins_.Bitmap(131));
    EXPECT_EQ(frame.copy(x, h, 14, 14), skins_.Bitmap(137));
    EXPECT_EQ(frame.copy(x, 2 * h, 10, 14), skins_.Bitmap(138));
    // The "Macro" line has no icon, so its icon spot shows only the background.
    EXPECT_EQ(frame.copy(x, 3 * h, 14, 14), background.copy(x, 3 * h, 14, 14));
    EXPECT_EQ(list_.ItemIcon(0), ListIcon::Press);
    EXPECT_EQ(list_.ItemText(0), QStringLiteral("A dn"));

    // White text with its black shadow; the selected line in its own colour.
    const QRect text(0, 0, x, h);
    EXPECT_TRUE(HasColour(frame, text, White));
    EXPECT_TRUE(HasColour(frame, text, Black));
    EXPECT_TRUE(HasColour(frame, text.translated(0, 3 * h), Cyan));
    EXPECT_FALSE(HasColour(frame, text.translated(0, 3 * h), White));

    // Below the lines the picture shows unchanged.
    const QRect empty(0, 4 * h + 3, frame.width(), frame.height() - 4 * h - 3);
    EXPECT_EQ(frame.copy(empty), background.copy(empty));
    // What the widget shows is the frame.
    EXPECT_EQ(list_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), frame);
}

TEST_F(CTransparentListBoxTest, OverParentListsShowTheParentsPictureUnderTheirLines) {
    // OverParent takes its background from the owner's picture instead of the skin bitmap.
    list_.SetMode(ListMode::OverParent);
    list_.SetRows({QStringLiteral("Profile_1")});
    const QImage frame = list_.Render();
    const int h = list_.ItemHeight();
    for (const QPoint at : {QPoint(0, h + 2), QPoint(100, 200), QPoint(112, 274)}) {
        // The list sits at (150, 80) in the owner, so frame pixel (100, 200) must equal
        // PictureAt(250, 280).
        EXPECT_EQ(frame.pixel(at), Owner::PictureAt(150 + at.x(), 80 + at.y())) << at.x();
    }
    // The picture is taken again after a move, also when a paint takes it.
    list_.move(20, 34);
    const QImage shown = list_.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.pixel(100, 200), Owner::PictureAt(120, 234));
    EXPECT_EQ(list_.Render(), shown);
}

// The height given is the font's cell height, and a line is as high as that cell; the edit field
// writes in the list's font.
TEST_F(CTransparentListBoxTest, LinesAreAsHighAsTheFontsCell) {
    // Each requested height must come out exactly as ascent plus descent, and the `true` argument
    // gives a bold font.
    for (const int height : {14, 15, 16}) {
        list_.SetAppearance(height, QStringLiteral("Arial"), Qt::white, Qt::cyan, true, 2,
                            Qt::black);
        const QFontMetrics metrics(list_.GetFont());
        EXPECT_EQ(metrics.ascent() + metrics.descent(), height);
        EXPECT_EQ(list_.ItemHeight(), height);
        EXPECT_EQ(list_.GetFont().weight(), QFont::Bold);
    }
    DoubleClick(1);
    ASSERT_NE(list_.Editor(), nullptr);
    EXPECT_EQ(list_.Editor()->font(), list_.GetFont());
}

// Lines with key icons are not editable, and no edit-begin message is posted for them either.
TEST_F(CTransparentListBoxTest, DoubleClickOnAKeyLineOpensNoEditField) {
    DoubleClick(0);
    DoubleClick(2);
    EXPECT_EQ(list_.Editor(), nullptr);
    EXPECT_TRUE(owner_.messages.empty());
}

TEST_F(CTransparentListBoxTest, DelayEditOpensWithTheNumberAndEnterStoresTheClampedValueOnce) {
    DoubleClick(1);
    ASSERT_NE(list_.Editor(), nullptr);
    // The editor holds only the number without " ms", fully selected, so typing replaces it.
    EXPECT_EQ(list_.Editor()->text(), QStringLiteral("50"));
    EXPECT_EQ(list_.Editor()->selectedText(), QStringLiteral("50"));
    // The edit field is the row's rectangle grown by two pixels at the top and the bottom.
    EXPECT_EQ(list_.Editor()->geometry(), list_.ItemRect(1).adjusted(0, -2, 0, 2));
    EXPECT_TRUE(list_.Editor()->hasFocus());
    EXPECT_EQ(list_.ItemBeingEdited(), 1);

    // The 'x' is rejected, leaving 70000, which Enter then clamps to 60000.
    QTest::keyClicks(list_.Editor(), QStringLiteral("7x0000"));  // digits only
    EXPECT_EQ(list_.Editor()->text(), QStringLiteral("70000"));
    QTest::keyClick(list_.Editor(), Qt::Key_Return);

    EXPECT_EQ(list_.Editor(), nullptr);
    EXPECT_EQ(list_.ItemText(1), QStringLiteral("60000 ms"));
    EXPECT_EQ(list_.CurrentRow(), 1);
    // Exactly one begin message (0, 0) and one edited message carrying the row (1) and the stored
    // value.
    EXPECT_EQ(owner_.messages, (std::vector<std::string>{"1780 0 0", "1781 1 60000"}));
    // Enter is consumed by the editor; had it reached the dialog, the dialog would have closed.
    EXPECT_TRUE(owner_.isVisible());
}

TEST_F(CTransparentListBoxTest, EscDropsTheEditAndTellsNobody) {
    EditDelay(QStringLiteral("123"));
    QTest::keyClick(list_.Editor(), Qt::Key_Escape);
    EXPECT_EQ(list_.Editor(), nullptr);
    EXPECT_EQ(list_.ItemText(1), QStringLiteral("50 ms"));
    EXPECT_EQ(owner_.messages, (std::vector<std::string>{"1780 0 0"}));
    EXPECT_TRUE(owner_.isVisible());  // Esc did not reach the dialog
}

TEST_F(CTransparentListBoxTest, WheelAndFocusLossEndTheEditKeepingItsText) {
    QStringList rows{QStringLiteral("A dn"), QStringLiteral("50 ms")};
    // Thirty extra rows make the list taller than its view, so the wheel can scroll it.
    for (int i = 0; i < 30; ++i) {
        rows << QStringLiteral("B dn");
    }
    list_.SetRows(rows);
    EditDelay(QStringLiteral("1"));
    const QPoint at = RowCentre(5);
    QWheelEvent wheel(at, list_.viewport()->mapToGlobal(at), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list_.viewport(), &wheel);
    EXPECT_EQ(list_.Editor(), nullptr);
    // The typed 1 is stored as 2, so the delay also has a lower bound.
    EXPECT_EQ(list_.ItemText(1), QStringLiteral("2 ms"));
    EXPECT_GT(list_.TopIndex(), 0);

    // Scrolls back so that row 1 is under RowCentre(1) again for the next double click.
    list_.SetTopIndex(0);
    owner_.messages.clear();
    EditDelay(QStringLiteral("250"));
    // Moving focus to another widget ends the edit the same way Enter does, including the edited
    // message.
    QLineEdit elsewhere(&owner_);
    elsewhere.show();
    elsewhere.setFocus();
    EXPECT_EQ(list_.Editor(), nullptr);
    EXPECT_EQ(list_.ItemText(1), QStringLiteral("250 ms"));
    EXPECT_EQ(owner_.messages, (std::vector<std::string>{"1780 0 0", "1781 1 250"}));
}

TEST_F(CTransparentListBoxTest, RenamesReportOldAndNewIndexOnlyWhenTheTextChanged) {
    struct Case {
        ListMode mode;
        QString typed;
        QString text;
        std::uint32_t data;
        std::vector<std::string> messages;
    };
    // In FileNames mode ".bin" is appended to the typed name. Renaming to a different text clears
    // the item data and, except in Plain mode, reports an edited message with wParam 1 and lParam
    // 1. Typing the line's current name keeps data 7 and reports nothing.
    const Case cases[] = {
        {ListMode::FileNames,
         QStringLiteral("Mine"),
         QStringLiteral("Mine.bin"),
         0,
         {"1780 0 0", "1781 1 1"}},
        {ListMode::FileNames, QStringLiteral("Copy"), QStringLiteral("Copy.bin"), 7, {"1780 0 0"}},
        {ListMode::OverParent,
         QStringLiteral("Mine"),
         QStringLiteral("Mine"),
         0,
         {"1780 0 0", "1781 1 1"}},
        {ListMode::Plain, QStringLiteral("Mine"), QStringLiteral("Mine"), 0, {"1780 0 0"}},
        {ListMode::Plain, QStringLiteral("Copy.bin"), QStringLiteral("Copy.bin"), 7, {"1780 0 0"}},
    };
    for (const Case& c : cases) {
        list_.SetMode(c.mode);
        list_.SetRows({QStringLiteral("First.bin"), QStringLiteral("Copy.bin")});
        // Data 7 is set again in every case, so whether it was cleared shows whether the rename
        // counted as a change.
        list_.SetItemData(1, 7);
        owner_.messages.clear();
        DoubleClick(1);
        ASSERT_NE(list_.Editor(), nullptr);
        QTest::keyClicks(list_.Editor(), c.typed);
        QTest::keyClick(list_.Editor(), Qt::Key_Return);
        EXPECT_EQ(list_.ItemText(1), c.text) << c.typed.toStdString();
        EXPECT_EQ(list_.ItemData(1), c.data) << c.typed.toStdString();
        EXPECT_EQ(owner_.messages, c.messages) << c.typed.toStdString();
    }
}

TEST_F(CTransparentListBoxTest, OnlyTheUsersSelectionChangesAreAnnounced) {
    QSignalSpy spy(&list_, &CTransparentListBox::selectionChanged);
    // Selecting row 0 through SetRows, and later through SetCurrentRow, is programmatic and
    // announces nothing.
    list_.SetRows({QStringLiteral("A dn"), QStringLiteral("50 ms"), QStringLiteral("A up"),
                   QStringLiteral("Macro")},
                  0);
    EXPECT_EQ(list_.CurrentRow(), 0);
    list_.SetCurrentRow(1);
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, RowCentre(2));
    // A second click on the row that is already selected raises no signal.
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, RowCentre(2));
    QTest::keyClick(&list_, Qt::Key_Down);
    QTest::keyClick(&list_, Qt::Key_Down);  // already the last line
    // A click below the last line keeps the selection on row 3.
    QTest::mouseClick(list_.viewport(), Qt::LeftButton, {}, QPoint(10, 250));  // below the lines
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 3);
    EXPECT_EQ(list_.CurrentRow(), 3);

    // Lines inserted or deleted before the selection keep it on its line.
    list_.InsertItem(0, QStringLiteral("10 ms"));
    EXPECT_EQ(list_.CurrentRow(), 4);
    list_.DeleteItem(1);
    EXPECT_EQ(list_.CurrentRow(), 3);
    list_.DeleteItem(3);
    EXPECT_EQ(list_.CurrentRow(), -1);
}

// The list is created on the heap so it can be deleted while its edit field is still open.
TEST_F(CTransparentListBoxTest, DestroyingTheListDuringAnEditLeavesNothingBehind) {
    auto* list = new CTransparentListBox(&owner_, skins_, ListMode::Plain);
    list->setGeometry(10, 10, 113, 100);
    list->SetRows({QStringLiteral("Macro1")});
    list->show();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->ItemRect(0).center());
    ASSERT_NE(list->Editor(), nullptr);
    delete list;
    owner_.messages.clear();
    // A key press sent to the owner after the deletion must produce no message from any leftover
    // editor or event filter.
    QTest::keyClick(&owner_, Qt::Key_A);
    EXPECT_TRUE(owner_.messages.empty());
}

}  // namespace
