// Mod files: any text parses; no choice is named like the switch words; a
// mod's state survives settings.toml: stored, loaded again and stored again,
// it is the same, whatever the saved value was before; and a mod whose texts
// pass the outside-text check stores nothing but plain text.
#include "shell/app/game_options.h"
#include "shell/app/mod_file.h"
#include "util/outside_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The state of the mod's feature: on or off, and its chosen value.
std::string state_of(const velm::GameOptions& o) {
  const velm::Feature& f = o.features.back();
  return (f.enabled ? "1" : "0") + (f.options.empty() ? std::string("-") : "=" + f.options.front().value);
}

}  // namespace

// The input is the mod file's text, then a NUL and the saved settings.toml.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t cut = bytes.find('\0');
  const std::string text = bytes.substr(0, cut);
  const std::string saved = cut == std::string::npos ? std::string() : bytes.substr(cut + 1);

  std::vector<std::string> notes;
  velm::ModFile mod = velm::parse_mod_text("mod", text, &notes);
  check(!mod.name.empty());
  for (const std::string& choice : mod.options) check(choice != "on" && choice != "off");

  velm::SettingsFile settings;
  settings.load_text(saved);
  velm::GameOptions first;
  first.load(settings, {mod});
  first.store(settings);
  velm::GameOptions second;
  second.load(settings, {mod});
  check(state_of(first) == state_of(second));
  const std::string once = settings.serialize();
  second.store(settings);
  check(settings.serialize() == once);

  // A mod that is offered leaves only plain text as its state.
  if (velm::mod_text_problem(mod).empty()) {
    check(outside_text::check(settings.get("mods", "mod", ""), outside_text::Use::kPlain).ok());
  }
  return 0;
}
