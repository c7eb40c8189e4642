/* Trova: a small C toolkit API for dialogs built from named elements and attributes. */
#ifndef TROVA_H
#define TROVA_H

#ifdef __cplusplus
extern "C" {
#endif

/* The library exports what this header declares; the rest of it is hidden. */
#pragma GCC visibility push(default)

typedef struct TrovaHandle TrovaHandle;
typedef int (*TrovaCallback)(TrovaHandle *self);      /* other forms are cast to this type */

#define TROVA_IGNORE  (-1)
#define TROVA_DEFAULT (-2)
#define TROVA_CLOSE   (-3)

int   TrovaOpen(int *argc, char ***argv);              /* both may be NULL */
void  TrovaClose(void);
int   TrovaMainLoop(void);
int   TrovaLoopStep(void);
char *TrovaGetGlobal(const char *name);                /* "VERSION" */

TrovaHandle *TrovaDialog(TrovaHandle *child);
TrovaHandle *TrovaVbox(TrovaHandle *child, ...);      /* children end with NULL */
TrovaHandle *TrovaHbox(TrovaHandle *child, ...);
TrovaHandle *TrovaFrame(TrovaHandle *child);
TrovaHandle *TrovaRadio(TrovaHandle *child);
TrovaHandle *TrovaFill(void);
TrovaHandle *TrovaLabel(const char *title);
TrovaHandle *TrovaButton(const char *title, const char *action);
TrovaHandle *TrovaToggle(const char *title, const char *action);
TrovaHandle *TrovaText(const char *action);
TrovaHandle *TrovaMultiLine(const char *action);
TrovaHandle *TrovaList(const char *action);
TrovaHandle *TrovaItem(const char *title, const char *action);
TrovaHandle *TrovaMenu(TrovaHandle *item, ...);       /* items end with NULL */
TrovaHandle *TrovaImage(int width, int height, const unsigned char *pixels);
TrovaHandle *TrovaFileDlg(void);
void  TrovaDestroy(TrovaHandle *h);

void  TrovaSetAttribute(TrovaHandle *h, const char *name, const char *value);   /* keeps the pointer */
void  TrovaStoreAttribute(TrovaHandle *h, const char *name, const char *value); /* copies */
void  TrovaSetfAttribute(TrovaHandle *h, const char *name, const char *format, ...);
TrovaHandle *TrovaSetAttributes(TrovaHandle *h, const char *list);
char *TrovaGetAttribute(TrovaHandle *h, const char *name);
int   TrovaGetInt(TrovaHandle *h, const char *name);

TrovaHandle  *TrovaSetHandle(const char *name, TrovaHandle *h);
TrovaHandle  *TrovaGetHandle(const char *name);
TrovaCallback TrovaSetFunction(const char *name, TrovaCallback f);
TrovaCallback TrovaGetFunction(const char *name);

int   TrovaShow(TrovaHandle *h);
int   TrovaShowXY(TrovaHandle *h, int x, int y);
int   TrovaHide(TrovaHandle *h);
int   TrovaPopup(TrovaHandle *h, int x, int y);
TrovaHandle *TrovaSetFocus(TrovaHandle *h);

void  TrovaMessage(const char *title, const char *message);
int   TrovaScanf(const char *format, ...);
int   TrovaListDialog(int type, const char *title, int size, const char **list,
                      int op, int max_col, int max_lin, int *marks);

TrovaHandle *TrovaGetParent(TrovaHandle *h);
TrovaHandle *TrovaGetNextChild(TrovaHandle *parent, TrovaHandle *child); /* NULL child: the first */
/* "dialog" "vbox" "hbox" "frame" "radio" "fill" "label" "button" "toggle" "text"
   "multiline" "list" "item" "menu" "image" "filedlg" */
const char  *TrovaGetClassName(TrovaHandle *h);

/* Additions of this implementation. */
/* Casts a callback of another form (toggle, list, text, K_ANY) for TrovaSetFunction. */
#define TROVA_CB(f) ((TrovaCallback)(void (*)(void))(f))
void  TrovaCancelClose(void);                     /* forget a pending close request */
void *TrovaGetNativeWidget(TrovaHandle *h);       /* the QWidget that shows an element, or NULL */
void  TrovaFlush(void);                           /* bring every widget up to date with its element now */
/* Attributes added to multi-line elements:
     MODIFIED       "YES" after a user's edit changed the text, "NO" after VALUE is set;
                    a program sets "NO" (after a save)
     MODIFIED_CB    int f(TrovaHandle *self, int modified): called when MODIFIED flips
     UNDOABLEVALUE  (set only) replaces the whole text as one edit that Ctrl+Z undoes
     CARET_CB       int f(TrovaHandle *self, int line, int column), from 1: called after
                    every caret move (keys, clicks) and every change of the text
     SYNTAX         "LUA": Lua 3.2 highlighting; SYNTAXGUTTER "YES": lines may start with
                    a listing gutter ("012:B| "), drawn quieter and not read as code
     LINENUMBERS    "YES": a margin of line numbers beside the text (not part of VALUE)
   The bytes set through VALUE are kept where the user did not edit; typed text
   comes back as UTF-8, new lines with the text's dominant line end.
   File dialogs: SUFFIX (e.g. "lua") is added to a saved name without an
   extension while the dialog's FILTER is the selected filter. */
/* Find and replace in a multi-line element: a small modeless panel over its
   window (one per element; a later call shows it again). Its edits are user
   edits, as typing is, and "Replace All" is one undoable edit. replace: 0 shows
   the find fields, 1 the replace fields too. A selection within one line
   becomes the text to find. */
void  TrovaFindReplace(TrovaHandle *multiline, int replace);
/* A modal question with one button per answer given (second and third may be
   NULL). Returns the number of the button pressed, from 1; Esc and closing the
   window give the last answer given. */
int   TrovaQuestion(const char *title, const char *message, const char *first,
                    const char *second, const char *third);
/* Line backgrounds of a multi-line element: line (from 1) is drawn on the
   colour rgb ("r g b"), behind the text and any selection, until it is set
   again; NULL takes the colour away. The colours stay with the line numbers
   when the text is replaced. TrovaClearLineColors takes all of them away. */
void  TrovaSetLineColor(TrovaHandle *multiline, int line, const char *rgb);
void  TrovaClearLineColors(TrovaHandle *multiline);
/* A right-click on a multi-line element calls the action registered under
   that name as int action(TrovaHandle *self, int line), with the line under
   the pointer (from 1); NULL removes it. */
void  TrovaSetLineMenu(TrovaHandle *multiline, const char *action);

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
