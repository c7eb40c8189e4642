// Lists, toggles, radio groups, buttons, images, attribute strings and the tree.
#include "trova_fixture.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Builds small element trees, acts on them through attributes or real clicks, and compares the
// attributes read back with the state of the Qt widgets behind them. The callbacks append to log,
// so a test can check which calls came, in what order, and that a program's own changes made none.
// They are found by registered name, which SetUp renews before each element test. The image tests
// have their own fixture, which offers one small image under a handle name.
std::vector<std::string> log;

std::string str0(const char *s) { return s ? s : "<NULL>"; }

int onList(TrovaHandle *, char *text, int item, int state) {
    // Gives entries such as "g 3 1": the item's text, its number counted from 1, then 1 for
    // selected or 0 for deselected.
    log.push_back(std::string(text) + " " + std::to_string(item) + " " + std::to_string(state));
    return TROVA_DEFAULT;
}
int onToggle(TrovaHandle *self, int state) {
    log.push_back(str0(TrovaGetAttribute(self, "TITLE")) + "=" + std::to_string(state));
    return TROVA_DEFAULT;
}
int onButton(TrovaHandle *self) {
    log.push_back("clicked " + std::string(TrovaGetAttribute(self, "TITLE")));
    return TROVA_DEFAULT;
}

class ElementsTest : public TrovaTest {
protected:
    // No TearDown matches this: the names stay registered between tests and are set afresh here,
    // which also restores elButton after a test has removed it.
    void SetUp() override {
        TrovaTest::SetUp();
        log.clear();
        TrovaSetFunction("elList", TROVA_CB(onList));
        TrovaSetFunction("elToggle", TROVA_CB(onToggle));
        TrovaSetFunction("elButton", onButton);
    }
    static QListWidget *listOf(TrovaHandle *h) { return qobject_cast<QListWidget *>(trovatest::widget(h)); }
};

TEST_F(ElementsTest, ListItemsAreNumberedAndNullEndsTheList) {
    TrovaHandle *l = TrovaList("elList");
    showInDialog(l);
    for (int i = 1; i <= 5; ++i) TrovaSetfAttribute(l, std::to_string(i).c_str(), "level %d", i);
    EXPECT_EQ(listOf(l)->count(), 5);
    // Null at 3 drops that item and those after it, so 5 items become 2; null at 1 then empties
    // the list.
    TrovaSetAttribute(l, "3", nullptr);
    EXPECT_EQ(listOf(l)->count(), 2);
    EXPECT_EQ(str(TrovaGetAttribute(l, "2")), "level 2");
    EXPECT_EQ(TrovaGetAttribute(l, "3"), nullptr);
    TrovaSetAttribute(l, "1", nullptr);
    EXPECT_EQ(listOf(l)->count(), 0);
    // Refilled shorter than before: items past the end are gone.
    TrovaStoreAttribute(l, "1", "a");
    TrovaStoreAttribute(l, "2", "t = 20\xB0");
    TrovaSetAttribute(l, "3", nullptr);
    EXPECT_EQ(listOf(l)->count(), 2);
    // Qt counts rows from 0, so item(1) is item 2 of the element. The widget holds the degree sign
    // as a character, two bytes in UTF-8, while the attribute keeps the single byte B0.
    EXPECT_EQ(listOf(l)->item(1)->text().toStdString(), "t = 20\xC2\xB0");
    EXPECT_EQ(str(TrovaGetAttribute(l, "2")), "t = 20\xB0") << "an item reads back as it was set";
    EXPECT_TRUE(log.empty()) << "filling the list calls nothing";
}

