/*
 * Starts a match that another process negotiated: the launch record is read and handed to the
 * game's netplay callbacks to ingest and settle, mods are cleared, and the settled match and ROM
 * path are copied out. Each outcome goes to standard error and, as JSON, to "<record>.status"; the
 * result is 0 on success and 1 on failure.
 */
#include "launcher/host/launcher_netplay_handoff.h"

#include "launcher/host/launcher_text.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxRecord = 4u << 20;

// Control bytes become spaces, and quotes and backslashes are escaped, so any reason fits in one
// JSON string.
std::string json_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The other process reads the status whole: it is replaced in one step.
void write_status(const std::string& record, const std::string& body) {
  platform_write_file_atomic(record + ".status", body.data(), body.size(), nullptr);
}

// Every failure path ends here, returning 1 and leaving the other process a status with the
// reason.
int fail(const std::string& record, const std::string& why) {
  std::fprintf(stderr, "netplay handoff: %s\n", why.c_str());
  write_status(record, "{\"ok\":false,\"why\":\"" + json_escape(why) + "\"}\n");
  return 1;
}

bool read_record(const std::string& path, std::string* text, std::string* why) {
  // One byte past the limit tells a record that is too large from one that fits.
  if (!platform_read_file_range(path, 0, kMaxRecord + 1, text).ok()) {
    *why = "cannot read the launch record " + path;
    return false;
  }
  if (text->empty() || text->size() > kMaxRecord) {
    *why = "the launch record " + path + " is empty or too large";
    return false;
  }
  return true;
}

// Nothing is copied when size is not positive.
void copy_out(const char* path, char* out, int32_t size) {
  if (size > 0) launcher_copy_text(out, static_cast<size_t>(size), path);
}

}  // namespace

int launcher_netplay_handoff(const char* record_path, RecompLauncherCSettings* settings,
                             const RecompLauncherCConfig* config, const char* rom_path,
                             char* out_rom_path, int32_t out_size) {
  std::string record(record_path ? record_path : "");
  // The path is cut to 1023 characters, and the status file sits beside the cut path.
  if (record.size() > 1023) record.resize(1023);
  const RecompLauncherCNetplayCallbacks* net = config ? config->netplay : nullptr;
  if (!net || !net->ingest_launch_record || !net->settle_match) {
    return fail(record,
                "this build of the game cannot start a match it did not negotiate itself; update the game");
  }
  std::string text, why;
  if (!read_record(record, &text, &why)) return fail(record, why);
  char error[512] = {};
  // The buffer is zeroed so that an empty message from the callback falls back to a generic
  // reason.
  if (net->ingest_launch_record(net->user, text.c_str(), error, sizeof error) != 0) {
    return fail(record, error[0] ? error : "the game refused the launch record");
  }
  int32_t match[64] = {};
  // A zero first entry means no match, even when settle_match reports success.
  if (!net->settle_match(net->user, match) || match[0] == 0) {
    const char* last = net->last_error ? net->last_error(net->user) : nullptr;
    bool has = last && *last;
    return fail(record, std::string("the game could not settle the match") + (has ? ": " : "") +
                            (has ? last : ""));
  }
  // config is non-null here, since net came from it.
  const RecompLauncherCModCallbacks* mods = config->mods;
  if (mods && mods->clear_for_match && !mods->clear_for_match(mods->user, rom_path)) {
    return fail(record, "the game's mods could not be cleared for the match");
  }
  if (net->match_settled) net->match_settled(net->user);
  if (settings) std::memcpy(settings->match, match, sizeof match);
  copy_out(rom_path, out_rom_path, out_size);
  std::fprintf(stderr, "netplay handoff: %s -> session %u, slot %d\n", record.c_str(),
               static_cast<unsigned>(match[1]), match[2]);
  // The success status is written only after every step above has passed.
  write_status(record, "{\"ok\":true}\n");
  return 0;
}
