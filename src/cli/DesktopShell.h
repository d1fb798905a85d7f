#pragma once
// Opens files, folders and programs from the terminal tool: the desktop's opener (xdg-open)
// for files and folders, the program itself for programs. Never through a command shell, so no
// character of a path is ever interpreted.

#include <iosfwd>

#include "app/Platform.h"

namespace zentrik::cli {

class DesktopShell final : public Shell {
  public:
    explicit DesktopShell(std::ostream& err) : err_(err) {}
    void Open(const std::u16string& folder, const std::u16string& file) override;
    void Start(const std::u16string& program) override;
    void OpenUrl(const std::string& url) override;

  private:
    void Spawn(const std::string& program, const std::string& argument);
    std::ostream& err_;
};

}  // namespace zentrik::cli
