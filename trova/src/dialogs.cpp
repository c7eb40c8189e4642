// The ready-made modal dialogs: message, formatted input, list choice and file choice.
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "element.h"

namespace trova {
namespace {

// Modal dialogs are built on the stack, run to their end and turned into plain C results. The
// formatted input splits its format into lines, pairs each field with a pointer from the argument
// list, shows the current values and writes the edited ones back after OK. The file dialog takes
// its settings from an element's stored attributes and leaves STATUS and VALUE there. Before a
// dialog runs, enterModal lets waiting texts catch up; afterwards noteDispatch records that events
// were just handled.
struct ScanField {
    std::string label;
    int maxLen = 0;
    int shown = 0;
    char conv = 'd';
    bool isLong = false;
    void *target = nullptr;
    QLineEdit *edit = nullptr;
};

// One field line: "label %max.shown%conv"; false when the line has no field.
bool parseField(const std::string &line, ScanField *f) {
    // Finds the first single percent sign, stepping over doubled ones. For "Name: %20.10%s" the
    // label is "Name: ", maxLen 20, shown 10 and conv 's'.
    size_t p = line.find('%');
    while (p != std::string::npos && p + 1 < line.size() && line[p + 1] == '%') p = line.find('%', p + 2);
    if (p == std::string::npos) return false;
    f->label = line.substr(0, p);
    const char *s = line.c_str() + p + 1;
    char *end;
    f->maxLen = static_cast<int>(std::strtol(s, &end, 10));
    s = end;
    if (*s == '.') {
        f->shown = static_cast<int>(std::strtol(s + 1, &end, 10));
        s = end;
    }
    if (*s != '%') return false;
    ++s;
    while (*s == 'l' || *s == 'h') { f->isLong = *s == 'l'; ++s; }
    if (!*s) return false;
    f->conv = *s;
    // A missing or zero length becomes QLineEdit's own default limit. The visible width then falls
    // back to the length, at most 20: "Age: %3%d" gets shown = 3.
    if (f->maxLen <= 0) f->maxLen = 32767;
    if (f->shown <= 0) f->shown = std::min(f->maxLen, 20);
    return true;
}

bool isIntConv(char c) { return c == 'd' || c == 'i' || c == 'u' || c == 'x' || c == 'X' || c == 'o'; }
bool isRealConv(char c) { return c == 'f' || c == 'g' || c == 'e' || c == 'G' || c == 'E'; }

std::string defaultText(const ScanField &f) {
    char buf[64];
    if (isIntConv(f.conv)) {
        // The caller's variable supplies the initial text, so it must hold a value before the
        // call.
        long v = f.isLong ? *static_cast<long *>(f.target) : *static_cast<int *>(f.target);
        const char *fmt = f.conv == 'x' || f.conv == 'X' ? "%lx" : f.conv == 'o' ? "%lo" : "%ld";
        std::snprintf(buf, sizeof buf, fmt, v);
        return buf;
    }
    if (isRealConv(f.conv)) {
        double v = f.isLong ? *static_cast<double *>(f.target) : *static_cast<float *>(f.target);
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    const char *s = static_cast<const char *>(f.target);
    if (f.conv == 'c') return std::string(1, s[0] ? s[0] : ' ');
    // Reads at most maxLen bytes, even if no terminator comes before that.
    return std::string(s, strnlen(s, static_cast<size_t>(f.maxLen)));
}

// Stores the field's text into its variable; false when it does not convert.
bool readField(const ScanField &f) {
    std::string t = encodeUtf8(f.edit->text());
    if (isIntConv(f.conv)) {
        // The value is always scanned into a long, so the format always carries 'l'. The scan
        // stops at the first character that does not fit: "12abc" stores 12, while "abc" fails and
        // leaves the variable alone.
        char fmt[4] = {'%', 'l', f.conv == 'X' ? 'x' : f.conv, 0};
        long v;
        if (std::sscanf(t.c_str(), fmt, &v) != 1) return false;
        if (f.isLong) *static_cast<long *>(f.target) = v;
        else *static_cast<int *>(f.target) = static_cast<int>(v);
        return true;
    }
    if (isRealConv(f.conv)) {
        double v;
        if (std::sscanf(t.c_str(), "%lf", &v) != 1) return false;
        if (f.isLong) *static_cast<double *>(f.target) = v;
        else *static_cast<float *>(f.target) = static_cast<float>(v);
        return true;
    }
    char *out = static_cast<char *>(f.target);
    if (f.conv == 'c') {
        if (t.empty()) return false;
        // Stores one byte and no terminator, as the target is a single char.
        out[0] = t[0];
        return true;
    }
    // The buffer holds maxLen characters and the terminator: cut whole UTF-8 characters.
    size_t n = std::min(t.size(), static_cast<size_t>(f.maxLen));
    while (n > 0 && n < t.size() && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    // The edit limits characters, not bytes, so the encoded text can be longer than maxLen. With
    // maxLen 4 and "abcé", which takes 5 bytes, n starts at 4, finds the second byte of "é" there
    // and drops to 3; "abc" is stored with its terminator at out[3].
    std::memcpy(out, t.data(), n);
    out[n] = '\0';
    return true;
}

void centre(QWidget *w) {
    // The size is settled first, so that the window is placed with its final dimensions.
    w->adjustSize();
    placeWindow(w, -1, -1);
}

// Puts the element's own filter first and "All files" last. "*.c;*.h" with the info "C files"
// gives "C files (*.c *.h)". An info whose parentheses lack the patterns has that part replaced,
// because Qt takes the patterns from inside them.
QStringList nameFilters(const char *filter, const char *info) {
    QStringList out;
    if (filter && *filter) {
        QString patterns = QString::fromUtf8(filter).replace(';', ' ');
        QString text = info && *info ? decode8(info) : patterns;
        if (!text.contains('(')) text += " (" + patterns + ")";
        else if (!text.contains(patterns)) text = text.section('(', 0, 0).trimmed() + " (" + patterns + ")";
        out << text;
    }
    out << "All files (*)";
    return out;
}

}  // namespace

int runFileDialog(TrovaHandle *h, int x, int y) {
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setWindowTitle(decode8(storedValue(h, "TITLE")));
    const char *type = storedValue(h, "DIALOGTYPE");
    std::string t = type ? type : "OPEN";
    // Upper case makes the comparison ignore case. A type other than SAVE or DIR opens a file.
    for (char &c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool allowNew = yes(storedValue(h, "ALLOWNEW"));
    if (t == "SAVE") {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
    } else if (t == "DIR") {
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly, true);
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(allowNew ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    }
    QStringList filters = nameFilters(storedValue(h, "FILTER"), storedValue(h, "FILTERINFO"));
    dlg.setNameFilters(filters);
    // SUFFIX: a saved name without an extension gets it while the element's
    // own filter (the first) is the one selected, not under "All files".
    const char *suffix = storedValue(h, "SUFFIX");
    // More than one filter means that the element has its own; with "All files" alone there is
    // nothing to tie the suffix to.
    if (t == "SAVE" && suffix && *suffix && filters.size() > 1) {
        QString own = filters.first(), ext = decode8(suffix);
        dlg.setDefaultSuffix(ext);
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                         [&dlg, own, ext](const QString &f) { dlg.setDefaultSuffix(f == own ? ext : QString()); });
    }
    if (const char *dir = storedValue(h, "DIRECTORY")) dlg.setDirectory(QFile::decodeName(dir));
    if (const char *file = storedValue(h, "FILE")) {
        QString f = QFile::decodeName(file);
        QFileInfo fi(f);
        // A path in FILE is applied after DIRECTORY and so wins over it.
        if (f.contains('/') && !fi.path().isEmpty()) dlg.setDirectory(fi.path());
        // A name with a wildcard is a pattern, not a file to preselect.
        if (!fi.fileName().contains('*')) dlg.selectFile(fi.fileName());
    }
    dlg.adjustSize();
    placeWindow(&dlg, x, y);
    enterModal();
    // Remembered so that the program's working directory can be put back if it changes while the
    // dialog runs.
    QString before = QDir::currentPath();
    int r = dlg.exec();
    noteDispatch();
    // Cleared before the result is examined, so a cancelled dialog does not leave the path of an
    // earlier run.
    h->attrs.erase("VALUE");
    if (r != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
        h->fileStatus = -1;
        h->attrs["STATUS"] = StoredAttr{"-1", false};
        return 0;
    }
    QString path = QDir::toNativeSeparators(dlg.selectedFiles().first());
    QFileInfo fi(path);
    h->fileStatus = fi.exists() ? 0 : 1;
    h->attrs["STATUS"] = StoredAttr{std::to_string(h->fileStatus), false};
    // The path is stored in the file system's encoding, so the program can pass the bytes straight
    // to file functions.
    QByteArray bytes = QFile::encodeName(path);
    h->attrs["VALUE"] = StoredAttr{std::string(bytes.constData(), static_cast<size_t>(bytes.size())), false};
    const char *noChange = storedValue(h, "NOCHANGEDIR");
    // The working directory follows the choice just when NOCHANGEDIR is set and yes() rejects its
    // value; without the attribute the old directory is restored.
    if (noChange && !yes(noChange)) QDir::setCurrent(t == "DIR" ? fi.absoluteFilePath() : fi.absolutePath());
    else QDir::setCurrent(before);
    return 0;
}

}  // namespace trova

using namespace trova;

extern "C" {

void TrovaMessage(const char *title, const char *message) {
    QMessageBox box(QMessageBox::NoIcon, decode8(title), decode8(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    centre(&box);
    enterModal();
    box.exec();
    noteDispatch();
}

int TrovaScanf(const char *format, ...) {
    if (!format) return -1;
    std::vector<std::string> lines;
    std::string fmt(format);
    // The <= keeps an empty last line: "T\n" gives "T" and "". An empty format still gives one
    // line, the title.
    for (size_t start = 0; start <= fmt.size();) {
        size_t nl = fmt.find('\n', start);
        if (nl == std::string::npos) nl = fmt.size();
        lines.push_back(fmt.substr(start, nl - start));
        start = nl + 1;
    }
    std::vector<ScanField> fields;
    va_list ap;
    va_start(ap, format);
    for (size_t i = 1; i < lines.size(); ++i) {
        ScanField f;
        if (!parseField(lines[i], &f)) continue;
        if (isIntConv(f.conv)) f.target = f.isLong ? static_cast<void *>(va_arg(ap, long *)) : va_arg(ap, int *);
        else if (isRealConv(f.conv)) f.target = f.isLong ? static_cast<void *>(va_arg(ap, double *)) : va_arg(ap, float *);
        else f.target = va_arg(ap, char *);
        fields.push_back(f);
    }
    va_end(ap);

    QDialog dlg;
    dlg.setWindowTitle(decode8(lines.empty() ? std::string() : lines[0]));
    auto *form = new QFormLayout;
    for (ScanField &f : fields) {
        f.edit = new QLineEdit(decode8(defaultText(f)));
        // An initial text longer than the limit is cut here.
        f.edit->setMaxLength(f.maxLen);
        QFontMetrics fm(f.edit->font());
        f.edit->setMinimumWidth(fm.averageCharWidth() * (f.shown + 1) + 8);
        form->addRow(new QLabel(decode8(f.label)), f.edit);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto *box = new QVBoxLayout(&dlg);
    box->addLayout(form);
    box->addWidget(buttons);
    centre(&dlg);
    enterModal();
    int r = dlg.exec();
    noteDispatch();
    if (r != QDialog::Accepted) return -1;
    // Counts the fields that converted, so a result below the number of fields means some
    // variables kept their old values. Cancelling has returned -1 before this, with no variable
    // written.
    int read = 0;
    for (const ScanField &f : fields)
        if (readField(f)) ++read;
    return read;
}

int TrovaListDialog(int type, const char *title, int size, const char **list, int op, int max_col,
                    int max_lin, int *marks) {
    QDialog dlg;
    dlg.setWindowTitle(decode8(title));
    auto *lw = new QListWidget;
    // Several choices need both type 2 and an array to put them in; otherwise the list takes a
    // single one.
    bool multiple = type == 2 && marks;
    lw->setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    for (int i = 0; i < size && list; ++i) {
        lw->addItem(decode8(list[i] ? list[i] : ""));
        if (multiple && marks[i]) lw->item(i)->setSelected(true);
    }
    // op is an index from 0, clamped to the list: 9 in a list of 3 becomes 2. With several choices
    // NoUpdate moves just the current row, so that the selection from marks survives.
    if (size > 0) lw->setCurrentRow(std::max(0, std::min(op, size - 1)),
                                     multiple ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    QFontMetrics fm(lw->font());
    lw->setMinimumSize(fm.averageCharWidth() * std::max(max_col, 10) + 24,
                       fm.height() * std::max(max_lin, 3) + 8);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    QObject::connect(lw, &QListWidget::itemDoubleClicked, &dlg, &QDialog::accept);
    auto *box = new QVBoxLayout(&dlg);
    box->addWidget(lw);
    box->addWidget(buttons);
    centre(&dlg);
    enterModal();
    int r = dlg.exec();
    noteDispatch();
    if (r != QDialog::Accepted) return -1;
    if (multiple) {
        int count = 0;
        // marks is rewritten after OK alone, so cancelling keeps the caller's choices.
        for (int i = 0; i < size; ++i) {
            marks[i] = lw->item(i)->isSelected() ? 1 : 0;
            count += marks[i];
        }
        return count;
    }
    // The current row may be unselected, or -1 in an empty list. Both return -1, the same as
    // cancelling.
    return lw->currentRow() >= 0 && lw->currentItem()->isSelected() ? lw->currentRow() : -1;
}

}  // extern "C"
