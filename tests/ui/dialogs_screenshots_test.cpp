// Pictures of the search, the expression editor, the service data dialog and
// the array editor
// for docs/gui.md, taken with QWidget::grab on the offscreen platform. Taken
// only when QDM_SCREENSHOT_DIR names a folder (the command is in docs/gui.md).
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include "dialogs_test_support.h"
#include "editing_sim_fixture.h"
#include "ui/dialogs/calc_expr_form.h"
#include "ui/dialogs/serv_data_form.h"
#include "ui/editing/array_dialog.h"
#include "ui/editing/param_search_form.h"

namespace qdm::ui {
namespace {

using test::TypeText;
using test::WaitFor;

// Skips when QDM_SCREENSHOT_DIR is empty. The base SetUp runs only after that check, so a skipped
// test never connects to the unit.
class DialogPictures : public test::ConnectedViews {
 protected:
  void SetUp() override {
    dir_ = qEnvironmentVariable("QDM_SCREENSHOT_DIR");
    if (dir_.isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
    ConnectedViews::SetUp();
  }
  // Shows the dialog and waits until it is exposed, so grab() captures drawn content. The file
  // name is placed under the chosen folder, and a failed save fails the test.
  void Save(QWidget& dialog, const char* name) {
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString path = dir_ + "/" + name;
    ASSERT_TRUE(dialog.grab().save(path)) << path.toStdString();
  }

  QString dir_;
};

TEST_F(DialogPictures, Search) {
  TParamSearchForm form(&window, ctx.desc.params, SettingsAndDiagnostics(), prompt);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // The count is taken before typing, and the test waits for a later rebuild so that the picture
  // shows the matches.
  const int before = form.RebuildCount();
  TypeText(form.SearchEdit, QString::fromUtf8("обороты"));
  ASSERT_TRUE(WaitFor([&] { return form.RebuildCount() > before; }));
  // A selected row makes the highlight visible in the picture.
  form.SearchBox->setCurrentRow(1);
  Save(form, "search.png");
}

TEST_F(DialogPictures, ExpressionEditor) {
  ExprEditorSetup setup;
  setup.parser = ctx.desc.parser.get();
  setup.params = &ctx.desc.params;
  setup.prompt = &prompt;
  TCalcExprForm form(&window, setup);
  form.ExprEdit->setText("max(RPM/60;0)*GEN_F");
  // Index 6 chooses the max template, which also fills the help line.
  form.FunctionsCombo->setCurrentIndex(6);
  Save(form, "expression-editor.png");
}

TEST_F(DialogPictures, ServiceData) {
  ServiceFields f;
  f.name = "DGU-100 DEMO";
  f.serial = "114";
  f.date = {12, 5, 2025};
  f.version = 17;
  f.nameEnabled = f.generateEnabled = f.versionEnabled = true;
  // A callback that does nothing, since the picture needs no data to be applied.
  TServDataForm form(&window, prompt, [](ServiceFields&) {});
  form.Fill(f);
  Save(form, "service-data.png");
}

TEST_F(DialogPictures, ArrayEditor) {
  // Autosave is turned off before the array dialog is built.
  ctx.options.PARAM_ARRAY_AUTOSAVE = 0;
  TArrayDialog dialog(&window, ctx, *ctx.desc.params.FindParam("FUEL_CURVE"));
  dialog.Edit()->Click(5, false);
  dialog.Edit()->Click(6, true);
  dialog.IncEdit->setText("2");
  dialog.incYBtn->click();
  // The value is left in the edit for the picture and is not applied.
  dialog.IncEdit->setText("0,5");
  Save(dialog, "array-editor.png");
}

}  // namespace
}  // namespace qdm::ui
