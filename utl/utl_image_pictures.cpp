// Pixel data and colour tables of the toolbar pictures. Each picture is drawn
// as rows of characters; the legend string gives, at position i, the character
// that stands for colour index i. The rows are checked and turned into pixel
// bytes at compile time, so a row of the wrong width or an unknown character
// does not compile.
#include "utl_image_table.h"

namespace utlimages {
namespace {

// Holds one picture as W * H bytes, row by row from the top. The array sits in a struct because a
// function cannot return a bare array, while draw must hand back the finished picture by value. A
// 20 by 19 button takes 380 bytes, the 30 by 30 logo 900.
template <int W, int H>
struct Pixels {
  // One byte is one colour index, so a legend may have at most 256 positions; the longest here has
  // 11. The pictures are constants at namespace scope, so pointers to this array stay valid for
  // the whole run.
  unsigned char data[W * H];
};

// Turns one drawn character into its position in the legend. Both throws work as compile-time
// checks: the pictures are constexpr variables, and an initialiser that reaches a throw is no
// constant expression, so the build stops there. Called at run time instead, the same throws would
// be ordinary exceptions carrying a string.
constexpr int colourIndex(const char *legend, char c)
{
  // A row that ends early delivers its terminator here. The search below would not find it either,
  // but this test gives the real cause its own message. Stopping at the first terminator also
  // keeps draw from reading beyond the end of a short row.
  if (c == '\0')
    throw "picture row too short";
  // The first match wins, so a character must stand only once in a legend; a second position for
  // it could never be reached. With the legend ".s#", '.' gives 0, 's' gives 1 and '#' gives 2.
  for (int i = 0; legend[i] != '\0'; ++i)
    if (legend[i] == c)
      return i;
  // Reached when the whole legend was searched in vain, for instance after a typing slip in a row
  // or when a picture uses a new shade that its legend lacks.
  throw "character not in the legend";
}

// Builds a picture from H strings of W characters each. The callers state both sizes explicitly,
// so surplus rows do not fit the array parameter, and a missing row becomes a null pointer whose
// reading ends the constant evaluation. The number of rows is thus enforced just as the width is.
template <int W, int H>
constexpr Pixels<W, H> draw(const char *legend, const char *const (&rows)[H])
{
  // The braces set every byte to zero. Before C++20 a constexpr function may not define a variable
  // without initialising it, so they are needed even though the loops overwrite every byte.
  Pixels<W, H> pixels{};
  for (int y = 0; y < H; ++y) {
    // Pixel (x, y) lands at y * W + x. In the stop picture, row 5 has its 's' in column 15, so
    // byte 5 * 20 + 15 = 115 becomes 1; the '#' in row 4, column 4 makes byte 84 a 2.
    for (int x = 0; x < W; ++x)
      pixels.data[y * W + x] = static_cast<unsigned char>(colourIndex(legend, rows[y][x]));
    // Must come after the inner loop: that loop has shown that the first W characters are no
    // terminators, so position W still lies within the string. A row of the right width has its
    // terminator exactly there.
    if (rows[y][W] != '\0')
      throw "picture row too long";
  }
  // The result is copied into a constexpr variable, so the drawn strings and the legend are not
  // needed for the pixels at run time.
  return pixels;
}

// the maker's logo: a shaded ring crossed by a bar
constexpr auto kOrvantisPixels = draw<30, 30>("0123456789.", {
    "..............................",
    "...........77777666...........",
    ".........788887777665.........",
    ".......8888888888776654.......",
    "......888999998888776654......",
    ".....88999999988877776554.....",
    "....8899999998888777666543....",
    "...889999999887777666665443...",
    "...889999998877666656655443...",
    "..78999999887....55555554432..",
    "..889999988........444444432..",
    ".788999988..........334444322.",
    ".788999887..........233443321.",
    ".7889988755555555555522333321.",
    ".7788887777777777777712333221.",
    ".7788887677777777777712233221.",
    ".6788887655555555555511222211.",
    ".677877765..........011222210.",
    ".667777665..........011222110.",
    "..667776554........001122210..",
    "..56676665432....00011222110..",
    "...566666543321111111222110...",
    "...455665544322211112221100...",
    "....4555554443322222221100....",
    ".....44444444333222221100.....",
    "......344444333322221100......",
    ".......3333333222211100.......",
    ".........222222211100.........",
    "...........21111100...........",
    "..............................",
});

// stop: a filled square
constexpr auto kStopPixels = draw<20, 19>(".s#", {
    "....................",
    "....................",
    "....................",
    "....................",
    "....###########.....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    "....###########s....",
    ".....sssssssssss....",
    "....................",
    "....................",
    "....................",
});

// play: a triangle pointing right
constexpr auto kPlayPixels = draw<20, 19>(".s#", {
    "....................",
    "....................",
    "....................",
    "....................",
    ".....#..............",
    ".....###............",
    ".....#####..........",
    ".....#######........",
    ".....#########......",
    ".....##########.....",
    ".....#########ss....",
    ".....#######sss.....",
    ".....#####sss.......",
    ".....###sss.........",
    ".....#sss...........",
    "......s.............",
    "....................",
    "....................",
    "....................",
});

// step: a triangle pointing right and a bar
constexpr auto kStepPixels = draw<20, 19>(".s#", {
    "....................",
    "....................",
    "....................",
    "....................",
    "....#.........##....",
    "....###.......##s...",
    "....#####.....##s...",
    "....#######...##s...",
    "....########..##s...",
    "....#########.##s...",
    "....########s.##s...",
    "....#######s..##s...",
    "....#####ss...##s...",
    "....###ss.....##s...",
    "....#ss.......##s...",
    ".....s.........ss...",
    "....................",
    "....................",
    "....................",
});

// pause: two bars
constexpr auto kPausePixels = draw<20, 19>(".s#", {
    "....................",
    "....................",
    "....................",
    "....................",
    "......##...##.......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    "......##s..##s......",
    ".......ss..sss......",
    "....................",
    "....................",
    "....................",
});

// a blank page with a spark at its top left
constexpr auto kNewPixels = draw<20, 19>("#+.yw", {
    "....................",
    "..y.................",
    "y.y.y...............",
    ".yyy..#########.....",
    "yyyyy.#wwwwwww#+....",
    ".yyy..#wwwwwww#w+...",
    "y.y.y.#wwwwwww#ww+..",
    "..y...#wwwwwww#####.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#wwwwwwwwwww#.",
    "......#############.",
    "....................",
});

// an opening yellow folder with an arrow
constexpr auto kOpenPixels = draw<20, 19>("#.oy", {
    "....................",
    "....................",
    "............###.....",
    "...........#...#.#..",
    "................##..",
    ".####..........###..",
    "#yyyy#..............",
    "#yyyyy#######.......",
    "#yyyyyyyyyyy#.......",
    "#yyyyyyyyyyy#.......",
    "#yyyy###########....",
    "#yyy#ooooooooooo#...",
    "#yyy#ooooooooooo#...",
    "#yy#ooooooooooo#....",
    "#yy#ooooooooooo#....",
    "#y#ooooooooooo#.....",
    "##ooooooooooo#......",
    "#############.......",
    "....................",
});

// a diskette
constexpr auto kSavePixels = draw<20, 19>("#.owgsWG", {
    "....................",
    "....................",
    "...##############...",
    "...#o#wwwwwwww#o#s..",
    "...#o#wwwwwwww#o#s..",
    "...#o#w######w#o#s..",
    "...#o#wwwwwwww#o#s..",
    "...#o#w######w#o#s..",
    "...#o#wwwwwwww#o#s..",
    "...#oo########oo#s..",
    "...#oooooooooooo#s..",
    "...#oo########oo#s..",
    "...#oo#ggGGgg#oo#s..",
    "...#oo#ggGGgg#oo#s..",
    "...#oo#ggGGgg#oo#s..",
    "...#WW#gggggg#oo#s..",
    "...##############s..",
    "....ssssssssssssss..",
    "....................",
});

// two diskettes
constexpr auto kSaveAllPixels = draw<20, 19>("#o.gwsW", {
    "....................",
    ".###########........",
    ".#o#wwwww#o#s.......",
    ".#o#wwwww#o#s.......",
    ".#o#wwwww#o#s.......",
    ".#o#ww############..",
    ".#o#oo#o#wwwwww#o#s.",
    ".#oo###o#wwwwww#o#s.",
    ".#oo#g#o#wwwwww#o#s.",
    ".#oo#g#o#wwwwww#o#s.",
    ".#WW#g#o#wwwwww#o#s.",
    ".######o########o#s.",
    "..ssss#oo#gggg#oo#s.",
    "......#oo#gggg#oo#s.",
    "......#oo#gggg#oo#s.",
    "......#WW#gggg#oo#s.",
    "......############s.",
    ".......ssssssssssss.",
    "....................",
});

// a closed folder
constexpr auto kClosePixels = draw<20, 19>("#o.gwsW", {
    "....................",
    "....................",
    "....................",
    "..#####.............",
    ".#WWWWW#............",
    "#wwwwwww########....",
    "#wooooooooooooo#s...",
    "#ooooooooooooog#s...",
    "#ooooooooooooog#s...",
    "#ooooooooooooog#s...",
    "#ooooooooooooog#s...",
    "#ooooooooooooog#s...",
    "#ooooooooooooog#s...",
    "#ooooooooooooog#s...",
    "#ogggggggggggggg#s..",
    "################s...",
    ".ssssssssssssssss...",
    "....................",
    "....................",
});

// two closed folders
constexpr auto kCloseAllPixels = draw<20, 19>("#o.gwsW", {
    "....................",
    "..####..............",
    ".#WWWW#.............",
    "#wwwwww######.......",
    "#woooooooooo#s......",
    "#oooooooooog#s......",
    "#oooo####...........",
    "#ooo#WWWW#..........",
    "#oo#wwwwww#######...",
    "#oo#woooooooooooo#s.",
    "####oooooooooooog#s.",
    ".ss#oooooooooooog#s.",
    "...#oooooooooooog#s.",
    "...#oooooooooooog#s.",
    "...#oooooooooooog#s.",
    "...#oggggggggggggg#s",
    "...###############s.",
    "....ssssssssssssss..",
    "....................",
});

// a page of lines with a tab and a marker
constexpr auto kPropertiesPixels = draw<20, 19>("#.gwnsW", {
    "....................",
    "..###########.......",
    "..#wwwwwwwww##......",
    "..#wggggggww#w#.....",
    "..#wwwwwwwww####....",
    "..#wggggggggww#W#...",
    "..#wwwwwwwwwww#WW#..",
    "..#wggggggggww#WW#s.",
    "..#wwwwwwwwwww#W#s..",
    "..#wggggggggww##s...",
    "..#wwwwwwwwwww#s....",
    "..#wgggggggggw#s....",
    "n.#wwwwwwwwwww#s....",
    "nn#wggggggggww#s....",
    "nnnwwwwwwwwwww#s....",
    "nnnnggggggggww#s....",
    "nnn#wwwwwwwwww#s....",
    "nn.############s....",
    "n...ssssssssssss....",
});

// a pointed shape above a ruled box
constexpr auto kAttribPixels = draw<20, 19>("#.gwsW", {
    "....................",
    ".........#..........",
    "........#W#.........",
    ".......#WWw#........",
    "......#WWwww#.......",
    ".....#WWwwwww#......",
    "....###########s....",
    ".....sssssssssss....",
    "..###############...",
    "..#wwwwwwwwwwwww#s..",
    "..#wgggggggggggw#s..",
    "..#wwwwwwwwwwwww#s..",
    "..#wgggggggggggw#s..",
    "..#wwwwwwwwwwwww#s..",
    "..#wgggggggggggw#s..",
    "..#wwwwwwwwwwwww#s..",
    "..###############s..",
    "...sssssssssssssss..",
    "....................",
});

// a grid of cells
constexpr auto kMatrixPixels = draw<20, 19>("r.gwsW", {
    "....................",
    "....................",
    "..rrrrrrrrrrrrrrrr..",
    "..rWWWrWWWrWWWrWWWs.",
    "..rrrrrrrrrrrrrrrrs.",
    "..rwwwgwwwgwwwgwwwrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rgggggggggggggggrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rgggggggggggggggrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rgggggggggggggggrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rwwwgwwwgwwwgwwwrs",
    "..rrrrrrrrrrrrrrrrrs",
    "...sssssssssssssssss",
    "....................",
});

// a bar chart
constexpr auto kHistoPixels = draw<20, 19>(".drs", {
    "....................",
    "....................",
    "...........ddd......",
    "...........drds.....",
    "...........drds.....",
    "...ddd.....drds.....",
    "...drds....drds.....",
    "...drds....drds.....",
    "...drds....drdsddd..",
    "...drdsddd.drdsdrds.",
    "...drdsdrdsdrdsdrds.",
    "...drdsdrdsdrdsdrds.",
    "...drdsdrdsdrdsdrds.",
    "...drdsdrdsdrdsdrds.",
    "...drdsdrdsdrdsdrds.",
    "...drdsdrdsdrdsdrds.",
    "..ddddddddddddddddd.",
    "...sssssssssssssssss",
    "....................",
});

// two upright frames with notches
constexpr auto kNormalPixels = draw<20, 19>("#.s", {
    "....................",
    "....................",
    "..#######..#######..",
    "..#.....#s.#.....#s.",
    "..#.....#s.#.....#s.",
    "..##....#s.##....#s.",
    "..#.....#s.#.....#s.",
    "..#.....#s.#.....#s.",
    "..##....#s.##....#s.",
    "..#.....#s.#.....#s.",
    "..#.....#s.#.....#s.",
    "..##....#s.##....#s.",
    "..#.....#s.#.....#s.",
    "..#.....#s.#.....#s.",
    "..##....#s.##....#s.",
    "..#.....#s.#.....#s.",
    "..#######s.#######s.",
    "...sssssss..sssssss.",
    "....................",
});

// a magnifying glass with a minus
constexpr auto kZoomOutPixels = draw<20, 19>("#.gwsW", {
    "....................",
    "......#####.........",
    "....##WWwww##.......",
    "...#WWwwwwwww#......",
    "...#Wwwwwwwww#s.....",
    "..#Wwwwwwwwwww#s....",
    "..#wwwwwwwwwww#s....",
    "..#ww#######ww#s....",
    "..#ww#######ww#s....",
    "..#wwwwwwwwwww#s....",
    "...#wwwwwwwww#s.....",
    "...#wwwwwwwww#s.....",
    "....##wwwww###s.....",
    "......#####g##s.....",
    ".......ssss#gg##....",
    "............#gg##...",
    ".............#gg##..",
    "..............#g##s.",
    "...............##ss.",
});

// a magnifying glass with a plus
constexpr auto kZoomInPixels = draw<20, 19>("#.gwsW", {
    "....................",
    "......#####.........",
    "....##WWwww##.......",
    "...#WWwwwwwww#......",
    "...#Wwwwwwwww#s.....",
    "..#Wwwww##wwww#s....",
    "..#wwwww##wwww#s....",
    "..#ww#######ww#s....",
    "..#ww#######ww#s....",
    "..#wwwww##wwww#s....",
    "...#wwww##www#s.....",
    "...#wwwwwwwww#s.....",
    "....##wwwww###s.....",
    "......#####g##s.....",
    ".......ssss#gg##....",
    "............#gg##...",
    ".............#gg##..",
    "..............#g##s.",
    "...............##ss.",
});

// three overlapping windows
constexpr auto kCascadePixels = draw<20, 19>("n.wsW", {
    "....................",
    "nnnnnnnnnn..........",
    "nWWWWWWWWn..........",
    "nwwnnnnnnnnnn.......",
    "nwwnWWWWWWWWns......",
    "nwwnwwnnnnnnnnnn....",
    "nnnnwwnWWWWWWWWns...",
    ".sssnwwnnnnnnnnnnnns",
    "....nwwnwwwwwwwwwwns",
    "....nnnnwwwwwwwwwwns",
    ".....sssnwwwwwwwwwns",
    "........nwwwwwwwwwns",
    "........nwwwwwwwwwns",
    "........nwwwwwwwwwns",
    "........nwwwwwwwwwns",
    "........nwwwwwwwwwns",
    "........nnnnnnnnnnns",
    ".........ssssssssss.",
    "....................",
});

// four windows side by side
constexpr auto kTilePixels = draw<20, 19>("n.wsW", {
    "....................",
    "....................",
    "nnnnnnnnn.nnnnnnnnn.",
    "nWWWWWWWns.nWWWWWWW.",
    "nnnnnnnnnsnnnnnnnnns",
    "nwwwwwwwnsnwwwwwwwns",
    "nwwwwwwwnsnwwwwwwwns",
    "nwwwwwwwnsnwwwwwwwns",
    "nnnnnnnnnsnnnnnnnnns",
    ".ssssssss..ssssssss.",
    "nnnnnnnnn.nnnnnnnnn.",
    "nWWWWWWWnsnWWWWWWWns",
    "nnnnnnnnnsnnnnnnnnns",
    "nwwwwwwwnsnwwwwwwwns",
    "nwwwwwwwnsnwwwwwwwns",
    "nwwwwwwwnsnwwwwwwwns",
    "nnnnnnnnnsnnnnnnnnns",
    ".ssssssss..ssssssss.",
    "....................",
});

// a page with a face-like mark
constexpr auto kInfoPixels = draw<20, 19>("#tlg.yc", {
    "....................",
    "...###########......",
    "...#lllllllll##.....",
    "...#lllllllll#l#....",
    "...#llll####l####...",
    "...#lll#yyyy#lll#...",
    "...#ll#yyyyyy#ll#...",
    "...#l#yy#yy#yy#l#...",
    "...#l#yy#yy#yy#l#...",
    "...#l#yyyyyyyy#l#...",
    "...#l#y#yyyy#y#l#...",
    "...#l#yy####yy#l#...",
    "...#ll#yyyyyy#ll#...",
    "...#lll#yyyy#lll#...",
    "...#llll####llll#...",
    "...#lcctttttttcl#g..",
    "...#lllllllllll#g...",
    "...#############g...",
    "....ggggggggggggg...",
});

// a ring-bound notepad with lines
constexpr auto kNotepadPixels = draw<20, 19>("#lg.w", {
    "....................",
    "....#..#..#..#......",
    "...#w##w##w##w##....",
    "...#.#..#..#..#.#...",
    "...##############...",
    "...#wwwwwwwwwwww#g..",
    "...#wggggggggggw#g..",
    "...#wwwwwwwwwwww#g..",
    "...#wggggggggggw#g..",
    "...#wwwwwwwwwwww#g..",
    "...#wggggggggggw#g..",
    "...#wwwwwwwwwwww#g..",
    "...#wggggggggggw#g..",
    "...#wwwwwwwwwwww#g..",
    "...#wgggggggwwww#g..",
    "...#wwwwwwwwwwww#g..",
    "...##############g..",
    "....gggggggggggggl..",
    "....................",
});

// the Lua logo: a dark blue disc with a white hole and a small disc beside it
constexpr auto kLuaPixels = draw<20, 19>("#n.gw", {
    "................nn..",
    "...............nnnn.",
    ".......ggg.....nnnn.",
    ".....ggnnngg...nnnn.",
    "...ggnnnnnwwwg......",
    "..ggnnnnnwwwwwg.....",
    "..gnnnnnwwwwwwg.....",
    ".gnnnnnnwwwwwwng....",
    ".gnnnnnnwwwwwwng....",
    ".gnnnnnnnwwwwnng....",
    ".gnnnnnnnnnnnnng....",
    ".gnnnnnnnnnnnnng....",
    ".gnnnnnnnnnnnnng....",
    "..gnnnnnnnnnnng.....",
    "..ggnnnnnnnnngg.....",
    "...ggnnnnnnngg......",
    ".....ggnnngg........",
    ".......ggg..........",
    "....................",
});

// Colour tables, from index 0. The gray tables give the inactive look of the
// same pixels: the shape in gray with a light one-pixel shadow.
const char *const kOrvantisColours[] = {"16 24 41", "49 66 90", "66 90 123", "99 115 132", "99 123 165", "123 140 173", "156 165 173", "173 181 206", "198 206 214", "206 214 222", "BGCOLOR", nullptr};
// Shared by stop, play, step and pause, which all use the legend ".s#". Index 1, the shadow, has
// the same value as the background, so it does not show in the active look; only '#' at index 2 is
// drawn, in black. A change of order here needs the same change in all four legends.
const char *const kRunColours[] = {"BGCOLOR", "BGCOLOR", "0 0 0", nullptr};
// Here index 1 differs from the background, so the shadow pixels that vanish in the active look
// appear. They are 192 gray, whereas the other gray tables use white for their shadows.
const char *const kRunGrayColours[] = {"BGCOLOR", "192 192 192", "128 128 128", nullptr};
// Follows the legend "#+.yw": black outline, gray for the '+' edge of the folded corner,
// background, yellow spark, white page. The new picture has no gray partner in the image list.
const char *const kNewColours[] = {"0 0 0", "128 128 128", "BGCOLOR", "255 255 0", "255 255 255", nullptr};
// Follows "#.oy": index 2 is the darker front of the folder, index 3 its yellow back. Background
// is index 1 here, not 0 as in the run tables, so tables cannot be swapped between pictures
// without comparing legends.
const char *const kOpenColours[] = {"0 0 0", "BGCOLOR", "128 128 0", "255 255 0", nullptr};
// Follows "#.owgsWG". The legend has more characters than this table has shades: 'w' and 'W' are
// both white, 'g' and 'G' both gray, and 's' equals the background. They are kept apart because
// the gray table gives them different values.
const char *const kSaveColours[] = {"0 0 0", "BGCOLOR", "128 128 0", "255 255 255", "128 128 128", "BGCOLOR", "255 255 255", "128 128 128", nullptr};
// The same eight positions for the inactive look. 'g' at 4 becomes 192 and 'G' at 7 becomes white,
// so the stripe in the lower part of the diskette shows only here. Outline and body, 0 and 2, fall
// together in 128 gray.
const char *const kSaveGrayColours[] = {"128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "192 192 192", "255 255 255", "255 255 255", "255 255 255", nullptr};
// Follows "#o.gwsW", where 'o' is index 1 and the background index 2, the reverse of the single
// diskette. The save table would therefore paint this picture wrongly.
const char *const kSaveAllColours[] = {"0 0 0", "128 128 0", "BGCOLOR", "128 128 128", "255 255 255", "BGCOLOR", "255 255 255", nullptr};
// Index 3, the gray 'g' areas of the active look, turns white here, so that they still stand out
// from the 128 gray body at index 1.
const char *const kSaveAllGrayColours[] = {"128 128 128", "128 128 128", "BGCOLOR", "255 255 255", "192 192 192", "255 255 255", "255 255 255", nullptr};
// Serves both the single and the double folder, whose legends are the same "#o.gwsW". A new
// character for one of them must keep the existing positions or be added to both.
const char *const kCloseColours[] = {"0 0 0", "128 128 0", "BGCOLOR", "128 128 128", "255 255 255", "BGCOLOR", "255 255 255", nullptr};
// Differs from the save-all gray table only at index 3: 'g' is the shaded edge of the folder and
// stays 128 gray, so it merges with the body at index 1 instead of turning white.
const char *const kCloseGrayColours[] = {"128 128 128", "128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "255 255 255", "255 255 255", nullptr};
// Follows "#.gwnsW": 'g' draws the text lines, 'w' the page, and 'n' at index 4 the dark blue
// marker at the lower left. 'W' at 6 is the tab, white like the page in this look.
const char *const kPropertiesColours[] = {"0 0 0", "BGCOLOR", "128 128 128", "255 255 255", "0 0 128", "BGCOLOR", "255 255 255", nullptr};
// The marker loses its blue and becomes 128 gray like the outline and the text lines. The page
// drops to 192, so the tab at index 6, still white, now differs from it.
const char *const kPropertiesGrayColours[] = {"128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "128 128 128", "255 255 255", "255 255 255", nullptr};
// Follows "#.gwsW". The highlight 'W' at index 5 equals the fill 'w' at index 3, and the shadow at
// 4 equals the background, so neither can be seen in the active look.
const char *const kAttribColours[] = {"0 0 0", "BGCOLOR", "128 128 128", "255 255 255", "BGCOLOR", "255 255 255", nullptr};
// Separates what the active table merges: fill 'w' is 192, highlight 'W' and shadow 's' are white.
const char *const kAttribGrayColours[] = {"128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "255 255 255", "255 255 255", nullptr};
// Follows "r.gwsW": index 0 is a dark red frame instead of a black outline, and 'g' at 2 draws the
// inner grid lines.
const char *const kMatrixColours[] = {"128 0 0", "BGCOLOR", "128 128 128", "255 255 255", "BGCOLOR", "255 255 255", nullptr};
// Frame and inner grid lines, 0 and 2, become the same 128 gray; the header cells 'W' stay white
// against the 192 gray cells 'w'.
const char *const kMatrixGrayColours[] = {"128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "255 255 255", "255 255 255", nullptr};
// Follows ".drs", with the background first: 'd' is the dark red edge and base line, 'r' the
// bright red inside of a bar, and 's' is hidden.
const char *const kHistoColours[] = {"BGCOLOR", "128 0 0", "255 0 0", "BGCOLOR", nullptr};
// Edge and inside share 128 gray, so each bar becomes one solid shape, set off by its white shadow
// at index 3.
const char *const kHistoGrayColours[] = {"BGCOLOR", "128 128 128", "128 128 128", "255 255 255", nullptr};
// Follows "#.s". Only index 0 is visible; the frames are outlines whose inside is background.
const char *const kNormalColours[] = {"0 0 0", "BGCOLOR", "BGCOLOR", nullptr};
// The shadow at index 2 turns white here, which is the only use of that position.
const char *const kNormalGrayColours[] = {"128 128 128", "BGCOLOR", "255 255 255", nullptr};
// Serves both magnifying glasses, as their legends are the same "#.gwsW". 'g' is the handle, 'w'
// the lens and 'W' the gleam on it, which is white like the lens here.
const char *const kZoomColours[] = {"0 0 0", "BGCOLOR", "128 128 128", "255 255 255", "BGCOLOR", "255 255 255", nullptr};
// With the lens at 192 gray, the white gleam at index 5 becomes visible; the handle at 2 takes the
// gray of the outline.
const char *const kZoomGrayColours[] = {"128 128 128", "BGCOLOR", "128 128 128", "192 192 192", "255 255 255", "255 255 255", nullptr};
// Serves cascade and tile, both drawn with "n.wsW". Index 0 is a dark blue frame; the title strip
// 'W' at 4 and the window area 'w' at 2 are both white.
const char *const kWinColours[] = {"0 0 128", "BGCOLOR", "255 255 255", "BGCOLOR", "255 255 255", nullptr};
// The window area becomes 192 gray while the title strip stays white, so the two can be told apart
// only in this look.
const char *const kWinGrayColours[] = {"128 128 128", "BGCOLOR", "192 192 192", "255 255 255", "255 255 255", nullptr};
// Follows "#tlg.yc", with the background at index 4. The shadow is drawn with 'g', a real gray, so
// unlike most shadows here it shows in the active look. There is no gray partner in the list.
const char *const kInfoColours[] = {"0 0 0", "0 128 128", "192 192 192", "128 128 128", "BGCOLOR", "255 255 0", "0 255 255", nullptr};
// Follows "#lg.w". 'g' at index 2 serves both the ruled lines and the shadow, so changing it
// alters both; 'l' at 1 colours a single pixel at the end of the bottom shadow.
const char *const kNotepadColours[] = {"0 0 0", "192 192 192", "128 128 128", "BGCOLOR", "255 255 255", nullptr};
// Follows "#n.gw": 'n' at 1 fills both discs, 'g' at 3 is the gray rim and 'w' at 4 the hole.
// Removing index 0 would shift all of these by one.
const char *const kLuaColours[] = {"0 0 0", "0 0 128", "BGCOLOR", "128 128 128", "255 255 255", nullptr};

// Joins pixels, size and colours under the name the image is registered with. An active and a gray
// entry share the same pixels and differ only in the table. The sizes are repeated by hand and
// must equal those given to draw, and the table must belong to the picture's legend, since the
// compile-time checks do not reach either pairing. utlCreateButtonImages walks the list in this
// order, so moving an entry changes the creation order.
const ButtonImage kButtonImages[] = {
    {"orvantis", 30, 30, kOrvantisPixels.data, kOrvantisColours},
    {"utlStopButton", 20, 19, kStopPixels.data, kRunColours},
    {"utlPlayButton", 20, 19, kPlayPixels.data, kRunColours},
    {"utlStepButton", 20, 19, kStepPixels.data, kRunColours},
    {"utlPauseButton", 20, 19, kPausePixels.data, kRunColours},
    {"utlStopButtonGray", 20, 19, kStopPixels.data, kRunGrayColours},
    {"utlPlayButtonGray", 20, 19, kPlayPixels.data, kRunGrayColours},
    {"utlStepButtonGray", 20, 19, kStepPixels.data, kRunGrayColours},
    {"utlPauseButtonGray", 20, 19, kPausePixels.data, kRunGrayColours},
    {"utlNewButton", 20, 19, kNewPixels.data, kNewColours},
    {"utlOpenButton", 20, 19, kOpenPixels.data, kOpenColours},
    {"utlSaveButton", 20, 19, kSavePixels.data, kSaveColours},
    {"utlSaveButtonGray", 20, 19, kSavePixels.data, kSaveGrayColours},
    {"utlSaveAllButton", 20, 19, kSaveAllPixels.data, kSaveAllColours},
    {"utlSaveAllButtonGray", 20, 19, kSaveAllPixels.data, kSaveAllGrayColours},
    {"utlCloseButton", 20, 19, kClosePixels.data, kCloseColours},
    {"utlCloseButtonGray", 20, 19, kClosePixels.data, kCloseGrayColours},
    {"utlCloseAllButton", 20, 19, kCloseAllPixels.data, kCloseColours},
    {"utlCloseAllButtonGray", 20, 19, kCloseAllPixels.data, kCloseGrayColours},
    {"utlPropertiesButton", 20, 19, kPropertiesPixels.data, kPropertiesColours},
    {"utlPropertiesButtonGray", 20, 19, kPropertiesPixels.data, kPropertiesGrayColours},
    {"utlAttribButton", 20, 19, kAttribPixels.data, kAttribColours},
    {"utlAttribButtonGray", 20, 19, kAttribPixels.data, kAttribGrayColours},
    {"utlMatrixButton", 20, 19, kMatrixPixels.data, kMatrixColours},
    {"utlMatrixButtonGray", 20, 19, kMatrixPixels.data, kMatrixGrayColours},
    {"utlHistoButton", 20, 19, kHistoPixels.data, kHistoColours},
    {"utlHistoButtonGray", 20, 19, kHistoPixels.data, kHistoGrayColours},
    {"utlNormalButton", 20, 19, kNormalPixels.data, kNormalColours},
    {"utlNormalButtonGray", 20, 19, kNormalPixels.data, kNormalGrayColours},
    {"utlZoomOutButton", 20, 19, kZoomOutPixels.data, kZoomColours},
    {"utlZoomOutButtonGray", 20, 19, kZoomOutPixels.data, kZoomGrayColours},
    {"utlZoomInButton", 20, 19, kZoomInPixels.data, kZoomColours},
    {"utlZoomInButtonGray", 20, 19, kZoomInPixels.data, kZoomGrayColours},
    {"utlCascadeButton", 20, 19, kCascadePixels.data, kWinColours},
    {"utlCascadeButtonGray", 20, 19, kCascadePixels.data, kWinGrayColours},
    {"utlTileButton", 20, 19, kTilePixels.data, kWinColours},
    {"utlTileButtonGray", 20, 19, kTilePixels.data, kWinGrayColours},
    {"utlInfoButton", 20, 19, kInfoPixels.data, kInfoColours},
    {"utlNotepadButton", 20, 19, kNotepadPixels.data, kNotepadColours},
    {"LuaButton", 20, 19, kLuaPixels.data, kLuaColours},
};

} // namespace

// Gives access to the list without exposing the array, whose size other files could not take with
// sizeof. The count is written unconditionally, so the pointer must be valid. It follows from the
// array itself, 40 entries now, and needs no edit when one is added.
const ButtonImage *buttonImages(int *count)
{
  *count = static_cast<int>(sizeof kButtonImages / sizeof kButtonImages[0]);
  // Points to constant static data, so the caller must not free it and may keep it, along with the
  // pixel and colour pointers inside, for the whole run. That also meets the need of
  // utlCreateTrovaImage for colour strings that outlive the images.
  return kButtonImages;
}

} // namespace utlimages
