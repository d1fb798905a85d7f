// The view tests run offscreen inside one application object.
//   ui_tests --leave-instance-lock NAME FOLDER   takes the single-instance lock and dies holding it
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <cstring>

#include "ui/app/SingleInstance.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], "--leave-instance-lock") == 0) {
        QCoreApplication application(argc, argv);
        zentrik::ui::SingleInstance instance(QString::fromLocal8Bit(argv[2]),
                                             QString::fromLocal8Bit(argv[3]));
        // No destructors run: the lock file and the socket stay behind as after a crash.
        std::_Exit(instance.TryBecomeFirst() ? 0 : 1);
    }
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
