/*
 * Checks the serial port layer against a pseudo-terminal pair, whose slave side the port opens
 * like a real device. MakeTermios and the rate list are tested on plain termios structs, PortOnPty
 * covers opening, closing, error texts and exclusive holding of the line, and OpenPort, opened at
 * 19200 in SetUp, covers how WriteCom, ReadCom and the purges behave. The read timing comes from
 * waitAnswerMs in the port's config, and the timing tests measure it on the steady clock with
 * loose upper bounds.
 */
#include "link/serial_port.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "pty_pair.h"

namespace qdm {
namespace {

using test::PtyPair;
using Clock = std::chrono::steady_clock;

// Whole milliseconds since t on the steady clock, which wall-clock changes do not move.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// --- the line settings ---------------------------------------------------------

TEST(MakeTermios, SetsRaw8N2AndKeepsWhatItDoesNotOwn) {
  termios t;
  std::memset(&t, 0xFF, sizeof t);  // every flag set: shows what is cleared
  t.c_cc[VINTR] = 3;
  // MakeTermios only edits the struct it is given; the checks below name each bit it must clear or
  // set.
  ASSERT_TRUE(MakeTermios(19200, t));

  for (tcflag_t bit : {IGNBRK, BRKINT, PARMRK, ISTRIP, INLCR, IGNCR, ICRNL, IXON, IXOFF, IXANY,
                       INPCK}) {
    EXPECT_EQ(t.c_iflag & bit, 0u) << "iflag " << std::hex << bit;
  }
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  for (tcflag_t bit : {ECHO, ECHOE, ECHOK, ECHONL, ICANON, ISIG, IEXTEN}) {
    EXPECT_EQ(t.c_lflag & bit, 0u) << "lflag " << std::hex << bit;
  }
  // Eight data bits, two stop bits, no parity and no hardware flow control; CREAD enables the
  // receiver and CLOCAL ignores the modem lines.
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(t.c_cflag & PARENB, 0u);
  EXPECT_EQ(t.c_cflag & PARODD, 0u);
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_NE(t.c_cflag & CREAD, 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  // VMIN 1 and VTIME 0 end a read as soon as one byte is there, with no inter-byte timer; the time
  // limits tested further down come from waitAnswerMs.
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
  // Not ours: the driver's own bits stay.
  EXPECT_NE(t.c_cflag & HUPCL, 0u);
  EXPECT_NE(t.c_oflag & ONLCR, 0u);
  EXPECT_EQ(t.c_cc[VINTR], 3);
}

// Fifteen rates, with the size tied to kBaudRates by the static_assert; the four that lack a
// B-constant report 0 and their speed is not checked here.
TEST(MakeTermios, AcceptsExactlyTheRatesOfTheList) {
  const struct {
    int32_t baud;
    speed_t constant;  // 0: no B-constant, set through termios2 later
  } cases[] = {{110, B110},     {300, B300},     {600, B600},       {1200, B1200},
               {2400, B2400},   {4800, B4800},   {9600, B9600},     {14400, 0},
               {19200, B19200}, {38400, B38400}, {56000, 0},        {57600, B57600},
               {115200, B115200}, {128000, 0},   {256000, 0}};
  static_assert(std::size(cases) == kBaudRates.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baud);
    termios t{};
    EXPECT_TRUE(IsSupportedBaudRate(c.baud));
    EXPECT_TRUE(MakeTermios(c.baud, t));
    EXPECT_EQ(BaudConstant(c.baud), c.constant);
    if (c.constant != 0) {
      EXPECT_EQ(cfgetospeed(&t), c.constant);
    }
  }
  // 19201 and 14401 are one above listed rates and 230400 is a common rate outside the list; each
  // refusal leaves the struct as it was, which the surviving CS7 | PARENB shows.
  for (int32_t bad : {19201, 0, -19200, 230400, 14401}) {
    SCOPED_TRACE(bad);
    termios t{};
    t.c_cflag = CS7 | PARENB;
    EXPECT_FALSE(IsSupportedBaudRate(bad));
    EXPECT_FALSE(MakeTermios(bad, t));
    EXPECT_EQ(t.c_cflag, static_cast<tcflag_t>(CS7 | PARENB)) << "untouched on refusal";
  }
}

// --- opening and closing ------------------------------------------------------

class PortOnPty : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pty.Ok()); }
  // A new pseudo-terminal starts canonical and an open makes it raw, so ICANON being set means the
  // port's settings are not applied or have been undone.
  bool SlaveIsCooked() const {
    termios t{};
    tcgetattr(pty.Slave(), &t);
    return (t.c_lflag & ICANON) != 0;
  }
  PtyPair pty;
  SerialPort port;
};

