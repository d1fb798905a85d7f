#pragma once
// What the program needs from the platform, declared here and implemented by the views (Qt), the
// command-line tool and the tests.

#include <cstdint>
#include <functional>
#include <string>

namespace zentrik {

// Runs a task on the window thread (the thread that owns AppState). Never blocks the caller.
class Poster {
  public:
    virtual ~Poster() = default;
    virtual void Post(std::function<void()> task) = 0;
};

// Opens files, folders and programs with the desktop's default action, never through a command
// shell. Paths are UTF-16, as the key records hold them.
class Shell {
  public:
    virtual ~Shell() = default;
    // `file` inside `folder`; an empty file opens the folder itself.
    virtual void Open(const std::u16string& folder, const std::u16string& file) = 0;
    virtual void Start(const std::u16string& program) = 0;
    virtual void OpenUrl(const std::string& url) = 0;
};

enum class Answer { Ok, Cancel };

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void Message(const std::u16string& text, const std::u16string& caption) = 0;
    virtual Answer AskOkCancel(const std::u16string& text, const std::u16string& caption) = 0;
};

// Microseconds from an arbitrary, steady origin.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMicroseconds() const = 0;
};

}  // namespace zentrik
