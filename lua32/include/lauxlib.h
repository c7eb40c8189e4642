/* Lua 3.2 auxiliary library: argument checks, errors and the scratch buffer. */
#ifndef LAUXLIB_H
#define LAUXLIB_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The library exports what this header declares; the rest of it is hidden. */
#pragma GCC visibility push(default)

struct luaL_reg {
  const char *name;
  lua_CFunction func;
};

#define luaL_arg_check(cond,numarg,extramsg) if (!(cond)) luaL_argerror(numarg,extramsg)

void        luaL_openlib(const struct luaL_reg *l, int n);
void        luaL_argerror(int numarg, const char *extramsg);
#define     luaL_check_string(n)  (luaL_check_lstr((n), NULL))
char       *luaL_check_lstr(int numArg, long *len);
#define     luaL_opt_string(n, d) (luaL_opt_lstr((n), (d), NULL))
char       *luaL_opt_lstr(int numArg, const char *def, long *len);
double      luaL_check_number(int numArg);
#define     luaL_check_int(n)     (luaL_toint(luaL_check_number(n)))
#define     luaL_check_long(n)    (luaL_tolong(luaL_check_number(n)))
double      luaL_opt_number(int numArg, double def);
#define     luaL_opt_int(n,d)     (luaL_toint(luaL_opt_number(n,d)))
#define     luaL_opt_long(n,d)    (luaL_tolong(luaL_opt_number(n,d)))
/* A number as an int or a long, its fraction dropped; a number beyond the
   type's range (or NaN) gives the type's most negative value. */
int         luaL_toint(double d);
long        luaL_tolong(double d);
lua_Object  luaL_functionarg(int arg);
lua_Object  luaL_tablearg(int arg);
lua_Object  luaL_nonnullarg(int numArg);
void        luaL_verror(const char *fmt, ...);
char       *luaL_openspace(int size);
void        luaL_resetbuffer(void);
void        luaL_addchar(int c);
int         luaL_getsize(void);
void        luaL_addsize(int n);
int         luaL_newbuffer(int size);
void        luaL_oldbuffer(int old);
char       *luaL_buffer(void);
int         luaL_findstring(const char *name, char *const list[]);
void        luaL_chunkid(char *out, const char *source, int len);
void        luaL_filesource(char *out, const char *filename, int len);


#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
