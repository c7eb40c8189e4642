// Find and replace in a multi-line element: a small modeless panel that edits
// the element's text widget through text cursors, exactly as typing does, so
// the widget's undo and the element's view of user edits follow every change.
#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

#include "trova.h"

namespace {

// The panel's object name, which finds it again among the text's children.
const char *const kPanelName = "trovaFindReplace";

QPlainTextEdit *textWidgetOf(TrovaHandle *h) {
  auto *w = static_cast<QWidget *>(TrovaGetNativeWidget(h));
  if (!w) return nullptr;
  if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) return edit;
  return w->findChild<QPlainTextEdit *>();
}

// Lua names hold letters, digits and the underscore.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

struct Search {
  QString needle;
  bool matchCase = false;
  bool wholeWord = false;

  bool isWholeWordAt(const QString &text, qsizetype at) const {
    qsizetype end = at + needle.size();
    if (at > 0 && isWordCharacter(text.at(at - 1))) return false;
    return end >= text.size() || !isWordCharacter(text.at(end));
  }

  // Start of the first match at or after `from`, or -1.
  qsizetype forward(const QString &text, qsizetype from) const {
    Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = text.indexOf(needle, from, cs); at >= 0; at = text.indexOf(needle, at + 1, cs))
      if (!wholeWord || isWholeWordAt(text, at)) return at;
    return -1;
  }

  // Start of the last match that ends at or before `end`, or -1.
  qsizetype backward(const QString &text, qsizetype end) const {
    Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    qsizetype from = end - needle.size();
    if (from < 0) return -1;
    for (qsizetype at = text.lastIndexOf(needle, from, cs); at >= 0;
         at = at > 0 ? text.lastIndexOf(needle, at - 1, cs) : -1)
      if (!wholeWord || isWholeWordAt(text, at)) return at;
    return -1;
  }

  bool matches(const QString &text, qsizetype at, const QString &candidate) const {
    Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return !needle.isEmpty() && candidate.compare(needle, cs) == 0 && (!wholeWord || isWholeWordAt(text, at));
  }
};

// Positions in the widget's plain text are document positions: a line break
// is one character in both.
class FindReplacePanel : public QWidget {
 public:
  explicit FindReplacePanel(QPlainTextEdit *edit) : QWidget(edit, Qt::Tool), edit_(edit) {
    setObjectName(kPanelName);
    find_ = new QLineEdit;
    find_->setObjectName("find");
    replace_ = new QLineEdit;
    replace_->setObjectName("replace");
    replaceLabel_ = new QLabel("Replace with:");
    matchCase_ = new QCheckBox("Match case");
    wholeWord_ = new QCheckBox("Whole word");
    auto *next = new QPushButton("Next");
    auto *previous = new QPushButton("Previous");
    replaceButton_ = new QPushButton("Replace");
    replaceAllButton_ = new QPushButton("Replace All");
    auto *close = new QPushButton("Close");
    status_ = new QLabel;
    status_->setObjectName("status");

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Find:"), 0, 0);
    grid->addWidget(find_, 0, 1, 1, 2);
    grid->addWidget(next, 0, 3);
    grid->addWidget(previous, 0, 4);
    grid->addWidget(replaceLabel_, 1, 0);
    grid->addWidget(replace_, 1, 1, 1, 2);
    grid->addWidget(replaceButton_, 1, 3);
    grid->addWidget(replaceAllButton_, 1, 4);
    grid->addWidget(matchCase_, 2, 1);
    grid->addWidget(wholeWord_, 2, 2);
    grid->addWidget(status_, 3, 0, 1, 4);
    grid->addWidget(close, 3, 4);

    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(replaceButton_, &QPushButton::clicked, this, [this] { replaceOne(); });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // Enter finds the next match, Shift+Enter the previous one.
    auto enter = [this] { findNext(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); };
    connect(find_, &QLineEdit::returnPressed, this, enter);
    connect(replace_, &QLineEdit::returnPressed, this, [this] { replaceOne(); });
  }

