#pragma once
// Opens files, folders and programs from the terminal tool: the desktop's opener (xdg-open)
// for files and folders; programs the way PlanLaunch chooses (an executable itself, a `.desktop`
// launcher's application, anything else with xdg-open). Never through a command shell, so no
// character of a path is ever interpreted.

#include <iosfwd>
#include <string>
#include <vector>

#include "base/Platform.h"

namespace zentrik::cli {

class DesktopShell final : public Shell {
  public:
    explicit DesktopShell(std::ostream& err) : err_(err) {}
    void Open(const std::u16string& folder, const std::u16string& file) override;
    void Start(const std::u16string& program) override;
    void OpenUrl(const std::string& url) override;

  private:
    // `command[0]` is looked up on the search path only when `searchPath` is set.
    void Spawn(std::vector<std::string> command, bool searchPath);
    std::ostream& err_;
};

}  // namespace zentrik::cli
