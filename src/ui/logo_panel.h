// `LogoPanel`: the program's title and a few lines on how to start, shown over
// the settings pages while there are none.
#pragma once

class QWidget;

namespace qdm::ui {

QWidget* BuildLogoPanel(QWidget* parent);

}  // namespace qdm::ui
