#include "platform/identity.h"

namespace plat {
namespace {
// Set once at start, before any worker or the app exists, and only read after.
std::string& Name() {
  static std::string name = "app";
  return name;
}
}  // namespace

void SetProgramName(std::string_view name) { Name() = std::string(name); }
const std::string& ProgramName() { return Name(); }

}  // namespace plat
