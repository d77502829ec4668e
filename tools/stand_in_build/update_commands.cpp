// The stand-in's update commands: "latest", "fetch" and "apply-update", with
// the real tool's arguments, lines and exit codes. Nothing goes over a network:
// the release is a small file of ours.
//
//   LarkmoorBuild latest --repo OWNER/NAME
//   LarkmoorBuild fetch --url URL --out FILE [--size N]
//   LarkmoorBuild apply-update --zip FILE --into DIR --wait PID --restart
//
// Environment:
//   STAND_IN_UPDATE          what "latest" answers (default none):
//     none        no newer release (a log line only)
//     newer       "[latest] VERSION URL SIZE" for our release file
//     offline     "[error] ..." and exit code 1
//     flood       STAND_IN_UPDATE_FLOOD_MB (default 12) MB of numbered
//                 "[log] " lines as fast as it can, then what "newer" says
//   STAND_IN_UPDATE_VERSION  the version "newer" announces (default 0.2)
//   STAND_IN_UPDATE_LATEST   when set, "latest" prints "[latest] " + this text
//   STAND_IN_UPDATE_FETCH    how "fetch" goes (default ok):
//     ok          progress lines, then the release file, exit code 0
//     slow        the same, about 4 s long
//     fail        progress, then "[error] connection reset", exit code 1
//     no_archive  progress and exit code 0, but no file
//     short       exit code 0 with a file shorter than announced
//     hang        half the file and progress to 50%, then no end (a
//                 network that stalls)
//   STAND_IN_UPDATE_APPLY    "fail": apply-update waits for the launcher,
//                            then says "[error] can't unpack FILE: the disk
//                            is full" and exits 1 without restarting it
//   STAND_IN_UPDATE_RESTART_SCRIPT  apply-update starts the launcher again
//                            with this LNG_SCRIPT (and STAND_IN_UPDATE=none)
//
// apply-update waits for the launcher's process to end, writes the release
// file's text into DIR/update-applied.txt (the change a real unpack makes),
// starts DIR/LarkmoorNative again, waits for it and appends its exit code to
// update-applied.txt.
#include "update_commands.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace stand_in {

namespace fs = std::filesystem;

