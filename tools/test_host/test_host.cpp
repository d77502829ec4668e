// A small shell of our own that fills a launcher configuration for any system
// and opens the same window the game's shell opens. Tests use it to reach the
// pages and rows that only other consoles' configurations show.
//
//   test_host [--system NAME] [--players N] [--offer a,b,...] [--record-bindings]
//             [--shortcuts N] [--rom PATH] [--sidecar NAME] [--dump FILE]
//             [--mod-prep ok|fail] [--mod-prep-until FILE] [--bios NAME]
//             [--discs A,B,...] [--prep ok|fail|stubborn] [--prep-until FILE]
//             [--toolchain missing|ready|update] [--password SAVE]
//             [--settings-path FILE] [--rom-sha1 HEX] [--set FIELD=N,...] [--resolutions N,...]
//             [--aspects A,B,...] [--aspect-experimental MASK] [--aspect-label TEXT]
//             [--aspect-tip TEXT] [--audio-devices A,B,...]
//
// NAME is a short system name (ds, psx, snes, n64, nes, genesis, gba, gb, gbc,
// sms, vb). --offer switches on the configuration's offer_* features by their
// names without the prefix (widescreen, mouse, pad_modes, ...). After the window
// closes, --dump writes the result code and the settings record as key=value
// lines, so a test can check what the window committed. --mod-prep installs a
// mod provider that asks for background preparation (test_mod_provider.h).
// The consoles' bind modules get made-up tables (test_bind_tables.h). --bios
// makes the configuration require a BIOS of that name. --discs, --prep,
// --toolchain and --password give a disc set, preparation jobs (a stubborn
// one does not stop when the window asks), a toolchain state and a game
// password (test_content_hooks.h). --settings-path names the
// configuration's settings file ("launcher.ini" unless given; "" gives none,
// so the framework falls back to config.ini). --rom-sha1 is the one accepted
// ROM digest. With the rom_patch offer, patched ROMs go to ./patch-cache.
// --set starts the settings record with those integer fields (the names --dump
// writes). --resolutions gives the internal resolutions by value (1 is "Native", others "<N>p"); --aspects,
// --aspect-experimental, --aspect-label and --aspect-tip the aspect row's
// choices, its experimental ones (bit 1 << index), label and tooltip;
// --audio-devices the output devices.
#include "launcher/host/launcher_ng_capi.h"
#include "tools/test_host/test_bind_tables.h"
#include "tools/test_host/test_content_hooks.h"
#include "tools/test_host/test_mod_provider.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct SystemName {
  const char* key;
  const char* name;  // as a configuration spells it
};

constexpr SystemName kSystems[] = {
    {"ds", "NINTENDO DS"},      {"psx", "PLAYSTATION"},   {"snes", "SUPER NINTENDO"},
    {"n64", "NINTENDO 64"},     {"nes", "NINTENDO ENTERTAINMENT SYSTEM"},
    {"genesis", "SEGA GENESIS"}, {"gba", "GAME BOY ADVANCE"}, {"gb", "GAME BOY"},
    {"gbc", "GAME BOY COLOR"},  {"sms", "MASTER SYSTEM"}, {"vb", "VIRTUAL BOY"},
};

struct Offer {
  const char* key;
  int32_t RecompLauncherCConfig::*field;
};

#define LNG_OFFER(name) {#name, &RecompLauncherCConfig::offer_##name}
constexpr Offer kOffers[] = {
    LNG_OFFER(render_scale),  LNG_OFFER(widescreen),     LNG_OFFER(adaptive_view),
    LNG_OFFER(window_size),   LNG_OFFER(renderer),       LNG_OFFER(render_pipeline),
    LNG_OFFER(texture_filter), LNG_OFFER(fmv_filter),    LNG_OFFER(scaling_filter),
    LNG_OFFER(affine_filter), LNG_OFFER(screen_kind),    LNG_OFFER(scanlines),
    LNG_OFFER(frame_interp),  LNG_OFFER(frame_blend),    LNG_OFFER(run_ahead),
    LNG_OFFER(vsync_modes),   LNG_OFFER(shader),         LNG_OFFER(integer_scale),
    LNG_OFFER(rewind),        LNG_OFFER(msu1),           LNG_OFFER(hdpack),
    LNG_OFFER(rom_patch),     LNG_OFFER(virtual_stylus), LNG_OFFER(gyro),
    LNG_OFFER(mouse),         LNG_OFFER(pad_modes),      LNG_OFFER(multitap),
    LNG_OFFER(identity),      LNG_OFFER(assist_tools),   LNG_OFFER(solar),
    LNG_OFFER(openbios),      LNG_OFFER(spu_hq),
};
#undef LNG_OFFER

