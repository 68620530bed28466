/*
 * Tests connecting to and disconnecting from a unit played by a simulator process: the port
 * search, identification, the choice of description file, and how the link error count drives the
 * lamp, the state line and the enabled commands. ConnectTest adds helpers to
 * test::ConnectingSession, whose ctx, rec, views, sim and dir the tests read. rec records what the
 * shell was shown, and Exchanges counts the simulator's log lines. Looped cases end with
 * Connect(ctx, false) and sim.reset(), so the next Start begins with a new simulator.
 */
#include "unit/connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/program_facts.h"
#include "sim_process.h"
#include "app/context.h"
#include "calib/service_data.h"
#include "util/errors.h"
#include "util/text.h"
#include "unit_fixture.h"

namespace qdm {
namespace {

// Replaces one piece of a description text, so that a case can change a single setting of
// test::kDescription.
std::string WithSettings(std::string description, const std::string& from, const std::string& to) {
  return ReplaceAll(description, from, to);
}

struct ConnectTest : ::testing::Test, test::ConnectingSession {
  // Stops the test at once when the simulator does not start; simArgs are passed through to the
  // simulator process.
  void Start(std::vector<std::string> simArgs = {},
             const std::string& description = test::kDescription) {
    ASSERT_TRUE(StartSimulator(description, std::move(simArgs)));
  }
  size_t Exchanges() const { return sim->LogLines().size(); }
  // Keeps only the state texts that begin with the search prefix, in the order shown, so a test
  // can see which ports were tried.
  std::vector<std::string> SearchTexts() const {
    std::vector<std::string> out;
    for (const std::string& t : rec.view.texts)
      if (t.rfind("Поиск на ", 0) == 0) out.push_back(t);
    return out;
  }
};

TEST_F(ConnectTest, ConnectAndDisconnectShowEveryStateOfTheLink) {
  Start();
  Connect(ctx, true);
  ASSERT_TRUE(ctx.unit.connected);
  const ShellState& s = rec.view.last;
  // Each step of the connection shows a state text. The empty strings are the state line being
  // cleared between steps.
  EXPECT_EQ(rec.view.texts,
            (std::vector<std::string>{"Поиск на " + sim->Device(), "Чтение идентификаторов блока",
                                      "", "Чтение калибровок", ""}));
  EXPECT_EQ(s.lamp, kLampGreen);
  // While connected, the caption carries the path of the chosen description file.
  EXPECT_EQ(s.caption, "QDM-System Конфигуратор 1.7b [" + dir.Path() + "test.bin]");
  EXPECT_EQ(s.versionText, "TEST UNIT          00042 от 12/05/25 [v.17]");
  EXPECT_EQ(s.versionHint,
            "TEST UNIT          00042\r\nДата выпуска: 12/05/25\r\nВерсия прошивки: 17");
  EXPECT_EQ(ctx.unit.date, "12/05/25");
  EXPECT_FALSE(CommandStateOf(ctx, Command::Connect).enabled);
  EXPECT_TRUE(CommandStateOf(ctx, Command::Disconnect).enabled);
  EXPECT_TRUE(CommandStateOf(ctx, Command::ParamSearch).enabled);
  EXPECT_TRUE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  EXPECT_TRUE(CommandStateOf(ctx, Command::ReRead).enabled);
  EXPECT_TRUE(CommandStateOf(ctx, Command::MakeStat).enabled);
  EXPECT_TRUE(rec.timer.enabled);
  EXPECT_EQ(rec.view.settingsTab, 1);
  // The calibrations were read on the way (the link turned sound).
  EXPECT_EQ(views.grid.cells[1], "42");
  EXPECT_EQ(views.grid.cells[3], "ON");

  rec.view.texts.clear();
  Connect(ctx, false);
  EXPECT_FALSE(ctx.unit.connected);
  // The count goes to the limit first, which a connected program shows.
  EXPECT_EQ(rec.view.texts, (std::vector<std::string>{"Ошибка связи с устройством",
                                                      "Завершение связи", "Нет соединения"}));
  EXPECT_EQ(s.lamp, kLampRed);
  EXPECT_EQ(s.caption, "QDM-System Конфигуратор 1.7b");
  EXPECT_EQ(s.versionText, "");
  EXPECT_EQ(s.versionHint, "");
  EXPECT_TRUE(CommandStateOf(ctx, Command::Connect).enabled);
  EXPECT_FALSE(CommandStateOf(ctx, Command::Disconnect).enabled);
  EXPECT_FALSE(CommandStateOf(ctx, Command::ParamSearch).enabled);
  EXPECT_FALSE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  EXPECT_FALSE(rec.timer.enabled);
  EXPECT_EQ(ctx.desc.params.Count(), 0u);
  EXPECT_FALSE(ctx.unit.port.PortOpened());
  // After disconnecting, linkErrors stays at 3, the limit that SetLinkErrors also caps at in this
  // session.
  EXPECT_EQ(ctx.unit.linkErrors, 3);
}

TEST_F(ConnectTest, IdentifyReadsTheIdentityBlockOnlyWhenThereIsOne) {
  // With an identity block, identification costs 33 exchanges. With sernumaddr=-1 the serial and
  // date come from the description's own texts and only the version read goes out; the date
  // 01-02.03 is shown as 01/02/03.
  struct Case {
    const char* name;
    std::string description;
    size_t exchanges;
    const char* versionText;
  } cases[] = {
      {"identity block", test::kDescription, 33, "TEST UNIT          00042 от 12/05/25 [v.17]"},
      {"texts of the description",
       WithSettings(test::kDescription, "sernumaddr=200",
                    "sernumaddr=-1\nsernumstr=FIXED\nserdatestr=01-02.03"),
       1, "FIXED от 01/02/03 [v.17]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start({}, c.description);
    Connect(ctx, true);
    ASSERT_TRUE(ctx.unit.connected);
    // The simulator logs a request before it answers: the log is exact here.
    const size_t before = Exchanges();
    EXPECT_TRUE(Identify(ctx));
    // Taking a difference keeps the exchanges made by Connect itself out of the count.
    EXPECT_EQ(Exchanges() - before, c.exchanges);
    EXPECT_EQ(rec.view.last.versionText, c.versionText);
    Connect(ctx, false);
    sim.reset();
  }
}

TEST_F(ConnectTest, TheSearchTriesEveryPortAndReportsOnlyTheLast) {
  // Four paths in the temporary folder that do not exist, so the search fails on every port.
  ctx.options.PORT_PATHS = {dir.Path() + "ttyA", dir.Path() + "ttyB", dir.Path() + "ttyC",
                            dir.Path() + "ttyD"};
  try {
    Connect(ctx, true);
    FAIL() << "no unit anywhere";
  } catch (const ENoAnswer& e) {
    ASSERT_FALSE(ctx.unit.port.LastError().empty());
    // The exception text is the not-found line followed by the port layer's last error. That error
    // names ttyD, because each later port's reason overwrites the one before.
    EXPECT_EQ(std::string(e.what()), "Устройство не обнаружено\r\n" + ctx.unit.port.LastError());
    EXPECT_NE(ctx.unit.port.LastError().find("ttyD"), std::string::npos) << "the last port's reason";
  }
  // Ports are named by number in the state texts, not by path.
  EXPECT_EQ(SearchTexts(), (std::vector<std::string>{"Поиск на COM_1", "Поиск на COM_2",
                                                     "Поиск на COM_3", "Поиск на COM_4"}));
  EXPECT_EQ(rec.view.last.stateText, "Нет соединения");
  EXPECT_EQ(rec.view.last.lamp, kLampRed);
  EXPECT_TRUE(CommandStateOf(ctx, Command::Connect).enabled);

  rec.view.texts.clear();
  // A set COM_PORT replaces the search with a single try on that number.
  ctx.options.COM_PORT = 7;  // only that one, which the port layer refuses
  EXPECT_THROW(Connect(ctx, true), ENoAnswer);
  EXPECT_EQ(SearchTexts(), (std::vector<std::string>{"Поиск на COM_7"}));
}

TEST_F(ConnectTest, ASearchWithoutAUnitOffersTheSerialDevicesPresentByName) {
  Start();
  // No unit on ports 1..4; the unit sits behind a USB adapter of a device
  // tree that also has a built-in port with a UART and one without.
  ctx.unit.port.Config().overridePath.clear();
  ctx.options.PORT_PATHS = {dir / "ttyA", dir / "ttyB", dir / "ttyC", dir / "ttyD"};
  const std::string root = dir / "root/";
  std::filesystem::create_directories(root + "dev/serial/by-id");
  std::filesystem::create_directories(root + "sys/class/tty/ttyS0");
  std::filesystem::create_directories(root + "sys/class/tty/ttyS1");
  dir.Write("root/dev/ttyS0", "");
  dir.Write("root/dev/ttyS1", "");
  dir.Write("root/sys/class/tty/ttyS0/type", "0\n");
  dir.Write("root/sys/class/tty/ttyS1/type", "4\n");
  std::filesystem::create_symlink(sim->Device(),
                                  root + "dev/serial/by-id/usb-FTDI_USB-Serial_Cable_FT1234-if00-port0");
  // The port layer lists devices under deviceRoot, so the fake tree is all it sees.
  ctx.unit.port.Config().deviceRoot = root;

  rec.prompt.cancel = false;
  rec.prompt.choose = 0;
  Connect(ctx, true);
  EXPECT_TRUE(ctx.unit.connected);
  // There is a single prompt. The by-id link is listed under a name made from its link name with
  // the path in parentheses, ttyS1 is listed by name, and ttyS0 is left out. Choosing index 0
  // reaches the simulator, giving five search texts: four numbered ports and the chosen one.
  ASSERT_EQ(rec.prompt.picks.size(), 1u);
  EXPECT_EQ(rec.prompt.picks[0].caption, "Блок не найден. Выберите порт");
  const std::vector<std::string>& items = rec.prompt.picks[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].rfind("FTDI USB-Serial Cable FT1234 (", 0), 0u) << items[0];
  EXPECT_EQ(items[1], "ttyS1");
  const std::vector<std::string> texts = SearchTexts();
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[4], "Поиск на " + items[0]);
  // The chosen path is not stored, so a later Connect searches again.
  EXPECT_EQ(ctx.unit.port.Config().overridePath, "") << "the choice holds for this connection only";
  Connect(ctx, false);

