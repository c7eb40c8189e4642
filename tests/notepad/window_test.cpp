// The window as luaNotepadCreate builds it: tree, attributes, position, parent.
#include <QWidget>
#include <QWindow>

#include <utility>
#include <vector>

#include "notepad_fixture.h"

namespace nptest {
namespace {

using Attributes = std::vector<std::pair<const char *, const char *>>;

// One expected toolbar element. Only the attributes listed are compared, so others may differ
// unnoticed. A null title skips the title check, while "" passes for an element whose title is
// either unset or empty.
struct ToolbarItem {
  const char *className;
  const char *title;  // NULL: no title expected
  Attributes attributes;
};

// Rows stand in the order of the toolbar's children, because the test pairs row i with child i; a
// button added or moved in the toolbar needs the same change here.
const ToolbarItem kToolbar[] = {
    {"label", nullptr, {{"IMAGE", "LuaButton"}}},
    {"fill", nullptr, {{"EXPAND", "NO"}, {"SIZE", "10"}}},
    {"button", nullptr, {{"TIP", "Clears the text contents.  Ctrl+Del"}, {"IMAGE", "utlNewButton"}}},
    {"button", nullptr, {{"TIP", "Loads a text file from disk."}, {"IMAGE", "utlOpenButton"}}},
    {"button", nullptr, {{"TIP", "Saves the text to disk."}, {"IMAGE", "utlSaveButton"}}},
    {"fill", nullptr, {{"EXPAND", "NO"}, {"SIZE", "20"}}},
    {"button", "Do String", {{"TIP", "Executes the LUA code in the notepad. Ctrl+R"}, {"SIZE", "45"}}},
    {"fill", nullptr, {}},
    {"label", "Line:", {}},
    {"label", "", {{"SIZE", "30"}}},
};

void expectAttributes(TrovaHandle *h, const Attributes &attributes) {
  for (const auto &[name, value] : attributes) {
    const char *got = TrovaGetAttribute(h, name);
    EXPECT_STREQ(got ? got : "<none>", value) << name;
  }
}

class WindowTest : public NotepadTest {};

// A fresh window: shown at 270,220, titled, child of the console, label empty.
TEST_F(WindowTest, CreateShowsTheWindowWithItsToolbar) {
  // Killing first makes the checks see a window straight from luaNotepadCreate, not one that
  // already holds text or was moved.
  luaNotepadKill();
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  trovatest::pump();

  TrovaHandle *dialog = notepadDialog();
  ASSERT_NE(dialog, nullptr);
  QWidget *w = trovatest::widget(dialog);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle().toStdString(), "Lua Notepad");
  EXPECT_EQ(w->pos(), QPoint(270, 220));
  EXPECT_STREQ(TrovaGetAttribute(dialog, "PARENTDIALOG"), "luaConsole");
  // It belongs to the console's window.
  ASSERT_NE(w->windowHandle(), nullptr);
  // PARENTDIALOG is only the stored name; this checks that the native windows are really linked. A
  // widget without a native window has a null handle, hence the assertion before it.
  EXPECT_EQ(w->windowHandle()->transientParent(),
            trovatest::widget(TrovaGetHandle("luaConsole"))->windowHandle());
  EXPECT_STREQ(TrovaGetAttribute(dialog, "CLOSE_CB"), "luaNotepadClose");
  EXPECT_STREQ(TrovaGetAttribute(dialog, "K_cR"), "luaNotepadRun");
  EXPECT_STREQ(TrovaGetAttribute(dialog, "K_cDEL"), "luaNotepadClear");
  EXPECT_EQ(lineLabelTitle(), "");

  std::vector<TrovaHandle *> items = children(toolbar());
  // Must stop the test on a mismatch: the loop indexes kToolbar by the child's position and would
  // read past its end if there were more children.
  ASSERT_EQ(items.size(), std::size(kToolbar));
  for (size_t i = 0; i < items.size(); ++i) {
    // Counts from 1, so a failure at "Do String", index 6, is reported as toolbar item 7.
    SCOPED_TRACE("toolbar item " + std::to_string(i + 1));
    const ToolbarItem &want = kToolbar[i];
    EXPECT_STREQ(TrovaGetClassName(items[i]), want.className);
    if (want.title) {
      const char *title = TrovaGetAttribute(items[i], "TITLE");
      EXPECT_STREQ(title ? title : "", want.title);
    }
    expectAttributes(items[i], want.attributes);
  }
  expectAttributes(toolbar(), {{"MARGIN", "0x0"}, {"GAP", "0"}, {"ALIGNMENT", "ACENTER"}});
  expectAttributes(TrovaGetParent(toolbar()), {{"MARGIN", "5x5"}, {"GAP", "5"}});
  EXPECT_STREQ(TrovaGetClassName(TrovaGetParent(toolbar())), "vbox");
  expectAttributes(dialog, {{"TITLE", "Lua Notepad"}, {"ICON", "LuaIcon"}});

  TrovaHandle *text = textElement();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(TrovaGetParent(text), TrovaGetParent(toolbar())) << "the text sits below the toolbar";
  expectAttributes(text, {{"EXPAND", "YES"}, {"FONT", "COURIER_NORMAL_12"}, {"K_ANY", "luaNotepadNotify"}});
  EXPECT_STREQ(luaNotepadGet(), "");
}

// Without a parent the dialog gets no PARENTDIALOG; the notepad works the same.
TEST_F(WindowTest, CreateWithoutParent) {
  luaNotepadKill();
  luaNotepadCreate(nullptr, TROVA_CLOSE);
  trovatest::pump();
  TrovaHandle *dialog = notepadDialog();
  ASSERT_NE(dialog, nullptr);
  const char *parent = TrovaGetAttribute(dialog, "PARENTDIALOG");
  // The message is streamed only on failure, when parent cannot be null.
  EXPECT_TRUE(parent == nullptr || *parent == '\0') << parent;
  QWidget *w = trovatest::widget(dialog);
  EXPECT_TRUE(w->isVisible());
  ASSERT_NE(w->windowHandle(), nullptr);
  EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);
  luaNotepadSet("still works");
  EXPECT_STREQ(luaNotepadGet(), "still works");

  // Puts back a notepad owned by the console, so the parentless one does not outlast this test.
  luaNotepadKill();
  luaNotepadCreate("luaConsole", TROVA_CLOSE);
  trovatest::pump();
}

// Show brings a hidden notepad back, from C and from Lua.
TEST_F(WindowTest, ShowAfterHide) {
  // The pointer is kept across hiding and showing, so the test relies on Show reusing the same
  // widget instead of building a new one.
  QWidget *w = trovatest::widget(notepadDialog());
  TrovaHide(notepadDialog());
  trovatest::pump();
  ASSERT_FALSE(w->isVisible());
  EXPECT_EQ(luaNotepadShow(), TROVA_DEFAULT);
  trovatest::pump();
  EXPECT_TRUE(w->isVisible());

  // Hidden again, since the window left visible by the C call would let the Lua check pass without
  // lnShow doing anything.
  TrovaHide(notepadDialog());
  trovatest::pump();
  runLua("lnShow()");
  trovatest::pump();
  EXPECT_TRUE(w->isVisible());
}

}  // namespace
}  // namespace nptest
