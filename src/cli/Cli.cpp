/*
 * Parses the arguments, answers --help and --version directly, and hands any other command to a
 * Session; a parse failure prints the error and the usage text and returns UsageError.
 */
#include "Cli.h"

#include <ostream>

#include "Options.h"
#include "Session.h"

namespace zentrik::cli {

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseOptions(args);
    if (!parsed.options) {
        err << "zentrikctl: " << parsed.error << '\n' << UsageText;
        return UsageError;
    }
    if (parsed.options->help) {
        out << UsageText;
        return Success;
    }
    if (parsed.options->version) {
        out << VersionText;
        return Success;
    }
    Session session(*parsed.options, out, err);
    return session.Run();
}

}  // namespace zentrik::cli
