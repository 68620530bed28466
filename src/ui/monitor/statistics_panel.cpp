/*
 * Builds the statistics tab and acts as the display that the statistics log writes into. The tab
 * is a table grid with its own cell painter, above a bar of tool buttons for the statistics
 * commands. Run does nothing until Attach has given it a session with a prompt. Attach also
 * creates the panel's own dialogs, which Dialogs falls back to when SetDialogs has not supplied
 * others. Run hands each command to a core function and shows thrown errors through the prompt.
 * ShowRow updates or grows one row in place, while ShowTable rebuilds the whole grid; both keep a
 * row's run flag on its first cell, where the painter reads it.
 */
#include "ui/monitor/statistics_panel.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "expr/expression_parser.h"
#include "monitor/monitor_session.h"
#include "monitor/statistics_file.h"
#include "monitor/statistics_log.h"
#include "shell/user_prompt.h"
#include "ui/command_binding.h"
#include "ui/monitor/state_expr_form.h"
#include "ui/widgets/widget_helpers.h"
#include "util/errors.h"

namespace qdm::ui {
namespace {

// Custom item data role one past Qt::UserRole, so it clashes with neither Qt's roles nor plain
// UserRole. Only the column 0 item of a row carries it.
constexpr int kRunMarkRole = Qt::UserRole + 1;
// Width in pixels given to every column, both as the header default here and again by ShowTable
// after each rebuild.
constexpr int kColumnWidth = 110;
constexpr int kHeadingHeight = 36;

// The buttons of the bar, left to right, with their standard icons.
const std::pair<Command, QStyle::StandardPixmap> kButtons[] = {
    {Command::MakeStat, QStyle::SP_FileDialogDetailedView},
    {Command::LoadStat, QStyle::SP_DialogOpenButton},
    {Command::SaveStat, QStyle::SP_DialogSaveButton},
    {Command::DeleteStat, QStyle::SP_TrashIcon},
    {Command::ClearStat, QStyle::SP_DialogResetButton},
    {Command::PauseStat, QStyle::SP_MediaPause},
    {Command::SaveStatFile, QStyle::SP_DriveFDIcon},
    {Command::LoadStatFile, QStyle::SP_DirOpenIcon},
};

// StatGridDrawCell: a row that starts a run in bold; selected or current
// cells highlighted only while the grid has the focus; text 2 pixels in,
// right-aligned, on one line with tabs expanded.
class TStatCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The whole cell is drawn here instead of through the base paint, so no focus frame or other
  // style decoration appears.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The cast holds because the constructor creates the delegate with the grid as its parent.
    const auto* grid = static_cast<const QTableWidget*>(parent());
    const bool focused = grid->hasFocus();
    // The flag is read from column 0 of the same row, so every cell of a marked row turns bold
    // although only the first item stores it.
    const bool marked = index.sibling(index.row(), 0).data(kRunMarkRole).toBool();
    // Without focus nothing is highlighted, not even the row that ShowRow just selected.
    const bool lit = focused && ((option.state & QStyle::State_Selected) ||
                                 grid->currentIndex() == index);
    // Saving and restoring keeps the bold font and the pen from carrying over into the next cell
    // painted with this painter.
    painter->save();
    const QPalette& pal = option.palette;
    painter->fillRect(option.rect, lit ? pal.highlight() : pal.base());
    QFont font = option.font;
    if (marked) font.setBold(true);
    painter->setFont(font);
    painter->setPen(lit ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    // Text is inset 2 pixels on the left, top and right; the bottom edge stays flush with the
    // cell.
    const QRect text = option.rect.adjusted(2, 2, -2, 0);
    painter->drawText(text, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine | Qt::TextExpandTabs,
                      index.data().toString());
    painter->restore();
  }
};

// The Qt form of a filter "Name (*.txt)|*.txt|...": the names, ";;" apart.
QString QtFilter(const std::string& filter) {
  // For example, "Text (*.txt)|*.txt|All (*.*)|*.*" gives four parts; the loop keeps parts 0 and
  // 2, so the result is "Text (*.txt);;All (*.*)". A trailing name without a pattern is dropped,
  // and an empty filter yields an empty string.
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList names;
  for (int i = 0; i + 1 < parts.size(); i += 2) names << parts[i];
  return names.join(";;");
}

// The window's own dialogs.
class TStatisticsDialogs : public IStatisticsDialogs {
 public:
  // Keeps references only; the panel owns this object through ownDialogs_, created in Attach.
  TStatisticsDialogs(QWidget& owner, MonitorSession& ctx) : owner_(owner), ctx_(ctx) {}

