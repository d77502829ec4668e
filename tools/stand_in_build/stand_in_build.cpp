// Stand-in for the build tool LarkmoorBuild in tests, the benchmark and the
// demo installation. It takes the real tool's commands and arguments, prints
// its line protocol and exits with its codes, but builds nothing: "pack"
// leaves a pack.txt, "build" writes a few small C files and installs the
// stand-in game.
//
//   LarkmoorBuild pack --pack DIR
//   LarkmoorBuild build --rom R --seeds S --recompiler X --cobalt C
//                       --vesperkit V --pack P --work W --out O
//   LarkmoorBuild latest | fetch | apply-update ...   (update_commands.cpp)
//
// Environment:
//   STAND_IN_BUILD_SCENARIO  what happens (default normal):
//     normal           both commands succeed at once
//     paced            both succeed, slowly enough to watch (about 30 s)
//     fail_with_error  "[log] " lines, an "[error] " line without a line
//                      ending, exit code 1
//     fail_silent      plain lines only, exit code 2
//     hang             prints a step and its process id, then never ends
//     child            also starts a copy of itself that never ends and
//                      prints "[log] child <pid>"; then never ends
//     escape           starts three processes that never end and hold its
//                      output, each trying to leave the tool's tree: one in
//                      a new session, one forked twice (an orphan), one
//                      both; prints "[log] child <pid>" for each and
//                      "[log] pid <pid>"; then never ends
//     escape_done      the same three, then the command as normal, exit 0
//     fds              "[log] fd <n> <target>" for each open descriptor
//                      above 2, then the command as normal
//     no_game          build: as normal but installs no game, exit 0
//     silent_empty     prints nothing, exit code 2
//     huge_lines       100 KB "[log] " lines, a 2 MB "[error] " line and a
//                      40 MB line without an ending, exit code 1
//     huge_detail      the compile step with a 512 KB file name in a
//                      "[progress] " line, "[log] pid <pid>"; never ends
//     odd_splits       protocol lines in odd pieces with pauses between,
//                      CR LF endings, and "[done]" without a line ending last
//     flood            as much output as fast as it can (the benchmark)
//   STAND_IN_BUILD_AT          the command the scenario applies to, "build"
//                              (default) or "pack"; the other one is normal.
//                              normal and paced apply to both.
//   STAND_IN_BUILD_RECORD      a folder: each run appends its arguments (one
//                              line, tab-separated) to commands.txt (the
//                              update commands to update-commands.txt) and
//                              every byte it prints to transcript.bin
//                              (update-transcript.bin)
//   STAND_IN_BUILD_FLOOD_FILE  flood: the file to stream to standard output;
//   STAND_IN_BUILD_FLOOD_MB    without one: MB of generated lines (default 16)
//   STAND_IN_GAME_BIN          the game installed as O/cobalt_runner; when
//                              unset, "cobalt_runner" next to this program,
//                              then ../stand_in_game/cobalt_runner from it
//                              (the build tree)
//
// Exit codes: 0 success, 1 failure with an "[error] " line (also for wrong
// arguments), 2 the silent failure.
//
// Output goes straight to write(2), one call per piece, so the reader sees
// the pieces as they were written.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "update_commands.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int s_transcript = -1;

void write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) std::_Exit(3);  // the reader is gone
    data += n;
    size -= size_t(n);
  }
}

// The transcript first: whoever has read a piece can find it there.
void emit(const std::string& bytes) {
  if (s_transcript >= 0) write_all(s_transcript, bytes.data(), bytes.size());
  write_all(1, bytes.data(), bytes.size());
}

void say(const std::string& line) { emit(line + "\n"); }

void pause_ms(int ms) { usleep(useconds_t(ms) * 1000); }

[[noreturn]] void sleep_forever() {
  for (;;) pause();
}

[[noreturn]] void fail(const std::string& message) {
  say("[error] " + message);
  std::exit(1);
}

std::string env(const char* name, const char* fallback = "") {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

fs::path self_path() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec);
}

