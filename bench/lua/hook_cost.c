/* The cost of the debugger's line hook: one Lua loop, compiled once with line
   information, run without a hook and then with a line hook that returns at
   once. Prints "<seconds with hook> <seconds without>", best of three each. */
#include <stdio.h>
#include <time.h>

#include "lua.h"
#include "luadebug.h"

static const char *kLoop =
    "function loop(n)\n"
    "  local i, s = 0, 0\n"
    "  while i < n do\n"
    "    s = s + i\n"
    "    i = i + 1\n"
    "  end\n"
    "  return s\n"
    "end\n";

static long hookCalls;

static void emptyLineHook(int line)
{
    (void)line;
    hookCalls++;
}

static double now(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

static double bestOfThree(const char *call)
{
    double best = -1;
    for (int k = 0; k < 3; k++) {
        double start = now();
        if (lua_dostring(call) != 0) return -1;
        double t = now() - start;
        if (best < 0 || t < best) best = t;
    }
    return best;
}

int main(void)
{
    const char *call = "loop(3000000)";
    lua_open();
    lua_setdebug(1);
    if (lua_dostring(kLoop) != 0) {
        fprintf(stderr, "hook_cost: the loop does not compile\n");
        return 1;
    }
    double plain = bestOfThree(call);
    lua_setlinehook(emptyLineHook);
    double hooked = bestOfThree(call);
    lua_setlinehook(NULL);
    if (plain < 0 || hooked < 0 || hookCalls == 0) {
        fprintf(stderr, "hook_cost: the loop failed or the hook never ran\n");
        return 1;
    }
    printf("%.4f %.4f\n", hooked, plain);
    return 0;
}
