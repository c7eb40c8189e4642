/* Pieces of the I/O and system library shared between its files. */
#ifndef LUA32_LIB_IO_H
#define LUA32_LIB_IO_H

#include <cstdio>

/* Reads with one read pattern; pushes the result and returns true, or returns
   false (nothing pushed) when the pattern fails. */
bool io_read_pattern(FILE *f, const char *pattern);

/* Pushes nil, the text of errno and errno: the three results of a failure. */
void io_push_failure();

/* System functions (remove, rename, tmpname, date, clock, getenv, execute,
   exit, setlocale, debug) and the traceback error method. */
void io_open_system();
void io_traceback_errormessage();

#endif
