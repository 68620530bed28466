// GUI tests run without a screen unless told otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>

#include "ui/widgets/accessibility.h"

namespace {

QtMessageHandler gPrevious = nullptr;

// The offscreen platform warns about what it cannot do; that is not news.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains("propagateSizeHints")) return;
  if (gPrevious) gPrevious(type, context, text);
}

}  // namespace

int main(int argc, char** argv) {
  gPrevious = qInstallMessageHandler(QuietHandler);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The tests see the controls named as the program names them.
  qdm::ui::InstallAccessibleNames(app);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
