/*
 * Copies argv past the program name; console attachment does nothing.
 */
#include "platform/system/console.h"

namespace plat {

std::vector<std::string> CommandLineArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void AttachParentConsole() {}

}  // namespace plat
