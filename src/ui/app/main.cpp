// zentrik: the keyboard's configuration window.

#include <malloc.h>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "RuntimeFolder.h"
#include "ui/app/MainWindowSession.h"
#include "ui/app/SingleInstance.h"
#include "ui/controls/Resources.h"

namespace {

const char* const Usage =
    "usage: zentrik [OPTION...]\n"
    "  -h, --help         print this help and end\n"
    "  -V, --version      print the version and end\n"
    "  --hidden           start in the tray without showing the window\n"
    "  --language en|zh   show the window in English or Chinese (default: the locale)\n"
    "  --simulate[=FILE]  use the simulated keyboard (its memory kept in FILE)\n"
    "  --data-dir DIR     keep keymap.bin, MacroDefine.bin and profiles in DIR\n"
    "  --screenshot FILE  save the window as a PNG once the keyboard is read, then end\n"
    "Qt's own options, such as -platform NAME, are passed on to Qt.\n";

enum class Parsed { Run, Help, Version, UsageError };

// Takes "--name=value" or "--name value"; false when the option is not `name`. An empty or
// missing value is a usage error.
bool TakeValue(int argc, char** argv, int& i, std::string_view name, std::string& value,
               std::string& error) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
    } else if (arg == name) {
        value = i + 1 < argc ? argv[++i] : "";
    } else {
        return false;
    }
    if (value.empty()) {
        error = std::string(name) + " needs a value";
    }
    return true;
}

// Reads this program's own options into `options` and takes them out of argv, leaving the
// program's name and whatever else there is for Qt (its own options, such as -platform NAME).
// This runs before Qt starts, so --help and --version answer without a display; they win over
// anything else on the line.
Parsed ParseOwnOptions(int& argc, char** argv, zentrik::ui::SessionOptions& options,
                       std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            return Parsed::Help;
        }
        if (arg == "-V" || arg == "--version") {
            return Parsed::Version;
        }
    }
    int kept = 1;
    for (int i = 1; i < argc && error.empty(); ++i) {
        const std::string_view arg = argv[i];
        std::string value;
        if (arg == "--simulate") {
            options.simulate = true;
        } else if (TakeValue(argc, argv, i, "--simulate", value, error)) {
            options.simulate = true;
            options.simulationFile = value;
        } else if (TakeValue(argc, argv, i, "--data-dir", value, error)) {
            options.dataDir = value;
        } else if (TakeValue(argc, argv, i, "--screenshot", value, error)) {
            options.screenshot = QString::fromStdString(value);
        } else if (TakeValue(argc, argv, i, "--language", value, error)) {
            if (value == "en") {
                options.language = zentrik::LanguageId::English;
            } else if (value == "zh") {
                options.language = zentrik::LanguageId::Chinese;
            } else if (error.empty()) {
                error = "--language takes en or zh, not '" + value + "'";
            }
        } else if (arg == "--hidden") {
            options.hidden = true;
        } else if (arg == "--quit-after-first-frame") {
            options.quitAfterFirstFrame = true;
        } else if (arg == "--print-memory") {
            options.printMemory = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    argc = kept;
    return error.empty() ? Parsed::Run : Parsed::UsageError;
}

// Says why the window does not start: on standard error, and in a message box when there is a
// screen to show it on.
int CannotStart(const QString& problem) {
    std::cerr << "zentrik: " << problem.toStdString() << '\n';
    const QString platform = QGuiApplication::platformName();
    if (platform != QStringLiteral("offscreen") && platform != QStringLiteral("minimal")) {
        QMessageBox::critical(nullptr, QStringLiteral("zentrik"), problem);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Each paint makes a whole window-sized frame and drops it again. With a fixed threshold such
    // blocks always come from mmap and go back to the system when freed; the default threshold
    // grows to their size, after which they stay in the heap for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    zentrik::ui::SessionOptions options;
    std::string usageError;
    switch (ParseOwnOptions(argc, argv, options, usageError)) {
        case Parsed::Help:
            std::cout << Usage;
            return 0;
        case Parsed::Version:
            std::cout << "zentrik " ZENTRIK_VERSION "\n";
            return 0;
        case Parsed::UsageError:
            std::cerr << "zentrik: " << usageError << '\n' << Usage;
            return 2;
        case Parsed::Run:
            break;
    }
    QApplication application(argc, argv);
    // Qt has taken its own options; anything left is not an option of this program or of Qt.
    if (argc > 1) {
        std::cerr << "zentrik: unknown option " << argv[1] << '\n' << Usage;
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("zentrik"));
    QApplication::setQuitOnLastWindowClosed(false);
    zentrik::ui::InitResources();

    // The window and zentrikctl find each other, and take turns with the keyboard, through files
    // in the user's own runtime folder named after the keyboard (a simulated keyboard in memory
    // is the window's alone).
    std::string runtimeProblem;
    const auto runtime = zentrik::platform::UserRuntimeFolder(runtimeProblem);
    if (runtime) {
        options.ownerFiles =
            zentrik::cli::OwnerFilesFor(*runtime, options.simulate, options.simulationFile);
    } else if (!options.simulate || options.simulationFile) {
        std::cerr << "zentrik: " << runtimeProblem << '\n';
    }

    // One copy at a time; a picture-taking or measuring run is not a copy the user works with.
    const bool interactive =
        !options.screenshot && !options.quitAfterFirstFrame && !options.printMemory;
    std::unique_ptr<zentrik::ui::SingleInstance> instance;
    if (interactive && options.ownerFiles) {
        instance = std::make_unique<zentrik::ui::SingleInstance>(*options.ownerFiles);
        switch (instance->TakeLock()) {
            case zentrik::ui::InstanceLock::First:
                break;
            case zentrik::ui::InstanceLock::AnotherCopy:
                if (instance->AskFirstToShow()) {
                    return 0;
                }
                return CannotStart(
                    QStringLiteral("a running copy holds the lock file %1 but does not answer")
                        .arg(instance->LockFilePath()));
            case zentrik::ui::InstanceLock::Unavailable:
                return CannotStart(instance->LockProblem());
        }
    }

    zentrik::ui::MainWindowSession session(options);
    if (instance) {
        QObject::connect(instance.get(), &zentrik::ui::SingleInstance::showRequested, &session,
                         [&session] { session.ShowWindow(); });
        instance->SetCommandHandler([&session](const zentrik::cli::WindowRequest& request) {
            return session.RunToolCommand(request);
        });
    }
    QObject::connect(&session, &zentrik::ui::MainWindowSession::finished, &application,
                     [](int status) { QApplication::exit(status); });
    if (!session.Start()) {
        return 1;
    }
    return QApplication::exec();
}
