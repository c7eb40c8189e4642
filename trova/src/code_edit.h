// The widget of a multi-line text: a plain text edit that can draw a margin
// of line numbers beside the text (LINENUMBERS), outside the text itself.
#ifndef TROVA_CODE_EDIT_H
#define TROVA_CODE_EDIT_H

#include <QPlainTextEdit>

namespace trova {

class CodeEdit : public QPlainTextEdit {
public:
    CodeEdit();
    void setLineNumbers(bool on);
    bool lineNumbers() const { return numbers_; }
    QWidget *margin() const { return margin_; }
    // Width the margin needs for the widest line number of the text.
    int marginWidth() const;
    void paintMargin(class QPaintEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMarginWidth();
    void updateMargin(const QRect &rect, int dy);

    QWidget *margin_;
    bool numbers_ = false;
};

}  // namespace trova

#endif
