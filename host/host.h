// The host program's own parts: its Lua functions and its window icon.
#ifndef VELMORA_HOST_H
#define VELMORA_HOST_H

// Registers loadlib, getcwd and chdir (in that order) and defines pwd.
void hostRegisterLuaFunctions();

// Registers the "LuaIcon" image that the three windows name as their icon.
void hostCreateIcon();

#endif
