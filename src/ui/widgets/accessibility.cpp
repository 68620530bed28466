#include "ui/widgets/accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <utility>

#include "ui/widgets/grid_accessible.h"

namespace qdm::ui {
namespace {

// The name the filter gave last; a widget whose name differs was named by
// the code itself and is left alone.
constexpr char kGivenName[] = "qdmGivenAccessibleName";
constexpr char kNamerName[] = "qdmAccessibleNamer";

bool IsField(const QWidget& w) {
  if (qobject_cast<const QScrollBar*>(&w)) return false;
  return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
         qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractItemView*>(&w) ||
         qobject_cast<const QPlainTextEdit*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
         qobject_cast<const QAbstractSlider*>(&w);
}

// A label whose buddy is `w` among its siblings: Qt names `w` after it.
bool HasBuddyLabel(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  if (parent == nullptr) return false;
  for (const QObject* o : parent->children()) {
    const auto* label = qobject_cast<const QLabel*>(o);
    if (label != nullptr && label->buddy() == &w) return true;
  }
  return false;
}

QString LabelText(const QLayoutItem* item) {
  const auto* label = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
  return label ? WithoutMnemonics(label->text()).trimmed() : QString();
}

// The caption a layout puts before `w`: the form layout's label of its row, or
// the label in the grid layout cell left of it.
QString LabelBeside(const QLayout* layout, const QWidget& w) {
  if (layout == nullptr) return {};
  if (const auto* form = qobject_cast<const QFormLayout*>(layout)) {
    if (const auto* label =
            qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(&w))))
      return WithoutMnemonics(label->text()).trimmed();
  }
  if (const auto* grid = qobject_cast<const QGridLayout*>(layout)) {
    const int index = grid->indexOf(&w);
    if (index >= 0) {
      int row = 0, col = 0, rowSpan = 0, colSpan = 0;
      grid->getItemPosition(index, &row, &col, &rowSpan, &colSpan);
      return col > 0 ? LabelText(grid->itemAtPosition(row, col - 1)) : QString();
    }
  }
  for (int i = 0; i < layout->count(); ++i) {
    const QString text = LabelBeside(layout->itemAt(i)->layout(), w);
    if (!text.isEmpty()) return text;
  }
  return {};
}

// The tab widget showing `page` as one of its pages, if any.
const QTabWidget* TabWidgetOf(const QWidget& page) {
  const auto* stack = qobject_cast<const QStackedWidget*>(page.parentWidget());
  return stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
}

QString TabCaption(const QWidget& page) {
  const QTabWidget* tabs = TabWidgetOf(page);
  const int index = tabs ? tabs->indexOf(const_cast<QWidget*>(&page)) : -1;
  return index >= 0 ? WithoutMnemonics(tabs->tabText(index)) : QString();
}

QString EnclosingTabCaption(const QWidget& w) {
  for (const QWidget* a = w.parentWidget(); a != nullptr && !a->isWindow(); a = a->parentWidget()) {
    const QString caption = TabCaption(*a);
    if (!caption.isEmpty()) return caption;
  }
  return {};
}

QString ButtonName(const QAbstractButton& button) {
  if (!button.text().isEmpty()) return {};  // Qt names a button after its caption
  if (const auto* tool = qobject_cast<const QToolButton*>(&button)) {
    if (const QAction* action = tool->defaultAction(); action && !action->text().isEmpty())
      return WithoutMnemonics(action->text());
  }
  if (!button.toolTip().isEmpty()) return button.toolTip();
  if (const auto* tool = qobject_cast<const QToolButton*>(&button); tool && tool->menu())
    return WithoutMnemonics(tool->menu()->title());
  return {};
}

// The caption of the row a cell editor edits: the text in column 0 of its row.
QString EditedRowCaption(const QWidget& editor) {
  const QWidget* viewport = editor.parentWidget();
  const auto* view =
      viewport ? qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) : nullptr;
  if (view == nullptr || view->viewport() != viewport || view->model() == nullptr) return {};
  const QModelIndex edited = view->indexAt(editor.geometry().center());
  if (!edited.isValid() || edited.column() == 0) return {};
  return view->model()->index(edited.row(), 0).data().toString();
}

