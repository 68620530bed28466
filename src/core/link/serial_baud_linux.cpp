// Rates without a B-constant (14400, 56000, 128000, 256000) through the
// termios2 interface. <asm/termbits.h> defines its own struct termios, so this
// file must not see <termios.h>; it talks to the rest only through the plain
// declaration below.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace qdm {

bool SetArbitraryBaud(int fd, int32_t baud) {
  struct termios2 t2 {};
  if (ioctl(fd, TCGETS2, &t2) != 0) return false;
  t2.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  t2.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t2.c_ispeed = static_cast<speed_t>(baud);
  t2.c_ospeed = static_cast<speed_t>(baud);
  return ioctl(fd, TCSETS2, &t2) == 0;
}

}  // namespace qdm

namespace qdm {

bool ReadLineBaud(int fd, int32_t* baud) {
  struct termios2 t2 {};
  if (ioctl(fd, TCGETS2, &t2) != 0) return false;
  *baud = static_cast<int32_t>(t2.c_ospeed);
  return true;
}

}  // namespace qdm
