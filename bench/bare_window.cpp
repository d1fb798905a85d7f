// The yardstick of the start-up benchmark: a QApplication with one plain frameless QWidget of a
// given size, nothing else. It reports its first painted frame the way the window program does,
// so that the two can be timed and weighed side by side on one display.
//
//   bare_window --size=WIDTHxHEIGHT [--quit-after-first-frame | --print-memory]
//
// --quit-after-first-frame ends the process as soon as the first frame has been painted;
// --print-memory prints "resident memory: N kB" (VmRSS) once that frame is on its way to the
// screen, then ends.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

enum class AfterFirstFrame { Stay, Quit, PrintMemory };

long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

class BareWindow final : public QWidget {
  public:
    explicit BareWindow(AfterFirstFrame after)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), after_(after) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::black);
        if (painted_) {
            return;
        }
        painted_ = true;
        if (after_ == AfterFirstFrame::Quit) {
            std::cout.flush();
            std::_Exit(0);
        }
        if (after_ == AfterFirstFrame::PrintMemory) {
            // After the paint event, so that the frame has been handed to the platform.
            QTimer::singleShot(0, this, [] {
                std::cout << "resident memory: " << ResidentKilobytes() << " kB\n" << std::flush;
                std::_Exit(0);
            });
        }
    }

  private:
    AfterFirstFrame after_;
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QSize size(1000, 640);
    AfterFirstFrame after = AfterFirstFrame::Stay;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int width = 0;
        int height = 0;
        if (std::sscanf(arg.c_str(), "--size=%dx%d", &width, &height) == 2 && width > 0 &&
            height > 0) {
            size = QSize(width, height);
        } else if (arg == "--quit-after-first-frame") {
            after = AfterFirstFrame::Quit;
        } else if (arg == "--print-memory") {
            after = AfterFirstFrame::PrintMemory;
        } else {
            std::cerr << "bare_window: unknown option " << arg << '\n';
            return 2;
        }
    }
    BareWindow window(after);
    window.setFixedSize(size);
    window.show();
    return QApplication::exec();
}
