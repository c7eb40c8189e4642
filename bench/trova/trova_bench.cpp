// Toolkit benchmarks, each printing the seconds it took.
//   loopstep N        N idle TrovaLoopStep calls with a window shown
//   loopstep-peer N   N QCoreApplication::processEvents calls with a plain Qt window shown
//   store N           N stores of a 32 KB text as a shown multi-line "VALUE", each read
//                     back, with a loop step after every store (the console's pattern)
//   store-peer N      N QPlainTextEdit::setPlainText calls of the same text
//   typing N          N key strokes typed into the middle of a 5,000-line Lua text
//                     with Lua highlighting on (SYNTAX=LUA), the window painted after each
//   typing-plain N    the same with highlighting off
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "trova.h"

namespace {

std::string bigText(int variant) {
    std::string s;
    int i = 0;
    while (s.size() < 32 * 1024) s += "line " + std::to_string(i++) + " of output, message " + std::to_string(variant) + "\n";
    return s;
}

double seconds(const QElapsedTimer &t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// A Lua program of 5,000 lines: functions, strings with escapes, comments,
// a long string, numerals, upvalues.
std::string luaText() {
    const char *unit =
        "-- counts the words of a text\n"
        "function count(text, sep)\n"
        "  local n, i = 0, 1\n"
        "  while i <= strlen(text) do\n"
        "    if strsub(text, i, i) == sep then n = n + 1 end\n"
        "    i = i + 1\n"
        "  end\n"
        "  return n, \"done\\n\", 3.5e-2\n"
        "end\n"
        "help = [[usage: count(text, sep)\n"
        "  returns [[n]] and a note]]\n"
        "f = function (x) return %help .. x end\n";
    std::string s;
    while (std::count(s.begin(), s.end(), '\n') < 5000) s += unit;
    return s;
}

// What a user types: a statement per line, no bracket that opens a long string.
const char typed[] = "x = x + 1 -- step\r";

void sendKey(QWidget *w, char c) {
    int key = c == '\r' ? static_cast<int>(Qt::Key_Return) : static_cast<int>(QChar(c).toUpper().unicode());
    QString text{QChar(c)};
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_trova loopstep|loopstep-peer|store|store-peer N\n");
        return 2;
    }
    std::string mode = argv[1];
    long n = std::atol(argv[2]);
    std::string texts[2] = {bigText(0), bigText(1)};
    QElapsedTimer t;
    if (mode == "loopstep-peer" || mode == "store-peer") {
        QApplication app(argc, argv);
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.show();
        app.processEvents();
        t.start();
        if (mode == "loopstep-peer") {
            for (long i = 0; i < n; ++i) QCoreApplication::processEvents();
        } else {
            for (long i = 0; i < n; ++i) edit.setPlainText(QString::fromUtf8(texts[i & 1].c_str()));
        }
        std::printf("%.6f\n", seconds(t));
        return 0;
    }
    TrovaOpen(nullptr, nullptr);
    TrovaHandle *ml = TrovaMultiLine("do_nothing");
    TrovaHandle *dlg = TrovaDialog(TrovaVbox(ml, nullptr));
    TrovaSetAttribute(dlg, "SIZE", "300x200");
    TrovaShow(dlg);
    QCoreApplication::processEvents();
    t.start();
    long steps = 0;
    if (mode == "typing" || mode == "typing-plain") {
        TrovaSetAttribute(dlg, "SIZE", "600x400");
        if (mode == "typing") TrovaSetAttribute(ml, "SYNTAX", "LUA");
        std::string text = luaText();
        TrovaStoreAttribute(ml, "VALUE", text.c_str());
        TrovaSetAttribute(ml, "CARET", "2500,1");
        TrovaFlush();
        auto *w = static_cast<QWidget *>(TrovaGetNativeWidget(ml));
        w->setFocus();
        QCoreApplication::processEvents();
        t.restart();
        for (long i = 0; i < n; ++i) {
            sendKey(w, typed[i % (sizeof typed - 1)]);
            QCoreApplication::processEvents();  // the repaint a user waits for
            ++steps;
        }
        if (std::strlen(TrovaGetAttribute(ml, "VALUE")) <= text.size()) return 1;
    } else if (mode == "loopstep") {
        for (long i = 0; i < n; ++i) steps += TrovaLoopStep() == TROVA_DEFAULT;
    } else if (mode == "store") {
        size_t check = 0;
        for (long i = 0; i < n; ++i) {
            TrovaStoreAttribute(ml, "VALUE", texts[i & 1].c_str());
            TrovaSetAttribute(ml, "CARET", "65535,65535");
            check += std::strlen(TrovaGetAttribute(ml, "VALUE"));
            steps += TrovaLoopStep() == TROVA_DEFAULT;
        }
        if (check == 0) return 1;
        // The value read back is the latest one set.
        if (std::strcmp(TrovaGetAttribute(ml, "VALUE"), texts[(n - 1) & 1].c_str()) != 0) return 1;
    } else {
        std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
        return 2;
    }
    double s = seconds(t);
    std::printf("%.6f\n", s);
    TrovaDestroy(dlg);
    TrovaClose();
    return steps == n ? 0 : 1;
}