namespace {

const size_t kReleaseSize = 4096;

std::string env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string release_bytes() {
  std::string bytes = "stand-in release " + env_or("STAND_IN_UPDATE_VERSION", "0.2") + "\n";
  bytes.resize(kReleaseSize, '.');
  return bytes;
}

// Numbered lines in blocks of about 64 KiB, one write each.
void flood(double megabytes, const Say& say) {
  const size_t total = size_t(megabytes * 1048576);
  std::string block;
  size_t written = 0;
  for (size_t i = 1; written < total; ++i) {
    block += "[log] mirror " + std::to_string(i) + " has nothing newer";
    if (block.size() >= (1 << 16) || written + block.size() >= total) {
      written += block.size() + 1;
      say(block);  // say() ends the block's last line
      block.clear();
    } else {
      block += "\n";
    }
  }
}

int latest(int argc, char** argv, const Say& say) {
  if (argc != 4 || std::strcmp(argv[2], "--repo") != 0) {
    say("[error] usage: LarkmoorBuild latest --repo OWNER/NAME");
    return 1;
  }
  std::string given = env_or("STAND_IN_UPDATE_LATEST", "");
  if (!given.empty()) {
    say("[latest] " + given);
    return 0;
  }
  std::string mode = env_or("STAND_IN_UPDATE", "none");
  if (mode == "flood") {
    flood(std::atof(env_or("STAND_IN_UPDATE_FLOOD_MB", "12").c_str()), say);
    mode = "newer";
  }
  if (mode == "newer") {
    std::string version = env_or("STAND_IN_UPDATE_VERSION", "0.2");
    say("[log] looking up " + std::string(argv[3]));
    say("[latest] " + version + " https://example.invalid/" + argv[3] + "/larkmoor-native-" + version + ".zip " +
        std::to_string(kReleaseSize));
    return 0;
  }
  if (mode == "offline") {
    say("[error] can't reach the release server");
    return 1;
  }
  say("[log] no newer release");
  return 0;
}

bool write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

int fetch(int argc, char** argv, const Say& say) {
  bool sized = argc == 8 && std::strcmp(argv[6], "--size") == 0;
  if ((argc != 6 && !sized) || std::strcmp(argv[2], "--url") != 0 || std::strcmp(argv[4], "--out") != 0) {
    say("[error] usage: LarkmoorBuild fetch --url URL --out FILE [--size N]");
    return 1;
  }
  std::string mode = env_or("STAND_IN_UPDATE_FETCH", "ok");
  int pause_ms = mode == "slow" ? 400 : 20;
  const int steps = 10;
  for (int i = 0; i <= steps; ++i) {
    if (mode == "fail" && i == steps / 2) {
      say("[error] connection reset");
      return 1;
    }
    if (mode == "hang" && i == steps / 2) {
      std::string half = release_bytes();
      half.resize(kReleaseSize / 2);
      write_file(argv[5], half);
      say("[progress] " + std::to_string(kReleaseSize / 2) + "/" + std::to_string(kReleaseSize));
      for (;;) pause();
    }
    say("[progress] " + std::to_string(kReleaseSize * i / steps) + "/" + std::to_string(kReleaseSize));
    usleep(useconds_t(pause_ms) * 1000);
  }
  if (mode == "no_archive") return 0;
  std::string bytes = release_bytes();
  if (mode == "short") bytes.resize(kReleaseSize / 2);
  if (!write_file(argv[5], bytes)) {
    say("[error] can't write " + std::string(argv[5]));
    return 1;
  }
  return 0;
}

// Ended means gone or a zombie: a zombie's parent may not have reaped it yet.
// Read with plain calls: the process may vanish between open and read, which
// a stream would turn into an exception.
bool process_ended(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ESRCH;
  char buffer[512];
  ssize_t n = read(fd, buffer, sizeof buffer - 1);
  close(fd);
  if (n <= 0) return true;
  std::string text(buffer, size_t(n));
  size_t paren = text.rfind(')');
  return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z';
}

int restart(const fs::path& launcher) {
  std::string script = env_or("STAND_IN_UPDATE_RESTART_SCRIPT", "");
  setenv("STAND_IN_UPDATE", "none", 1);
  if (!script.empty()) setenv("LNG_SCRIPT", script.c_str(), 1);
  pid_t pid = fork();
  if (pid == 0) {
    std::string path = launcher.string();
    char* args[] = {path.data(), nullptr};
    execve(path.c_str(), args, environ);
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int apply_update(int argc, char** argv, const Say& say) {
  if (argc != 9 || std::strcmp(argv[2], "--zip") != 0 || std::strcmp(argv[4], "--into") != 0 ||
      std::strcmp(argv[6], "--wait") != 0 || std::strcmp(argv[8], "--restart") != 0) {
    say("[error] usage: LarkmoorBuild apply-update --zip FILE --into DIR --wait PID --restart");
    return 1;
  }
  pid_t launcher_pid = pid_t(std::atol(argv[7]));
  for (int i = 0; launcher_pid > 0 && !process_ended(launcher_pid); ++i) {
    if (i > 1200) {  // a minute
      say("[error] the launcher did not quit");
      return 1;
    }
    usleep(50 * 1000);
  }
  if (env_or("STAND_IN_UPDATE_APPLY", "") == "fail") {
    say("[log] unpacking " + std::string(argv[3]));
    say("[error] can't unpack " + std::string(argv[3]) + ": the disk is full");
    return 1;
  }
  std::ifstream zip(argv[3], std::ios::binary);
  std::stringstream release;
  release << zip.rdbuf();
  fs::path into = argv[5];
  fs::path marker = into / "update-applied.txt";
  if (!zip || !write_file(marker, release.str().substr(0, release.str().find('\n') + 1))) {
    say("[error] can't unpack " + std::string(argv[3]));
    return 1;
  }
  fs::path launcher = into / ("LarkmoorNative" + fs::path(argv[0]).extension().string());
  int code = restart(launcher);
  std::ofstream(marker, std::ios::app) << "restarted launcher exited with " << code << "\n";
  return 0;
}

}  // namespace

bool is_update_command(const std::string& command) {
  return command == "latest" || command == "fetch" || command == "apply-update";
}

int run_update_command(int argc, char** argv, const Say& say) {
  std::string command = argv[1];
  if (command == "latest") return latest(argc, argv, say);
  if (command == "fetch") return fetch(argc, argv, say);
  return apply_update(argc, argv, say);
}

}  // namespace stand_in
