/*
 * Passes every argument after the program name, with the standard streams, to RunCli.
 */
#include <iostream>
#include <string>
#include <vector>

#include "Cli.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return zentrik::cli::RunCli(args, std::cout, std::cerr);
}
