/*
 * Hands every label back unchanged and always names English as the language.
 */
#include "launcher/ui/launcher_i18n.h"

const char* launcher_i18n_text(const char* text) { return text ? text : ""; }

const char* launcher_i18n_language(void) { return "en"; }
