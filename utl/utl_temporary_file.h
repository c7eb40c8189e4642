// Private to the utilities: the temporary file a save writes before it is
// renamed over the file it replaces.
#ifndef UTL_TEMPORARY_FILE_H
#define UTL_TEMPORARY_FILE_H

#include <string>

#include "utl_file_error.h"

namespace utl {

// Temporary files live beside their target as ".NAME.XXXXXX.tmp" (six hex
// digits), a hidden name of the same folder so that the rename cannot cross
// file systems. A name too long for that keeps a cut NAME followed by a hash
// of the whole name, so any name the folder takes has its temporary names.
// A save holds an exclusive flock on its temporary file while it writes.

// Creates a new temporary file for target (mode 0666 before the umask), locked.
// Returns its descriptor and name, or -1 with errno set.
UTL_HIDDEN int createTemporaryFile(const std::string &target, std::string *name);

// Removes the temporary files of target that no save holds locked: what a
// save left behind when it was killed. Only the user's own files are removed.
UTL_HIDDEN void removeStaleTemporaryFiles(const std::string &target);

// The folder and the name in it of a path.
UTL_HIDDEN std::string folderOf(const std::string &path);
UTL_HIDDEN std::string baseOf(const std::string &path);

}  // namespace utl

#endif