void start_record(int argc, char** argv) {
  std::string dir = env("STAND_IN_BUILD_RECORD");
  if (dir.empty()) return;
  std::string line;
  for (int i = 0; i < argc; ++i) line += (i ? "\t" : "") + std::string(argv[i]);
  line += "\n";
  // The update check runs at every start of an installed launcher; its record
  // is kept apart so the build's record stays the build's alone.
  bool update = argc > 1 && stand_in::is_update_command(argv[1]);
  std::string file = dir + (update ? "/update-commands.txt" : "/commands.txt");
  int commands = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (commands >= 0) {
    write_all(commands, line.data(), line.size());
    close(commands);
  }
  std::string transcript = dir + (update ? "/update-transcript.bin" : "/transcript.bin");
  s_transcript = open(transcript.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
}

// ---- The C sources "build" pretends to generate ----------------------------

struct Source {
  const char* folder;  // under the work folder
  const char* name;
  size_t size;
};

const Source kSources[] = {
    {"recomp", "arm9_main.c", 48000}, {"recomp", "arm9_ov00.c", 16000},
    {"recomp", "arm9_ov01.c", 9000},  {"recomp", "arm9_ov02.c", 30000},
    {"recomp", "arm9_ov03.c", 4000},  {"recomp", "arm7_main.c", 12000},
    {"gen", "dispatch.c", 6000},      {"gen", "tables.c", 2500},
    {"gen", "funcs_00.c", 20000},     {"gen", "funcs_01.c", 20000},
    {"gen", "funcs_02.c", 7000},      {"gen", "runtime_glue.c", 1500},
};
constexpr int kSourceCount = int(sizeof kSources / sizeof kSources[0]);

void write_source(const fs::path& path, size_t size) {
  std::string text = "/* generated by the stand-in build tool */\n";
  while (text.size() < size) text += "/* ........................................ */\n";
  text.resize(size);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) fail("can't write " + path.string());
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

fs::path stand_in_game() {
  std::string named = env("STAND_IN_GAME_BIN");
  if (!named.empty()) return named;
  fs::path dir = self_path().parent_path();
  for (fs::path candidate : {dir / "cobalt_runner", dir / ".." / "stand_in_game" / "cobalt_runner"}) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

// ---- Commands --------------------------------------------------------------

void pack(const fs::path& dir, bool paced) {
  say("[step] download");
  for (int mb = paced ? 1 : 10; mb <= 70; mb += paced ? 1 : 10) {
    if (paced) pause_ms(150);
    say("[progress] " + std::to_string(mb) + "/70");
  }
  say("[step] unpack");
  if (paced) pause_ms(1000);
  std::error_code ec;
  fs::create_directories(dir, ec);
  FILE* f = std::fopen((dir / "pack.txt").c_str(), "wb");
  if (!f) fail("can't write " + (dir / "pack.txt").string());
  std::fputs("stand-in compiler pack\n", f);
  std::fclose(f);
  say("[done]");
}

struct BuildArgs {
  fs::path rom, seeds, recompiler, cobalt, vesperkit, pack, work, out;
};

BuildArgs parse_build(int argc, char** argv) {
  static const char* const kFlags[] = {"--rom",       "--seeds", "--recompiler", "--cobalt",
                                       "--vesperkit", "--pack",  "--work",       "--out"};
  if (argc != 18) fail("build takes 16 arguments, got " + std::to_string(argc - 2));
  BuildArgs a;
  fs::path* slots[] = {&a.rom, &a.seeds, &a.recompiler, &a.cobalt, &a.vesperkit, &a.pack, &a.work, &a.out};
  for (int i = 0; i < 8; ++i) {
    if (std::strcmp(argv[2 + 2 * i], kFlags[i]) != 0) {
      fail(std::string("expected ") + kFlags[i] + " but got " + argv[2 + 2 * i]);
    }
    *slots[i] = argv[3 + 2 * i];
  }
  return a;
}

void build(const BuildArgs& a, bool paced, bool install = true) {
  std::error_code ec;
  if (!fs::is_regular_file(a.rom, ec)) fail("no ROM at " + a.rom.string());
  if (!fs::exists(a.pack / "pack.txt", ec)) fail("the compiler pack is missing; run pack first");

  say("[step] recompile");
  fs::create_directories(a.work / "recomp", ec);
  fs::create_directories(a.work / "gen", ec);
  for (int i = 0; i < kSourceCount; ++i) {
    if (paced) pause_ms(250);
    const Source& s = kSources[i];
    write_source(a.work / s.folder / s.name, s.size);
    say("[progress] " + std::to_string(i + 1) + "/" + std::to_string(kSourceCount) + " " + s.name +
        " written");
  }

  say("[step] configure");
  for (int i = 1; i <= 2; ++i) {
    if (paced) pause_ms(700);
    say("[progress] " + std::to_string(i) + "/2");
  }

  say("[step] compile");
  for (int i = 0; i < kSourceCount; ++i) {
    if (paced) pause_ms(1200);
    say("cc -O2 -c " + std::string(kSources[i].name));
    say("[progress] " + std::to_string(i + 1) + "/" + std::to_string(kSourceCount) + " " +
        kSources[i].name);
  }

  say("[step] install");
  if (paced) pause_ms(500);
  if (!install) {
    say("[done]");
    return;
  }
  fs::path game = stand_in_game();
  if (game.empty()) fail("no stand-in game to install (set STAND_IN_GAME_BIN)");
  fs::create_directories(a.out, ec);
  fs::copy_file(game, a.out / "cobalt_runner", fs::copy_options::overwrite_existing, ec);
  if (ec) fail("can't install the game: " + ec.message());
  say("[done]");
}

// ---- Scenarios ---------------------------------------------------------------

void fail_with_error() {
  say("[step] recompile");
  say("[log] reading the ROM header");
  say("[log] overlay 3: checksum mismatch");
  say("cobalt_recompile: giving up");
  // Cut off as if the tool died mid-print: the last line has no ending.
  emit("[error] The ROM could not be recompiled (overlay 3 is damaged)");
  std::exit(1);
}

void fail_silent() {
  say("[step] recompile");
  for (int i = 1; i <= 10; ++i) say("stand-in: plain line " + std::to_string(i) + " of 10");
  std::exit(2);
}

[[noreturn]] void hang(bool with_child) {
  say("[step] download");
  if (with_child) {
    std::string self = self_path().string();
    char mode[] = "--sleep-forever";
    char* child_argv[] = {self.data(), mode, nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, self.c_str(), nullptr, nullptr, child_argv, environ) != 0) {
      fail("can't start the child");
    }
    say("[log] child " + std::to_string(child));
  }
  say("[log] pid " + std::to_string(getpid()));
  sleep_forever();
}

// A process that never ends, holds our output and has tried to leave our
// tree; its id.
pid_t start_escapee(bool new_session, bool orphan) {
  int report[2];
  if (pipe(report) != 0) fail("can't make a pipe");
  pid_t first = fork();
  if (first < 0) fail("can't fork");
  if (first == 0) {
    if (new_session) setsid();
    pid_t second = orphan ? fork() : 0;
    if (second == 0) {
      close(report[0]);
      if (!orphan) {
        pid_t self = getpid();
        write_all(report[1], reinterpret_cast<const char*>(&self), sizeof self);
      }
      close(report[1]);
      sleep_forever();
    }
    write_all(report[1], reinterpret_cast<const char*>(&second), sizeof second);
    std::_Exit(0);
  }
  close(report[1]);
  pid_t escapee = -1;
  if (read(report[0], &escapee, sizeof escapee) != sizeof escapee) fail("the escapee did not report");
  close(report[0]);
  if (orphan) waitpid(first, nullptr, 0);
  return escapee;
}

void start_escapees() {
  say("[step] download");
  for (auto [session, orphan] : {std::pair{true, false}, {false, true}, {true, true}}) {
    say("[log] child " + std::to_string(start_escapee(session, orphan)));
  }
  say("[log] pid " + std::to_string(getpid()));
}

void list_fds() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) fail("can't list /proc/self/fd");
  std::vector<std::string> lines;
  while (dirent* e = readdir(dir)) {
    int fd = std::atoi(e->d_name);
    if (e->d_name[0] == '.' || fd <= 2 || fd == dirfd(dir)) continue;
    std::error_code ec;
    fs::path target = fs::read_symlink(fs::path("/proc/self/fd") / e->d_name, ec);
    lines.push_back("[log] fd " + std::to_string(fd) + " " + target.string());
  }
  closedir(dir);
  for (const std::string& line : lines) say(line);
}

