/*
 * Parses zentrikctl's command line into Options and holds the usage and version texts. A first
 * pass looks only for help or version, so those win wherever they stand. A second pass reads the
 * global options, takes the first word that does not start with "--" as the command, and passes
 * every later unrecognised word to it as an argument. Any error comes back as one line with no
 * options.
 */
#include "Options.h"

namespace zentrik::cli {

// Printed for -h; it lists the global options ParseOptions reads and the commands
// Session::RunCommand carries out.
const char* const UsageText =
    "usage: zentrikctl [OPTION...] COMMAND [ARGUMENT...]\n"
    "options (before or after the command):\n"
    "  -h, --help           print this help and end\n"
    "  -V, --version        print the version and end\n"
    "  --simulate[=FILE]    use the simulated keyboard (its memory kept in FILE)\n"
    "  --data-dir DIR       keep keymap.bin, MacroDefine.bin, profiles and backups in DIR\n"
    "  --trace              print every transfer with the keyboard on standard error\n"
    "  --language en|zh     English or Chinese names and messages (default: the locale)\n"
    "While the window runs, it holds the keyboard and carries out the command.\n"
    "commands:\n"
    "  info                 the keyboard, its firmware and where the files are\n"
    "  show [--json]        the keyboard's configuration; --json prints all of it, keys and\n"
    "                       macros included, as apply takes it back\n"
    "  set NAME=VALUE...    change settings and save them to the keyboard, e.g.\n"
    "                       lightEffect=Breathing lightBrightness=20 lightColours.0=#ff8000\n"
    "                       diy.1.Esc=#00ff00 gameMode=on (colour slots count from 0)\n"
    "  map KEY ASSIGNMENT   reassign a key and save it to the keyboard; ASSIGNMENT is\n"
    "                       single KEY | combine KEY+KEY[+KEY] | function LABEL | macro N |\n"
    "                       sound PATH | program PATH | file PATH | folder PATH |\n"
    "                       disable | enable | default\n"
    "  macro list | show N | delete N | add NAME EVENTS [--loops N]\n"
    "                       EVENTS like \"LCtrl dn, C dn, 50 ms, C up, LCtrl up\"\n"
    "  profile list | save NAME|PATH | load NAME|PATH | delete NAME\n"
    "                       a PATH (a name with a '/') is a profile file anywhere; save\n"
    "                       writes only a file whose name ends in .bin\n"
    "  apply FILE|-         make the keyboard's configuration what a show --json document, or\n"
    "                       any part of it, says and save it to the keyboard (- reads standard\n"
    "                       input); nothing changes unless all of it is accepted\n"
    "  reset                restore the keyboard's factory settings\n"
    "  backup list | restore [ID]\n"
    "                       the settings kept before each change; restore puts back the\n"
    "                       newest, or backup ID, and saves it to the keyboard\n"
    "  listen               carry out the host-action keys until interrupted\n"
    "  doctor [--capture FILE]\n"
    "                       check that this user can use the keyboard and say how to fix it\n";

// ZENTRIK_VERSION is joined by adjacent string-literal concatenation, so it has to be defined as a
// quoted string when the program is built.
const char* const VersionText = "zentrikctl " ZENTRIK_VERSION "\n";

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
    Options options;
    // Running this pass before anything else means "zentrikctl --bogus -h" prints help instead of
    // an unknown-option error, and a missing command does not matter.
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return {options, {}};
        }
        if (arg == "-V" || arg == "--version") {
            options.version = true;
            return {options, {}};
        }
    }
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Both "--language zh" and "--language=zh" are taken. The separate form takes the next
        // word even if it starts with "--", and that word then fails the en/zh check. A later
        // --language replaces an earlier one.
        if (arg == "--language" || arg.starts_with("--language=")) {
            std::string language;
            if (arg == "--language") {
                if (i + 1 == args.size()) {
                    return {std::nullopt, "--language needs en or zh"};
                }
                language = args[++i];
            } else {
                language = arg.substr(std::string("--language=").size());
            }
            if (language != "en" && language != "zh") {
                return {std::nullopt, "--language takes en or zh, not '" + language + "'"};
            }
            options.language = language;
        } else if (arg == "--simulate") {
            options.simulate = true;
        } else if (arg.starts_with("--simulate=")) {
            options.simulate = true;
            const auto file = arg.substr(std::string("--simulate=").size());
            // "--simulate=" with nothing after it is refused; a bare "--simulate" means the
            // simulated keyboard kept only in memory.
            if (file.empty()) {
                return {std::nullopt, "--simulate= needs a file name"};
            }
            options.simulationFile = file;
        } else if (arg == "--data-dir") {
            // The separate form refuses a missing next word or an empty one.
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return {std::nullopt, "--data-dir needs a folder"};
            }
            options.dataDir = args[++i];
        } else if (arg.starts_with("--data-dir=")) {
            options.dataDir = arg.substr(std::string("--data-dir=").size());
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (options.command.empty() && !arg.starts_with("--")) {
            options.command = arg;
        } else if (!options.command.empty()) {
            options.arguments.push_back(arg);
        } else {
            // An unknown "--" option before any command.
            return {std::nullopt, "unknown option " + arg};
        }
    }
    // Help and version returned earlier, so they never reach this check.
    if (options.command.empty()) {
        return {std::nullopt, "no command given"};
    }
    return {options, {}};
}

}  // namespace zentrik::cli
