// Colour emoji in Dear ImGui text: each emoji sequence met in display text
// becomes a sprite at a private-use code point (U+F0000 + index), drawn by a
// font loader of our own merged into the main font, so ImGui rasterises it
// at whatever size it needs through its own glyph mechanism.
#pragma once

#include <cstddef>
#include <string>

struct ImFontLoader;
struct ImGuiInputTextCallbackData;

constexpr unsigned kEmojiSpriteBase = 0xF0000;
constexpr int kEmojiMaxSprites = 1024;
constexpr size_t kEmojiMaxBytes = 0x7FFFFF;

// The loader for the sprite range (add it as a merged source of the main font).
const ImFontLoader* recomp_emoji_font_loader();

// Whether the fonts must be rebuilt to take the sprite source in: set when the
// first sprite appears while the atlas has no sprite source; the font build
// reports with recomp_emoji_source_added.
bool recomp_emoji_atlas_dirty();
void recomp_emoji_source_added(bool added);

// The pixel size sprites are checked at; set when the fonts are built (0 before).
void recomp_emoji_set_px(int px);
int recomp_emoji_px();

// Display form: each emoji sequence replaced by its sprite's code point when
// it renders; other text copied (at most out_size - 1 bytes, always ended).
void emoji_display(const char* in, char* out, size_t out_size);
// Plain form: sprite code points back to their sequences (out holds 1024 bytes).
void emoji_restore(const char* in, char* out);
// Text-field edit callback that keeps a field in display form.
int emoji_input_callback(ImGuiInputTextCallbackData* data);

// Sprites made so far, and the sequence behind one (tests and diagnostics).
int recomp_emoji_sprite_count();
std::string recomp_emoji_sprite_key(int index);
// Forgets every sprite (a new window starts afresh).
void recomp_emoji_sprites_reset();
