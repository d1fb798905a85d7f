/*
 * Tests the Qt-backed platform pieces: posting tasks to the application thread, the modal dialogs,
 * and handing files, folders, addresses and programs to the desktop. Modal dialogs are driven by
 * OnNextModal, which polls for the dialog with timers and acts from inside the dialog's own event
 * loop. What the shell hands to the desktop is caught by UrlCatcher, registered as the URL handler
 * only around the calls. Started programs are owner-executable shell scripts that leave a marker
 * file, which the test waits for with `QTest::qWaitFor`.
 */
#include "ui/app/QtPlatform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace {

using zentrik::Answer;
using zentrik::Colour;
using zentrik::testing::TempFolder;
using zentrik::ui::QtDialogs;
using zentrik::ui::QtPoster;
using zentrik::ui::QtShell;

// Acts on the next modal window as soon as it shows, from inside its event loop.
void OnNextModal(std::function<void(QWidget*)> act, int triesLeft = 500) {
    // Polls every 10 ms, re-arming itself with the moved callback. With 500 tries that gives up
    // after about 5 s and drops `act` silently; the waiting dialog call then never returns.
    QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
        } else if (triesLeft > 0) {
            OnNextModal(std::move(act), triesLeft - 1);
        }
    });
}

// Post is called from a worker thread. The tasks must run later, on the application thread, in
// posting order.
TEST(QtPoster, RunsTasksOnItsOwnThreadInTheOrderPosted) {
    QtPoster poster;
    std::vector<int> order;
    std::vector<bool> onWindowThread;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // `i` is captured by value, so each task records its own number. The vectors are
            // touched only on the main thread, once the tasks run.
            poster.Post([&, i] {
                order.push_back(i);
                onWindowThread.push_back(QThread::currentThread() == qApp->thread());
            });
        }
    });
    // After the join all three Posts have returned, but the main thread has not yet processed
    // events.
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs inside Post
    // `qWaitFor` processes events until all three tasks ran, failing after 5 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 3; }, 5000));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onWindowThread, (std::vector<bool>{true, true, true}));
}

TEST(QtDialogs, OkCancelQuestionAnswersByButton) {
    struct Case {
        Qt::Key key;
        Answer expected;
    };
    // Return presses the default button and must give Ok; Escape must give Cancel.
    for (const Case c : {Case{Qt::Key_Return, Answer::Ok}, Case{Qt::Key_Escape, Answer::Cancel}}) {
        QString title, text;
        OnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            text = static_cast<QMessageBox*>(modal)->text();
            QTest::keyClick(modal, c.key);
        });
        QtDialogs dialogs;
        // The first argument is the message text, the second is the window title.
        EXPECT_EQ(dialogs.AskOkCancel(u"Reset to factory settings?", u"Zentrik"), c.expected);
        EXPECT_EQ(title, "Zentrik");
        EXPECT_EQ(text, "Reset to factory settings?");
    }
}

TEST(ChooseColour, GivesTheChosenColourOrNothing) {
    OnNextModal([](QWidget* modal) {
        auto* dialog = static_cast<QColorDialog*>(modal);
        // The colour is set, then accepted; it must come back with the same three components. The
        // next case rejects the dialog and expects no colour.
        dialog->setCurrentColor(QColor(0x12, 0x80, 0xFE));
        dialog->accept();
    });
    EXPECT_EQ(zentrik::ui::ChooseColour(nullptr), (Colour{0x12, 0x80, 0xFE}));

    OnNextModal([](QWidget* modal) { static_cast<QColorDialog*>(modal)->reject(); });
    EXPECT_EQ(zentrik::ui::ChooseColour(nullptr), std::nullopt);
}

// Receives what the shell hands to the desktop, in place of the desktop. The handler slot is
// QTextBrowser's setSource, which passes every address to doSetSource; no moc needed.
class UrlCatcher : public QTextBrowser {
  public:
    std::vector<QUrl> urls;

