/* The translation hook every user-facing label passes through. English only
 * today: texts come back unchanged. */
#ifndef LAUNCHER_I18N_H
#define LAUNCHER_I18N_H

#ifdef __cplusplus
extern "C" {
#endif

const char* launcher_i18n_text(const char* text);
const char* launcher_i18n_language(void);

#ifdef __cplusplus
}
#endif

#endif