void huge_lines() {
  say("[step] compile");
  for (int i = 0; i < 3; ++i) say("[log] " + std::string(100 * 1024, char('a' + i)));
  say("[error] " + std::string(2 * 1024 * 1024, 'E'));
  emit(std::string(40 * 1024 * 1024, 'x'));
  std::exit(1);
}

[[noreturn]] void huge_detail() {
  say("[step] compile");
  say("[progress] 1/2 " + std::string(512 * 1024, 'd') + ".c");
  say("[log] pid " + std::to_string(getpid()));
  sleep_forever();
}

void odd_splits() {
  static const char* const kPieces[] = {
      "[st", "ep] rec", "ompile\r\n",
      "[log] one\r", "\n[log] two\r\n[pro", "gress] 1/2 arm9_main.c\r\n",
      "\r\n\r\n",
      "[step] compile\r", "\n",
      "[progress] 1/1 ", "arm9_main.c\r\n",
      "[log] three", "\r\n",
      "[done]",
  };
  for (const char* piece : kPieces) {
    emit(piece);
    pause_ms(30);
  }
}

void stream_file(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) fail("can't open " + path);
  std::vector<char> buffer(1 << 16);
  ssize_t n;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0) write_all(1, buffer.data(), size_t(n));
  close(fd);
}