  void present(bool replacing) {
    setWindowTitle(replacing ? "Replace" : "Find");
    replaceLabel_->setVisible(replacing);
    replace_->setVisible(replacing);
    replaceButton_->setVisible(replacing);
    replaceAllButton_->setVisible(replacing);
    status_->clear();
    QTextCursor cursor = edit_->textCursor();
    QString selected = cursor.selectedText();
    // A selection that spans lines holds U+2029 where the lines break.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) find_->setText(selected);
    adjustSize();
    show();
    raise();
    activateWindow();
    find_->setFocus();
    find_->selectAll();
  }

 protected:
  void keyPressEvent(QKeyEvent *e) override {
    if (e->key() == Qt::Key_Escape) {
      hide();
      return;
    }
    QWidget::keyPressEvent(e);
  }

 private:
  Search search() const { return {find_->text(), matchCase_->isChecked(), wholeWord_->isChecked()}; }

  // Selects the next match after the caret (or the previous one before the
  // selection), going round the end of the text once.
  bool findNext(bool backward) {
    TrovaFlush();
    Search s = search();
    if (!edit_ || s.needle.isEmpty()) return false;
    const QString text = edit_->toPlainText();
    QTextCursor cursor = edit_->textCursor();
    qsizetype at;
    if (backward) {
      at = s.backward(text, cursor.selectionStart());
      if (at < 0) at = s.backward(text, text.size());
    } else {
      at = s.forward(text, cursor.selectionEnd());
      if (at < 0) at = s.forward(text, 0);
    }
    if (at < 0) {
      status_->setText("Not found.");
      return false;
    }
    status_->clear();
    cursor.setPosition(static_cast<int>(at));
    cursor.setPosition(static_cast<int>(at + s.needle.size()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
    return true;
  }

  // Replaces the selected match, if one is selected, and selects the next.
  void replaceOne() {
    TrovaFlush();
    Search s = search();
    if (!edit_ || edit_->isReadOnly()) return;
    QTextCursor cursor = edit_->textCursor();
    if (cursor.hasSelection() &&
        s.matches(edit_->toPlainText(), cursor.selectionStart(), cursor.selectedText())) {
      cursor.insertText(replace_->text());
      edit_->setTextCursor(cursor);
    }
    findNext(false);
  }

  // Every match, in one edit: one undo brings the whole text back.
  void replaceAll() {
    TrovaFlush();
    Search s = search();
    if (!edit_ || edit_->isReadOnly() || s.needle.isEmpty()) return;
    const QString text = edit_->toPlainText();
    std::vector<qsizetype> starts;
    for (qsizetype at = s.forward(text, 0); at >= 0; at = s.forward(text, at + s.needle.size()))
      starts.push_back(at);
    if (starts.empty()) {
      status_->setText("Not found.");
      return;
    }
    QTextCursor cursor(edit_->document());
    cursor.beginEditBlock();
    // From the end back, so the positions still to come stay valid.
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
      cursor.setPosition(static_cast<int>(*it));
      cursor.setPosition(static_cast<int>(*it + s.needle.size()), QTextCursor::KeepAnchor);
      cursor.insertText(replace_->text());
    }
    cursor.endEditBlock();
    edit_->setTextCursor(cursor);
    status_->setText(QString("%1 replaced.").arg(starts.size()));
  }

  QPointer<QPlainTextEdit> edit_;
  QLineEdit *find_, *replace_;
  QLabel *replaceLabel_, *status_;
  QCheckBox *matchCase_, *wholeWord_;
  QPushButton *replaceButton_, *replaceAllButton_;
};

}  // namespace

extern "C" void TrovaFindReplace(TrovaHandle *multiline, int replace) {
  if (!multiline) return;
  TrovaFlush();
  QPlainTextEdit *edit = textWidgetOf(multiline);
  if (!edit) return;
  // One panel per text, owned by it: it goes when the text's window goes.
  auto *panel = static_cast<FindReplacePanel *>(
      edit->findChild<QWidget *>(kPanelName, Qt::FindDirectChildrenOnly));
  if (!panel) panel = new FindReplacePanel(edit);
  panel->present(replace != 0);
}
