// A mod provider of the test host's own that asks for background preparation,
// so tests can watch the "Preparing your game..." dialog and its outcome.
#pragma once

#include "launcher/host/launcher_ng_capi.h"

#include <string>

// mode "ok": the preparation succeeds; "fail": it fails with a message. The
// preparation waits until the file `release` exists (a test makes it with a
// screenshot of the dialog), at most two minutes; an empty path does not wait.
// False for an unknown mode.
bool install_test_mod_provider(const std::string& mode, const std::string& release, RecompLauncherCConfig* config);
