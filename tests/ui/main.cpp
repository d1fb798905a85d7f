// The view tests run offscreen inside one application object.
//   ui_tests --leave-instance-lock FOLDER   takes the single-instance lock and dies holding it
//   ui_tests --request-as-nobody SOCKET     as the user nobody, sends a command to SOCKET and
//                                           prints how many bytes came back
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "LocalSocket.h"
#include "WindowRequest.h"
#include "ui/app/SingleInstance.h"

namespace {

zentrik::cli::OwnerFiles FilesIn(const std::filesystem::path& folder) {
    return {folder / "window.lock", folder / "window.socket", folder / "keyboard.lock"};
}

int RequestAsNobody(const char* socketPath) {
    constexpr uid_t Nobody = 65534;
    if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) {
        return 2;
    }
    // A plain connect: the program's own would not talk to another user's window at all.
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    if (socket < 0 ||
        ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return 3;
    }
    zentrik::cli::WindowRequest request;
    request.kind = zentrik::cli::WindowRequest::Kind::Command;
    request.arguments = {"set", "winLock=on"};
    (void)zentrik::platform::WriteAll(socket, zentrik::cli::EncodeRequest(request),
                                      std::chrono::seconds(5));
    zentrik::platform::FinishWriting(socket);
    std::string answer;
    (void)zentrik::platform::ReadUntilEnd(socket, answer, 1 << 20, std::chrono::seconds(5));
    std::printf("%zu\n", answer.size());
    return 0;
}

}  // namespace

namespace zentrik::testing {
cli::OwnerFiles InstanceFilesIn(const std::filesystem::path& folder) {
    return FilesIn(folder);
}
}  // namespace zentrik::testing

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], "--leave-instance-lock") == 0) {
        QCoreApplication application(argc, argv);
        zentrik::ui::SingleInstance instance(FilesIn(argv[2]));
        // No destructors run: the lock file and the socket stay behind as after a crash.
        std::_Exit(instance.TryBecomeFirst() ? 0 : 1);
    }
    if (argc == 3 && std::strcmp(argv[1], "--request-as-nobody") == 0) {
        return RequestAsNobody(argv[2]);
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