  protected:
    // Every `setSource` call the handler receives ends up here. The resource type is ignored.
    void doSetSource(const QUrl& url, QTextDocument::ResourceType /*type*/) override {
        urls.push_back(url);
    }
};

TEST(QtShell, OpensFilesFoldersAndAddressesUnaltered) {
    UrlCatcher catcher;
    // Registered by slot name. The handlers are removed again before the checks, so `catcher` is
    // no longer registered when it is destroyed.
    QDesktopServices::setUrlHandler("file", &catcher, "setSource");
    QDesktopServices::setUrlHandler("https", &catcher, "setSource");
    QtShell shell;
    // Spaces, '#' and '%' must survive. `toLocalFile` must give back the exact joined path,
    // neither cut at '#' nor percent-decoded twice. An empty file name opens the folder itself.
    shell.Open(u"/home/user/my sounds #1", u"bell 50%.wav");
    shell.Open(u"/home/user/my sounds #1", u"");
    // The space stays part of the path, while `?` and `#` still split off the query and fragment.
    shell.OpenUrl("https://www.example.com/a b?x=1#top");
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");

    ASSERT_EQ(catcher.urls.size(), 3u);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), "/home/user/my sounds #1/bell 50%.wav");
    EXPECT_EQ(catcher.urls[1].toLocalFile(), "/home/user/my sounds #1");
    EXPECT_EQ(catcher.urls[2].host(), "www.example.com");
    EXPECT_EQ(catcher.urls[2].query(), "x=1");
    EXPECT_EQ(catcher.urls[2].fragment(), "top");
}

// A program whose path a shell would split and cut at the ';' still starts.
TEST(QtShell, StartsTheProgramItselfNotThroughAShell) {
    TempFolder folder;
    const auto marker = folder / "started";
    // The space and ';' would split this path if a shell parsed it.
    const auto program = folder / "my tool; now.sh";
    {
        QFile script(QString::fromStdString(program.string()));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\ntouch '" + marker.string() + "'\n").c_str());
        // Owner-only permissions; Start has to run the file itself.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QtShell shell;
    shell.Start(program.u16string());
    // Starting does not wait for the program, so the marker is polled for up to 10 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 10000));
}

// The window launches a program key's path as `zentrikctl listen` does: a `.desktop` file's
// application with its quoted arguments kept whole, a file that is no program with its opener.
TEST(QtShell, LaunchesDesktopEntriesAndOpensWhatIsNoProgram) {
    TempFolder folder;
    const auto marker = folder / "arguments";
    const auto program = folder / "run me.sh";
    {
        QFile script(QString::fromStdString(program.string()));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Prints each argument followed by '|' into a .tmp file, then renames it. The marker
        // appears only when complete, so the reader never sees half a line.
        script.write(("#!/bin/sh\nprintf '%s|' \"$@\" > '" + marker.string() + ".tmp'\nmv '" +
                      marker.string() + ".tmp' '" + marker.string() + "'\n")
                         .c_str());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const auto entry = folder / "tool.desktop";
    {
        QFile file(QString::fromStdString(entry.string()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The quoted program path and "two words" must each stay one argument. The expected "two
        // words|" also shows the `%F` field code adds no arguments.
        file.write(("[Desktop Entry]\nType=Application\nExec=\"" + program.string() +
                    "\" \"two words\" %F\n")
                       .c_str());
    }
    const auto notes = folder / "notes.txt";
    // An empty text file, not executable, so Start must open it with the desktop's opener instead
    // of running it.
    ASSERT_TRUE(QFile(QString::fromStdString(notes.string())).open(QIODevice::WriteOnly));

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "setSource");
    QtShell shell;
    shell.Start(entry.u16string());
    shell.Start(notes.u16string());
    // The handler is removed right after Start, so the file's hand-off must already happen during
    // the call for the catcher to count it.
    QDesktopServices::unsetUrlHandler("file");

    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 10000));
    QFile written(QString::fromStdString(marker.string()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), "two words|");
    // Only the text file reaches the opener; the desktop entry was run, not opened.
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), notes.string());
}

}  // namespace