TEST_F(ElementsTest, ListValueIsTheSelectedNumberAndClicksReportBothItems) {
    TrovaHandle *l = TrovaList("elList");
    showInDialog(l);
    TrovaStoreAttribute(l, "1", "main");
    TrovaStoreAttribute(l, "2", "f");
    TrovaStoreAttribute(l, "3", "g");
    // Gives the later click a row to deselect; the "main 1 0" entry depends on it.
    TrovaStoreAttribute(l, "VALUE", "1");
    EXPECT_EQ(TrovaGetInt(l, "VALUE"), 1);
    EXPECT_TRUE(log.empty()) << "setting VALUE is not a user choice";
    trovatest::clickRow(l, 2);
    EXPECT_EQ(TrovaGetInt(l, "VALUE"), 3);
    // Row 2 is item 3. The item losing the selection is reported before the one gaining it.
    EXPECT_EQ(log, (std::vector<std::string>{"main 1 0", "g 3 1"}));
}

TEST_F(ElementsTest, ToggleValueAndItsAction) {
    TrovaHandle *t = TrovaToggle("Active", "elToggle");
    showInDialog(t);
    EXPECT_EQ(str(TrovaGetAttribute(t, "VALUE")), "OFF");
    TrovaSetAttribute(t, "VALUE", "ON");
    EXPECT_EQ(TrovaGetInt(t, "VALUE"), 1);
    EXPECT_TRUE(log.empty());
    trovatest::click(t);
    EXPECT_EQ(str(TrovaGetAttribute(t, "VALUE")), "OFF");
    trovatest::click(t);
    EXPECT_EQ(log, (std::vector<std::string>{"Active=0", "Active=1"}));
}

TEST_F(ElementsTest, RadioGroupSelectsItsFirstToggleAndReportsOnlyTheOneTurnedOn) {
    TrovaHandle *lines = TrovaToggle("Lines:", "elToggle");
    TrovaHandle *out = TrovaToggle("Out", "elToggle");
    TrovaHandle *num = TrovaText("do_nothing");
    // The toggles sit at different depths, one in an inner hbox beside a text and one directly in
    // the vbox, yet they must act as one group.
    TrovaHandle *radio = TrovaRadio(TrovaVbox(TrovaFill(), TrovaHbox(lines, num, nullptr), out, TrovaFill(), nullptr));
    showInDialog(TrovaFrame(radio));
    EXPECT_EQ(str(TrovaGetAttribute(lines, "VALUE")), "ON");
    EXPECT_EQ(str(TrovaGetAttribute(out, "VALUE")), "OFF");
    EXPECT_NE(qobject_cast<QAbstractButton *>(trovatest::widget(out)), nullptr);
    trovatest::click(out);
    EXPECT_EQ(str(TrovaGetAttribute(lines, "VALUE")), "OFF");
    EXPECT_EQ(str(TrovaGetAttribute(out, "VALUE")), "ON");
    trovatest::click(out);  // already on: stays on
    EXPECT_EQ(str(TrovaGetAttribute(out, "VALUE")), "ON");
    // One entry for two clicks: the second changed nothing, and Lines going off is not reported.
    EXPECT_EQ(log, std::vector<std::string>{"Out=1"});
    TrovaSetHandle("elLines", lines);
    // The radio's VALUE is the handle name of the toggle that is on. That is Out here, which has
    // no name, so there is no value; the name given to Lines counts only once Lines is on.
    EXPECT_EQ(str(TrovaGetAttribute(radio, "VALUE")), "<NULL>");
    TrovaSetAttribute(lines, "VALUE", "ON");
    EXPECT_EQ(str(TrovaGetAttribute(radio, "VALUE")), "elLines");
    EXPECT_EQ(str(TrovaGetAttribute(out, "VALUE")), "OFF");
    // Handle names are not tied to the fixture, so this one is released before the next test.
    TrovaSetHandle("elLines", nullptr);
}

