// Accessible names for every control of the program, given in one place.
//
// Design: one event filter on the application looks at each widget when it is
// polished, shown or gets a new tool tip, at a whole window when the window
// is shown (so controls still hidden are named too), and at a widget with its
// children once the event loop comes round after the widget moved to a new
// parent (a page put into a tab widget gets its tab's caption only then). A control that Qt
// already names by itself (a button's or check box's caption, a label's text,
// a field with a buddy label) is left to Qt, whose name follows the caption.
// Every other control gets the name AccessibleNameFor gives it and keeps it in
// step on later events, unless the code named it itself: a name the filter
// did not give is never touched. The string grids get their own accessibility
// interface (grid_accessible.h), installed together with the filter.
#pragma once

#include <QString>

class QApplication;
class QWidget;

namespace qdm::ui {

// Installs the naming filter and the string grids' accessibility interface on
// `app`; a second call does nothing.
void InstallAccessibleNames(QApplication& app);

// The name the filter gives `widget`, empty where Qt's own name serves:
//  - a button without a caption: its default action's text, else its hint
//    (tool tip), else its menu's title;
//  - a grid's cell editor: the caption of the row it edits (column 0);
//  - a field (edit, spin box, combo box, list, grid, text area, slider) with
//    no buddy label: the label left of it in its grid or form layout, else
//    its placeholder text, else its hint, else the caption of the tab page it
//    fills, else its window's title;
//  - a tab page: its tab's caption;
//  - any other widget with a hint and nothing else to go by: its hint.
// Captions lose their '&' mnemonic markers.
QString AccessibleNameFor(const QWidget& widget);

// `text` without the '&' mnemonic markers ("&&" stays a single '&').
QString WithoutMnemonics(const QString& text);

}  // namespace qdm::ui
