// The one file chooser of the system: a modal toolkit file dialog for Lua
// source files, starting in the current directory.
#include "velmorakit.h"

#include <cstdlib>
#include <cstring>

extern "C" int utlGetLuaFile(char *buffer, int save)
{
  TrovaHandle *dialog = TrovaFileDlg();
  if (save) {
    TrovaSetAttribute(dialog, "DIALOGTYPE", "SAVE");
    TrovaSetAttribute(dialog, "ALLOWNEW", "YES");
    TrovaSetAttribute(dialog, "FILE", buffer); // the proposed name; buffer outlives the dialog
    // A name saved without an extension under the Lua filter becomes a Lua file.
    TrovaSetAttribute(dialog, "SUFFIX", "lua");
  } else {
    TrovaSetAttribute(dialog, "DIALOGTYPE", "OPEN");
    TrovaSetAttribute(dialog, "ALLOWNEW", "NO");
  }
  char *cwd = utlGetCurrentDirectory();
  TrovaStoreAttribute(dialog, "DIRECTORY", cwd); // NULL: the toolkit's default folder
  free(cwd);
  TrovaSetAttribute(dialog, "TITLE", "Select File");
  TrovaSetAttribute(dialog, "FILTER", "*.lua");
  TrovaSetAttribute(dialog, "FILTERINFO", "Lua files (*.lua)");
  // The folder of the chosen file becomes the current directory, so the next
  // dialog and relative names used afterwards start from there.
  TrovaSetAttribute(dialog, "NOCHANGEDIR", "NO");

  TrovaPopup(dialog, -1, -1);

  int chosen = 0;
  if (TrovaGetInt(dialog, "VALUE") != -1) {
    const char *path = TrovaGetAttribute(dialog, "VALUE");
    // The caller's buffer holds UTL_LUAFILE_BUFSIZE bytes: a longer path is
    // not cut, it is no choice.
    if (path && strlen(path) < UTL_LUAFILE_BUFSIZE) {
      memcpy(buffer, path, strlen(path) + 1);
      chosen = 1;
    }
  }
  TrovaDestroy(dialog);
  return chosen;
}
