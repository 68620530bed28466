/*
 * Qt dialog over the core parameter search. showEvent collects the candidates of the given
 * classes. Filter rebuilds listed_ and the list box together from the field's text. accept turns
 * the selected line into a parameter index through ChooseOnOk. A single-shot Timer1 delays each
 * rebuild until typing pauses, and accept runs any pending rebuild before it reads the selection.
 * BringRowToFront shows a grid row by walking up its parents, and RunParamSearch chains the
 * dialog, the lookup and that display, reporting failures through the prompt.
 */
#include "ui/editing/param_search_form.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "description/param_item.h"
#include "shell/user_prompt.h"
#include "ui/editing/settings_grid.h"
#include "unit/unit_session.h"
#include "util/errors.h"

namespace qdm::ui {

TParamSearchForm::TParamSearchForm(QWidget* parent, const ParamList& params,
                                   std::vector<uint8_t> classes, IPrompt& prompt,
                                   const QString& caption)
    : QDialog(parent), params_(params), classes_(std::move(classes)), prompt_(prompt) {
  setObjectName("ParamSearchForm");
  setWindowTitle(caption.isEmpty() ? QString::fromUtf8("Поиск параметра") : caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  SearchEdit = new QLineEdit(this);
  SearchEdit->setObjectName("SearchEdit");
  SearchEdit->setToolTip(QString::fromUtf8("Введите здесь критерий поиска"));
  SearchEdit->setAccessibleName(SearchEdit->toolTip());

  SearchBox = new QListWidget(this);
  SearchBox->setObjectName("SearchBox");
  SearchBox->setToolTip(QString::fromUtf8("Результаты поиска\nВыберите нужный параметр"));
  SearchBox->setAccessibleName(QString::fromUtf8("Результаты поиска"));

  OkBtn = new QPushButton("OK", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setAccessibleName("OK");
  // As the default button, OK takes Enter pressed in the text field.
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QString::fromUtf8("Отмена"), this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAccessibleName(CancelBtn->text());

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);
  // Single-shot with a restart on each change: a burst of typing ends in one timeout.
  Timer1->setInterval(kSearchDelayMs);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(SearchEdit);
  layout->addWidget(SearchBox, 1);
  layout->addLayout(buttons);
  resize(520, 380);
  setSizeGripEnabled(false);

  connect(OkBtn, &QPushButton::clicked, this, &TParamSearchForm::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Every keystroke starts the wait again; the list follows when it ends.
  connect(SearchEdit, &QLineEdit::textChanged, this, [this] { Timer1->start(); });
  connect(Timer1, &QTimer::timeout, this, [this] {
    Timer1->stop();
    Filter();
  });
  // A double click goes through the same accept, so the OK rule and the pending-rebuild check
  // apply to it as well.
  connect(SearchBox, &QListWidget::itemDoubleClicked, this, &TParamSearchForm::accept);
}

void TParamSearchForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The candidates are collected again on every show. With none, the field is disabled, but Filter
  // still runs so the list is rebuilt from the empty set.
  candidates_ = SearchCandidates(params_, classes_);
  SearchEdit->setEnabled(!candidates_.empty());
  Filter();
  if (SearchEdit->isEnabled()) SearchEdit->setFocus();
}

void TParamSearchForm::Filter() {
  listed_ = FilterCandidates(candidates_, SearchEdit->text().toStdString());
  SearchBox->clear();
  for (const SearchCandidate& c : listed_) SearchBox->addItem(QString::fromStdString(c.text));
  // After each rebuild no line is current or selected, so OK needs an explicit choice. rebuilds_
  // feeds RebuildCount.
  SearchBox->setCurrentRow(-1);
  SearchBox->clearSelection();
  ++rebuilds_;
}

void TParamSearchForm::accept() {
  // A pending rebuild is done first, so OK acts on the list the text asks for.
  if (Timer1->isActive()) {
    Timer1->stop();
    Filter();
  }
  const QList<QListWidgetItem*> selected = SearchBox->selectedItems();
  // The line is -1 when nothing is selected. ChooseOnOk decides from the count and the line
  // whether to accept, and where the focus goes when it refuses.
  const int line = selected.isEmpty() ? -1 : SearchBox->row(selected.front());
  const SearchOkResult r = ChooseOnOk(SearchBox->count(), line);
  if (!r.Accepted()) {
    if (r.focus == SearchFocus::SearchEdit) SearchEdit->setFocus();
    if (r.focus == SearchFocus::SearchBox) SearchBox->setFocus();
    prompt_.ShowMessage(kNoSearchChoice, MessageKind::Info);
    return;
  }
  // Filter fills listed_ and SearchBox in the same order, so the accepted line indexes listed_
  // directly.
  chosen_ = listed_[static_cast<size_t>(r.line)].index;
  emit parameterChosen(static_cast<int>(*chosen_));
  QDialog::accept();
}

std::optional<size_t> TParamSearchForm::Choose(QWidget* parent, const ParamList& params,
                                               std::vector<uint8_t> classes, IPrompt& prompt,
                                               const QString& caption) {
  TParamSearchForm form(parent, params, std::move(classes), prompt, caption);
  // Anything but Accepted, including closing the window, yields no index.
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.ChosenIndex();
}

bool BringRowToFront(const TParamDispItem& entry) {
  // Only a display entry whose control is a TSettingGrid can be brought forward; any other control
  // gives false.
  auto* grid = dynamic_cast<TSettingGrid*>(entry.Control);
  if (grid == nullptr) return false;
  grid->SelectValueRow(entry.Position);
  // Walking outwards: each tab page on the way becomes its tab widget's
  // current page (a page sits in the tab widget's stack).
  for (QWidget* w = grid; w != nullptr; w = w->parentWidget()) {
    auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
    if (stack == nullptr) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
  }
  // The focus moves last, after every tab on the way has been switched to the grid.
  grid->setFocus();
  return true;
}

bool RunParamSearch(QWidget* parent, UnitSession& ctx, IPrompt& prompt) {
  const std::optional<size_t> index =
      TParamSearchForm::Choose(parent, ctx.desc.params, SettingsAndDiagnostics(), prompt);
  // A cancelled dialog or an index past the list ends quietly with false.
  if (!index || *index >= ctx.desc.params.Count()) return false;
  try {
    // A target that is not a grid row is turned into kSearchFailed. That error and any other
    // EError raised inside the try are shown as errors and give false.
    if (BringRowToFront(SearchTarget(ctx.desc.params[*index]))) return true;
    throw EError(kSearchFailed);
  } catch (const EError& e) {
    prompt.ShowMessage(e.what(), MessageKind::Error);
    return false;
  }
}

}  // namespace qdm::ui
