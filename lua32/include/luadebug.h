/* Lua 3.2 debug interface: activation records, locals and hooks. */
#ifndef LUADEBUG_H
#define LUADEBUG_H

#include "lua.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The library exports what this header declares; the rest of it is hidden. */
#pragma GCC visibility push(default)

typedef lua_Object lua_Function;

typedef void (*lua_LHFunction)(int line);
typedef lua_LHFunction lua_LineHookFunction;   /* another name of the line-hook type */
typedef void (*lua_CHFunction)(lua_Function func, char *file, int line);

lua_Function   lua_stackedfunction(int level);
void           lua_funcinfo(lua_Object func, char **source, int *linedefined);
int            lua_currentline(lua_Function func);
char          *lua_getobjname(lua_Object o, char **name);

lua_Object     lua_getlocal(lua_Function func, int local_number, char **name);
int            lua_setlocal(lua_Function func, int local_number);

int            lua_nups(lua_Function func);

lua_LHFunction lua_setlinehook(lua_LHFunction func);
lua_CHFunction lua_setcallhook(lua_CHFunction func);
int            lua_setdebug(int debug);

/* Interrupts: a way for another thread, a signal handler or a timer to get
   the running program's attention without a hook on every line.

   lua_interrupt asks for one call of the interrupt hook. It only sets a flag
   (a lock-free atomic), so it may be called from any thread and from a signal
   handler, at any time, also while no Lua code runs (the request then waits
   for the next code that does).

   The interpreter tests the flag at its safe points: at every backward jump
   and every call in Lua code, and in the library loops whose time has no
   bound of its own (the pattern matcher). Where the flag is set, it clears it
   and calls the hook on the interpreter's own thread, in a C block of its own
   (as the line hook), so the hook may use the whole API: run the toolkit's
   event loop, run Lua code, or end the running code with lua_error(NULL).
   Requests made while the hook runs wait for the next safe point. With no
   hook installed, a request is dropped at the safe point that sees it.

   lua_setinterrupthook installs the hook (NULL removes it) and returns the one
   it replaces, so that hooks may be chained. */
typedef void (*lua_InterruptHook)(void);

void           lua_interrupt(void);
lua_InterruptHook lua_setinterrupthook(lua_InterruptHook func);

/* Extension: the error hook. It is called with the message of every error
   raised with one (lua_error with a message, the error function, a failed
   operation, a syntax error), before the error method runs and before
   anything is unwound, so the code that raised the error is still on the
   stack (lua_stackedfunction(0) is the innermost function). It is never
   called for lua_error(NULL), nor for an error raised while the error method
   or the error hook itself runs. The hook runs as C code with a block of its
   own; it may raise an error, which then unwinds in place of the first.
   Returns the hook in place before; NULL switches it off. */
typedef void (*lua_ErrorHookFunction)(const char *message);
lua_ErrorHookFunction lua_seterrorhook(lua_ErrorHookFunction func);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
