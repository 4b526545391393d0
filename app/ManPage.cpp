// Writes the game's manual page (section 6) to stdout, made at build time from
// the command line's own flag table, so that it always says what --help says.
#include <cstdio>

#include "CommandLine.h"

int main() {
    std::fputs(pizza::manPage(PIZZA_VERSION, PIZZA_RELEASE_DATE).c_str(), stdout);
    return 0;
}
