#pragma once
// The platform interfaces of core (app/Platform.h) for the window program.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "base/Platform.h"
#include "keyboard/ConfigImage.h"

namespace zentrik::ui {

// Runs tasks on the thread that created the poster (the window thread), in the order posted.
// Tasks still queued when the poster is destroyed are dropped.
class QtPoster final : public Poster {
  public:
    QtPoster() = default;
    void Post(std::function<void()> task) override;

  private:
    QObject context_;
};

// Message boxes with the given caption, modal over the parent widget when one is set.
class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }

    void Message(const std::u16string& text, const std::u16string& caption) override;
    // OK is the default button; Escape or closing the box answers Cancel.
    Answer AskOkCancel(const std::u16string& text, const std::u16string& caption) override;

  private:
    QPointer<QWidget> parent_;
};

// Files and folders open with the desktop's default application; programs start the way
// PlanLaunch chooses, exactly as `zentrikctl listen` starts them. Nothing goes through a
// command shell.
class QtShell final : public Shell {
  public:
    void Open(const std::u16string& folder, const std::u16string& file) override;
    void Start(const std::u16string& program) override;
    void OpenUrl(const std::string& url) override;
};

// The colour chooser, starting from black; nothing when the user cancels.
std::optional<Colour> ChooseColour(QWidget* parent);

}  // namespace zentrik::ui
