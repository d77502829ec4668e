#include "launcher/host/launcher_netplay_handoff.h"

#include "launcher/host/launcher_text.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr long kMaxRecord = 4L * 1024 * 1024;

std::string json_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

void write_status(const std::string& record, const std::string& body) {
  if (FILE* f = std::fopen((record + ".status").c_str(), "wb")) {
    std::fputs(body.c_str(), f);
    std::fclose(f);
  }
}

int fail(const std::string& record, const std::string& why) {
  std::fprintf(stderr, "netplay handoff: %s\n", why.c_str());
  write_status(record, "{\"ok\":false,\"why\":\"" + json_escape(why) + "\"}\n");
  return 1;
}

bool read_record(const std::string& path, std::string* text, std::string* why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    *why = "cannot read the launch record " + path;
    return false;
  }
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 1 || size > kMaxRecord) {
    std::fclose(f);
    *why = "the launch record " + path + " is empty or too large";
    return false;
  }
  text->assign(static_cast<size_t>(size), '\0');
  bool ok = std::fseek(f, 0, SEEK_SET) == 0 &&
            std::fread(text->data(), 1, text->size(), f) == text->size();
  std::fclose(f);
  if (!ok) *why = "cannot read the launch record " + path;
  return ok;
}

void copy_out(const char* path, char* out, int32_t size) {
  if (size > 0) launcher_copy_text(out, static_cast<size_t>(size), path);
}

}  // namespace

int launcher_netplay_handoff(const char* record_path, RecompLauncherCSettings* settings,
                             const RecompLauncherCConfig* config, const char* rom_path,
                             char* out_rom_path, int32_t out_size) {
  std::string record(record_path ? record_path : "");
  if (record.size() > 1023) record.resize(1023);
  const RecompLauncherCNetplayCallbacks* net = config ? config->netplay : nullptr;
  if (!net || !net->ingest_launch_record || !net->settle_match) {
    return fail(record,
                "this build of the game cannot start a match it did not negotiate itself; update the game");
  }
  std::string text, why;
  if (!read_record(record, &text, &why)) return fail(record, why);
  char error[512] = {};
  if (net->ingest_launch_record(net->user, text.c_str(), error, sizeof error) != 0) {
    return fail(record, error[0] ? error : "the game refused the launch record");
  }
  int32_t match[64] = {};
  if (!net->settle_match(net->user, match) || match[0] == 0) {
    const char* last = net->last_error ? net->last_error(net->user) : nullptr;
    bool has = last && *last;
    return fail(record, std::string("the game could not settle the match") + (has ? ": " : "") +
                            (has ? last : ""));
  }
  const RecompLauncherCModCallbacks* mods = config->mods;
  if (mods && mods->clear_for_match && !mods->clear_for_match(mods->user, rom_path)) {
    return fail(record, "the game's mods could not be cleared for the match");
  }
  if (net->match_settled) net->match_settled(net->user);
  if (settings) std::memcpy(settings->match, match, sizeof match);
  copy_out(rom_path, out_rom_path, out_size);
  std::fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", record.c_str(),
               static_cast<unsigned>(match[1]), match[2]);
  write_status(record, "{\"ok\":true}\n");
  return 0;
}