struct Field {
  const char* key;
  int32_t RecompLauncherCSettings::*field;
};

#define LNG_FIELD(name) {#name, &RecompLauncherCSettings::name}
constexpr Field kFields[] = {
    LNG_FIELD(fullscreen),      LNG_FIELD(enable_audio),   LNG_FIELD(volume),
    LNG_FIELD(resolution),      LNG_FIELD(screen_layout),  LNG_FIELD(output_method),
    LNG_FIELD(window_scale),    LNG_FIELD(window_width),   LNG_FIELD(ignore_aspect_ratio),
    LNG_FIELD(linear_filtering), LNG_FIELD(audio_freq),    LNG_FIELD(display_aspect),
    LNG_FIELD(vsync),           LNG_FIELD(frame_blend),    LNG_FIELD(run_ahead),
    LNG_FIELD(rewind_enabled),  LNG_FIELD(rewind_depth),   LNG_FIELD(rewind_interval),
    LNG_FIELD(msu1_enabled),    LNG_FIELD(renderer_index), LNG_FIELD(supersampling),
    LNG_FIELD(antialiasing),    LNG_FIELD(texture_filter), LNG_FIELD(screen_kind),
    LNG_FIELD(frame_interp),    LNG_FIELD(interp_fps),     LNG_FIELD(spu_hq),
    LNG_FIELD(skip_fmv),        LNG_FIELD(language),       LNG_FIELD(ws_cells),
    LNG_FIELD(sharp_scaling),   LNG_FIELD(affine_filter),  LNG_FIELD(perspective_texturing),
    LNG_FIELD(integer_scale),   LNG_FIELD(fmv_filter),     LNG_FIELD(scanlines),
    LNG_FIELD(scanline_strength), LNG_FIELD(pipeline_children), LNG_FIELD(skip_launcher),
    LNG_FIELD(bios_use_openbios), LNG_FIELD(multitap_enabled), LNG_FIELD(multitap_analog),
    LNG_FIELD(solar_source),    LNG_FIELD(solar_manual_step), LNG_FIELD(hdpack_enabled),
    LNG_FIELD(zapper_mouse),    LNG_FIELD(zapper_crosshair), LNG_FIELD(virtual_stylus),
    LNG_FIELD(disc_selected),   LNG_FIELD(msu1_patch_choice), LNG_FIELD(view_mode),
    LNG_FIELD(dynamic_resolution), LNG_FIELD(dynamic_resolution_floor),
};
#undef LNG_FIELD

const char* const kLayoutLabels[] = {"Stacked", "Side by side"};
const char* const kShortcutLabels[] = {"Fast-forward", "Save state", "Load state", "Screenshot",
                                       "Pause", "Reset", "Rewind", "Menu"};
const int32_t kShortcutKeys[] = {43, 62, 65, 69, 72, 0, 0, 41};
const int32_t kShortcutPads[] = {0, 0, 0, 0, 0, 0, 0, 0};

struct Options {
  std::string system = "snes";
  int players = 0;
  std::vector<std::string> offers;
  bool record_bindings = false;
  int shortcuts = 0;
  std::string rom;
  std::string sidecar;
  std::string dump;
  std::string mod_prep;
  std::string mod_prep_until;
  std::string bios;
  std::string settings_path = "launcher.ini";
  std::string rom_sha1;
  const char* sha1_list[1] = {nullptr};
  std::vector<std::string> sets;
  std::vector<std::string> resolutions;
  std::vector<std::string> aspects;
  int aspect_experimental = 0;
  std::string aspect_label;
  std::string aspect_tip;
  std::vector<std::string> audio_devices;
  TestContentOptions content;
};

// The lists the configuration borrows: they live as long as the window.
struct Lists {
  std::vector<std::string> resolution_names;
  std::vector<const char*> resolution_labels;
  std::vector<int32_t> resolution_values;
  std::vector<const char*> aspect_labels;
  std::vector<const char*> audio_devices;
};

void split_list(const char* text, std::vector<std::string>* out) {
  std::string item;
  for (const char* p = text;; ++p) {
    if (*p == ',' || *p == '\0') {
      if (!item.empty()) out->push_back(item);
      item.clear();
      if (*p == '\0') return;
    } else {
      item += *p;
    }
  }
}

