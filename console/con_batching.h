// How the output pane batches the lines of a console command.
//
// The rule: every line reaches the pane's element at once, except while a
// console command runs with the caret held, started with no debug hook in
// place and none in place now. Then the toolkit runs only when the command
// returns or the interrupt hook takes a loop step, and the hook hands the
// model over first (con_interrupt.cpp), so a line may wait in the console's
// text model, but
//   - the first kShownAtOnce lines of the command are never held back, and
//   - a line is never held back when the element last received the text
//     kMaxLag or longer ago,
// so that a dialog the command opens (a message box, say) finds the pane
// current or at most kMaxLag behind. The command hands the model over at its
// end, and so does releasing the caret.
//
// A debug hook runs the toolkit's event loop while Lua code runs (the
// debugger's line hook takes a loop step every few lines, and its pause loop
// runs the toolkit until Play or Stop), so with one in place every line goes
// to the element at once: a loop step would otherwise show a stale pane.
#ifndef CON_BATCHING_H
#define CON_BATCHING_H

#include <chrono>

namespace console::batching {

// Lines of a command that always reach the element at once.
constexpr long kShownAtOnce = 100;
// The longest the element may lag behind the model while lines are held back.
constexpr std::chrono::milliseconds kMaxLag{20};

}  // namespace console::batching

#endif
