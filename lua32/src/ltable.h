/* Tables. */
#ifndef LTABLE_H
#define LTABLE_H

#include "lstate.h"

namespace lua32 {

Table *luaH_new(lua_State *L, int nfields);
const TValue *luaH_get(Table *t, const TValue *key);
const TValue *luaH_getnum(Table *t, double n);
const TValue *luaH_getstr(Table *t, TString *s);
TValue *luaH_set(lua_State *L, Table *t, const TValue *key);   /* slot for key (created) */
int luaH_next(Table *t, int i);   /* index of next live slot at or after i, or -1 */
int luaH_findslot(Table *t, const TValue *key);   /* slot of a key, or -1 */
void luaH_free(lua_State *L, Table *t);
int luaH_blocks(const Table *t);
extern const TValue nilobject;

}  // namespace lua32

#endif