TEST_F(PortOnPty, PortNumbersOutsideOneToFourOpenNothing) {
  // With the override every number resolves to the pty, so the failure comes from the number check
  // alone, and the slave staying canonical shows the device was never set up.
  port.Config().overridePath = pty.Path();  // a usable device for every number
  for (int n : {0, 5, -1, 100}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(port.OpenComPort(n, 19200));
    EXPECT_FALSE(port.PortOpened());
    EXPECT_FALSE(port.LastError().empty());
    EXPECT_TRUE(SlaveIsCooked()) << "the device was opened and set up";
  }
}

// A refused rate leaves the port closed, the error naming the rate and the old line settings back
// in place.
TEST_F(PortOnPty, RateOutsideTheListClosesThePortAgain) {
  EXPECT_FALSE(port.OpenDevice(pty.Path(), 19201));
  EXPECT_FALSE(port.PortOpened());
  EXPECT_NE(port.LastError().find("19201"), std::string::npos) << port.LastError();
  EXPECT_TRUE(SlaveIsCooked());
  // Nothing of it is left behind: the next open at a good rate works.
  EXPECT_TRUE(port.OpenDevice(pty.Path(), 19200)) << port.LastError();
}

// ReadLineBaud reads the rate back from the handle, including the rates without a B-constant;
// closing after each rate makes every open start from a released line.
TEST_F(PortOnPty, EveryRateOfTheListOpensAtThatRate) {
  for (int32_t baud : kBaudRates) {
    SCOPED_TRACE(baud);
    ASSERT_TRUE(port.OpenDevice(pty.Path(), baud)) << port.LastError();
    int32_t held = 0;
    ASSERT_TRUE(ReadLineBaud(port.Handle(), &held));
    EXPECT_EQ(held, baud);
    termios t{};
    tcgetattr(port.Handle(), &t);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & PARENB, 0u);
    port.CloseComPort();
    EXPECT_FALSE(port.PortOpened());
  }
}

// devicePaths[n - 1] serves port n, numbers outside 1 to 4 give an empty path, and the empty entry
// for port 4 makes its open fail with a message naming COM4.
TEST_F(PortOnPty, PortNumbersMapToTheirDevicesUnlessOverridden) {
  port.Config().devicePaths = {"/dev/a", pty.Path(), "/dev/c", ""};
  EXPECT_EQ(port.DevicePath(1), "/dev/a");
  EXPECT_EQ(port.DevicePath(2), pty.Path());
  EXPECT_EQ(port.DevicePath(0), "");
  EXPECT_EQ(port.DevicePath(5), "");
  EXPECT_TRUE(port.OpenComPort(2, 19200)) << port.LastError();
  EXPECT_EQ(port.DeviceName(), pty.Path());
  port.CloseComPort();

  EXPECT_FALSE(port.OpenComPort(4, 19200)) << "no device configured for port 4";
  EXPECT_NE(port.LastError().find("COM4"), std::string::npos) << port.LastError();

  // The override takes the place of every configured path, the empty one for port 4 included.
  port.Config().overridePath = pty.Path();
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(port.DevicePath(n), pty.Path());
  EXPECT_TRUE(port.OpenComPort(3, 19200)) << port.LastError();
}

// The missing path gets the missing-device text, while /dev/null opens but is not a terminal and
// gets a text of its own.
TEST(SerialPortOpen, FailuresTellTheUserWhy) {
  SerialPort port;
  EXPECT_FALSE(port.OpenDevice("/nonexistent/ttyUSB9", 19200));
  EXPECT_EQ(port.LastError(), "Нет устройства /nonexistent/ttyUSB9");
  EXPECT_FALSE(port.OpenDevice("/dev/null", 19200));
  EXPECT_EQ(port.LastError(), "/dev/null не является последовательным портом");
  EXPECT_FALSE(port.PortOpened());

  // Permission cannot be refused to the root user the tests may run as, so the
  // texts are checked on the function that makes them.
  EXPECT_EQ(DescribeOpenError(EACCES, "/dev/ttyUSB0"),
            "Нет доступа к /dev/ttyUSB0 (нужна группа dialout)");
  EXPECT_EQ(DescribeOpenError(ENOENT, "/dev/ttyUSB0"), "Нет устройства /dev/ttyUSB0");
  EXPECT_EQ(DescribeOpenError(EBUSY, "/dev/ttyUSB0"),
            "/dev/ttyUSB0: порт занят другой программой");
  // An errno without a text of its own falls back to the path, a colon and strerror.
  EXPECT_EQ(DescribeOpenError(EIO, "/dev/ttyUSB0"),
            std::string("/dev/ttyUSB0: ") + std::strerror(EIO));
}

