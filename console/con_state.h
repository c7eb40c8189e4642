// The console's module state and internal operations, shared by its files
// (output pane, command line and history, evaluation, value printer, window,
// toolbar). Nothing here is exported from velmorakit.
#ifndef CON_STATE_H
#define CON_STATE_H

#include <string>

#include "lua.h"
#include "trova.h"
#include "velmorakit.h"

#pragma GCC visibility push(hidden)

// ---- window and elements ----------------------------------------------------

extern TrovaHandle *conDialog;
extern TrovaHandle *conCommandLine;
extern TrovaHandle *conOutput;
extern int conCloseResult;

// ---- output pane (con_output.cpp) -------------------------------------------

extern int conOutputSize;   // limit of the pane's text, in characters
extern int conHoldCaret;    // nonzero: the caret stays where it is

// Empties the pane's text model and the element; called by luaConsoleCreate
// once conOutput exists.
void conResetOutput();
void conSetHoldCaret(int hold);
// Hands the text model to the element when it holds text the element has not
// seen yet. While a console command runs with the caret held, a message may
// stay in the model only when nothing can show it before the command returns
// to the toolkit: the command started with no debug hook installed and none is
// installed now. Even then the first lines of a command reach the element at
// once, and after them the element is never more than a few milliseconds
// behind, so that a dialog the command opens (a message box, say) finds the
// pane current or nearly so. Every other change reaches the element at once; the command
// flushes at its end.
void conFlushOutput();
// Called as a command starts and ends; the result of the first is the
// argument of the second, so that nested commands restore the outer state.
int conBeginCommandOutput();
void conEndCommandOutput(int outer);
// A debug hook runs the toolkit's event loop while Lua code runs (the
// debugger's line hook does, once per line).
bool conDebugHooksInstalled();

// ---- command line and history (con_history.cpp) -----------------------------

extern utlDList *conHistory;
extern utlDListNode *conHistoryCursor;
extern int conUpShowsCursor;

int conEnterKeyAction(TrovaHandle *self);
int conClearAction(TrovaHandle *self);
int conUpListAction(TrovaHandle *self);
int conDownListAction(TrovaHandle *self);
int luaConsoleEnterKey(void);
int luaConsoleClear(void);
int luaConsoleUpList(void);
int luaConsoleDownList(void);

// ---- evaluation (con_eval.cpp) ----------------------------------------------

// The value of a global as lua_getglobal gives it, but safe to call outside a
// protected call: a failing getglobal tag method gives LUA_NOOBJECT.
lua_Object conGetGlobal(const char *name);
void conTryCommand(const char *command);
void conPrintResults();
void conSilentError();
void conPrint();
void conErrorMessage();

// ---- value printer (con_printer.cpp) ----------------------------------------

extern int conPrintLevel;       // 0 for a top-level value, up to 6
extern int conPrintTableRef;    // locked reference to the table walker; -1 when none
extern int conStringTag;        // the tag of strings; -1 until first needed

void conLcPrintVar();
void conLcPrintFuncVar();
// Defines the Lua sources of the table walker and the two global lists.
extern const char *const conPrintTableSource;
extern const char *const conListFuncSource;
extern const char *const conListVarSource;

// ---- toolbar actions and Lua wrappers (con_toolbar.cpp) ---------------------

int luaConsoleRunFile(void);
int luaConsoleOutput(void);
int luaConsoleList(void);
int luaConsoleListFunc(void);
int luaConsoleListVar(void);
int conRunFileAction(TrovaHandle *self);
int conOutputAction(TrovaHandle *self);
int conListAction(TrovaHandle *self);
int conListFuncAction(TrovaHandle *self);
int conListVarAction(TrovaHandle *self);
int conOutputSizeDlgAction(TrovaHandle *self);
int conClearOutputAction(TrovaHandle *self);
void conLcEnterMessage();
void conLcEnterCommandStr();
void conLcEnterCommand();
void conLcHoldCaret();
void conLcShow();
void conLcClearOutput();

// ---- window (con_window.cpp) ------------------------------------------------

void conLcAbout();
// The About text, six lines ending with a line feed.
std::string conAboutText();

// ---- small helpers ----------------------------------------------------------

// vsnprintf into a string that grows to the whole formatted text.
std::string conFormatV(const char *fmt, va_list args);

#pragma GCC visibility pop

#endif
