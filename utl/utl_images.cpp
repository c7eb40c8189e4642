// The registry of toolkit images: every image made here is kept, so that all
// of them can be destroyed together when the windows are gone.
#include "velmorakit.h"

#include <cstdio>
#include <vector>

#include "utl_image_table.h"

namespace {

// Images in creation order. 100 are foreseen (40 of the system and room for a
// host's own); the registry grows past that rather than lose track of one.
std::vector<TrovaHandle *> &registry()
{
  static std::vector<TrovaHandle *> images;
  return images;
}

} // namespace

extern "C" {

int utlCreateTrovaImage(int width, int height, const unsigned char *pixels,
                        const char *const *colours, const char *name)
{
  TrovaHandle *image = TrovaImage(width, height, pixels);
  TrovaSetHandle(name, image);
  // The colour strings are held by pointer: they must outlive the image.
  for (int i = 0; colours[i] != nullptr; ++i) {
    char index[16];
    snprintf(index, sizeof index, "%d", i);
    TrovaSetAttribute(image, index, colours[i]);
  }
  registry().push_back(image);
  return static_cast<int>(registry().size());
}

void utlCreateButtonImages(void)
{
  int count = 0;
  const utlimages::ButtonImage *images = utlimages::buttonImages(&count);
  for (int i = 0; i < count; ++i)
    utlCreateTrovaImage(images[i].width, images[i].height, images[i].pixels,
                        images[i].colours, images[i].name);
}

void utlKillButtonImages(void)
{
  for (TrovaHandle *image : registry())
    TrovaDestroy(image);
  registry().clear();
}

} // extern "C"
