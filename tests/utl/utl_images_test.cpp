// The toolbar images: their table and the registry of toolkit images.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "utl_image_table.h"
#include "velmorakit.h"

namespace {

// Checks the built-in button image table against values written out here, then checks the
// process-wide registry that turns such entries into toolkit images looked up by name. The table
// tests read names, sizes, colour tables and pixel indices straight from utlimages::buttonImages.
// The registry tests share state inside the library, so they run under a fixture that empties it
// after each test, and they read results back through TrovaGetHandle and TrovaGetAttribute. The
// order of this name list matters: it is compared with the table entry by entry.
const char *const kNames[] = {
  "orvantis", "utlStopButton", "utlPlayButton", "utlStepButton", "utlPauseButton",
  "utlStopButtonGray", "utlPlayButtonGray", "utlStepButtonGray", "utlPauseButtonGray",
  "utlNewButton", "utlOpenButton", "utlSaveButton", "utlSaveButtonGray", "utlSaveAllButton",
  "utlSaveAllButtonGray", "utlCloseButton", "utlCloseButtonGray", "utlCloseAllButton",
  "utlCloseAllButtonGray", "utlPropertiesButton", "utlPropertiesButtonGray", "utlAttribButton",
  "utlAttribButtonGray", "utlMatrixButton", "utlMatrixButtonGray", "utlHistoButton",
  "utlHistoButtonGray", "utlNormalButton", "utlNormalButtonGray", "utlZoomOutButton",
  "utlZoomOutButtonGray", "utlZoomInButton", "utlZoomInButtonGray", "utlCascadeButton",
  "utlCascadeButtonGray", "utlTileButton", "utlTileButtonGray", "utlInfoButton",
  "utlNotepadButton", "LuaButton",
};

// Scans the table for an exact name and returns a pointer into it, so the caller frees nothing. An
// unknown name gives null.
const utlimages::ButtonImage *findImage(const char *name)
{
  int count = 0;
  const utlimages::ButtonImage *images = utlimages::buttonImages(&count);
  for (int i = 0; i < count; ++i)
    if (strcmp(images[i].name, name) == 0)
      return &images[i];
  return nullptr;
}

// A colour table ends with a null pointer, which is not counted; a table holding only that null
// gives 0.
int colourCount(const char *const *colours)
{
  int n = 0;
  while (colours[n])
    ++n;
  return n;
}

TEST(UtlImageTable, FortyImagesInOrderWithTheirSizes)
{
  int count = 0;
  const utlimages::ButtonImage *images = utlimages::buttonImages(&count);
  // A fatal check, because the loop below indexes kNames with the table's own count.
  ASSERT_EQ(count, 40);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(kNames[i]);
    EXPECT_STREQ(images[i].name, kNames[i]);
    // Only the first entry is 30 by 30; the other 39 are 20 wide and 19 high.
    int size = i == 0 ? 30 : 20, height = i == 0 ? 30 : 19;
    EXPECT_EQ(images[i].width, size);
    EXPECT_EQ(images[i].height, height);
    // Every pixel names a colour of the table, and a picture is not blank.
    int colours = colourCount(images[i].colours);
    // Collects the distinct indices in use. A picture filled with a single index would leave one
    // element here and fail the check after the loop.
    std::set<int> used;
    for (int p = 0; p < images[i].width * images[i].height; ++p) {
      EXPECT_LT(images[i].pixels[p], colours);
      used.insert(images[i].pixels[p]);
    }
    EXPECT_GE(used.size(), 2u);
  }
}

