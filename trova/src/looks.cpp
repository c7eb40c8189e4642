// Fonts, colours and images: how attribute texts become Qt looks.
#include <QFontDatabase>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <cstring>

#include "element.h"

namespace trova {

// Parses stored text into colours and fonts, and builds pixmaps from indexed pixels. Text that is
// no colour yields an invalid QColor, which imagePixmap relies on to choose transparency.
// namedImage looks up and checks an image element, then hands it to imagePixmap, which rebuilds
// the picture only while the element's dirty flag is set.
QColor parseColor(const char *v) {
    if (!v) return QColor();
    int r, g, b;
    // Out-of-range parts are clamped, so "300 -5 10" gives 255, 0, 10.
    if (std::sscanf(v, "%d %d %d", &r, &g, &b) == 3)
        return QColor(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
    if (v[0] == '#') return QColor(QString::fromLatin1(v));
    return QColor();
}

// "COURIER_NORMAL_12", "HELVETICA_BOLDITALIC_10" or "Family, Bold Italic 12".
QFont parseFont(const char *v, const QFont &base) {
    QFont f = base;
    QString s = QString::fromUtf8(v);
    // In the comma form, whatever the text leaves out keeps its value from base.
    if (s.contains(',')) {
        QString family = s.section(',', 0, 0).trimmed();
        if (!family.isEmpty()) f.setFamily(family);
        for (const QString &word : s.section(',', 1).split(' ', Qt::SkipEmptyParts)) {
            bool ok;
            int size = word.toInt(&ok);
            if (ok && size > 0) f.setPointSize(size);
            else if (ok && size < 0) f.setPixelSize(-size);
            else if (word.compare("Bold", Qt::CaseInsensitive) == 0) f.setBold(true);
            else if (word.compare("Italic", Qt::CaseInsensitive) == 0) f.setItalic(true);
            else if (word.compare("Underline", Qt::CaseInsensitive) == 0) f.setUnderline(true);
            else if (word.compare("Strikeout", Qt::CaseInsensitive) == 0) f.setStrikeOut(true);
        }
        return f;
    }
    QStringList parts = s.split('_');
    // Text without an underscore, empty text included, leaves base unchanged.
    if (parts.size() < 2) return f;
    QString face = parts[0].toUpper();
    if (face == "COURIER") {
        // This replaces the whole font, so without a usable size the system font's own size stays,
        // not base's.
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
    } else if (face == "HELVETICA") {
        f.setFamily("Helvetica");
        f.setStyleHint(QFont::SansSerif);
    } else if (face == "TIMES") {
        f.setFamily("Times");
        f.setStyleHint(QFont::Serif);
    }
    // With two parts, as in "TIMES_12", the style is empty, so bold and italic are switched off
    // even if base had them.
    QString style = parts.size() > 2 ? parts[1].toUpper() : QString();
    f.setBold(style.contains("BOLD"));
    f.setItalic(style.contains("ITALIC"));
    bool ok;
    int size = parts.last().toInt(&ok);
    if (ok && size > 0) f.setPointSize(size);
    return f;
}

// Pixels are colour indexes; "BGCOLOR" (or a colour never given) is transparent,
// so the image shows the background of the element that shows it.
QPixmap imagePixmap(TrovaHandle *img) {
    if (!img->pixmapDirty) return img->pixmap;
    QImage out(img->imgW, img->imgH, QImage::Format_ARGB32);
    // Colours are parsed once per index here, not once per pixel.
    QRgb table[256];
    for (int i = 0; i < 256; ++i) {
        const char *c = storedValue(img, std::to_string(i).c_str());
        QColor col = parseColor(c);
        table[i] = col.isValid() ? col.rgba() : qRgba(0, 0, 0, 0);
    }
    for (int y = 0; y < img->imgH; ++y)
        for (int x = 0; x < img->imgW; ++x)
            out.setPixel(x, y, table[img->pixels[static_cast<size_t>(y) * img->imgW + x]]);
    img->pixmap = QPixmap::fromImage(out);
    img->pixmapDirty = false;
    return img->pixmap;
}

QPixmap namedImage(const char *name, QWidget *) {
    TrovaHandle *img = lookupHandle(name);
    // Zero-sized images stop here, before imagePixmap would build an empty QImage.
    if (!img || img->kind != Kind::Image || img->imgW == 0 || img->imgH == 0) return QPixmap();
    return imagePixmap(img);
}

}  // namespace trova
