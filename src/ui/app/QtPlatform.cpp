/*
 * Qt implementations of the core platform interfaces. QtPoster queues tasks on the window thread's
 * event loop, QtDialogs shows message boxes, and QtShell opens files, folders and URLs or starts
 * programs detached. ChooseColour wraps the colour dialog. Core hands over text as UTF-16, which
 * ToQString converts.
 */
#include "ui/app/QtPlatform.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

#include <filesystem>
#include <utility>

#include "keymap/HostActions.h"

namespace zentrik::ui {

namespace {

// The length is passed explicitly, so the text needs no terminator and may hold embedded nulls.
QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void QtPoster::Post(std::function<void()> task) {
    // The queued call runs the task later, in the event loop of the thread that owns context_,
    // even when Post is called from a worker thread.
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

void QtDialogs::Message(const std::u16string& text, const std::u16string& caption) {
    QMessageBox::information(parent_, ToQString(caption), ToQString(text));
}

Answer QtDialogs::AskOkCancel(const std::u16string& text, const std::u16string& caption) {
    const auto button =
        QMessageBox::question(parent_, ToQString(caption), ToQString(text),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    return button == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void QtShell::Open(const std::u16string& folder, const std::u16string& file) {
    // An empty file name opens the folder itself. Otherwise the two are joined, so folder "/a" and
    // file "b.txt" open "/a/b.txt".
    const QString path =
        file.empty() ? ToQString(folder) : QDir(ToQString(folder)).filePath(ToQString(file));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        qWarning("cannot open %s", qPrintable(path));
    }
}

void QtShell::Start(const std::u16string& program) {
    const QString path = ToQString(program);
    const Launch launch = PlanLaunch(std::filesystem::path(path.toStdString()));
    if (launch.way == LaunchWay::DefaultHandler) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
            qWarning("cannot open %s", qPrintable(path));
        }
        return;
    }
    QStringList arguments;
    // command[0] is the program and the rest are its arguments, so {"p", "-x", "y"} starts p with
    // the two arguments "-x" and "y".
    for (std::size_t i = 1; i < launch.command.size(); ++i) {
        arguments << QString::fromStdString(launch.command[i]);
    }
    const QString command = QString::fromStdString(launch.command.front());
    if (!QProcess::startDetached(command, arguments)) {
        qWarning("cannot start %s", qPrintable(command));
    }
}

void QtShell::OpenUrl(const std::string& url) {
    // The URL is parsed as given, not treated as a local file path.
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) {
        qWarning("cannot open %s", url.c_str());
    }
}

std::optional<Colour> ChooseColour(QWidget* parent) {
    const QColor colour = QColorDialog::getColor(Qt::black, parent);
    // The dialog returns an invalid colour when the user cancels.
    if (!colour.isValid()) {
        return std::nullopt;
    }
    // The channels are always in 0 to 255, so the casts keep their values.
    return Colour{static_cast<std::uint8_t>(colour.red()),
                  static_cast<std::uint8_t>(colour.green()),
                  static_cast<std::uint8_t>(colour.blue())};
}

}  // namespace zentrik::ui
