// A modal question with up to three answers, each a button of its own.
#include <QMessageBox>
#include <QPushButton>

#include "element.h"

using namespace trova;

extern "C" int TrovaQuestion(const char *title, const char *message, const char *first,
                             const char *second, const char *third) {
    QMessageBox box(QMessageBox::Question, decode8(title), decode8(message));
    box.setTextFormat(Qt::PlainText);
    const char *answers[] = {first, second, third};
    QAbstractButton *buttons[3] = {};
    for (int i = 0; i < 3; ++i)
        if (answers[i]) buttons[i] = box.addButton(decode8(answers[i]), QMessageBox::AcceptRole);
    // Esc and the window's close button give the last answer: the one that changes nothing.
    for (int i = 2; i >= 0; --i)
        if (buttons[i]) {
            box.setEscapeButton(buttons[i]);
            break;
        }
    if (buttons[0]) box.setDefaultButton(static_cast<QPushButton *>(buttons[0]));
    box.adjustSize();
    placeWindow(&box, -1, -1);
    enterModal();
    box.exec();
    noteDispatch();
    for (int i = 0; i < 3; ++i)
        if (buttons[i] && box.clickedButton() == buttons[i]) return i + 1;
    for (int i = 2; i >= 0; --i)
        if (buttons[i]) return i + 1;
    return 0;
}