// Mixed output the way a real build prints it: mostly compiler lines and
// progress, some log lines, a few CR LF endings.
void generate_flood(double megabytes) {
  const size_t total = size_t(megabytes * 1048576);
  std::string block = "[step] compile\n";
  size_t written = 0;
  for (size_t i = 0; written < total; ++i) {
    std::string name = "funcs_" + std::to_string(i % 5000) + ".c";
    switch (i % 8) {
      case 0: block += "cc1: warning: " + name + ": ignoring '#pragma ds'\n"; break;
      case 1: case 4: block += "[progress] " + std::to_string(i % 5000) + "/5000 " + name + "\n"; break;
      case 2: block += "gcc -O2 -fno-strict-aliasing -Igen -Irecomp -c " + name + " -o " + name + ".o\n"; break;
      case 3: block += "[log] compiled " + name + " in 0.4 s\r\n"; break;
      case 5: block += "recomp/" + name + ": note: 12 functions, 3 jump tables\n"; break;
      case 6: block += "[progress] 17.5/70\n"; break;
      default: block += "\n"; break;
    }
    if (block.size() >= (1 << 16)) {
      emit(block);
      written += block.size();
      block.clear();
    }
  }
  block += "[done]\n";
  emit(block);
}

void flood() {
  std::string file = env("STAND_IN_BUILD_FLOOD_FILE");
  if (!file.empty()) {
    stream_file(file);
  } else {
    generate_flood(std::atof(env("STAND_IN_BUILD_FLOOD_MB", "16").c_str()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--sleep-forever") == 0) sleep_forever();
  signal(SIGPIPE, SIG_DFL);
  start_record(argc, argv);
  if (argc < 2) fail("usage: LarkmoorBuild pack|build ...");
  std::string command = argv[1];
  if (stand_in::is_update_command(command)) return stand_in::run_update_command(argc, argv, say);
  if (command != "pack" && command != "build") fail("unknown command " + command);

  std::string scenario = env("STAND_IN_BUILD_SCENARIO", "normal");
  bool paced = scenario == "paced";
  bool here = paced || scenario == "normal" || env("STAND_IN_BUILD_AT", "build") == command;
  if (!here) scenario = "normal";

  fs::path pack_dir;
  BuildArgs build_args;
  if (command == "pack") {
    if (argc != 4 || std::strcmp(argv[2], "--pack") != 0) fail("usage: LarkmoorBuild pack --pack DIR");
    pack_dir = argv[3];
  } else {
    build_args = parse_build(argc, argv);
  }

  if (scenario == "normal" || scenario == "paced") {
    if (command == "pack") pack(pack_dir, paced);
    else build(build_args, paced);
  } else if (scenario == "fail_with_error") {
    fail_with_error();
  } else if (scenario == "fail_silent") {
    fail_silent();
  } else if (scenario == "hang" || scenario == "child") {
    hang(scenario == "child");
  } else if (scenario == "odd_splits") {
    // The real work is still done, so the run can succeed.
    std::error_code ec;
    if (command == "pack") {
      fs::create_directories(pack_dir, ec);
      FILE* f = std::fopen((pack_dir / "pack.txt").c_str(), "wb");
      if (f) std::fclose(f);
    } else {
      fs::path game = stand_in_game();
      fs::create_directories(build_args.out, ec);
      if (!game.empty()) {
        fs::copy_file(game, build_args.out / "cobalt_runner", fs::copy_options::overwrite_existing, ec);
      }
    }
    odd_splits();
  } else if (scenario == "escape") {
    start_escapees();
    sleep_forever();
  } else if (scenario == "escape_done" || scenario == "fds" || scenario == "no_game") {
    if (scenario == "escape_done") start_escapees();
    if (scenario == "fds") list_fds();
    if (command == "pack") pack(pack_dir, false);
    else build(build_args, false, scenario != "no_game");
  } else if (scenario == "silent_empty") {
    return 2;
  } else if (scenario == "huge_lines") {
    huge_lines();
  } else if (scenario == "huge_detail") {
    huge_detail();
  } else if (scenario == "flood") {
    flood();
  } else {
    fail("unknown STAND_IN_BUILD_SCENARIO " + scenario);
  }
  return 0;
}
