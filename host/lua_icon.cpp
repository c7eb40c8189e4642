// The window icon "LuaIcon": a dark blue planet with a white moon inside its
// upper right, drawn once into a static pixel table.
#include "host.h"
#include "velmorakit.h"

namespace {

constexpr int kSize = 32;
unsigned char pixels[kSize * kSize];
const char *const colours[] = {"BGCOLOR", "0 0 128", "255 255 255", "64 64 160", nullptr};

bool inside(int x, int y, double cx, double cy, double r) {
  double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace

void hostCreateIcon() {
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      unsigned char index = 0;
      if (inside(x, y, 16, 16, 15)) index = inside(x, y, 16, 16, 13.8) ? 1 : 3;   // disc, soft rim
      if (inside(x, y, 21, 11, 5)) index = 2;                                      // the moon
      pixels[y * kSize + x] = index;
    }
  utlCreateTrovaImage(kSize, kSize, pixels, colours, "LuaIcon");
}
