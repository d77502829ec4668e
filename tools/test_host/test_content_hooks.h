// The test host's answers to other consoles' content questions and its
// preparation jobs, so tests can drive the disc verdict, the toolchain step
// and the jobs' progress and results through the real window.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

#include <string>

struct TestContentOptions {
  std::string discs;      // comma-separated disc paths; empty: no disc set
  std::string prep;       // "ok" or "fail": every preparation job ends so; empty: no jobs
  std::string prep_until; // a job waits until this file exists (at most two minutes); empty: no wait
  std::string toolchain;  // "missing", "ready" or "update"; empty: the host does not say
  std::string password;   // the save holding the game password; empty: no password
};

// Fills the configuration's disc table, content hooks, preparation hooks and
// password. A disc is accepted when its file starts with "GOOD", refused
// when it starts with "BAD", unknown otherwise. Each job appends
// "<kind> <arg> <input>" to "prep.log" in the current folder; a successful
// toolchain job makes the toolchain ready. False for an unknown mode.
bool install_test_content_hooks(const TestContentOptions& options, RecompLauncherCConfig* config);
