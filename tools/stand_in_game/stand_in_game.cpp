// Stand-in for the built game in tests and the demo installation: takes the
// game's command line, prints what it received, and ends with the exit code
// named by STAND_IN_GAME_EXIT (0 when unset).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  char cwd[PATH_MAX];
  std::printf("[stand-in game] started in %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  for (int i = 0; i < argc; ++i) std::printf("arg[%d]=%s\n", i, argv[i]);
  const char* exit_text = std::getenv("STAND_IN_GAME_EXIT");
  int code = exit_text ? std::atoi(exit_text) : 0;
  std::fprintf(stderr, "[stand-in game] exiting with %d\n", code);
  return code;
}
