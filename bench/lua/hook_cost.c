/* The cost of a line hook that returns at once. All code is compiled with line
   information; each case runs without a hook and with the hook, in rounds
   that alternate the two so that a slow spell of a shared machine hits both
   alike, and the best time of each is kept.

   Cases: "tight-loop", a loop whose every line is a single cheap statement
   (four line events per nine instructions: the worst case for the hook), and
   then every Lua file named on the command line, run with dofile (their
   output is thrown away).

   Prints one line per case: RESULT hook/<case> <seconds with hook> <without>.
   Usage: bench_hook_cost [FILE.lua...] */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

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

/* Seconds for one run of the chunk (a file when isFile), or -1 on an error. */
static double timeRun(const char *chunk, int isFile)
{
    double start = now();
    int status = isFile ? lua_dofile(chunk) : lua_dostring(chunk);
    return status == 0 ? now() - start : -1;
}

/* Best times without and with the hook over `rounds` alternating rounds;
   0 when every run succeeded and the hook was called. */
static int measure(const char *chunk, int isFile, int rounds, double *plain, double *hooked)
{
    *plain = *hooked = -1;
    long callsBefore = hookCalls;
    for (int r = 0; r < rounds; r++) {
        double a = timeRun(chunk, isFile);
        lua_setlinehook(emptyLineHook);
        double b = timeRun(chunk, isFile);
        lua_setlinehook(NULL);
        if (a < 0 || b < 0) return 1;
        if (*plain < 0 || a < *plain) *plain = a;
        if (*hooked < 0 || b < *hooked) *hooked = b;
    }
    return hookCalls == callsBefore;
}

static const char *baseName(const char *path, char *buf, size_t size)
{
    const char *slash = strrchr(path, '/');
    snprintf(buf, size, "%s", slash ? slash + 1 : path);
    char *dot = strrchr(buf, '.');
    if (dot) *dot = '\0';
    return buf;
}

int main(int argc, char **argv)
{
    /* the programs print; the results go to the original standard output */
    FILE *out = fdopen(dup(1), "w");
    int devnull = open("/dev/null", O_WRONLY);
    if (!out || devnull < 0) return 1;
    fflush(stdout);
    dup2(devnull, 1);

    lua_open();
    lua_userinit();
    lua_setdebug(1);
    if (lua_dostring(kLoop) != 0) {
        fprintf(stderr, "hook_cost: the loop does not compile\n");
        return 1;
    }
    int failed = 0;
    double plain, hooked;
    if (measure("loop(3000000)", 0, 7, &plain, &hooked) != 0) {
        fprintf(stderr, "hook_cost: the loop failed or the hook never ran\n");
        failed = 1;
    } else {
        fprintf(out, "RESULT hook/tight-loop %.4f %.4f\n", hooked, plain);
    }
    for (int k = 1; k < argc; k++) {
        char name[256];
        baseName(argv[k], name, sizeof name);
        if (measure(argv[k], 1, 3, &plain, &hooked) != 0) {
            fprintf(stderr, "hook_cost: %s failed or never called the hook\n", argv[k]);
            failed = 1;
            continue;
        }
        fprintf(out, "RESULT hook/%s %.4f %.4f\n", name, hooked, plain);
        fflush(out);
    }
    fclose(out);
    return failed;
}
