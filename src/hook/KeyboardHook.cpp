#include "hook/KeyboardHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <bitset>

#include "hook/QtKeys.h"

namespace zentrik {

HookKeyEvent::HookKeyEvent(std::uint32_t vk, std::uint32_t lParamBits)
    : QEvent(WM_HOOK_KEY), wParam(vk), lParam(lParamBits) {}

// Out of line, so the class's type information lives in this library alone.
HookKeyEvent::~HookKeyEvent() = default;

namespace {

// An application-wide event filter: key events reach the application only while one of its
// windows is active, so that is when keys are captured.
class HookFilter final : public QObject {
  public:
    explicit HookFilter(QObject* application) : QObject(application) {}

    void Target(QObject* window, int mode) {
        window_ = window;
        mode_ = mode;
        answerKeys_.reset();
    }

    bool eventFilter(QObject* /*receiver*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::ShortcutOverride:
                // Claiming the key for the focused control keeps a shortcut from taking it; the
                // press that follows is then captured here.
                if (window_ && !ForeignModalActive()) {
                    event->accept();
                    return true;
                }
                return false;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                return Capture(*static_cast<QKeyEvent*>(event));
            default:
                return false;
        }
    }

  private:
    // A modal window other than the capturing one is open over it: a question the program asks
    // while keys are captured. A target that is no widget has no window of its own.
    bool ForeignModalActive() const {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return false;
        }
        const auto* target = qobject_cast<const QWidget*>(window_.data());
        return target == nullptr || target->window() != modal;
    }

    // Returns whether the key event is swallowed.
    bool Capture(const QKeyEvent& key) {
        // A window destroyed without removehook gets nothing, and typing works again.
        if (!window_) {
            return false;
        }
        const bool release = key.type() == QEvent::KeyRelease;
        const std::uint8_t vk = VirtualKeyOf(hook::SourceOf(key));
        // The keys that answer a question reach it and are never reported; the release of a key
        // that closed the question comes after it has gone and is dropped as well.
        if (ForeignModalActive()) {
            if (!release) {
                answerKeys_.set(vk);
            } else if (!key.isAutoRepeat()) {
                answerKeys_.reset(vk);
            }
            return false;
        }
        if (release && answerKeys_.test(vk)) {
            if (!key.isAutoRepeat()) {
                answerKeys_.reset(vk);
            }
            return true;
        }
        // Auto-repeat. A held key repeats its press, and on X11 also a release before each
        // repeated press. The repeated releases are never reported: the key is still down. The
        // repeated presses are reported as presses in mode 1, marked in bit 30 as Windows does
        // (the macro recorder drops them itself, the insert command inserts each). Mode 0 drops
        // them: the key assignment window counts every event as one more key pressed.
        // Mode 0 reports presses only, for the same reason: a release would count as a key.
        const bool report =
            !key.isAutoRepeat() ? (!release || mode_ != 0) : (!release && mode_ != 0);
        if (report && vk != 0) {
            std::uint32_t lParam = 1;
            if (key.isAutoRepeat() || release) {
                lParam |= HookKeyWasDown;
            }
            if (release) {
                lParam |= HookKeyReleased;
            }
            HookKeyEvent message(vk, lParam);
            // The handler may remove the hook or install it elsewhere; nothing of this object is
            // used after it returns.
            QCoreApplication::sendEvent(window_.data(), &message);
        }
        return true;
    }

    QPointer<QObject> window_;
    int mode_ = 0;
    std::bitset<256> answerKeys_;  // pressed while a question was open, not yet released
};

// One per application, created by the first installhook and deleted with the application.
QPointer<HookFilter> filter;
bool installed = false;

}  // namespace

bool installhook(QObject* window, int mode) {
    QCoreApplication* application = QCoreApplication::instance();
    if (window == nullptr || application == nullptr ||
        QThread::currentThread() != application->thread()) {
        return false;
    }
    if (!filter) {
        filter = new HookFilter(application);
        installed = false;
    }
    filter->Target(window, mode);
    if (!installed) {
        application->installEventFilter(filter);
        installed = true;
    }
    return true;
}

void removehook() {
    if (!filter || !installed) {
        return;
    }
    filter->Target(nullptr, 0);
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(filter);
    }
    installed = false;
}

}  // namespace zentrik