  // The draft is overwritten only when the form is accepted; on cancel it stays as passed in and
  // false is returned.
  bool EditStatSet(StatSetDraft& draft) override {
    // Dereferences the session's prompt; Run checks that pointer is not null before any command
    // reaches here.
    TStateExprForm form(owner_.window(), ctx_.desc.params, *ctx_.shell.prompt, ctx_.desc.parser.get(),
                        ctx_.shell.decimalSeparator);
    form.Fill(draft);
    if (form.exec() != QDialog::Accepted) return false;
    draft = form.Draft();
    return true;
  }
  // Overwrite confirmation is switched off. The path is written even on cancel, as an empty
  // string, and that empty result is what makes the call return false.
  bool ChooseSaveFile(const FileDialogRequest& r, std::string& path) override {
    const QString chosen = QFileDialog::getSaveFileName(
        owner_.window(), QString::fromStdString(r.title), QString::fromStdString(r.startDir),
        QtFilter(r.filter), nullptr, QFileDialog::DontConfirmOverwrite);
    path = chosen.toStdString();
    return !chosen.isEmpty();
  }
  // Same contract as ChooseSaveFile: cancel leaves an empty path and returns false.
  bool ChooseOpenFile(const FileDialogRequest& r, std::string& path) override {
    const QString chosen = QFileDialog::getOpenFileName(
        owner_.window(), QString::fromStdString(r.title), QString::fromStdString(r.startDir),
        QtFilter(r.filter));
    path = chosen.toStdString();
    return !chosen.isEmpty();
  }

 private:
  QWidget& owner_;
  MonitorSession& ctx_;
};

}  // namespace

// The design font is the system's general font at 8 points. It is kept apart from the grid so
// DesignFont can report it even after options change the grid's font.
TStatisticsPanel::TStatisticsPanel(QWidget* parent)
    : QWidget(parent), designFont_(QFontDatabase::systemFont(QFontDatabase::GeneralFont)) {
  setObjectName("StatPage");
  designFont_.setPointSize(8);
  grid_ = DataGrid(this, "StatGrid", 1);
  grid_->setFont(designFont_);
  grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  grid_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Parented to the grid, so the grid deletes the delegate, and paint's cast of parent() is valid.
  grid_->setItemDelegate(new TStatCellDelegate(grid_));
  QHeaderView* header = grid_->horizontalHeader();
  header->setDefaultSectionSize(kColumnWidth);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // Two lines of caption in the 36-pixel heading row.
  header->setDefaultAlignment(Qt::Alignment(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap));
  header->setFixedHeight(kHeadingHeight);
  // A single empty caption stands until ShowTable sets the log's headings.
  grid_->setHorizontalHeaderLabels({QString()});

  buttonBar_ = ui::ButtonBar(this, "StatButtonPanel");
  // The static_cast relies on ButtonBar giving the widget a horizontal box layout.
  auto* bar = static_cast<QHBoxLayout*>(buttonBar_->layout());
  bar->setContentsMargins(2, 2, 2, 2);
  bar->setSpacing(2);
  // Buttons are added in kButtons order; each takes its accessible name from its command's info.
  for (const auto& [id, icon] : kButtons) {
    QToolButton* b = CommandButton(buttonBar_, id, icon);
    b->setAccessibleName(QString::fromStdString(AccessibleName(InfoOf(id))));
    bar->addWidget(b);
  }
  // The trailing stretch keeps the buttons packed to the left.
  bar->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The grid takes all extra height; the bar stays at its natural height.
  layout->addWidget(grid_, 1);
  layout->addWidget(buttonBar_);
}

TStatisticsPanel::~TStatisticsPanel() = default;

// The button is found by the object name in its command's info; findChild yields null if no child
// has that name.
QToolButton* TStatisticsPanel::Button(Command id) const {
  return buttonBar_->findChild<QToolButton*>(InfoOf(id).objectName);
}

// A later Attach repoints the panel and replaces its own dialogs with ones bound to the new
// session. The session must stay alive while it is attached.
void TStatisticsPanel::Attach(MonitorSession& ctx) {
  ctx_ = &ctx;
  ownDialogs_ = std::make_unique<TStatisticsDialogs>(*this, ctx);
}

// Dialogs set through SetDialogs take precedence. The panel's own dialogs exist only after Attach,
// which Run's early check guarantees before calling this.
IStatisticsDialogs& TStatisticsPanel::Dialogs() {
  return dialogs_ != nullptr ? *dialogs_ : *ownDialogs_;
}