// TIOCGEXCL, read on the slave, reports the exclusive flag the open set; close clears it and puts
// back the settings that were there before the open.
TEST_F(PortOnPty, HoldsTheLineExclusivelyAndRestoresItOnClose) {
  ASSERT_TRUE(SlaveIsCooked());
  ASSERT_TRUE(port.OpenDevice(pty.Path(), 9600)) << port.LastError();
  EXPECT_FALSE(SlaveIsCooked());
  int exclusive = 0;
  ASSERT_EQ(ioctl(pty.Slave(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 1);

  port.CloseComPort();
  EXPECT_TRUE(SlaveIsCooked()) << "old settings not restored";
  ASSERT_EQ(ioctl(pty.Slave(), TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  port.CloseComPort();  // a second close is harmless
}

TEST_F(PortOnPty, ASecondHolderIsRefusedAndTheFirstGoesOn) {
  // TIOCEXCL does not stop root, which the tests may run as; the lock does.
  ASSERT_TRUE(port.OpenDevice(pty.Path(), 19200)) << port.LastError();
  const termios before = [&] {
    termios t{};
    tcgetattr(pty.Slave(), &t);
    return t;
  }();
  // A second SerialPort on the same device fails with the busy text and leaves the line at the
  // speed the first one set.
  SerialPort second;
  EXPECT_FALSE(second.OpenDevice(pty.Path(), 9600));
  EXPECT_FALSE(second.PortOpened());
  EXPECT_EQ(second.LastError(), pty.Path() + ": порт занят другой программой");
  termios after{};
  tcgetattr(pty.Slave(), &after);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before)) << "the refused open changed the line";

  // The first still talks over the line.
  const uint8_t req[5] = {1, 0x10, 0, 0, 0x11};
  // WriteCom takes the buffer, its capacity and the count to send, and returns the number of bytes
  // written.
  EXPECT_EQ(port.WriteCom(req, sizeof req, 5), 5);
  EXPECT_EQ(pty.Receive(5), (PtyPair::Bytes{1, 0x10, 0, 0, 0x11}));
  pty.Send({9, 8, 7, 6, 5});
  uint8_t buf[8] = {};
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 5);

  // Once the first lets go, the second gets the line.
  port.CloseComPort();
  EXPECT_TRUE(second.OpenDevice(pty.Path(), 9600)) << second.LastError();
}

// A port never opened returns 0 from reads and writes, takes the purges, line calls and close as
// no-ops, and reports handle -1.
TEST(SerialPortClosed, EveryOperationDoesNothingAndReportsZero) {
  SerialPort port;
  uint8_t buf[8] = {1, 2, 3, 4, 5};
  EXPECT_EQ(port.WriteCom(buf, sizeof buf, 5), 0);
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 0);
  port.PurgeCom();
  port.PurgeTx();
  port.PurgeRx();
  port.SetDTR();
  port.ClrRTS();
  port.CloseComPort();
  EXPECT_FALSE(port.PortOpened());
  EXPECT_EQ(port.Handle(), -1);
}

// --- writing and reading -----------------------------------------------------------

class OpenPort : public PortOnPty {
 protected:
  void SetUp() override {
    PortOnPty::SetUp();
    ASSERT_TRUE(port.OpenDevice(pty.Path(), 19200)) << port.LastError();
    // The adapter's lines: a pseudo-terminal refuses them, which must not matter.
    port.SetDTR();
    port.ClrRTS();
    // Drops anything queued before the test starts.
    port.PurgeCom();
    ASSERT_TRUE(port.PortOpened());
  }
  uint8_t buf[64] = {};
};

