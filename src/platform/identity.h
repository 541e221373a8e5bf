// What the program calls itself, told to the engine once before anything starts: the folder of
// its per-user data, the first line of its settings file, its window icon ("Icon/" + name) and the
// prefix of the lines it prints when it cannot go on. The engine names no program of its own.
#pragma once

#include <string>
#include <string_view>

namespace plat {

void SetProgramName(std::string_view name);
const std::string& ProgramName();  // "app" until set

}  // namespace plat
