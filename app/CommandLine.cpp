/*
 * Compares whole arguments with two option pairs and returns a pointer to static text, so the
 * caller frees nothing.
 */
#include "CommandLine.h"

#include <cstring>

namespace commandline {

namespace {

const char kUsage[] =
    "Usage: romhold [Qt options]\n"
    "\n"
    "Kestrin Romhold: Info and Dump of cartridges in a Kestrin USB reader, in a window.\n"
    "For the terminal and for scripts use romhold-cli (romhold-cli --help).\n"
    "\n"
    "  -h, --help     this text\n"
    "  -v, --version  the program's version\n"
    "\n"
    "Other arguments go to Qt, for example -platform, -style or -reverse.\n";

bool is(const char* argument, const char* shortName, const char* longName) {
    return std::strcmp(argument, shortName) == 0 || std::strcmp(argument, longName) == 0;
}

}  // namespace

const char* answerWithoutWindow(int argc, const char* const* argv) {
    // Starts past the program's name. The first match wins, so "-v -h" gives the version, while
    // "-help" matches neither form and is left to Qt.
    for (int i = 1; i < argc; ++i) {
        if (is(argv[i], "-h", "--help")) {
            return kUsage;
        }
        if (is(argv[i], "-v", "--version")) {
            // ROMHOLD_VERSION must be a string literal to join its neighbours.
            return "romhold " ROMHOLD_VERSION "\n";
        }
    }
    return nullptr;
}

}  // namespace commandline
