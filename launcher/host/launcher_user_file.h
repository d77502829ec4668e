// The window's own settings and bind files, read through the platform layer.
// A file that is there but cannot be read (permissions, a read error, not a
// regular file, over its cap) is left exactly as it is: its store refuses to
// write it. It is reported once per window run: a line on standard error at
// once, and the model's status line while the window shows.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <string>

// Far more than any settings or bind file holds; a bigger one is not ours.
constexpr size_t kLauncherSettingsFileCap = 1u << 20;

// Reads `path` whole (at most `cap` bytes); reports it when it is unreadable.
PlatformRead launcher_read_user_file(const std::string& path, size_t cap, std::string* out);

// Reports `path` as unreadable for `reason`, once per run.
void launcher_report_unreadable(const std::string& path, const std::string& reason);

// The reports of this run as one status line; "" when there are none.
std::string launcher_unreadable_report();
// How many files have been reported this run: the status line is redone when it grows.
int launcher_unreadable_count();
// Forgets the reports: each window run reports what it finds.
void launcher_unreadable_reset();

// The stores write their file on every change. A write that failed, or was
// refused because the file could not be read, is noted here (the latest one)
// until the page that made the change takes it: it then shows the file's
// contents again and says why on its status line.
void launcher_note_write_failure(const std::string& path, const std::string& reason);
// True and the noted failure when a write failed since the last call.
bool launcher_take_write_failure(std::string* path, std::string* reason);
// A store refusing to write a file it could not read says this.
constexpr char kLauncherUnreadableNotWritten[] = "it could not be read, so it is left as it is";
