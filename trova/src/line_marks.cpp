// Line backgrounds and a line menu for multi-line elements: the colours are
// drawn behind the text as full-width marks that selections and clicks leave
// alone, and a right-click calls a callback with the line under the pointer.
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstdio>
#include <map>
#include <string>

#include "element.h"
#include "trova.h"

namespace trova {
namespace {

QPlainTextEdit *editOf(TrovaHandle *h) {
    if (!isAlive(h) || h->kind != Kind::MultiLine) return nullptr;
    return qobject_cast<QPlainTextEdit *>(h->widget.data());
}

// The colours of one element's lines. The marks follow line numbers: a new
// text takes them at the same numbers.
class LineMarks : public QObject {
public:
    explicit LineMarks(QPlainTextEdit *edit) : QObject(edit), edit_(edit) {
        setObjectName(kName);
        connect(edit, &QPlainTextEdit::textChanged, this, [this] { apply(); });
    }
    static constexpr const char *kName = "trovaLineMarks";

    void set(int line, const char *rgb) {
        int r = 0, g = 0, b = 0;
        if (rgb && std::sscanf(rgb, "%d %d %d", &r, &g, &b) == 3)
            colors_[line] = QColor(r, g, b);
        else
            colors_.erase(line);
        apply();
    }
    void clear() {
        colors_.clear();
        apply();
    }

private:
    void apply() {
        QList<QTextEdit::ExtraSelection> marks;
        for (const auto &[line, color] : colors_) {
            QTextBlock block = edit_->document()->findBlockByNumber(line - 1);
            if (!block.isValid()) continue;
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(block);
            mark.format.setBackground(color);
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            marks.append(mark);
        }
        edit_->setExtraSelections(marks);
    }

    QPlainTextEdit *edit_;
    std::map<int, QColor> colors_;
};

LineMarks *marksOf(QPlainTextEdit *edit) {
    auto *marks = static_cast<LineMarks *>(
        edit->findChild<QObject *>(LineMarks::kName, Qt::FindDirectChildrenOnly));
    return marks ? marks : new LineMarks(edit);
}

// Turns a context-menu request on the text into a call of the action.
class LineMenu : public QObject {
public:
    LineMenu(QPlainTextEdit *edit, std::string action) : QObject(edit), edit_(edit), action_(std::move(action)) {
        setObjectName(kName);
        edit->viewport()->installEventFilter(this);
    }
    static constexpr const char *kName = "trovaLineMenu";
    void setAction(std::string action) { action_ = std::move(action); }

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::ContextMenu || action_.empty()) return false;
        auto *request = static_cast<QContextMenuEvent *>(event);
        const int line = edit_->cursorForPosition(request->pos()).blockNumber() + 1;
        TrovaHandle *h = elementOf(edit_);
        auto f = callbackAs<int (*)(TrovaHandle *, int)>(lookupFunction(action_));
        if (h && f) guardedCall("line menu", TROVA_DEFAULT, [&] { return f(h, line); });
        return true;
    }

private:
    QPlainTextEdit *edit_;
    std::string action_;
};

}  // namespace
}  // namespace trova

using namespace trova;

extern "C" {

void TrovaSetLineColor(TrovaHandle *multiline, int line, const char *rgb) {
    QPlainTextEdit *edit = editOf(multiline);
    if (!edit || line < 1) return;
    marksOf(edit)->set(line, rgb);
}

void TrovaClearLineColors(TrovaHandle *multiline) {
    if (QPlainTextEdit *edit = editOf(multiline)) marksOf(edit)->clear();
}

void TrovaSetLineMenu(TrovaHandle *multiline, const char *action) {
    QPlainTextEdit *edit = editOf(multiline);
    if (!edit) return;
    auto *menu = static_cast<LineMenu *>(edit->findChild<QObject *>(LineMenu::kName, Qt::FindDirectChildrenOnly));
    if (menu)
        menu->setAction(action ? action : "");
    else if (action)
        new LineMenu(edit, action);
}

}  // extern "C"
