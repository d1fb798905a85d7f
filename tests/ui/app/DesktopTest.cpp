// The window program on the user's desktop: start at login from the window menu, the tray's
// menu, and the language the windows speak.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/AppState.h"
#include "keyboard/KeyLayout.h"
#include "keymap/DesktopEntry.h"
#include "support/FakePlatform.h"
#include "support/TempFolder.h"
#include "ui/app/AutostartFile.h"
#include "ui/app/MainWindowSession.h"
#include "ui/controls/Resources.h"
#include "ui/mainwin/CTastrelDlg.h"

namespace zentrik {
namespace {

// Folder holding the built `zentrik` program, set at build time; Screenshot starts the program
// from here.
const std::filesystem::path BinDir = ZENTRIK_BIN_DIR;

// Copies the whole stream buffer into a string in one step. A file that cannot be opened gives an
// empty string, which then goes to ParseDesktopEntry.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// XDG_CONFIG_HOME for one test, put back afterwards.
class ConfigHome {
  public:
    // Keeps the earlier value only when the variable was set. This lets the destructor tell "was
    // unset" apart from "was set", even when it was set to an empty string.
    explicit ConfigHome(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            old_ = old;
        }
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome() {
        if (old_) {
            ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }

  private:
    // Empty optional means XDG_CONFIG_HOME did not exist before, so the destructor removes it
    // instead of restoring it.
    std::optional<std::string> old_;
};

// Each test case gets its own temporary folder, state, fakes and window. The language comes from
// the test parameter, so every case runs once in English and once in Chinese.
class StartAtLoginTest : public ::testing::TestWithParam<LanguageId> {
  protected:
    StartAtLoginTest() {
        ui::InitResources();
        state->languageId = GetParam();
    }

    // Right-clicks the window and chooses `item` from its menu; whether the item was ticked.
    std::optional<bool> Choose(const QString& item) {
        // Stays empty when no popup is active or no checkable action has that exact text. A caller
        // comparing the result with `false` or `true` then fails instead of passing by accident.
        std::optional<bool> ticked;
        // Queued before the click so that it runs from the event loop while the window's menu is
        // up. It captures `ticked` by reference, so it must run before Choose returns.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            // The comparison uses the raw action text, mnemonic ampersand included. That is why
            // Item gives "&Start at login" for English.
            for (QAction* action : menu->actions()) {
                if (action->text() == item && action->isCheckable()) {
                    ticked = action->isChecked();
                    // The checked state is read before `trigger` flips it. So `false` means this
                    // choice ticked the item, and `true` means it unticked it.
                    action->trigger();
                }
            }
            // Closing the popup ends the menu's loop, so the `sendEvent` below can return.
            menu->close();
        });
        // A mouse-sourced context-menu event at (500, 300) inside the window, with the matching
        // global position.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(500, 300),
                                window.mapToGlobal(QPoint(500, 300)));
        QApplication::sendEvent(&window, &click);
        return ticked;
    }

    // The menu text of the start-at-login item in the language under test. Only the English text
    // carries a mnemonic.
    QString Item() const {
        return GetParam() == LanguageId::Chinese ? QStringLiteral("开机启动")
                                                 : QStringLiteral("&Start at login");
    }

    testing::TempFolder folder;
    // Owned here and passed to the window by reference, so it must live at least as long as the
    // window.
    std::unique_ptr<AppState> state = std::make_unique<AppState>();
    ui::SkinImages skins;
    testing::FakeDialogs dialogs;
    testing::FakeShell shell;
    // Declared last, so it is built after, and destroyed before, the state, skins and fakes it
    // refers to.
    ui::CTastrelDlg window{*state, skins, QString(), dialogs, shell, "updater"};
};

