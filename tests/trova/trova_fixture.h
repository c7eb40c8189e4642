// A fixture that opens the toolkit once and destroys what each test built.
#ifndef TROVA_FIXTURE_H
#define TROVA_FIXTURE_H

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "trova_test.h"

class TrovaTest : public ::testing::Test {
protected:
    void SetUp() override {
        trovatest::init();
        TrovaCancelClose();
        stuckBefore_ = trovatest::stuckModals();
    }
    void TearDown() override {
        EXPECT_FALSE(trovatest::modalPending()) << "a modal answer was never used";
        EXPECT_EQ(trovatest::stuckModals(), stuckBefore_) << "a modal was left open";
        for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) TrovaDestroy(*it);
        trovatest::pump();
        TrovaCancelClose();
    }
    // Destroyed at the end of the test.
    TrovaHandle *own(TrovaHandle *h) {
        owned_.push_back(h);
        return h;
    }
    // A dialog around the element, shown, so that keys and clicks reach it.
    TrovaHandle *showInDialog(TrovaHandle *child) {
        TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(child, nullptr)));
        TrovaShow(dlg);
        trovatest::pump();
        return dlg;
    }
    static std::string str(const char *s) { return s ? s : "<NULL>"; }
    // The text the widget shows, as UTF-8.
    static std::string shown(TrovaHandle *h) {
        QWidget *w = trovatest::widget(h);
        QString t;
        if (auto *e = qobject_cast<QPlainTextEdit *>(w)) t = e->toPlainText();
        else if (auto *l = qobject_cast<QLineEdit *>(w)) t = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w)) t = b->text();
        else if (auto *lb = qobject_cast<QLabel *>(w)) t = lb->text();
        else if (w) t = w->windowTitle();
        return t.toStdString();
    }

private:
    std::vector<TrovaHandle *> owned_;
    int stuckBefore_ = 0;
};

#endif
