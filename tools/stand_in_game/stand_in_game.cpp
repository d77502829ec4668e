// Stand-in for the built game in tests and the demo installation: takes the
// game's command line, prints what it received, and ends with the exit code
// named by STAND_IN_GAME_EXIT (0 when unset). With STAND_IN_GAME_FLOOD_MB it
// prints that many MB of numbered lines first, the way a game left printing
// debug output does.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::error_code ec;
  std::u8string cwd = std::filesystem::current_path(ec).u8string();
  std::printf("[stand-in game] started in %s\n", ec ? "?" : std::string(cwd.begin(), cwd.end()).c_str());
  std::vector<std::string> args = platform_arguments(argc, argv);
  for (size_t i = 0; i < args.size(); ++i) std::printf("arg[%d]=%s\n", int(i), args[i].c_str());
  const char* flood_text = std::getenv("STAND_IN_GAME_FLOOD_MB");
  const double flood_bytes = flood_text ? std::atof(flood_text) * 1048576 : 0;
  for (long line = 1, printed = 0; printed < flood_bytes; ++line) {
    int n = std::printf("[stand-in game] frame %ld drawn\n", line);
    if (n < 0) break;  // nobody reads any more
    printed += n;
  }
  std::fflush(stdout);
  const char* exit_text = std::getenv("STAND_IN_GAME_EXIT");
  int code = exit_text ? std::atoi(exit_text) : 0;
  std::fprintf(stderr, "[stand-in game] exiting with %d\n", code);
  return code;
}
