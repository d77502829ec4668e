// Replaces velm.sav in the current folder again and again, alternating
// between a.sav (imported) and b.sav (restored as a backup), through the
// Saves page's own operations, until it is killed. It prints a line after
// each replace so the crash-safety test can kill it at chosen phases.
#include "shell/saves/saves.h"

#include <cstdio>
#include <filesystem>

int main() {
  namespace fs = std::filesystem;
  namespace saves = velm::saves;
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    saves::import_from("a.sav");
    saves::replace_confirmed();
    std::puts("a");
    std::fflush(stdout);
    saves::restore(saves::describe_backup("b.sav"));
    saves::replace_confirmed();
    if (!saves::page().status_ok) {
      std::fprintf(stderr, "%s\n", saves::page().status.c_str());
      return 1;
    }
    std::puts("b");
    std::fflush(stdout);
    // Backups pile up quickly here; the launcher itself never deletes one.
    std::error_code ec;
    fs::remove_all(saves::kBackupsFolder, ec);
  }
}
