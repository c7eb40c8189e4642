// Test support for GUI tests: drives the real Trova widgets with real Qt events
// and answers modal dialogs through the real dialog widgets.
#ifndef TROVA_TEST_H
#define TROVA_TEST_H

#include <functional>
#include <string>
#include <vector>

#include <Qt>

#include "trova.h"

class QWidget;

namespace trovatest {

// Opens Trova once for the whole test process (offscreen platform).
void init();

// The Qt widget that shows an element (NULL for elements without one).
QWidget *widget(TrovaHandle *h);

// Brings every widget up to date with its element (TrovaFlush) and processes
// pending events; with ms > 0 keeps processing for that long.
void pump(int ms = 0);

// Focuses the element's widget, then sends a real key press and release to it.
// For a dialog whose element has the focus, the focus stays where it is.
// While a menu is popped up, the key goes to the menu, as a user's key would.
void key(TrovaHandle *h, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Focuses the element's widget and types the text with real key events.
// While a menu is popped up, the keys go to the menu.
void type(TrovaHandle *h, const char *utf8);

// A real mouse click on a button, toggle, or (for a list) its selected/first row.
void click(TrovaHandle *h);

// A real mouse click on row `row` (0-based) of a list element.
void clickRow(TrovaHandle *h, int row);

// Runs `answer` on the next modal widget that appears (message box, scanf
// form, list dialog, file dialog, popped-up dialog, menu). Works for
// dialogs opened with exec(): a timer polls for the active modal widget.
void onNextModal(std::function<void(QWidget *modal)> answer);

// Next TrovaScanf: fills the fields in order, presses OK.
void answerScanf(std::vector<std::string> fields);

// Next modal: cancels it (Esc / Cancel).
void cancelNextModal();

// Next file dialog: chooses this path and accepts.
void answerFileDialog(const std::string &path);

// Next TrovaListDialog: chooses row index, presses OK.
void answerList(int index);

// Next TrovaMessage: captures title and text, presses OK.
void answerMessage(std::string *title = nullptr, std::string *text = nullptr);

// Next popped-up menu: triggers the item with this title.
void chooseMenuItem(const std::string &title);

// Texts of the input fields of a modal form, in order (to check the defaults shown).
std::vector<std::string> fieldTexts(QWidget *modal);

// Fills the fields of a modal form in order with real key events and presses OK;
// what answerScanf does, for answers that first look at the form.
void fillAndAccept(QWidget *modal, const std::vector<std::string> &fields);

// Window title of the last modal answered.
std::string lastModalTitle();

// True while an answer registered with onNextModal (or the answer* helpers)
// has not run yet.
bool modalPending();

// Number of modals closed by the helper because they stayed open 5 s, after
// their answer (which did not close them) or with no answer queued; each is
// reported on stderr. A test that sees this grow has a modal it did not answer.
int stuckModals();

} // namespace trovatest

#endif