void TStatisticsPanel::Run(Command id, bool byKey) {
  // Before Attach, or when the session has no prompt, the command is silently ignored.
  if (ctx_ == nullptr || ctx_->shell.prompt == nullptr) return;
  MonitorSession& ctx = *ctx_;
  IPrompt& prompt = *ctx.shell.prompt;
  try {
    switch (id) {
      case Command::MakeStat:
        MakeStat(ctx, *this, Dialogs());
        break;
      case Command::LoadStat:
        LoadStatSetup(ctx, *this, prompt);
        break;
      case Command::SaveStat:
        SaveStatSetup(ctx, prompt);
        break;
      case Command::DeleteStat:
        ClearStatSet(ctx, *this);
        break;
      case Command::ClearStat:
        ClearStatData(ctx, *this);
        break;
      case Command::PauseStat: {
        // A mouse click has already toggled the button before Run, but a key has not, so byKey
        // flips it first. The checked state then becomes whatever PauseStat returns, so the button
        // follows the core rather than the click.
        QToolButton* b = Button(Command::PauseStat);
        if (byKey) b->setChecked(!b->isChecked());
        b->setChecked(PauseStat(ctx, b->isChecked()));
        break;
      }
      case Command::SaveStatFile:
        SaveStatFile(ctx, Dialogs(), prompt);
        break;
      case Command::LoadStatFile:
        LoadStatFile(ctx, *this, Dialogs());
        break;
      // Commands that are not statistics commands are ignored.
      default:
        break;
    }
  } catch (const EAbort&) {
    // The user cancelled: nothing to say.
  } catch (const std::exception& e) {
    // Any other std::exception is reported as an error message; the command's partial effects stay
    // as they are.
    prompt.ShowMessage(e.what(), MessageKind::Error);
  }
}

// Rows and columns grow to fit but never shrink; for example, row 3 sent to a two-row grid makes
// it four rows.
void TStatisticsPanel::ShowRow(size_t row, const std::vector<std::string>& cells,
                               bool startsRun) {
  const int r = static_cast<int>(row);
  if (grid_->rowCount() <= r) grid_->setRowCount(r + 1);
  if (grid_->columnCount() < static_cast<int>(cells.size()))
    grid_->setColumnCount(static_cast<int>(cells.size()));
  for (size_t c = 0; c < cells.size(); ++c) {
    const QString text = QString::fromStdString(cells[c]);
    QTableWidgetItem* item = grid_->item(r, static_cast<int>(c));
    // Missing items are created; existing ones are rewritten only when their text differs, which
    // avoids needless repaints on each tick.
    if (item == nullptr) {
      grid_->setItem(r, static_cast<int>(c), new QTableWidgetItem(text));
    } else if (item->text() != text) {
      item->setText(text);
    }
  }
  QTableWidgetItem* first = grid_->item(r, 0);
  // A column 0 item is made even when cells is empty, so the run flag always has a place to live.
  if (first == nullptr) grid_->setItem(r, 0, first = new QTableWidgetItem);
  first->setData(kRunMarkRole, startsRun);
  // The newest row is selected and scrolled into view.
  grid_->selectRow(r);
  grid_->scrollToItem(first);
}

void TStatisticsPanel::ShowTable(const StatisticsLog& log) {
  // Repainting is suspended during the rebuild so the grid is not redrawn once per item.
  grid_->setUpdatesEnabled(false);
  const int columns = static_cast<int>(log.ColumnCount());
  // At least one row is kept, so an empty log still shows a blank line under the headings.
  const int rows = std::max(1, static_cast<int>(log.RowCount()));
  // Existing items are deleted before resizing, so cells from a previous table never linger.
  grid_->clearContents();
  grid_->setColumnCount(columns);
  grid_->setRowCount(rows);
  QStringList headings;
  // Columns beyond the heading cells get empty captions; heading cells beyond the column count are
  // not shown.
  for (int c = 0; c < columns; ++c) {
    const auto& cells = log.Headings().cells;
    headings << (c < static_cast<int>(cells.size()) ? QString::fromStdString(cells[c]) : QString());
  }
  grid_->setHorizontalHeaderLabels(headings);
  QFont headingFont = grid_->horizontalHeader()->font();
  headingFont.setBold(true);
  grid_->horizontalHeader()->setFont(headingFont);
  for (size_t r = 0; r < log.RowCount(); ++r) {
    const StatisticsLog::Row& row = log.RowAt(r);
    for (size_t c = 0; c < row.cells.size(); ++c)
      grid_->setItem(static_cast<int>(r), static_cast<int>(c),
                     new QTableWidgetItem(QString::fromStdString(row.cells[c])));
    QTableWidgetItem* first = grid_->item(static_cast<int>(r), 0);
    if (first == nullptr) grid_->setItem(static_cast<int>(r), 0, first = new QTableWidgetItem);
    first->setData(kRunMarkRole, row.startsRun);
  }
  // Every column is set back to the default width, discarding widths the user dragged.
  for (int c = 0; c < columns; ++c) grid_->setColumnWidth(c, kColumnWidth);
  grid_->setUpdatesEnabled(true);
}

// Returns false for a row with no first item, including a row index outside the grid.
bool TStatisticsPanel::RowStartsRun(int row) const {
  const QTableWidgetItem* first = grid_->item(row, 0);
  return first != nullptr && first->data(kRunMarkRole).toBool();
}

void TStatisticsPanel::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Focusing the grid each time the tab appears also lets the painter show the highlight.
  grid_->setFocus();  // StatPageShow
}

}  // namespace qdm::ui