bool parse(int argc, char** argv, Options* o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    bool takes_value = a != "--record-bindings";
    if (takes_value && !next) {
      std::fprintf(stderr, "test_host: %s needs a value\n", a.c_str());
      return false;
    }
    if (a == "--system") o->system = next;
    else if (a == "--players") o->players = std::atoi(next);
    else if (a == "--offer") split_list(next, &o->offers);
    else if (a == "--record-bindings") o->record_bindings = true;
    else if (a == "--shortcuts") o->shortcuts = std::atoi(next);
    else if (a == "--rom") o->rom = next;
    else if (a == "--sidecar") o->sidecar = next;
    else if (a == "--dump") o->dump = next;
    else if (a == "--mod-prep") o->mod_prep = next;
    else if (a == "--mod-prep-until") o->mod_prep_until = next;
    else if (a == "--bios") o->bios = next;
    else if (a == "--settings-path") o->settings_path = next;
    else if (a == "--rom-sha1") o->rom_sha1 = next;
    else if (a == "--set") split_list(next, &o->sets);
    else if (a == "--resolutions") split_list(next, &o->resolutions);
    else if (a == "--aspects") split_list(next, &o->aspects);
    else if (a == "--aspect-experimental") o->aspect_experimental = std::atoi(next);
    else if (a == "--aspect-label") o->aspect_label = next;
    else if (a == "--aspect-tip") o->aspect_tip = next;
    else if (a == "--audio-devices") split_list(next, &o->audio_devices);
    else if (a == "--discs") o->content.discs = next;
    else if (a == "--prep") o->content.prep = next;
    else if (a == "--prep-until") o->content.prep_until = next;
    else if (a == "--toolchain") o->content.toolchain = next;
    else if (a == "--password") o->content.password = next;
    else {
      std::fprintf(stderr, "test_host: unknown switch %s\n", a.c_str());
      return false;
    }
    if (takes_value) ++i;
  }
  return true;
}

void fill_lists(const Options& o, Lists* l, RecompLauncherCConfig* c) {
  for (const std::string& r : o.resolutions) {
    const int value = std::atoi(r.c_str());
    l->resolution_values.push_back(value);
    l->resolution_names.push_back(value == 1 ? "Native" : r + "p");
  }
  for (const std::string& name : l->resolution_names) l->resolution_labels.push_back(name.c_str());
  if (!l->resolution_values.empty()) {
    c->resolution_labels = l->resolution_labels.data();
    c->resolution_values = l->resolution_values.data();
    c->resolution_count = static_cast<int32_t>(l->resolution_values.size());
  }
  for (const std::string& a : o.aspects) l->aspect_labels.push_back(a.c_str());
  c->aspect_labels = l->aspect_labels.empty() ? nullptr : l->aspect_labels.data();
  c->aspect_count = static_cast<int32_t>(l->aspect_labels.size());
  c->aspect_experimental = o.aspect_experimental;
  c->aspect_row_label = o.aspect_label.empty() ? nullptr : o.aspect_label.c_str();
  c->aspect_tooltip = o.aspect_tip.empty() ? nullptr : o.aspect_tip.c_str();
  for (const std::string& d : o.audio_devices) l->audio_devices.push_back(d.c_str());
  c->audio_devices = l->audio_devices.empty() ? nullptr : l->audio_devices.data();
  c->audio_device_count = static_cast<int32_t>(l->audio_devices.size());
}

// "field=N" entries of --set; false names the first one that is not a known field.
bool apply_sets(const Options& o, RecompLauncherCSettings* s) {
  for (const std::string& entry : o.sets) {
    const size_t eq = entry.find('=');
    bool known = false;
    for (const Field& field : kFields) {
      if (eq != std::string::npos && entry.compare(0, eq, field.key) == 0 && std::strlen(field.key) == eq) {
        s->*field.field = std::atoi(entry.c_str() + eq + 1);
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "test_host: unknown setting %s\n", entry.c_str());
      return false;
    }
  }
  return true;
}

