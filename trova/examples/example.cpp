// A dialog with a one-line text, a multi-line text and a button: Enter or the
// button adds the line to the text below. Closing the window ends the program.
//
// With TROVA_SCREENSHOT=file.png set, the window is drawn into that file once
// it is shown, and the program ends.
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "trova.h"

namespace {

TrovaHandle *entry = nullptr;
TrovaHandle *textPane = nullptr;

int addLine(TrovaHandle *) {
    const char *line = TrovaGetAttribute(entry, "VALUE");
    if (!line || !*line) return TROVA_DEFAULT;
    TrovaSetAttribute(textPane, "CARET", "65535,65535");
    TrovaStoreAttribute(textPane, "APPEND", (std::string(line) + "\n").c_str());
    TrovaSetAttribute(entry, "VALUE", "");
    TrovaSetFocus(entry);
    return TROVA_DEFAULT;
}

int closeWindow(TrovaHandle *) { return TROVA_CLOSE; }

}  // namespace

int main(int argc, char **argv) {
    TrovaOpen(&argc, &argv);
    TrovaSetFunction("exampleAdd", addLine);
    TrovaSetFunction("exampleClose", closeWindow);

    entry = TrovaText("do_nothing");
    TrovaSetAttributes(entry, "EXPAND=HORIZONTAL, FONT=COURIER_NORMAL_12");
    TrovaHandle *add = TrovaButton("Add", "exampleAdd");
    TrovaSetAttributes(add, "TIP=\"Adds the line to the text below.  Enter\", SIZE=40");
    textPane = TrovaMultiLine("do_nothing");
    TrovaSetAttributes(textPane, "EXPAND=YES, READONLY=YES, BGCOLOR=\"224 224 224\", FONT=COURIER_NORMAL_12");
    TrovaStoreAttribute(textPane, "VALUE",
                        "Trova example\n"
                        "Type a line above and press Enter or Add.\n"
                        "Bytes that are not UTF-8 show as Windows-1252: 20\xB0" "C\n");

    TrovaHandle *line = TrovaFrame(TrovaHbox(entry, add, nullptr));
    TrovaSetAttributes(line, "TITLE=\"Line:\"");
    TrovaHandle *out = TrovaFrame(TrovaVbox(textPane, nullptr));
    TrovaSetAttributes(out, "TITLE=Text:");
    TrovaHandle *box = TrovaVbox(line, out, nullptr);
    TrovaSetAttributes(box, "MARGIN=5x5, GAP=5");
    TrovaHandle *dlg = TrovaDialog(box);
    TrovaSetAttributes(dlg, "TITLE=\"Trova Example\", CLOSE_CB=exampleClose, K_CR=exampleAdd, SIZE=360x150");
    TrovaShowXY(dlg, -1, -1);
    TrovaSetAttribute(entry, "VALUE", "print(\"hello\")");
    TrovaSetFocus(entry);

    int status = 0;
    if (const char *shot = std::getenv("TROVA_SCREENSHOT")) {
        auto *w = static_cast<QWidget *>(TrovaGetNativeWidget(dlg));
        QTimer::singleShot(300, w, [w, shot, &status]() {
            TrovaFlush();
            if (!w->grab().save(shot)) {
                std::fprintf(stderr, "cannot write %s\n", shot);
                status = 1;
            }
            w->hide();
        });
    }
    TrovaMainLoop();
    TrovaDestroy(dlg);
    TrovaClose();
    return status;
}
