// zentrik: the keyboard's configuration window.

#include <malloc.h>
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "RuntimeFolder.h"
#include "ui/app/MainWindowSession.h"
#include "ui/app/SingleInstance.h"
#include "ui/controls/Resources.h"

namespace {

const char* const Usage =
    "usage: zentrik [--simulate[=FILE]] [--data-dir DIR] [--screenshot FILE]\n"
    "  --simulate[=FILE]  use the simulated keyboard (its memory kept in FILE)\n"
    "  --data-dir DIR     keep keymap.bin, MacroDefine.bin and profiles in DIR\n"
    "  --screenshot FILE  save the window as a PNG once the keyboard is read, then end\n";

// Takes "--name=value" or "--name value"; false when the option is not `name`.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
               std::string& value, bool& missing) {
    const std::string& arg = args[i];
    if (arg.starts_with(name + "=")) {
        value = arg.substr(name.size() + 1);
        return true;
    }
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        value = args[++i];
        return true;
    }
    return false;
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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zentrik"));
    QApplication::setQuitOnLastWindowClosed(false);
    zentrik::ui::InitResources();

    zentrik::ui::SessionOptions options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        bool missing = false;
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << Usage;
            return 0;
        } else if (args[i] == "--simulate") {
            options.simulate = true;
        } else if (args[i].starts_with("--simulate=")) {
            options.simulate = true;
            options.simulationFile = args[i].substr(11);
        } else if (TakeValue(args, i, "--data-dir", value, missing)) {
            options.dataDir = value;
        } else if (TakeValue(args, i, "--screenshot", value, missing)) {
            options.screenshot = QString::fromStdString(value);
        } else if (args[i] == "--quit-after-first-frame") {
            options.quitAfterFirstFrame = true;
        } else if (args[i] == "--print-memory") {
            options.printMemory = true;
        } else {
            std::cerr << "zentrik: unknown option " << args[i] << '\n' << Usage;
            return 2;
        }
        if (missing || (value.empty() && args[i].starts_with("--") && args[i].find('=') != 0 &&
                        (args[i] == "--data-dir" || args[i] == "--screenshot"))) {
            std::cerr << "zentrik: " << args[i] << " needs a value\n" << Usage;
            return 2;
        }
    }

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
