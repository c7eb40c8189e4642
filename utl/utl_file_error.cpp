// The reason of the last failed load or save, kept for the caller's message.
#include "utl_file_error.h"

#include <cstdio>
#include <cstring>

#include "velmorakit.h"

namespace {

// A fixed buffer: the reason of a failed allocation must not need one.
char lastReason[256];

}  // namespace

namespace utl {

void clearFileError() { lastReason[0] = '\0'; }

void setFileError(const char *reason) { snprintf(lastReason, sizeof lastReason, "%s", reason); }

void setFileErrorNumber(int error) {
  char buffer[sizeof lastReason];
  // The GNU strerror_r returns its text, which need not be in buffer.
  setFileError(strerror_r(error, buffer, sizeof buffer));
}

}  // namespace utl

extern "C" const char *utlFileError(void) { return lastReason; }