TEST_P(StartAtLoginTest, TickingWritesTheEntryAndUntickingRemovesIt) {
    // Points the autostart lookup at the temp folder, so the entry lands at
    // config/autostart/zentrik.desktop.
    const ConfigHome home(folder.path() / "config");
    const auto entry = folder / "config/autostart/zentrik.desktop";

    // Unticked before, so this choice ticks the item and must write the entry.
    ASSERT_EQ(Choose(Item()), false);
    ASSERT_TRUE(std::filesystem::is_regular_file(entry));
    const auto command = ParseDesktopEntry(ReadAll(entry));
    ASSERT_TRUE(command);
    // The entry starts this same program by its absolute path, with `--hidden`.
    EXPECT_EQ(command->arguments,
              (std::vector<std::string>{ui::RunningProgram().string(), "--hidden"}));
    EXPECT_TRUE(ui::RunningProgram().is_absolute());
    // Nothing but the entry is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(entry.parent_path()), {}), 1);

    // Ticked now, so choosing again unticks the item and the file must go. The third choice shows
    // the cycle repeats.
    EXPECT_EQ(Choose(Item()), true);
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(Choose(Item()), false);
    EXPECT_TRUE(std::filesystem::exists(entry));
    // A working write or removal shows no message at all.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(StartAtLoginTest, AnEntryThatCannotBeWrittenIsToldNotTicked) {
    // The config folder is a file, so no autostart folder can be made in it.
    std::ofstream(folder / "config") << "not a folder";
    const ConfigHome home(folder.path() / "config");

    ASSERT_EQ(Choose(Item()), false);
    // Each message is a pair: `.second` is the title, without the mnemonic; `.first` is the text,
    // which must name the autostart folder.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].second,
              GetParam() == LanguageId::Chinese ? u"开机启动" : u"Start at login");
    EXPECT_NE(dialogs.messages[0].first.find(u"autostart"), std::u16string::npos);
    // After the failed write the item is still shown unticked.
    EXPECT_EQ(Choose(Item()), false);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartAtLoginTest,
                         ::testing::Values(LanguageId::English, LanguageId::Chinese),
                         [](const ::testing::TestParamInfo<LanguageId>& parameter) {
                             // Test names may not hold non-ASCII characters, so the name generator
                             // gives the plain suffixes "English" and "Chinese".
                             return parameter.param == LanguageId::Chinese ? "Chinese" : "English";
                         });

// FillTrayMenu must add exactly two actions, Show then Exit. Each action calls only its own
// callback.
TEST(TrayMenu, ShowStandsAboveExitInTheWindowsLanguage) {
    struct Case {
        LanguageId language;
        QStringList texts;
    };
    const Case cases[] = {
        {LanguageId::English, {QStringLiteral("Show"), QStringLiteral("Exit")}},
        {LanguageId::Chinese, {QStringLiteral("显示"), QStringLiteral("退出")}},
    };
    for (const auto& c : cases) {
        QMenu menu;
        int shown = 0, exited = 0;
        ui::FillTrayMenu(
            menu, c.language, [&] { ++shown; }, [&] { ++exited; });
        const auto actions = menu.actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ((QStringList{actions[0]->text(), actions[1]->text()}), c.texts);
        // Triggering Show only counts `shown`; Exit is then checked to count only `exited`.
        actions[0]->trigger();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(exited, 0);
        actions[1]->trigger();
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(exited, 1);
    }
}

// The window program, offscreen, on the simulated keyboard with this locale and these options.
QImage Screenshot(const testing::TempFolder& folder, const std::string& locale,
                  const std::string& options) {
    // The counter is shared by every call in the process, so each screenshot gets its own file,
    // e.g. shot0.png, shot1.png, even inside one folder.
    static int run = 0;
    const auto file = folder / ("shot" + std::to_string(run++) + ".png");
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed and LANG
    // alone picks the language. Paths are single-quoted against spaces. `options` is left unquoted
    // so it can hold several arguments. Error output is discarded.
    const std::string command = "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + locale +
                                " QT_QPA_PLATFORM=offscreen '" + (BinDir / "zentrik").string() +
                                "' --simulate='" + (folder / "keyboard.bin").string() +
                                "' --data-dir '" + (folder / "data").string() + "' --screenshot '" +
                                file.string() + "' " + options + " 2>/dev/null";
    // On failure the full command line is printed, so it can be rerun by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Converted to one pixel format, so equality does not depend on how the PNG was stored.
    return QImage(QString::fromStdString(file.string())).convertToFormat(QImage::Format_RGB32);
}

TEST(WindowProgram, TheWindowSpeaksTheLocalesLanguageUnlessToldOtherwise) {
    testing::TempFolder folder;
    const QImage english = Screenshot(folder, "en_US.UTF-8", "");
    const QImage chinese = Screenshot(folder, "zh_CN.UTF-8", "");
    ASSERT_EQ(english.size(), QSize(1000, 640));
    ASSERT_EQ(chinese.size(), english.size());
    // Both languages share the pictures; the side panel's texts are the language's own.
    const QRect panel(0, 0, KeyboardOrigin.x, english.height());
    EXPECT_NE(english.copy(panel), chinese.copy(panel));
    // The keyboard picture is the same in both.
    const QRect keyboard(KeyboardOrigin.x, KeyboardOrigin.y, 100, 100);
    EXPECT_EQ(english.copy(keyboard), chinese.copy(keyboard));

    // `--language` overrides the locale, giving pixel-for-pixel the same picture as the other
    // locale.
    EXPECT_EQ(Screenshot(folder, "zh_CN.UTF-8", "--language en"), english);
    EXPECT_EQ(Screenshot(folder, "en_US.UTF-8", "--language zh"), chinese);
}

}  // namespace
}  // namespace zentrik