bool fill_config(Options& o, RecompLauncherCConfig* c) {
  c->system_name = nullptr;
  for (const SystemName& s : kSystems)
    if (o.system == s.key) c->system_name = s.name;
  if (!c->system_name) {
    std::fprintf(stderr, "test_host: unknown system %s\n", o.system.c_str());
    return false;
  }
  for (const std::string& name : o.offers) {
    bool known = false;
    for (const Offer& offer : kOffers) {
      if (name == offer.key) {
        c->*offer.field = 1;
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "test_host: unknown offer %s\n", name.c_str());
      return false;
    }
  }
  c->title = "Test Host";
  c->subtitle = "test";
  c->players = o.players;
  c->game_id = "testhost";
  c->settings_path = o.settings_path.empty() ? nullptr : o.settings_path.c_str();
  c->media_noun = "ROM";
  c->layout_labels = kLayoutLabels;
  c->layout_count = 2;
  c->record_bindings = o.record_bindings ? 1 : 0;
  int shortcuts = o.shortcuts < 0 ? 0 : (o.shortcuts > 8 ? 8 : o.shortcuts);
  c->host_shortcut_count = shortcuts;
  if (shortcuts > 0) {
    c->host_shortcut_labels = kShortcutLabels;
    c->host_shortcut_key_defaults = kShortcutKeys;
    c->host_shortcut_pad_defaults = kShortcutPads;
  }
  c->sidecar_name = o.sidecar.empty() ? nullptr : o.sidecar.c_str();
  if (!o.rom_sha1.empty()) {
    o.sha1_list[0] = o.rom_sha1.c_str();
    c->rom_sha1_list = o.sha1_list;
    c->rom_sha1_count = 1;
  }
  if (c->offer_rom_patch) {
    std::error_code ec;
    std::filesystem::create_directories("patch-cache", ec);
    c->patch_cache_dir = "patch-cache";
  }
  if (!o.bios.empty()) {
    c->requires_bios = 1;
    c->bios_name = o.bios.c_str();
  }
  if (!install_test_content_hooks(o.content, c)) {
    std::fprintf(stderr, "test_host: unknown --prep or --toolchain value\n");
    return false;
  }
  if (!o.mod_prep.empty() && !install_test_mod_provider(o.mod_prep, o.mod_prep_until, c)) {
    std::fprintf(stderr, "test_host: unknown mod preparation %s\n", o.mod_prep.c_str());
    return false;
  }
  return true;
}

bool write_dump(const std::string& path, int result, const RecompLauncherCSettings& s, const char* rom) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::perror(path.c_str());
    return false;
  }
  std::fprintf(f, "result=%d\nrom=%s\n", result, rom);
  for (const Field& field : kFields) std::fprintf(f, "%s=%d\n", field.key, int(s.*field.field));
  for (int p = 0; p < RECOMP_LAUNCHER_MAX_PLAYERS; ++p) {
    std::fprintf(f, "source%d=%d\ndeadzone%d=%d\npad_id%d=%d\n", p, int(s.source[p]), p, int(s.deadzone[p]), p,
                 int(s.pad_id[p]));
    for (int b = 0; b < RECOMP_LAUNCHER_MAX_BUTTONS; ++b)
      std::fprintf(f, "key%d_%d=%d\npad%d_%d=%d\n", p, b, int(s.key_binds[p][b]), p, b, int(s.pad_binds[p][b]));
  }
  for (int d = 0; d < 8; ++d) std::fprintf(f, "disc%d=%s\n", d, s.disc_paths[d]);
  std::fprintf(f, "hdpack_dir=%s\naudio_device=%s\n", s.hdpack_dir, s.audio_device);
  for (int i = 0; i < RECOMP_LAUNCHER_MAX_SHORTCUTS; ++i)
    std::fprintf(f, "shortcut_key%d=%d\nshortcut_pad%d=%d\n", i, int(s.shortcut_keys[i]), i, int(s.shortcut_pads[i]));
  bool ok = std::ferror(f) == 0;
  if (std::fclose(f) != 0) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!parse(argc, argv, &o)) return 64;
  RecompLauncherCConfig config{};
  if (!fill_config(o, &config)) return 64;
  Lists lists;
  fill_lists(o, &lists, &config);
  install_test_bind_tables(o.system);
  RecompLauncherCSettings settings{};
  settings.volume = 100;
  settings.enable_audio = 1;
  settings.window_scale = 2;
  settings.resolution = 1;
  if (!apply_sets(o, &settings)) return 64;
  RecompLauncherCSettings defaults = settings;
  config.defaults = &defaults;

  char chosen[1024] = {};
  int result = recomp_launcher_run_window("Test Host", &settings, &config, "assets", o.rom.c_str(), chosen,
                                          sizeof chosen);
  std::printf("test_host: result %d\n", result);
  if (!o.dump.empty() && !write_dump(o.dump, result, settings, chosen)) return 65;
  return result;
}
