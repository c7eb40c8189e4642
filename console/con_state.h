// The console's module state and internal operations, shared by its files
// (output pane, command line and history, evaluation, value printer, window,
// toolbar). Nothing here is exported from velmorakit.
#ifndef CON_STATE_H
#define CON_STATE_H

#include <cstdarg>
#include <string>

#include "lua.h"
#include "trova.h"
#include "velmorakit.h"

#pragma GCC visibility push(hidden)

namespace console {

// One console per process. luaConsoleCreate sets every member (resetState in
// con_window.cpp); luaConsoleKill releases the history, the walker reference
// and the dialog.
struct State {
  // window and elements
  TrovaHandle *dialog;       // the "luaConsole" dialog
  TrovaHandle *commandLine;  // the one-line text the user types commands into
  TrovaHandle *output;       // the read-only multi-line output pane
  int closeResult;           // what the close callback returns

  // output pane (con_output.cpp)
  int outputSize;            // limit of the pane's text, in characters; 32768 at start
  int holdCaret;             // nonzero: the caret stays where it is

  // command history (con_history.cpp): oldest at head, newest at tail; every
  // node's data is a utlStrDup copy owned by the list.
  utlDList *history;
  utlDListNode *historyCursor;  // the node Up and Down work from; NULL before the first command
  int upShowsCursor;            // 1: the cursor is what the next Up shows; 0: what is on show
  std::string historyFile;      // where the history lasts; "" when it does not (con_history_file.cpp)
  bool historyTyped;            // a command was typed this run: the file is ours to write

  // value printer (con_printer.cpp)
  int printLevel;            // 0 for a top-level value, up to 6
  int printTableRef;         // locked reference to the table walker; -1 when none
  int stringTag;             // the tag of strings; -1 until first needed

  // command line (con_pending.cpp): the lines of a command that is not
  // complete yet, joined by line feeds; empty when none is pending
  std::string pendingCommand;

  // evaluation (con_eval.cpp)
  lua_Object commandErrorMethod;  // what the innermost running command reports
                                  // through; LUA_NOOBJECT when none runs. A
                                  // handle of that command's block.
};

extern State state;

}  // namespace console

// ---- output pane (con_output.cpp) -------------------------------------------

// Empties the pane's text model and the element; called by luaConsoleCreate
// once the pane exists.
void conResetOutput();
void conSetHoldCaret(int hold);
// Hands the text model to the element when it holds text the element has not
// seen yet; the batching rule is stated in con_batching.h.
void conFlushOutput();
// Called as a command starts and ends; the result of the first is the
// argument of the second, so that nested commands restore the outer state.
int conBeginCommandOutput();
void conEndCommandOutput(int outer);
// A debug hook runs the toolkit's event loop while Lua code runs (the
// debugger's line hook does, once in a while).
bool conDebugHooksInstalled();

// ---- command line keys (con_keys.cpp) ----------------------------------------

int conEnterKeyAction(TrovaHandle *self);
int conClearAction(TrovaHandle *self);
int conUpListAction(TrovaHandle *self);
int conDownListAction(TrovaHandle *self);
int conCompleteAction(TrovaHandle *self);
int luaConsoleEnterKey(void);
int luaConsoleClear(void);

// ---- history (con_history.cpp) ---------------------------------------------

// Appends a copy of the command as the newest entry; the next Up shows it.
void conRecordCommand(const char *command);
int luaConsoleUpList(void);
int luaConsoleDownList(void);

// ---- the history file (con_history_file.cpp) --------------------------------

// Finds the file and appends its entries behind the first entry of the run.
void conLoadHistory();
// Writes the entries behind the first one (the newest 1000) to the file.
void conSaveHistory();

// ---- commands typed over several lines (con_pending.cpp) ---------------------

// A line entered in the command line: runs the command it completes, or keeps
// it pending while the text ends too early.
void conEnterLine(const std::string &line);
// Forgets a pending command; nothing when none is pending.
void conAbandonPendingCommand();

// ---- name completion (con_complete.cpp) -------------------------------------

// Completes the name in front of the command line's caret; TROVA_IGNORE.
int conCompleteName();

// ---- evaluation (con_eval.cpp) ----------------------------------------------

// The value of a global as lua_getglobal gives it, but safe to call outside a
// protected call: a failing getglobal tag method gives LUA_NOOBJECT.
lua_Object conGetGlobal(const char *name);
// Whether text compiles as a chunk, without running any of it; when it does
// not and error is given, the compiler's message is stored there.
bool conCompiles(const std::string &text, std::string *error);
// A command typed in the command line: recorded and evaluated as
// luaConsoleEnterCommand does, and written to the history file. The pane shows
// its lines already when shown is true, so it is not echoed again.
void conEnterTypedCommand(const char *command, bool shown);
void conTryCommand(const char *command);
void conPrintResults();
void conSilentError();
void conPrint();
void conErrorMessage();

// ---- value printer (con_printer.cpp) ----------------------------------------

void conLcPrintVar();
void conLcPrintFuncVar();
// The Lua sources of the table walker and of the two global lists, which
// write the global functions, or the other globals, sorted by name.
extern const char *const conPrintTableSource;
std::string conListFuncSource();
std::string conListVarSource();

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

// ---- interrupts (con_interrupt.cpp) -----------------------------------------

// Installs the console's interrupt hook and Esc's stop in the command line
// (after the window is built); the removal puts the previous hook back.
void conInstallInterrupt();
void conRemoveInterrupt();

// ---- window (con_window.cpp) ------------------------------------------------

void conLcAbout();
// The About text, six lines ending with a line feed.
std::string conAboutText();

// ---- running out of memory (con_memory.cpp) ---------------------------------

// Takes the reserve of address space when it is not held and there is room
// for it twice over; never fails.
void conHoldMemoryReserve();
// Gives the reserve back, so that what must run after a failed allocation
// (the report, the windows) finds room.
void conReleaseMemoryReserve();
// Gives the reserve back and writes "not enough memory" in the pane (on
// standard error when even that fails).
void conReportOutOfMemory();

// ---- small helpers ----------------------------------------------------------

// vsnprintf into a string that grows to the whole formatted text.
std::string conFormatV(const char *fmt, va_list args);

#pragma GCC visibility pop

#endif
