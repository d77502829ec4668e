# Where Debian's font packages put the fonts the launcher ships. Included by assets/ and by its
# tests (which compare against the sources); find_file keeps each answer in the cache.
function(lng_find_font var package)
  find_file(${var} NAMES ${ARGN}
    PATHS /usr/share/fonts/truetype /usr/share/fonts/opentype
    PATH_SUFFIXES lato noto ancient-scripts NO_DEFAULT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "Font ${ARGV2} not found: install the Debian package ${package} (scripts/deps.sh)")
  endif()
endfunction()

lng_find_font(LNG_FONT_LATO fonts-lato Lato-Regular.ttf)
lng_find_font(LNG_FONT_LATO_BOLD fonts-lato Lato-Bold.ttf)
lng_find_font(LNG_FONT_SYMBOLS2 fonts-noto-core NotoSansSymbols2-Regular.ttf)
lng_find_font(LNG_FONT_CJK fonts-noto-cjk NotoSansCJK-Regular.ttc)
# The monochrome emoji font: Symbola, the widest monochrome emoji outline font in Debian.
lng_find_font(LNG_FONT_EMOJI fonts-symbola Symbola_hint.ttf Symbola.ttf)
# The colour emoji font (bitmap strikes) behind the colour emoji sprites and the flag sheet.
lng_find_font(LNG_FONT_COLOR_EMOJI fonts-noto-color-emoji NotoColorEmoji.ttf)

# Code points besides the listed kanji that the Japanese subset keeps: Latin-1, general
# punctuation, CJK punctuation, kana, kana extensions, full- and half-width forms.
set(LNG_JP_RANGES "U+0020-00FF,U+2000-206F,U+3000-30FF,U+31F0-31FF,U+FF00-FFEF,U+FFFD")
# What the emoji font keeps: the emoji and pictograph blocks with the symbols emoji sequences use.
set(LNG_EMOJI_RANGES "U+00A9,U+00AE,U+203C,U+2049,U+20E3,U+2122,U+2139,U+2190-21FF,U+2300-23FF,U+2460-24FF,U+25A0-27BF,U+2900-297F,U+2B00-2BFF,U+3030,U+303D,U+3297,U+3299,U+FE0E-FE0F,U+1F000-1FAFF")