TEST(UtlImageTable, ColourTables)
{
  struct Case { const char *name; std::vector<std::string> colours; };
  // A colour's position is the index that pixels use, so repeated values must stay. In
  // utlPlayButton, indices 0 and 1 are both BGCOLOR, and merging them would shift "0 0 0" from 2
  // to 1.
  const Case cases[] = {
    {"orvantis", {"16 24 41", "49 66 90", "66 90 123", "99 115 132", "99 123 165", "123 140 173",
                  "156 165 173", "173 181 206", "198 206 214", "206 214 222", "BGCOLOR"}},
    {"utlPlayButton", {"BGCOLOR", "BGCOLOR", "0 0 0"}},
    {"utlPauseButtonGray", {"BGCOLOR", "192 192 192", "128 128 128"}},
    {"utlSaveButton", {"0 0 0", "BGCOLOR", "128 128 0", "255 255 255", "128 128 128", "BGCOLOR",
                       "255 255 255", "128 128 128"}},
    {"utlSaveButtonGray", {"128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "192 192 192",
                           "255 255 255", "255 255 255", "255 255 255"}},
    {"utlHistoButtonGray", {"BGCOLOR", "128 128 128", "128 128 128", "255 255 255"}},
    {"utlInfoButton", {"0 0 0", "0 128 128", "192 192 192", "128 128 128", "BGCOLOR", "255 255 0",
                       "0 255 255"}},
    {"LuaButton", {"0 0 0", "0 0 128", "BGCOLOR", "128 128 128", "255 255 255"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const utlimages::ButtonImage *image = findImage(c.name);
    ASSERT_NE(image, nullptr);
    std::vector<std::string> got;
    for (int i = 0; image->colours[i]; ++i)
      got.push_back(image->colours[i]);
    // Comparing whole vectors also catches a missing, extra or reordered colour.
    EXPECT_EQ(got, c.colours);
  }
}

// Builds the run-control pictures from their described rows.
std::vector<unsigned char> runControl(const std::string &which)
{
  // Pixels are stored row by row, 20 to a row, and start as index 0. Column 4 of row 4 is element
  // 84.
  std::vector<unsigned char> px(20 * 19, 0);
  // Both ends of the column range are included, so set(4, 14, y, 2) writes 11 pixels.
  auto set = [&](int x0, int x1, int y, unsigned char v) {
    for (int x = x0; x <= x1; ++x)
      px[static_cast<size_t>(y * 20 + x)] = v;
  };
  // Index 2 draws the shape itself, and index 1 draws an edge along its right and lower sides.
  if (which == "stop") {
    for (int y = 4; y <= 14; ++y) set(4, 14, y, 2);
    for (int y = 5; y <= 14; ++y) set(15, 15, y, 1);
    set(5, 15, 15, 1);
  } else if (which == "pause") {
    for (int y = 4; y <= 14; ++y) { set(6, 7, y, 2); set(11, 12, y, 2); }
    for (int y = 5; y <= 14; ++y) { set(8, 8, y, 1); set(13, 13, y, 1); }
    set(7, 8, 15, 1);
    set(11, 13, 15, 1);
  } else {
    // Last column of each row of the triangle, for rows 4 to 14. Row 4 covers only column 5, while
    // row 9 reads ends[5] and reaches furthest, to column 14.
    const int ends[] = {5, 7, 9, 11, 13, 14, 13, 11, 9, 7, 5};
    for (int y = 4; y <= 14; ++y) set(5, ends[y - 4], y, 2);
    set(14, 15, 10, 1); set(12, 14, 11, 1); set(10, 12, 12, 1);
    set(8, 10, 13, 1); set(6, 8, 14, 1); set(6, 6, 15, 1);
  }
  return px;
}

TEST(UtlImageTable, RunControlPicturesAreExact)
{
  struct Case { const char *name, *gray, *shape; };
  const Case cases[] = {
    {"utlStopButton", "utlStopButtonGray", "stop"},
    {"utlPauseButton", "utlPauseButtonGray", "pause"},
    {"utlPlayButton", "utlPlayButtonGray", "play"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> expected = runControl(c.shape);
    // The normal and gray variants must both match the same drawing; only their colour tables may
    // differ.
    for (const char *name : {c.name, c.gray}) {
      const utlimages::ButtonImage *image = findImage(name);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(std::vector<unsigned char>(image->pixels, image->pixels + 380), expected) << name;
    }
  }
}

TEST(UtlImageTable, GrayImagesShowTheSamePixelsInOtherColours)
{
  int count = 0;
  const utlimages::ButtonImage *images = utlimages::buttonImages(&count);
  int pairs = 0;
  for (int i = 0; i < count; ++i) {
    std::string name = images[i].name;
    // The length test comes first because size() - 4 is unsigned and would wrap around for a
    // shorter name.
    if (name.size() < 4 || name.compare(name.size() - 4, 4, "Gray") != 0)
      continue;
    SCOPED_TRACE(name);
    // Dropping the last four characters gives the partner's name: utlStopButtonGray leads to
    // utlStopButton.
    const utlimages::ButtonImage *normal = findImage(name.substr(0, name.size() - 4).c_str());
    ASSERT_NE(normal, nullptr);
    ++pairs;
    EXPECT_EQ(memcmp(normal->pixels, images[i].pixels, 20 * 19), 0);
    // Equal lengths are required before the loop below, which stops at the end of the normal table
    // but reads both.
    ASSERT_EQ(colourCount(normal->colours), colourCount(images[i].colours));
    bool differs = false;
    for (int k = 0; normal->colours[k]; ++k)
      differs = differs || strcmp(normal->colours[k], images[i].colours[k]) != 0;
    EXPECT_TRUE(differs);
  }
  // Keeps the test from passing with no pairs found. The 40 images are 17 pairs plus six without a
  // gray form: orvantis, New, Open, Info, Notepad and Lua.
  EXPECT_EQ(pairs, 17);
}

// The registry lives in the library for the whole process: each test leaves
// it empty.
class ImageRegistry : public testing::Test {
protected:
  // Runs even when a fatal assertion ends the test body early, so leftover images cannot shift the
  // counts expected by the next test.
  void TearDown() override { utlKillButtonImages(); }
};

// A one-pixel picture whose pixel is index 0, enough for tests that only look at names, counts and
// colours.
const unsigned char kDot[1] = {0};
// Holds just the terminator, so it is a valid table with no colours.
const char *const kNoColours[] = {nullptr};
const char *const kTwoColours[] = {"BGCOLOR", "1 2 3", nullptr};

TEST_F(ImageRegistry, ButtonImagesFillFortyAndLeaveRoom)
{
  utlCreateButtonImages();
  for (const char *name : kNames) {
    SCOPED_TRACE(name);
    TrovaHandle *image = TrovaGetHandle(name);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(TrovaGetClassName(image), "image");
    const utlimages::ButtonImage *entry = findImage(name);
    int n = colourCount(entry->colours);
    // Each colour is stored as an attribute named by its decimal index: "0", "1" and so on.
    for (int i = 0; i < n; ++i)
      EXPECT_STREQ(TrovaGetAttribute(image, std::to_string(i).c_str()), entry->colours[i]);
    // The index just past the last colour must be unset, so the terminating null has not become a
    // colour.
    EXPECT_EQ(TrovaGetAttribute(image, std::to_string(n).c_str()), nullptr);
  }
  // A host's own image comes next, as "LuaIcon" does.
  EXPECT_EQ(utlCreateTrovaImage(1, 1, kDot, kTwoColours, "LuaIcon"), 41);
}

TEST_F(ImageRegistry, KillEmptiesTheRegistryAndCreateRefills)
{
  // The 40 built-in images and one added separately go into the same registry, and one kill must
  // remove both kinds.
  utlCreateButtonImages();
  utlCreateTrovaImage(1, 1, kDot, kTwoColours, "utlTestHostImage");
  utlKillButtonImages();
  for (const char *name : {"orvantis", "LuaButton", "utlTestHostImage"})
    EXPECT_EQ(TrovaGetHandle(name), nullptr) << name;
  // The returned number is the count after adding, so 1 shows that the count restarted along with
  // the names.
  EXPECT_EQ(utlCreateTrovaImage(1, 1, kDot, kTwoColours, "utlTestFirst"), 1);
  // Removes utlTestFirst again; otherwise the image added after the refill would be number 42
  // instead of 41.
  utlKillButtonImages();
  utlCreateButtonImages();
  EXPECT_EQ(utlCreateTrovaImage(1, 1, kDot, kTwoColours, "utlTestAfter"), 41);
}

TEST_F(ImageRegistry, NoColourTableSetsNoColour)
{
  EXPECT_EQ(utlCreateTrovaImage(1, 1, kDot, kNoColours, "utlTestBare"), 1);
  TrovaHandle *image = TrovaGetHandle("utlTestBare");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(TrovaGetAttribute(image, "0"), nullptr);
}

TEST_F(ImageRegistry, MoreThanAHundredAreAllKeptAndDestroyed)
{
  int count = 0;
  // Each name is distinct, and only the last returned count is kept. Starting from an empty
  // registry it must be 120.
  for (int i = 0; i < 120; ++i)
    count = utlCreateTrovaImage(1, 1, kDot, kTwoColours, ("utlTestMany" + std::to_string(i)).c_str());
  EXPECT_EQ(count, 120);
  utlKillButtonImages();
  // Looks up the first and the last image added, so a kill that stopped partway through would
  // show.
  EXPECT_EQ(TrovaGetHandle("utlTestMany0"), nullptr);
  EXPECT_EQ(TrovaGetHandle("utlTestMany119"), nullptr);
}

} // namespace
