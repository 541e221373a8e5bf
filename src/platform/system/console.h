// The program's command line and text output, the same on every system.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The arguments after the program name, in UTF-8 (Windows hands narrow argv over in the ANSI
// code page, so they come from the wide command line there).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// A Windows program built for the desktop gets no console window from Explorer, and so no output
// when started from a command prompt either. This attaches to the prompt's console, if there is
// one, so --help and the capture lines are seen; output already redirected to a file or pipe stays
// there. Does nothing elsewhere. Call first thing in main.
void AttachParentConsole();

}  // namespace plat