// Only the given count goes out, not the eight-byte capacity; a count of 0 writes nothing and
// returns 0.
TEST_F(OpenPort, WritesTheCountNotTheCapacity) {
  const uint8_t req[8] = {1, 0x10, 0x34, 0x12, 0x57, 9, 9, 9};
  EXPECT_EQ(port.WriteCom(req, sizeof req, 5), 5);
  EXPECT_EQ(pty.Receive(5), (PtyPair::Bytes{1, 0x10, 0x34, 0x12, 0x57}));
  EXPECT_EQ(port.WriteCom(req, sizeof req, 0), 0);
}

// A read takes every queued byte up to the capacity, even past the wanted count: 12 when 5 are
// wanted; with capacity 8 the bytes 9 to 12 stay queued for the next read.
TEST_F(OpenPort, ReadTakesEverythingQueuedUpToTheCapacity) {
  PtyPair::Bytes twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  pty.Send(twelve);
  ASSERT_TRUE(pty.WaitQueued(12));
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 12);
  EXPECT_EQ(PtyPair::Bytes(buf, buf + 12), twelve);

  pty.Send(twelve);
  ASSERT_TRUE(pty.WaitQueued(12));
  EXPECT_EQ(port.ReadCom(buf, 8, 5), 8);
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 1), 4) << "the rest stays queued";
  EXPECT_EQ(buf[0], 9);
}

// With a wait of 0 an empty line gives 0 at once, yet bytes already queued are still taken.
TEST_F(OpenPort, WaitZeroChecksOnceAndReturns) {
  port.Config().waitAnswerMs = 0;
  auto start = Clock::now();
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 0);
  EXPECT_LT(MsSince(start), 1000);
  pty.Send({7, 7});
  ASSERT_TRUE(pty.WaitQueued(2));
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 2) << "what is there is taken";
}

// With nothing arriving, the read returns 0 only after the full 300 ms; the upper bound catches a
// read that hangs.
TEST_F(OpenPort, SilenceEndsAfterTheAnswerTimeNotBefore) {
  port.Config().waitAnswerMs = 300;
  auto start = Clock::now();
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 0);
  auto took = MsSince(start);
  EXPECT_GE(took, 300);
  EXPECT_LT(took, 5000);
}

// Four of the five wanted bytes are already there, yet the read waits out the 300 ms before it
// returns 4.
TEST_F(OpenPort, FewerBytesThanWantedAreReturnedAtTheTimeLimit) {
  port.Config().waitAnswerMs = 300;
  pty.Send({1, 2, 3, 4});
  ASSERT_TRUE(pty.WaitQueued(4));
  auto start = Clock::now();
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 4);
  EXPECT_GE(MsSince(start), 300) << "gave up before the time limit";
}

// Two bytes are queued before the read and three more come from another thread; the read ends once
// five are in, far inside the 20000 ms limit.
TEST_F(OpenPort, WaitEndsAsSoonAsTheWantedCountHasArrived) {
  port.Config().waitAnswerMs = 20000;
  pty.Send({1, 2});
  std::thread late([&] { pty.Send({3, 4, 5}); });
  auto start = Clock::now();
  int32_t n = port.ReadCom(buf, sizeof buf, 5);
  late.join();
  EXPECT_EQ(n, 5);
  EXPECT_EQ(PtyPair::Bytes(buf, buf + 5), (PtyPair::Bytes{1, 2, 3, 4, 5}));
  EXPECT_LT(MsSince(start), 10000) << "waited for the time limit despite a full answer";
}

// Closing the master hangs up the line: the read ends with 0 well before the limit, and a write
// afterwards returns without blocking.
TEST_F(OpenPort, ClosedPeerIsAUnitThatDoesNotAnswer) {
  port.Config().waitAnswerMs = 20000;
  pty.CloseMaster();
  auto start = Clock::now();
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 5), 0);
  EXPECT_LT(MsSince(start), 10000) << "a hang-up should end the wait";
  const uint8_t req[5] = {1, 2, 3, 4, 10};
  port.WriteCom(req, 5, 5);  // must neither block nor crash
  port.CloseComPort();
  EXPECT_FALSE(port.PortOpened());
}

// After PurgeCom a zero-wait read finds none of the three bytes that were sent.
TEST_F(OpenPort, PurgeDropsWhatIsQueued) {
  pty.Send({1, 2, 3});
  ASSERT_TRUE(pty.WaitQueued(3));
  port.PurgeCom();
  port.Config().waitAnswerMs = 0;
  EXPECT_EQ(port.ReadCom(buf, sizeof buf, 1), 0);
}

}  // namespace
}  // namespace qdm
