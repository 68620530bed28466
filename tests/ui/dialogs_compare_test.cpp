// The window "Сравнить с файлом" on the test unit in the simulator: the
// differing parameters with a check box each; two chosen, one of them beyond
// its limit: one written, one refused with the limit message, a backup
// taken first; the table then shows what still differs.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <stdlib.h>

#include "app/context.h"
#include "app/image_merge.h"
#include "calib/backup_store.h"
#include "calib/calib_file.h"
#include "fake_shell.h"
#include "scoped_env.h"
#include "sim_process.h"
#include "ui/dialogs/compare_form.h"
#include "ui_test_support.h"
#include "unit/connection.h"
#include "unit_fixture.h"
#include "util/errors.h"

namespace qdm::ui {
namespace {

// Each test gets its own data folder for backups, a packed test description in the program folder
// and a simulator started from kModel. The unit is connected before the test begins.
class CompareWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    dir.Write("test.bin", qdm::test::PackDescription(qdm::test::kDescription));
    // Built inside SetUp rather than as a member, so that the simulator's setup can carry the
    // model text.
    sim = std::make_unique<qdm::test::SimProcess>(
        qdm::test::SimProcess::Setup{.modelText = qdm::test::kModel});
    ASSERT_TRUE(sim->Running()) << sim->Error();
    ctx.program.dir = dir.Path();
    ctx.file.workDir = dir.Path();
    ctx.options.WAIT_COM_ANSWER = 300;
    prompt.answer = Answer::Yes;
    ctx.shell.prompt = &prompt;
    ctx.shell.keyboard = &keys;
    ctx.shell.view = &view;
    ctx.shell.decimalSeparator = '.';
    ctx.unit.port.Config().overridePath = sim->Device();
    Connect(ctx, true);
    ASSERT_TRUE(ctx.unit.connected);
  }
  // The unit's image 16..20 is 42 3 1 7 9: LIMIT (0..100) at 16, UPPER (up
  // to 5) at 17, MODE at 18, words 19 and 20 outside any parameter.
  std::string File(const std::vector<CalibPair>& pairs) {
    // The arguments follow the order used with EncodeQdm elsewhere: the version range 10..20, then
    // version 17, which lies within it. A range of 30..40 is refused instead.
    return dir.Write("other.qdm", EncodeQdm(10, 20, 17, pairs));
  }
  // Column 0 holds the check box as a cell widget; the result is null if that row has none.
  QCheckBox* Box(TCompareForm& form, int row) {
    return qobject_cast<QCheckBox*>(form.CompareGrid->cellWidget(row, 0));
  }

  qdm::test::ScopedEnv env{"XDG_DATA_HOME"};
  qdm::test::TempDir data, dir;
  std::unique_ptr<qdm::test::SimProcess> sim;
  qdm::test::ScriptedPrompt prompt;
  qdm::test::FakeKeyboard keys;
  qdm::test::RecordingView view;
  Context ctx;
};

TEST_F(CompareWindow, TwoChosenOneBeyondItsLimitOneWrittenOneRefused) {
  // LIMIT 150 is beyond its limit of 100, UPPER changes from 3 to 4, MODE is unchanged, and word
  // 19 (8 against 7) is the only differing word outside the parameters. That gives two rows and a
  // word count of 1.
  TCompareForm form(nullptr, ctx, prompt, File({{16, 150}, {17, 4}, {18, 1}, {19, 8}, {20, 9}}));
  ASSERT_EQ(form.CompareGrid->rowCount(), 2);
  const std::string rows[2][4] = {{"LIMIT", "Предел", "42", "150"},
                                  {"UPPER", "Верхний предел", "3", "4"}};
  for (int row = 0; row < 2; ++row)
    for (int col = 1; col <= 4; ++col)
      EXPECT_EQ(form.CompareGrid->item(row, col)->text().toStdString(), rows[row][col - 1]);
  EXPECT_EQ(form.WordsLabel->text().toStdString(), "Слов вне параметров различается: 1");
  ASSERT_NE(Box(form, 0), nullptr);
  EXPECT_EQ(Box(form, 0)->accessibleName().toStdString(), "LIMIT");

  Box(form, 0)->setChecked(true);
  Box(form, 1)->setChecked(true);
  // The simulator's log shows that only UPPER reached the unit. One backup was taken before
  // writing, and the table is compared again afterwards.
  QTest::mouseClick(form.WriteBtn, Qt::LeftButton);

  const std::string limit = "Некорректное значение!\r\nДопустимое значение от 0 до 100";
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"LIMIT: " + limit});
  EXPECT_EQ(qdm::test::LinesStartingWith(sim->LogLines(), "W op=2 "),
            std::vector<std::string>{"W op=2 addr=17 data=4 -> ok"});
  EXPECT_EQ(ListBackups(BackupRoot()).size(), 1u);
  // Compared anew: only LIMIT still differs.
  ASSERT_EQ(form.CompareGrid->rowCount(), 1);
  EXPECT_EQ(form.CompareGrid->item(0, 1)->text().toStdString(), "LIMIT");
}

TEST_F(CompareWindow, MergeValuesReportsEachParameter) {
  // This time MODE differs (0 against 1) and word 19 matches. Three parameters differ, and the
  // results follow their order: LIMIT is refused, UPPER and MODE are written.
  const std::string path = File({{16, 150}, {17, 4}, {18, 0}, {19, 7}, {20, 9}});
  const ImageDifference diff = CompareImages(ctx, TargetImage(ctx), ReadComparedFile(ctx, path));
  ASSERT_EQ(diff.params.size(), 3u);
  const std::vector<MergeResult> results = MergeValues(ctx, diff.params);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[0].Written());
  EXPECT_TRUE(results[1].Written()) << results[1].error;
  EXPECT_TRUE(results[2].Written()) << results[2].error;
  EXPECT_TRUE(CompareImages(ctx, TargetImage(ctx), ReadComparedFile(ctx, path)).params.size() == 1);
}

// A file whose version range is 30..40 makes the constructor throw, so no window is ever built.
TEST_F(CompareWindow, AFileOfAnotherDescriptionIsRefusedBeforeTheWindow) {
  const std::string other = dir.Write("other.qdm", EncodeQdm(30, 40, 35, {{16, 1}}));
  EXPECT_THROW(TCompareForm(nullptr, ctx, prompt, other), EError);
}

}  // namespace
}  // namespace qdm::ui
