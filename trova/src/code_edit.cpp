// A margin of line numbers drawn beside a plain text edit: it takes the
// viewport's left margin, follows the scrolling and repaints what it shows.
#include "code_edit.h"

#include <QPainter>
#include <QPaintEvent>
#include <QTextBlock>

namespace trova {
namespace {

// Line numbers are painted on a child widget that covers space taken from the viewport's left
// margin. The child hands its size hint and painting to the editor, which knows the text blocks
// and fonts. A changed block count leads to a new width, an update request scrolls or repaints the
// strip, and a resize fits it to the new height. While numbers are off, the width is 0 and the
// strip stays hidden.
class Margin : public QWidget {
public:
    explicit Margin(CodeEdit *edit) : QWidget(edit), edit_(edit) {}
    QSize sizeHint() const override { return QSize(edit_->marginWidth(), 0); }

protected:
    void paintEvent(QPaintEvent *event) override { edit_->paintMargin(event); }

private:
    CodeEdit *edit_;
};

// Blank space on each side of the numbers, in pixels.
const int marginPadding = 4;

}  // namespace

CodeEdit::CodeEdit() : margin_(new Margin(this)) {
    margin_->hide();
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMarginWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) { updateMargin(r, dy); });
}

void CodeEdit::setLineNumbers(bool on) {
    if (numbers_ == on) return;
    numbers_ = on;
    margin_->setVisible(on);
    updateMarginWidth();
}

int CodeEdit::marginWidth() const {
    if (!numbers_) return 0;
    int digits = 1;
    // Each division by ten adds a digit: 1234 goes through 123 and 12 to 1, so digits ends at 4.
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10) ++digits;
    digits = std::max(digits, 3);  // room for the first thousand lines from the start
    return 2 * marginPadding + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeEdit::updateMarginWidth() {
    setViewportMargins(marginWidth(), 0, 0, 0);
    QRect cr = contentsRect();
    margin_->setGeometry(QRect(cr.left(), cr.top(), marginWidth(), cr.height()));
}

void CodeEdit::updateMargin(const QRect &rect, int dy) {
    if (!numbers_) return;
    // Scrolling moves the pixels already drawn, so just the uncovered part needs painting.
    if (dy) margin_->scroll(0, dy);
    else margin_->update(0, rect.y(), margin_->width(), rect.height());
}

void CodeEdit::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    QRect cr = contentsRect();
    margin_->setGeometry(QRect(cr.left(), cr.top(), marginWidth(), cr.height()));
}

void CodeEdit::paintMargin(QPaintEvent *event) {
    QPainter p(margin_);
    QPalette pal = palette();
    p.fillRect(event->rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    // The first visible block can begin above the viewport, in which case top is negative.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int width = margin_->width() - marginPadding;
    int lineHeight = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        int bottom = top + qRound(blockBoundingRect(block).height());
        // Block numbers start at 0, hence the + 1. The text box is one line high, so a wrapped
        // block shows its number beside its first row.
        if (block.isVisible() && bottom >= event->rect().top())
            p.drawText(0, top, width, lineHeight, Qt::AlignRight, QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

}  // namespace trova
