// The backups window on the demo unit in the simulator: the backups a load
// left are listed newest first, "Восстановить" asks first and, agreed to,
// puts the unit's words back as they were (itself leaving a backup of the
// words it replaced); refused, it writes nothing.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <stdlib.h>

#include "app/context.h"
#include "calib/backup_store.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "calib/image_words.h"
#include "demo_unit.h"
#include "fake_shell.h"
#include "scoped_env.h"
#include "ui/dialogs/backups_form.h"
#include "ui/main_window.h"
#include "ui_test_support.h"
#include "unit/connection.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

class BackupsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    qdm::test::CopyDemoDescriptions(dir.Path());
    ASSERT_TRUE(demo.sim->Running()) << demo.sim->Error();
    ctx.program.dir = dir.Path();
    ctx.file.workDir = dir.Path();
    ctx.options.WAIT_COM_ANSWER = 300;
    prompt.answer = Answer::Yes;
    ctx.shell.prompt = &prompt;
    ctx.shell.keyboard = &keys;
    ctx.shell.view = &view;
    ctx.unit.port.Config().overridePath = demo.sim->Device();
    Connect(ctx, true);
    ASSERT_TRUE(ctx.unit.connected);
  }
  // A file of the unit's image with every word raised by `delta`.
  std::string Changed(int delta) {
    std::vector<CalibPair> pairs = ReadImagePairs(ctx);
    for (CalibPair& p : pairs) p.value = (p.value + delta) & 0xFFFF;
    const UnitSettings& u = ctx.desc.settings;
    return dir.Write("changed.qdm", EncodeQdm(u.MinVersion, u.MaxVersion, ctx.unit.version, pairs));
  }

  qdm::test::ScopedEnv env{"XDG_DATA_HOME"};
  qdm::test::TempDir data, dir;
  qdm::test::DemoUnit demo;
  qdm::test::ScriptedPrompt prompt;
  qdm::test::FakeKeyboard keys;
  qdm::test::RecordingView view;
  Context ctx;
};

TEST_F(BackupsWindow, RestoreAsksAndPutsTheUnitsWordsBack) {
  const std::vector<CalibPair> original = ReadImagePairs(ctx);
  LoadCalibrationFile(ctx, Changed(1));
  ASSERT_NE(ReadImagePairs(ctx), original);

  std::vector<std::string> restored;
  TBackupsForm form(nullptr, prompt, [&](const std::string& path) {
    restored.push_back(path);
    LoadCalibrationFile(ctx, path);
  });
  ASSERT_EQ(form.BackupGrid->rowCount(), 1);
  EXPECT_EQ(form.BackupGrid->item(0, 0)->text().toStdString(), "DGU-100 DEMO_00042");
  EXPECT_EQ(form.BackupGrid->item(0, 2)->text().toStdString(), form.Entries()[0].path);
  ASSERT_TRUE(form.RestoreBtn->isEnabled());

  // Refused: nothing is loaded.
  prompt.answer = Answer::No;
  QTest::mouseClick(form.RestoreBtn, Qt::LeftButton);
  EXPECT_TRUE(restored.empty());
  ASSERT_EQ(prompt.questions.size(), 1u);
  EXPECT_EQ(prompt.questions[0], Format(kRestoreQuestion, "DGU-100 DEMO_00042",
                                        form.Entries()[0].time.c_str()));

  prompt.answer = Answer::Yes;
  const std::string chosen = form.Entries()[0].path;
  QTest::mouseClick(form.RestoreBtn, Qt::LeftButton);
  EXPECT_EQ(restored, std::vector<std::string>{chosen});
  EXPECT_EQ(ReadImagePairs(ctx), original);
  EXPECT_EQ(prompt.messages.back(), kCalibLoaded);
  // The restore backed up the words it replaced: a second row, newest first.
  ASSERT_EQ(form.BackupGrid->rowCount(), 2);
  EXPECT_EQ(form.Entries()[1].path, chosen);
}

TEST_F(BackupsWindow, WithoutBackupsNothingCanBeRestored) {
  TBackupsForm form(nullptr, prompt, [](const std::string&) { FAIL() << "nothing to restore"; });
  EXPECT_EQ(form.BackupGrid->rowCount(), 0);
  EXPECT_FALSE(form.RestoreBtn->isEnabled());
  EXPECT_EQ(form.RestoreBtn->accessibleName().toStdString(), "Восстановить");
  EXPECT_EQ(form.BackupGrid->accessibleName().toStdString(), "Резервные копии");
}

TEST(BackupsMenu, TheLoadButtonsMenuOpensIt) {
  qdm::test::TempDir tmp;
  StartUp s;
  s.programDir = tmp.Path();
  s.workDir = tmp.Path();
  s.optionsPath = tmp.File("qdm-config.ini");
  TVrlSysForm w(s);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  auto* item = w.LoadMenu->findChild<QAction*>("BackupsItem");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(), QString::fromUtf8("Резервные копии…"));
  ASSERT_TRUE(item->isEnabled());
  bool opened = false;
  test::OnModal<QDialog>([&](QDialog* d) {
    opened = d->objectName() == "BackupsForm";
    d->reject();
  });
  item->trigger();
  EXPECT_TRUE(opened);
  // Comparing needs an image: a unit or an open file.
  auto* compare = w.LoadMenu->findChild<QAction*>("CompareItem");
  ASSERT_NE(compare, nullptr);
  EXPECT_EQ(compare->text(), QString::fromUtf8("Сравнить с файлом…"));
  EXPECT_FALSE(compare->isEnabled());
}

}  // namespace
}  // namespace qdm::ui