TEST_F(ElementsTest, ButtonClickCallsItsActionUnlessInactive) {
    TrovaHandle *b = TrovaButton("Do File...", "elButton");
    showInDialog(b);
    trovatest::click(b);
    TrovaSetAttribute(b, "ACTIVE", "NO");
    EXPECT_EQ(str(TrovaGetAttribute(b, "ACTIVE")), "NO");
    trovatest::click(b);
    EXPECT_EQ(log, std::vector<std::string>{"clicked Do File..."});
    TrovaHandle *unnamed = TrovaButton("x", "noSuchFunction");
    showInDialog(unnamed);
    trovatest::click(unnamed);  // names no registered function: calls nothing
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ElementsTest, AttributeStringsKeepQuotedCommas) {
    TrovaHandle *b = own(TrovaButton("", "elButton"));
    TrovaSetAttributes(b, "TIP=\"Executes the LUA code in a file.\", SIZE=50, EXPAND=NO,ACTIVE=NO");
    EXPECT_EQ(str(TrovaGetAttribute(b, "TIP")), "Executes the LUA code in a file.");
    EXPECT_EQ(trovatest::widget(b)->toolTip().toStdString(), "Executes the LUA code in a file.");
    EXPECT_EQ(str(TrovaGetAttribute(b, "SIZE")), "50");
    EXPECT_FALSE(trovatest::widget(b)->isEnabled());
    TrovaHandle *l = own(TrovaLabel(""));
    // The comma inside the quotes must not end the value, and the double space must survive.
    TrovaSetAttributes(l, "TITLE=\"Clears, then runs.  Ctrl+Del\"");
    EXPECT_EQ(shown(l), "Clears, then runs.  Ctrl+Del");
    TrovaSetfAttribute(l, "TITLE", "[ %s ]", "a.lua");
    EXPECT_EQ(shown(l), "[ a.lua ]");
}

TEST_F(ElementsTest, SizeIsInCharacterUnits) {
    TrovaHandle *b = TrovaButton("B", "elButton");
    showInDialog(b);
    TrovaSetAttributes(b, "FONT=COURIER_BOLD_10, SIZE=12x15");
    // Read after FONT is set, because SIZE is measured in the element's current font.
    QFontMetrics fm(trovatest::widget(b)->font());
    EXPECT_TRUE(trovatest::widget(b)->font().bold());
    // A width unit is a quarter of the average character width, a height unit an eighth of the
    // font height, multiplied before the integer division. With a font 8 wide and 16 high, 12x15
    // gives 12 * 8 / 4 = 24 by 15 * 16 / 8 = 30 pixels.
    EXPECT_EQ(trovatest::widget(b)->width(), 12 * fm.averageCharWidth() / 4);
    EXPECT_EQ(trovatest::widget(b)->height(), 15 * fm.height() / 8);
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(TrovaMultiLine("x"), nullptr)));
    TrovaSetAttribute(dlg, "SIZE", "300x200");
    QFontMetrics dfm(trovatest::widget(dlg)->font());
    EXPECT_EQ(trovatest::widget(dlg)->width(), 300 * dfm.averageCharWidth() / 4);
    EXPECT_EQ(trovatest::widget(dlg)->height(), 200 * dfm.height() / 8);
}

TEST_F(ElementsTest, BoxesTakeMarginGapAndChildrenInOrder) {
    TrovaHandle *a = TrovaLabel("a"), *b = TrovaLabel("b"), *c = TrovaLabel("c");
    TrovaHandle *box = TrovaHbox(a, b, c, nullptr);
    TrovaSetAttributes(box, "MARGIN=5x3, GAP=7, ALIGNMENT=ACENTER");
    TrovaHandle *dlg = own(TrovaDialog(box));
    auto *layout = qobject_cast<QBoxLayout *>(trovatest::widget(box)->layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->spacing(), 7);
    // MARGIN is horizontal by vertical while QMargins is left, top, right, bottom, so 5x3 becomes
    // 5, 3, 5, 3.
    EXPECT_EQ(layout->contentsMargins(), QMargins(5, 3, 5, 3));
    // ACENTER acts across the direction of the box, which in an hbox means vertically.
    EXPECT_EQ(layout->itemAt(1)->alignment(), Qt::AlignVCenter);
    EXPECT_EQ(TrovaGetParent(b), box);
    EXPECT_EQ(TrovaGetParent(box), dlg);
    // Null asks for the first child, a child for the one after it, and the last child gives null,
    // so a loop can walk the box.
    EXPECT_EQ(TrovaGetNextChild(box, nullptr), a);
    EXPECT_EQ(TrovaGetNextChild(box, a), b);
    EXPECT_EQ(TrovaGetNextChild(box, c), nullptr);
    EXPECT_STREQ(TrovaGetClassName(dlg), "dialog");
    EXPECT_STREQ(TrovaGetClassName(box), "hbox");
    EXPECT_STREQ(TrovaGetClassName(a), "label");
}

