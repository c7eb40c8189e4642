// The toolbar pictures of the utilities: pixel data (one colour index per
// pixel, row by row from the top) and colour tables, in creation order.
#ifndef UTL_IMAGE_TABLE_H
#define UTL_IMAGE_TABLE_H

namespace utlimages {

struct ButtonImage {
  const char *name;
  int width;
  int height;
  const unsigned char *pixels;    // width * height colour indices
  const char *const *colours;     // ended by NULL
};

// The 40 images that utlCreateButtonImages registers, in that order.
const ButtonImage *buttonImages(int *count);

} // namespace utlimages

#endif
