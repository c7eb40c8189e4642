// The window title: the notepad's own title, the name of the file its text
// was last loaded from or saved to, and a mark while the text has changes
// that are not saved ("Lua Notepad - fact.lua *").
#include <stdlib.h>
#include <string.h>

#include <string>

#include "notepad_state.h"
#include "velmorakit.h"

namespace {

using notepad::state;

int modifiedCallback(TrovaHandle *, int) {
  notepad::showTitle();
  return TROVA_DEFAULT;
}

}  // namespace

namespace notepad {

bool isModified() {
  const char *modified = state.text ? TrovaGetAttribute(state.text, "MODIFIED") : nullptr;
  return modified && strcmp(modified, "YES") == 0;
}

void showTitle() {
  std::string title = "Lua Notepad";
  if (!state.file.empty()) {
    char *name = utlGetFileTitle(state.file.c_str());
    title += std::string(" - ") + name;
    free(name);
  }
  if (isModified()) title += " *";
  const char *shown = TrovaGetAttribute(state.dialog, "TITLE");
  if (!shown || title != shown) TrovaStoreAttribute(state.dialog, "TITLE", title.c_str());
}

void holdFile(const char *path) {
  state.file = path;
  TrovaSetAttribute(state.text, "MODIFIED", "NO");
  showTitle();
}

void watchChanges() {
  TrovaSetFunction("luaNotepadModified", TROVA_CB(modifiedCallback));
  TrovaSetAttribute(state.text, "MODIFIED_CB", "luaNotepadModified");
}

}  // namespace notepad