  // Choosing nothing ends the search with the last port's reason.
  rec.prompt.cancel = true;
  rec.prompt.picks.clear();
  EXPECT_THROW(Connect(ctx, true), ENoAnswer);
  EXPECT_EQ(rec.prompt.picks.size(), 1u);
  EXPECT_FALSE(ctx.unit.connected);

  // A port number of its own is no search: nothing is offered.
  rec.prompt.picks.clear();
  ctx.options.COM_PORT = 2;
  EXPECT_THROW(Connect(ctx, true), ENoAnswer);
  EXPECT_TRUE(rec.prompt.picks.empty());
}

TEST_F(ConnectTest, ADescriptionWhoseHeaderWouldWriteIsSkippedAndSendsNothing) {
  Start();
  // A file lying in the program folder whose header asks for the FLASH write
  // at the LIMIT word, around a description that is otherwise sound.
  DescHeader h;
  // A range of 10..20 fits the unit's version 17, but address 16 with op 2 is not the
  // description's own version read. Selection therefore skips the file with a message and takes
  // test.bin.
  h.MinVersion = 10;
  h.MaxVersion = 20;
  h.versionAddr = 16;
  h.versionOp = 2;
  dir.Write("evil.bin", EncodeDescription(h, Utf8ToCp1251(test::kDescription)));
  Connect(ctx, true);
  ASSERT_TRUE(ctx.unit.connected);
  EXPECT_EQ(ctx.desc.fileName, dir.Path() + "test.bin");
  ASSERT_EQ(rec.prompt.messages.size(), 1u);
  EXPECT_EQ(rec.prompt.messages[0].rfind("Файл настройки evil.bin пропущен:\r\n", 0), 0u);
  // No logged exchange starts with W.
  for (const std::string& line : sim->LogLines()) EXPECT_NE(line[0], 'W') << line;
  EXPECT_EQ(views.grid.cells[1], "42");  // LIMIT kept its word
}

TEST_F(ConnectTest, APortHeldByAnotherProgramIsNamedAndTheHolderGoesOn) {
  Start();
  SerialPort holder;
  // The holder opens the simulator's device first. Connect must then fail naming that device as
  // busy, and send nothing.
  ASSERT_TRUE(holder.OpenDevice(sim->Device(), 19200)) << holder.LastError();
  try {
    Connect(ctx, true);
    FAIL() << "connected to a port another program holds";
  } catch (const ENoAnswer& e) {
    EXPECT_EQ(std::string(e.what()),
              "Устройство не обнаружено\r\n" + sim->Device() + ": порт занят другой программой");
  }
  EXPECT_FALSE(ctx.unit.connected);
  EXPECT_EQ(Exchanges(), 0u);
  // The failed attempt did not disturb the holder: it can still read the version word at op 7,
  // address 1 and gets 17.
  holder.Config().waitAnswerMs = 1000;
  FrameProtocol frames(holder);
  int32_t version = -1;
  EXPECT_TRUE(frames.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, 17);
}

TEST_F(ConnectTest, IdentificationKeepsItsSingleAttempts) {
  // Request 2, the identification's version read, is lost: with retry on the
  // connection still fails at once, as it always did.
  ctx.options.RETRY_ONCE = 1;
  // With --drop-every 2 the simulator loses the second request. Identification does not retry, so
  // Connect fails after exactly two exchanges, even though RETRY_ONCE has reached the frame layer.
  Start({"--drop-every", "2"});
  try {
    Connect(ctx, true);
    FAIL() << "connected";
  } catch (const ENoAnswer& e) {
    EXPECT_STREQ(e.what(), kUnitLinkError);
  }
  EXPECT_EQ(Exchanges(), 2u);
  EXPECT_TRUE(ctx.unit.frames.Retry()) << "the option reaches the link";
}

TEST_F(ConnectTest, ALargerLostCountIsReachedFirstAndClearedByTheConnection) {
  // With LOST_COUNT 5 and only a missing port to try, the failed search puts the count straight at
  // the limit 5 and turns the lamp red.
  ctx.options.LOST_COUNT = 5;
  ctx.options.PORT_PATHS = {dir.Path() + "none", "", "", ""};
  ctx.options.COM_PORT = 1;
  EXPECT_THROW(Connect(ctx, true), ENoAnswer);
  EXPECT_EQ(ctx.unit.linkErrors, 5);
  EXPECT_EQ(rec.view.last.lamp, kLampRed);

  // A successful Connect resets the count to 0 and reads the calibrations again.
  Start();
  Connect(ctx, true);
  EXPECT_EQ(ctx.unit.linkErrors, 0);
  EXPECT_EQ(rec.view.last.lamp, kLampGreen);
  EXPECT_EQ(views.grid.cells[1], "42");
}

TEST_F(ConnectTest, FailuresAfterTheSearchEndDisconnected) {
  // Two failures after the port is found: the simulator goes silent after one answer, or a formula
  // in the description has an unclosed bracket. The second case checks only the end state, not a
  // message.
  struct Case {
    const char* name;
    std::vector<std::string> simArgs;
    std::string description;
    std::string message;
  } cases[] = {
      // The version read of the description choice is answered, nothing after it.
      {"identification fails", {"--silence-after", "1"}, test::kDescription,
       "Ошибка связи с блоком"},
      {"the description does not load", {},
       WithSettings(test::kDescription, "demult0=value/10", "demult0=value/(10"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.simArgs, c.description);
    try {
      Connect(ctx, true);
      ADD_FAILURE() << "connected";
    } catch (const std::exception& e) {
      if (!c.message.empty()) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
    // Both failures leave the same state as a disconnect: port closed, timer off, no parameters,
    // and the plain caption.
    EXPECT_FALSE(ctx.unit.connected);
    EXPECT_FALSE(ctx.unit.port.PortOpened());
    EXPECT_FALSE(rec.timer.enabled);
    EXPECT_EQ(ctx.desc.params.Count(), 0u);
    EXPECT_EQ(rec.view.last.stateText, "Нет соединения");
    EXPECT_EQ(rec.view.last.caption, "QDM-System Конфигуратор 1.7b");
    sim.reset();
  }
}

TEST_F(ConnectTest, SeveralFittingDescriptionsAreChosenByTheUser) {
  // A second file that fits the same unit brings up the choice. With no pick set the offer is
  // cancelled, and Connect throws EAbort without showing a message.
  dir.Write("other.bin", test::PackDescription(test::kDescription));
  Start();
  EXPECT_THROW(Connect(ctx, true), EAbort) << "cancelled: a silent abort";
  EXPECT_EQ(rec.prompt.offered, (std::vector<std::string>{"other.bin", "test.bin"}));
  EXPECT_TRUE(rec.prompt.messages.empty());
  EXPECT_FALSE(ctx.unit.connected);

  // Naming a file in pick answers the offer with that file.
  rec.prompt.pick = "other.bin";
  Connect(ctx, true);
  EXPECT_TRUE(ctx.unit.connected);
  EXPECT_EQ(ctx.desc.fileName, dir.Path() + "other.bin");
}

TEST_F(ConnectTest, CheckSameUnitTellsAnotherUnitFromASilentOne) {
  Start();
  Connect(ctx, true);
  ASSERT_TRUE(ctx.unit.connected);
  // True while the unit answers with the version recorded at connection.
  EXPECT_TRUE(CheckSameUnit(ctx));

  // A different version is reported on the state line and is not counted as a link error, because
  // the unit did answer.
  ctx.unit.version = 11;  // the simulator says 17
  EXPECT_FALSE(CheckSameUnit(ctx));
  EXPECT_EQ(rec.view.last.stateText, "Подключен другой блок!");
  EXPECT_EQ(ctx.unit.linkErrors, 0) << "an answer is no failed exchange";

  // VERSION_READ of -1 means no version read is defined, so CheckSameUnit returns false without
  // any exchange.
  ctx.desc.settings.VERSION_READ = -1;
  const size_t before = Exchanges();
  EXPECT_FALSE(CheckSameUnit(ctx));
  EXPECT_EQ(Exchanges(), before) << "no version read defined: no traffic";
}

TEST_F(ConnectTest, SetLinkErrorsKeepsLampButtonsAndStateLineInStep) {
  Start();
  Connect(ctx, true);
  const ShellState& s = rec.view.last;
  // 2 is below the limit of 3, so the lamp stays green. 9 is clamped to 3, which turns the lamp
  // red and disables the commands that need the link.
  SetLinkErrors(ctx, 2);
  EXPECT_EQ(s.lamp, kLampGreen);
  EXPECT_TRUE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  SetLinkErrors(ctx, 9);  // capped at LOST_COUNT
  EXPECT_EQ(ctx.unit.linkErrors, 3);
  EXPECT_EQ(s.lamp, kLampRed);
  EXPECT_FALSE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  EXPECT_FALSE(CommandStateOf(ctx, Command::ReRead).enabled);
  EXPECT_EQ(s.stateText, "Ошибка связи с устройством");

  views.grid.cells.clear();
  // ReadCalibrations does nothing while the count sits at the limit. Setting the count back to 0
  // reads them again.
  ReadCalibrations(ctx);
  EXPECT_TRUE(views.grid.cells.empty()) << "no re-read while the link is lost";

  SetLinkErrors(ctx, 0);
  EXPECT_EQ(s.lamp, kLampGreen);
  EXPECT_EQ(s.stateText, "");
  EXPECT_EQ(views.grid.cells[1], "42") << "a lost link that turns sound re-reads";
}

TEST_F(ConnectTest, AUnitWithoutSerialNumberIsOfferedTheServiceData) {
  struct Dialog : IServiceDataDialog {
    bool Edit(ServiceFields& f, const std::function<void(ServiceFields&)>&) override {
      shown.push_back(f);
      return false;
    }
    std::vector<ServiceFields> shown;
  } dialog;
  ctx.serviceDialog = &dialog;
  // The suggested serial is generated from the protocol log written here. The model's serial of
  // 00000 counts as none, so Connect offers the dialog once, and cancelling it keeps the
  // connection.
  dir.Write("Protocol.lst", EncodeProtocolRecord(FirstProtocolRecord({1, 2, 2025})));
  dir.Write("test.bin", test::PackDescription(test::kDescription));
  sim = std::make_unique<test::SimProcess>(test::SimProcess::Setup{
      .modelText = ReplaceAll(test::kModel, "TEST UNIT          00042", "TEST UNIT          00000")});
  ASSERT_TRUE(sim->Running()) << sim->Error();
  ctx.unit.port.Config().overridePath = sim->Device();
  Connect(ctx, true);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].serial, "114") << "generated at once from the log";
  EXPECT_TRUE(ctx.unit.connected) << "cancelling the dialog keeps the connection";
  EXPECT_EQ(rec.view.last.lamp, kLampGreen);

  Connect(ctx, false);
  // Start brings back the default model, whose serial is 00042, so nothing is offered on the
  // second connection.
  Start();  // serial 00042: nothing is offered
  Connect(ctx, true);
  EXPECT_EQ(dialog.shown.size(), 1u);
}

TEST_F(ConnectTest, InFileModeIdentifyShowsTheFileVersion) {
  // In file mode Identify makes no exchange and returns false, showing the calibration file's
  // version instead of a unit's.
  ctx.file.open = true;
  ctx.file.scratch = std::make_unique<IniDocument>();
  ctx.unit.version = 21;
  EXPECT_FALSE(Identify(ctx));
  EXPECT_EQ(rec.view.last.versionText, "Файл калибровок версии 21");
  EXPECT_EQ(rec.view.last.versionHint, "Просмотр и редактирование файла калибровок");
}

}  // namespace
}  // namespace qdm
