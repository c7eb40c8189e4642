/* The predefined functions defined outside lib_base.cpp. */
#ifndef LUA32_LIB_BASE_PARTS_H
#define LUA32_LIB_BASE_PARTS_H

void b_call();
void b_dofile();
void b_dostring();
void b_print();

void b_next();
void b_getn();
void b_foreach();
void b_foreachi();
void b_foreachvar();
void b_tinsert();
void b_tremove();
void b_sort();

#endif
