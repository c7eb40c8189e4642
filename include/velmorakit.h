/* velmorakit: the console, notepad and debugger windows and their utilities.
   Every function exported by the library is declared here. Strings returned by
   the utilities are blocks from malloc, released by the caller with free. */
#ifndef VELMORAKIT_H
#define VELMORAKIT_H

#include <stdarg.h>
#include "lua.h"
#include "trova.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- utilities: begin ---- */
/* ---- utilities: end ---- */

/* ---- console: begin ---- */
/* ---- console: end ---- */

/* ---- notepad: begin ---- */
/* ---- notepad: end ---- */

/* ---- debugger: begin ---- */
/* ---- debugger: end ---- */

#ifdef __cplusplus
}
#endif

#endif
