// Toolkit benchmarks, each printing the seconds it took.
//   loopstep N        N idle TrovaLoopStep calls with a window shown
//   loopstep-peer N   N QCoreApplication::processEvents calls with a plain Qt window shown
//   store N           N stores of a 32 KB text as a shown multi-line "VALUE", each read
//                     back, with a loop step after every store (the console's pattern)
//   store-peer N      N QPlainTextEdit::setPlainText calls of the same text
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>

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
    if (mode == "loopstep") {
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
