/*
 * Builds the panel that the main window lays over its settings tabs: a raised frame that paints
 * its own background, with a large bold title above a read-only text on how to start. The frame is
 * in no layout, so main_window.cpp's PlaceLogoPanel sets its geometry and raises it.
 */
#include "ui/logo_panel.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/widgets/widget_helpers.h"

namespace qdm::ui {

QWidget* BuildLogoPanel(QWidget* parent) {
  auto* logo = Named(new QFrame(parent), "LogoPanel");
  logo->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  logo->setAutoFillBackground(true);
  auto* title = Named(new QLabel(U("QDM-System Конфигуратор"), logo), "LogoTitle");
  QFont big = Bold(title->font());
  // Six points above the label's own font size, so the title grows with the system font and is not
  // a fixed size.
  big.setPointSize(big.pointSize() + 6);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  auto* memo = Named(new QPlainTextEdit(logo), "LogoMemo");
  memo->setReadOnly(true);
  memo->setPlainText(
      U("Программа настройки блока управления QDM-System.\n\n"
        "Подключите блок к COM-порту через адаптер интерфейса и нажмите "
        "«Подключиться к БУ» (F8): программа найдёт блок, определит версию его "
        "прошивки и загрузит описание параметров.\n\n"
        "Без блока можно открыть файл калибровок (F3) и редактировать его.\n\n"
        "Номер порта, время ожидания ответа и вид таблиц задаются кнопкой «Настройки»."));
  auto* layout = new QVBoxLayout(logo);
  layout->addWidget(title);
  // Stretch 1 gives the text all the height the title leaves.
  layout->addWidget(memo, 1);
  return logo;
}

}  // namespace qdm::ui
