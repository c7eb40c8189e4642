// Private to the utilities: the reason of the last failed file operation,
// which utlFileError hands to the caller's message.
#ifndef UTL_FILE_ERROR_H
#define UTL_FILE_ERROR_H

#define UTL_HIDDEN __attribute__((visibility("hidden")))

namespace utl {

// Every load and save starts with a clear reason, so a success reads "".
UTL_HIDDEN void clearFileError();
// Keeps a copy of reason. Never allocates: it must work when memory ran out.
UTL_HIDDEN void setFileError(const char *reason);
// The system's text for an errno value.
UTL_HIDDEN void setFileErrorNumber(int error);

// The reason given when an allocation for a file's text fails.
inline constexpr const char *kNotEnoughMemory = "not enough memory";
// The reason given for a FIFO, a device or a socket.
inline constexpr const char *kNotARegularFile = "not a regular file";

}  // namespace utl

#endif