TEST_F(ElementsTest, HandlesAndFunctionsByName) {
    TrovaHandle *l = own(TrovaLabel("x"));
    // Both setters return what the name stood for before: null for a new name here, onButton when
    // that name is unregistered below.
    EXPECT_EQ(TrovaSetHandle("elName", l), nullptr);
    EXPECT_EQ(TrovaGetHandle("elName"), l);
    EXPECT_EQ(TrovaGetFunction("elButton"), onButton);
    EXPECT_EQ(TrovaSetFunction("elButton", nullptr), onButton);
    EXPECT_EQ(TrovaGetFunction("elButton"), nullptr);
    TrovaHandle *m = TrovaLabel("y");
    TrovaSetHandle("elOther", m);
    TrovaDestroy(m);
    EXPECT_EQ(TrovaGetHandle("elOther"), nullptr) << "a destroyed element loses its names";
    TrovaSetHandle("elName", nullptr);
    EXPECT_STREQ(TrovaGetGlobal("VERSION"), "1.0");
}

class ImageTest : public TrovaTest {
protected:
    TrovaHandle *img = nullptr;
    void SetUp() override {
        TrovaTest::SetUp();
        // 3x2: red, green, background / background, blue, red
        static const unsigned char pixels[] = {0, 1, 2, 2, 3, 0};
        // Each byte is a colour index, stored row by row, and the attributes named 0 to 3 give the
        // indexes their colours. The array is static, so its bytes outlast SetUp.
        img = TrovaImage(3, 2, pixels);
        TrovaSetHandle("testImage", img);
        TrovaSetAttribute(img, "0", "255 0 0");
        TrovaSetAttribute(img, "1", "0 255 0");
        TrovaSetAttribute(img, "2", "BGCOLOR");
        TrovaSetAttribute(img, "3", "0 0 255");
    }
    void TearDown() override {
        // The image is not passed to own, so it is destroyed here, after the base teardown.
        TrovaTest::TearDown();
        TrovaDestroy(img);
    }
};

TEST_F(ImageTest, LabelShowsTheColoursAndBackgroundShowsThrough) {
    TrovaHandle *label = TrovaLabel("");
    TrovaSetAttributes(label, "IMAGE=testImage, BGCOLOR=\"10 20 30\"");
    showInDialog(label);
    QPixmap pm = qobject_cast<QLabel *>(trovatest::widget(label))->pixmap();
    ASSERT_EQ(pm.size(), QSize(3, 2));
    QImage im = pm.toImage();
    EXPECT_EQ(QColor(im.pixel(0, 0)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(im.pixel(1, 0)), QColor(0, 255, 0));
    // Row 1, column 1 is byte 1 * 3 + 1 = 4 of the array, which holds index 3, blue.
    EXPECT_EQ(QColor(im.pixel(1, 1)), QColor(0, 0, 255));
    // BGCOLOR is not painted into the pixmap: the pixel stays transparent, and the label's colour
    // appears only when the label is drawn.
    EXPECT_EQ(qAlpha(im.pixel(2, 0)), 0);
    // On screen the background pixel has the label's background colour.
    QLabel *w = qobject_cast<QLabel *>(trovatest::widget(label));
    // Puts the image in the label's top left corner, so that image and screenshot pixels have the
    // same coordinates.
    w->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w->setContentsMargins(0, 0, 0, 0);
    QImage shot = w->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(2, 0)), QColor(10, 20, 30));
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(255, 0, 0));
}

