#include <cstdio>

int main() {
  std::puts("polygcd: the window is not built yet");
  return 0;
}
