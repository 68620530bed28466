// The service data dialog on the demo unit in the simulator: offered by
// itself to a unit without a serial number, the next serial number from
// "Protocol.lst", what the unit receives on OK, and Cancel writing nothing.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "calib/service_data.h"
#include "demo_unit.h"
#include "fake_shell.h"
#include "ui/dialogs/serv_data_form.h"
#include "ui_test_support.h"
#include "unit/connection.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

using test::OnModal;
using test::WaitFor;

// The identity text exactly as the demo description holds it: a 19-character name field ("DGU-100
// DEMO" and 7 blanks) followed by a 5-digit serial, 24 characters in all, which matches the edit
// limits of 19 and 5 checked in ServiceForm. DemoModelWith swaps it out, and the Cancel test
// compares the unit's serial against it to show nothing was written.
constexpr const char* kDemoIdentity = "DGU-100 DEMO       00042";

// The demo unit with its identity text replaced by `identity`.
std::string DemoModelWith(const std::string& identity) {
  std::string model;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void and this helper returns the model text.
  EXPECT_TRUE(ReadWholeFile(qdm::test::DemoSource("demo-unit.ini"), model));
  return ReplaceAll(model, kDemoIdentity, identity);
}

// Each test calls Start first; the fixture itself only builds its members, so nothing is connected
// or shown until then.
class ServiceDialog : public ::testing::Test {
 protected:
  // A program folder with the demo descriptions (and the log when asked), the
  // simulator on the demo unit with `identity`, the program's dialog set.
  void Start(const std::string& identity, bool withLog) {
    // The descriptions are copied before anything points at the folder, because the context's
    // program and work directories are set to it below.
    qdm::test::CopyDemoDescriptions(dir.Path());
    // With the log, the protocol file starts with exactly one record, so the tests can count
    // issued serial numbers by the file size: one issued number makes it 2 * kProtocolRecordSize,
    // two make it 3.
    if (withLog) {
      ASSERT_TRUE(WriteFileAtomic(dir.File(kProtocolFileName),
                                  EncodeProtocolRecord(FirstProtocolRecord({1, 2, 2024}))));
    }
    // The simulator runs the demo unit with its identity text replaced, so a "00000" serial gives
    // a unit that has none.
    sim = std::make_unique<qdm::test::SimProcess>(
        qdm::test::SimProcess::Setup{.modelText = DemoModelWith(identity)});
    ASSERT_TRUE(sim->Running()) << sim->Error();
    ctx.program.dir = dir.Path();
    ctx.file.workDir = dir.Path();
    ctx.options.WAIT_COM_ANSWER = 300;
    ctx.shell.prompt = &prompt;
    ctx.shell.view = &view;
    // Routes the unit's port to the simulator's device in place of the configured one.
    ctx.unit.port.Config().overridePath = sim->Device();
    window.resize(600, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The dialog is created after the window is shown and registered in the context, so that
    // connecting and the service gesture reach this dialog through ctx.serviceDialog.
    dialog = std::make_unique<TServDataDialog>(&window, prompt);
    ctx.serviceDialog = dialog.get();
  }
  void TearDown() override {
    // Disconnects only when a connection was made, so a test that stopped before Connected does
    // not send a disconnect.
    if (ctx.unit.connected) Connect(ctx, false);
  }
  void Connected() {
    Connect(ctx, true);
    // On failure the last message the program showed is printed, which tells why connecting
    // failed.
    ASSERT_TRUE(ctx.unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
  }

  // The unit's log lines since `mark`: a marker read is sent, and the lines
  // before it are returned once it shows.
  std::vector<std::string> LogSince(size_t mark) {
    // A read at op 3, address 250 is sent as a marker; the simulator logs it after every line that
    // came before, so once it shows, all earlier lines are in.
    ctx.unit.frames.Exchange(3, 250, 0);
    for (size_t n = mark + 1;; ++n) {
      const std::vector<std::string> lines = sim->WaitForLogLines(n);
      if (lines.size() < n) return {"<log incomplete>"};
      if (lines[n - 1].rfind("R op=3 addr=250 ", 0) == 0)
        return std::vector<std::string>(lines.begin() + static_cast<long>(mark),
                                        lines.begin() + static_cast<long>(n - 1));
    }
  }
  std::vector<std::string> WritesSince(size_t mark) {
    // Keeps only the writes; reads, the marker's included, drop out.
    return qdm::test::LinesStartingWith(LogSince(mark), "W ");
  }
  // The writes of an identity text and date to the block at FLASH 200.
  static std::vector<std::string> IdentityWrites(const std::string& text, const std::string& date) {
    // The identity is written one byte per address from 200: the CP1251 bytes of the text, then
    // the date. Example: "ABCD", 15 blanks and "00007" fill 200..223 and "01/02/03" fills
    // 224..231. Bytes are printed unsigned, so Cyrillic letters appear as 128..255.
    const std::string bytes = Utf8ToCp1251(text) + date;
    std::vector<std::string> lines;
    for (size_t i = 0; i < bytes.size(); ++i)
      lines.push_back(Format("W op=2 addr=%zu data=%u -> ok", 200 + i,
                             static_cast<unsigned char>(bytes[i])));
    return lines;
  }
  std::string Log() {
    // The tests use only the size of what is read, counted in protocol records.
    std::string bytes;
    ReadWholeFile(dir.File(kProtocolFileName), bytes);
    return bytes;
  }

  qdm::test::TempDir dir;
  std::unique_ptr<qdm::test::SimProcess> sim;
  Context ctx;
  qdm::test::ScriptedPrompt prompt;
  qdm::test::RecordingView view;
  std::unique_ptr<TServDataDialog> dialog;
  QWidget window;
};

TEST_F(ServiceDialog, ANewUnitIsOfferedTheNextSerialNumber) {
  // A serial of 00000 makes this a unit without a serial number, and the log is present, so the
  // dialog is offered during connecting.
  Start("NEW UNIT           00000", true);
  const std::string today = FormatShortDate(Today());
  QString name, serial;
  bool shown = false;
  // The handler is installed before Connected because the dialog opens by itself inside Connect;
  // the 15000 wait covers identifying the unit first.
  OnModal<TServDataForm>([&](TServDataForm* form) {
    shown = true;
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Служебные данные"));
    EXPECT_EQ(form->Pages->tabText(0), QString::fromUtf8("Серийный номер"));
    EXPECT_EQ(form->size(), QSize(483, 343));
    name = form->BUNameEdit->text();
    serial = form->SerNumEdit->text();
    EXPECT_EQ(form->SerDateEdit->date(), QDate::currentDate());
    EXPECT_EQ(form->VersionEdit->value(), 17);
    for (QWidget* w : {static_cast<QWidget*>(form->BUNameEdit),
                       static_cast<QWidget*>(form->SerNumEdit),
                       static_cast<QWidget*>(form->SerDateEdit),
                       static_cast<QWidget*>(form->VersionEdit),
                       static_cast<QWidget*>(form->BitBtn3)})
      EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    form->OkBtn->click();
  }, 15000);
  Connected();  // the offer comes right after identifying the unit
  EXPECT_TRUE(shown);
  // Name and serial are taken from the one record Start wrote to the log, and taking them adds a
  // second record.
  EXPECT_EQ(name, QString::fromUtf8("Начало протокола   "));
  EXPECT_EQ(serial, "114");
  // The name is read back padded to 19 characters and the serial to 5 digits: "114" becomes
  // "00114".
  EXPECT_EQ(ctx.unit.serial, "Начало протокола   00114") << "read back from the unit";
  EXPECT_EQ(ctx.unit.date, today);
  EXPECT_EQ(Log().size(), 2 * kProtocolRecordSize);
}

TEST_F(ServiceDialog, AFourLetterNameIsPaddedWithBlanks) {
  Start(kDemoIdentity, true);
  Connected();
  OnModal<TServDataForm>([](TServDataForm* form) {
    EXPECT_EQ(form->BUNameEdit->text(), "DGU-100 DEMO");
    EXPECT_EQ(form->SerNumEdit->text(), "00042");
    EXPECT_EQ(form->SerDateEdit->date(), QDate(2025, 5, 12));
    form->BUNameEdit->setText("ABCD");
    form->SerNumEdit->setText("7");
    form->SerDateEdit->setDate(QDate(2003, 2, 1));
    form->VersionEdit->setValue(22);
    form->OkBtn->click();
  });
  // The mark is taken after the connection, so only the lines of this gesture are compared.
  const size_t mark = sim->LogLines().size();
  ASSERT_TRUE(ServiceDataGesture(ctx));
  std::vector<std::string> expected =
      IdentityWrites("ABCD" + std::string(15, ' ') + "00007", "01/02/03");
  // The version goes last, as its own write at op 8, address 1.
  expected.push_back("W op=8 addr=1 data=22 -> ok");
  EXPECT_EQ(WritesSince(mark), expected);
  EXPECT_EQ(ctx.unit.version, 22);
  EXPECT_EQ(ctx.unit.serial, "ABCD               00007");
  EXPECT_EQ(Log().size(), kProtocolRecordSize) << "nothing was issued from the log";
}

TEST_F(ServiceDialog, TheGenerateButtonTakesTheNextNumber) {
  Start(kDemoIdentity, true);
  Connected();
  OnModal<TServDataForm>([](TServDataForm* form) {
    // Each click of BitBtn3 issues the next number from the log and appends a record: 114, then
    // 115.
    form->BitBtn3->click();
    EXPECT_EQ(form->SerNumEdit->text(), "114");
    EXPECT_EQ(form->BUNameEdit->text(), QString::fromUtf8("Начало протокола   "));
    form->BitBtn3->click();
    EXPECT_EQ(form->SerNumEdit->text(), "115");
    form->CancelBtn->click();
  });
  EXPECT_FALSE(ServiceDataGesture(ctx));
  // The two numbers stay issued although the dialog was cancelled: one record from Start plus one
  // per click.
  EXPECT_EQ(Log().size(), 3 * kProtocolRecordSize);
}

TEST_F(ServiceDialog, CancelWritesNothing) {
  Start(kDemoIdentity, true);
  Connected();
  OnModal<TServDataForm>([](TServDataForm* form) {
    form->BUNameEdit->setText("ABCD");
    form->VersionEdit->setValue(25);
    form->CancelBtn->click();
  });
  const size_t mark = sim->LogLines().size();
  EXPECT_FALSE(ServiceDataGesture(ctx));
  EXPECT_TRUE(WritesSince(mark).empty());
  // 17 is the demo unit's version, the value the form showed in the first test.
  EXPECT_EQ(ctx.unit.version, 17);
  EXPECT_EQ(ctx.unit.serial, kDemoIdentity);
}

TEST_F(ServiceDialog, ASerialNumberThatIsNoNumberIsRefused) {
  Start(kDemoIdentity, true);
  Connected();
  // The lambda captures this to reach the fixture's prompt while the dialog is still open.
  OnModal<TServDataForm>([this](TServDataForm* form) {
    form->SerNumEdit->setText("");
    form->OkBtn->click();
    EXPECT_EQ(prompt.errors, std::vector<std::string>{kBadSerial});
    EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
    // Cancel is needed to leave the modal dialog, since OK with a bad serial keeps it open.
    form->CancelBtn->click();
  });
  const size_t mark = sim->LogLines().size();
  EXPECT_FALSE(ServiceDataGesture(ctx));
  EXPECT_TRUE(WritesSince(mark).empty());
}

TEST_F(ServiceDialog, WithoutTheLogItNeverOpens) {
  Start("NEW UNIT           00000", false);
  Connected();
  EXPECT_FALSE(ServiceDataGesture(ctx));
  // No modal widget is left open, so the dialog was never shown.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The file is not created by merely looking for the next number.
  EXPECT_FALSE(FileExists(dir.File(kProtocolFileName)));
}

// The enabling follows the description; no unit needed.
TEST(ServiceForm, ControlsFollowTheAddresses) {
  // The identity flag governs name, serial, date and the generate button together; the version has
  // its own flag.
  struct Case {
    bool identity, version;
  };
  qdm::test::ScriptedPrompt prompt;
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
    ServiceFields f;
    f.name = "X";
    f.serial = "1";
    f.version = 3;
    f.nameEnabled = f.generateEnabled = c.identity;
    f.versionEnabled = c.version;
    TServDataForm form(nullptr, prompt, [](ServiceFields&) {});
    // Fill alone sets the enabling, so no unit or connection is needed.
    form.Fill(f);
    EXPECT_EQ(form.BUNameEdit->isEnabled(), c.identity);
    EXPECT_EQ(form.SerNumEdit->isEnabled(), c.identity);
    EXPECT_EQ(form.SerDateEdit->isEnabled(), c.identity);
    EXPECT_EQ(form.BitBtn3->isEnabled(), c.identity);
    EXPECT_EQ(form.VersionEdit->isEnabled(), c.version);
    EXPECT_EQ(form.BUNameEdit->maxLength(), 19);
    EXPECT_EQ(form.SerNumEdit->maxLength(), 5);
    for (QWidget* w : form.findChildren<QWidget*>()) {
      const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QAbstractSpinBox*>(w);
      // Children named "qt_" are Qt's own parts of composite widgets (such as a spin box's inner
      // line edit), which the form does not name.
      if (control && !w->objectName().startsWith("qt_")) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace qdm::ui
