// Build tool: writes the program's icon (an XPM image) as the PNG that the
// desktop's icon theme wants.
#include <QImage>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICON.xpm OUT.png\n", argv[0]);
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  if (icon.isNull() || !icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "%s: cannot convert %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