TEST_F(ImageTest, ButtonUsesImageAndInactiveImageAndMissingNamesAreIgnored) {
    TrovaHandle *b = TrovaButton("", "elButton");
    TrovaSetAttributes(b, "IMAGE=testImage, IMINACTIVE=testImage, ACTIVE=NO");
    showInDialog(b);
    auto *pb = qobject_cast<QPushButton *>(trovatest::widget(b));
    EXPECT_FALSE(pb->icon().isNull());
    // The icon takes the image's own size, not the style's default.
    EXPECT_EQ(pb->iconSize(), QSize(3, 2));
    TrovaHandle *dlg = own(TrovaDialog(TrovaVbox(nullptr)));
    TrovaSetAttribute(dlg, "ICON", "LuaIcon");  // no such image: nothing happens
    TrovaSetAttribute(dlg, "ICON", "testImage");
    EXPECT_FALSE(trovatest::widget(dlg)->windowIcon().isNull());
}

}  // namespace

namespace {

// A window built as the console is: growing it grows the pane both ways, the
// command line in width only, and leaves the toolbar button as it was.
TEST_F(ElementsTest, GrowingAWindowGrowsOnlyWhatExpands) {
    TrovaHandle *button = TrovaButton("Do File...", nullptr);
    // The fill takes up the toolbar's extra width, so the button can keep its size.
    TrovaHandle *toolbar = TrovaHbox(button, TrovaFill(), nullptr);
    TrovaSetAttributes(toolbar, "MARGIN=0x0, GAP=0, ALIGNMENT=ACENTER");
    TrovaHandle *line = TrovaText("do_nothing");
    TrovaSetAttribute(line, "EXPAND", "HORIZONTAL");
    // Neither the frames nor the boxes are given EXPAND; growth has to reach the line and the pane
    // through them.
    TrovaHandle *lineFrame = TrovaFrame(TrovaVbox(line, nullptr));
    TrovaSetAttributes(lineFrame, "TITLE=\"Command Line:\"");
    TrovaHandle *pane = TrovaMultiLine("do_nothing");
    TrovaSetAttribute(pane, "EXPAND", "YES");
    TrovaHandle *paneFrame = TrovaFrame(TrovaVbox(pane, nullptr));
    TrovaSetAttributes(paneFrame, "TITLE=Output:");
    TrovaHandle *box = TrovaVbox(toolbar, lineFrame, paneFrame, nullptr);
    TrovaSetAttributes(box, "MARGIN=5x5, GAP=5");
    TrovaHandle *dlg = own(TrovaDialog(box));
    TrovaSetAttribute(dlg, "SIZE", "300x200");
    TrovaShow(dlg);
    trovatest::pump();
    QWidget *w = trovatest::widget(dlg);
    // Measured after the pump, once the first layout has settled, so the differences below come
    // from the resize alone.
    const QSize paneBefore = trovatest::widget(pane)->size(), lineBefore = trovatest::widget(line)->size(),
                buttonBefore = trovatest::widget(button)->size();
    // Stacked rows each get the full 200 in width but share the 150 in height, and the pane, the
    // one element that expands vertically, must get all of it.
    w->resize(w->width() + 200, w->height() + 150);
    trovatest::pump();
    EXPECT_EQ(trovatest::widget(pane)->width(), paneBefore.width() + 200);
    EXPECT_EQ(trovatest::widget(pane)->height(), paneBefore.height() + 150);
    EXPECT_EQ(trovatest::widget(line)->width(), lineBefore.width() + 200);
    EXPECT_EQ(trovatest::widget(line)->height(), lineBefore.height());
    EXPECT_EQ(trovatest::widget(button)->size(), buttonBefore);
}

}  // namespace