QString FieldName(const QWidget& field) {
  if (HasBuddyLabel(field)) return {};
  const QString row = EditedRowCaption(field);
  if (!row.isEmpty()) return row;
  if (const QWidget* parent = field.parentWidget()) {
    const QString beside = LabelBeside(parent->layout(), field);
    if (!beside.isEmpty()) return beside;
  }
  QString placeholder;
  if (const auto* edit = qobject_cast<const QLineEdit*>(&field))
    placeholder = edit->placeholderText();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(&field))
    placeholder = text->placeholderText();
  if (const auto* combo = qobject_cast<const QComboBox*>(&field))
    placeholder = combo->placeholderText();
  if (!placeholder.isEmpty()) return placeholder;
  if (!field.toolTip().isEmpty()) return field.toolTip();
  const QString tab = EnclosingTabCaption(field);
  if (!tab.isEmpty()) return tab;
  return field.window() != &field ? field.window()->windowTitle() : QString();
}

// A spin box's or combo box's own line edit speaks for its owner.
bool IsInnerEdit(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  return qobject_cast<const QLineEdit*>(&w) &&
         (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent));
}

void GiveName(QWidget& w) {
  const QString given = w.property(kGivenName).toString();
  const QString current = w.accessibleName();
  if (!current.isEmpty() && current != given) return;  // named by the code itself
  QString name = IsInnerEdit(w) ? AccessibleNameFor(*w.parentWidget()) : AccessibleNameFor(w);
  if (IsInnerEdit(w) && name.isEmpty()) {
    // The owner is named by Qt (after its buddy label, say): take that name.
    if (QAccessibleInterface* owner = QAccessible::queryAccessibleInterface(w.parentWidget()))
      name = owner->text(QAccessible::Name);
  }
  if (name == current) return;
  w.setAccessibleName(name);
  w.setProperty(kGivenName, name.isEmpty() ? QVariant() : QVariant(name));
}

void GiveNames(QWidget& root) {
  GiveName(root);
  for (QWidget* child : root.findChildren<QWidget*>()) GiveName(*child);
}

class AccessibleNamer : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Polish:
      case QEvent::Show:
      case QEvent::ToolTipChange:
      case QEvent::ParentChange:
        break;
      default:
        return false;
    }
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::ParentChange) {
      // A widget moving into a tab widget gets its tab's caption only after
      // the move, and a page built before its tab existed names its fields
      // after that caption: name the widget and its children once the
      // current work is done.
      Later(w);
    } else if (event->type() == QEvent::Show && w->isWindow()) {
      GiveNames(*w);
    } else {
      GiveName(*w);
    }
    return false;
  }

 private:
  void Later(QWidget* w) {
    pending_.append(w);
    if (pending_.size() > 1) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
          const QList<QPointer<QWidget>> moved = std::exchange(pending_, {});
          for (const QPointer<QWidget>& w : moved)
            if (w) GiveNames(*w);
        },
        Qt::QueuedConnection);
  }

  QList<QPointer<QWidget>> pending_;
};

}  // namespace

QString WithoutMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

QString AccessibleNameFor(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
    return ButtonName(*button);
  if (IsField(widget)) return FieldName(widget);
  const QString tab = TabCaption(widget);
  if (!tab.isEmpty()) return tab;
  if (qobject_cast<const QLabel*>(&widget) || widget.isWindow()) return {};  // Qt's own name
  return widget.toolTip();
}

void InstallAccessibleNames(QApplication& app) {
  if (app.findChild<QObject*>(kNamerName, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* namer = new AccessibleNamer(&app);
  namer->setObjectName(kNamerName);
  app.installEventFilter(namer);
  InstallGridAccessible();
}

}  // namespace qdm::ui
