/* Per-console bind tables: what a game supplies to describe its controls
 * file, shared by the console modules (psx_binds, n64_binds, nes_binds,
 * genesis_binds, gb_binds). The input names and default keys belong to each
 * game's runtime; a host hands its table to the module's configure call
 * before init. Without a table a module holds no inputs. */
#ifndef LAUNCHER_CONSOLE_BINDS_H
#define LAUNCHER_CONSOLE_BINDS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VK_BIND_MAX_PLAYERS 8
#define VK_BIND_MAX_INPUTS 24

typedef struct VkBindTable {
  const char* const* inputs;    /* the runtime's input names, in its order */
  int input_count;              /* at most VK_BIND_MAX_INPUTS */
  const int32_t* key_defaults;  /* input_count x 2 scancodes (two keyboard slots); null: unbound */
  const char* header;           /* comment lines written at the top of a new file */
  int players;                  /* players the file holds, 1..VK_BIND_MAX_PLAYERS */
} VkBindTable;

/* A gamepad input as the runtimes name them. */
enum {
  VK_BIND_PAD_NONE = 0,
  VK_BIND_PAD_BUTTON = 1,     /* SDL gamepad button */
  VK_BIND_PAD_AXIS = 2,       /* SDL gamepad axis with a sign */
  VK_BIND_PAD_JOY_BUTTON = 3, /* raw joystick button */
  VK_BIND_PAD_JOY_AXIS = 4    /* raw joystick axis with a sign */
};

typedef struct VkPadInput {
  int32_t kind;
  int32_t code;
  char sign; /* '+' or '-' for axes */
} VkPadInput;

#ifdef __cplusplus
}
#endif

#endif
