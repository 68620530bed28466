/*
 * Lays out a scrollable strip of gauge rows, each made of five child widgets of content_ named
 * after the parameter plus a suffix and found again by name. Build removes the old widgets,
 * records the client width, makes each row and calls Arrange, which takes row tops and the strip
 * height from ArrangeGaugeRows; PlaceRows then positions every row and runs again on each resize
 * of the strip or its content. Double clicks and the prune after the last attached entry goes
 * become posted custom events, so their work runs from the event loop rather than inside the
 * handler that caused it.
 */
#include "ui/widgets/gauge_strip.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

#include "description/param_list.h"
#include "ui/widgets/gauge.h"

namespace qdm::ui {
namespace {

// Both event types are registered once, at static initialisation: one leads to SetRequested, the
// other to dropping all gauges.
const QEvent::Type kSetRequest = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kPrune = static_cast<QEvent::Type>(QEvent::registerEventType());

QString Q(const std::string& s) { return QString::fromStdString(s); }

void SetPointSize(QWidget* w, int points) {
  QFont f = w->font();
  f.setPointSize(points);
  w->setFont(f);
}

// The read-out's font as high as the read-out itself.
void FitFontHeight(QWidget* w, int height) {
  QFont f = w->font();
  int pixels = std::max(1, height);
  f.setPixelSize(pixels);
  while (pixels > 1 && QFontMetrics(f).height() > height) f.setPixelSize(--pixels);
  w->setFont(f);
}

QLabel* NewLabel(QWidget* parent, const std::string& name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(Q(name));
  // Plain text, so captions and read-outs are shown exactly as written.
  label->setTextFormat(Qt::PlainText);
  return label;
}

void MakeNavyBold(QLabel* label, int points) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
  label->setPalette(pal);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSize(points);
  label->setFont(f);
}

}  // namespace

TGaugeStrip::TGaugeStrip(QWidget* parent, char decimalSeparator)
    : QScrollArea(parent), content_(new QWidget), sep_(decimalSeparator) {
  setObjectName("GaugeBox");
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setWidgetResizable(true);
  setToolTip(kGaugeStripHint);
  content_->setObjectName("GaugeBoxContent");
  // setWidget makes the scroll area the owner of content_, which was created without a parent.
  setWidget(content_);
  Watch(content_);
  Watch(viewport());
  // stripHeight_ starts at kEmptyStripHeight, so an unbuilt strip already asks for the empty
  // height.
  resize(width(), stripHeight_);
}

void TGaugeStrip::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  widget->setToolTip(kGaugeStripHint);
}

int TGaugeStrip::ClientWidth() const {
  // While hidden, the width is taken from the strip itself, less the vertical scroll bar only if
  // that bar is visible.
  if (isVisible()) return viewport()->width();
  const QScrollBar* bar = verticalScrollBar();
  return width() - (bar && bar->isVisible() ? bar->width() : 0);
}

void TGaugeStrip::Clear() {
  const QObjectList children = content_->children();
  // Deleting a child removes it from content_'s list, so the loop walks the copy taken before;
  // only widgets are deleted.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->isWidgetType()) delete *it;
  gauges_.clear();
  tops_.clear();
  writes_ = 0;
}

void TGaugeStrip::Build(const std::vector<TGaugeSpec>& gauges, int gaugeHeight) {
  // Updates stay off while widgets are torn down and made, so no half-built strip is painted.
  setUpdatesEnabled(false);
  Clear();
  // The width the rows are planned for; PlaceRows passes it along with the current width, so later
  // widening stretches the rows.
  buildWidth_ = ClientWidth();
  gauges_ = gauges;
  for (const TGaugeSpec& g : gauges_) MakeGauge(g);
  Arrange(gaugeHeight);
  setUpdatesEnabled(true);
}

void TGaugeStrip::BuildFor(ParamList& params, TExpressionParser* parser, int gaugeHeight) {
  Build(CollectGauges(params, parser,
                      [this](const TParamDispItem& d) { return d.Control == this; }),
        gaugeHeight);
}

void TGaugeStrip::DisplayItemGone(const TParamDispItem& item) {
  (void)item;
  // At most one prune is queued at a time, and only once no entry points here any more.
  if (AttachedCount() > 0 || pruneQueued_) return;
  pruneQueued_ = true;
  QCoreApplication::postEvent(this, new QEvent(kPrune));
}

void TGaugeStrip::MakeGauge(const TGaugeSpec& entry) {
  const std::string& n = entry.name;
  QLabel* text = NewLabel(content_, n + kGaugeTextSuffix, Q(entry.caption));
  SetPointSize(text, 10);

  auto* gauge = new TGauge(content_);
  gauge->setObjectName(Q(n + kGaugeSuffix));
  gauge->setAccessibleName(Q(entry.caption));
  gauge->SetForeColor(QColor(0, 255, 0));
  gauge->SetShowText(false);
  // A list made by hand may give the ends the wrong way round; the build
  // must not stop halfway.
  gauge->SetRange(std::min(entry.minimum, entry.maximum), std::max(entry.minimum, entry.maximum));

  QLabel* label = NewLabel(content_, n + kGaugeLabelSuffix, Q(GaugeInitialText(entry.minimum, entry.unit, sep_)));
  label->setAlignment(Qt::AlignCenter);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);

  QLabel* min = NewLabel(content_, n + kGaugeMinSuffix, Q(GaugeLimitText(entry.minimum, sep_)));
  MakeNavyBold(min, 9);
  QLabel* max = NewLabel(content_, n + kGaugeMaxSuffix, Q(GaugeLimitText(entry.maximum, sep_)));
  MakeNavyBold(max, 8);
  max->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(gauge),
                     static_cast<QWidget*>(label), static_cast<QWidget*>(min),
                     static_cast<QWidget*>(max)}) {
    // The strip's filter on each control lets a double click on it reach eventFilter.
    Watch(w);
    // A child added to an already visible parent stays hidden until shown.
    w->show();
  }
}

void TGaugeStrip::Arrange(int gaugeHeight) {
  gaugeHeight_ = gaugeHeight;
  const TGaugeStripRows rows = ArrangeGaugeRows(gauges_.size(), gaugeHeight);
  tops_ = rows.tops;
  for (const TGaugeSpec& g : gauges_) {
    // Fonts are reset on each arrange; the read-out's font is fitted to the gauge height, so lower
    // rows get a smaller read-out.
    if (QWidget* w = Child(g.name, kGaugeTextSuffix)) SetPointSize(w, 10);
    if (QWidget* w = Child(g.name, kGaugeMinSuffix)) SetPointSize(w, 9);
    if (QWidget* w = Child(g.name, kGaugeMaxSuffix)) SetPointSize(w, 9);
    if (QWidget* w = Child(g.name, kGaugeLabelSuffix)) FitFontHeight(w, gaugeHeight);
  }
  PlaceRows();
  stripHeight_ = rows.height;
  // This minimum height makes the scroll area scroll once the strip is shorter than all its rows.
  content_->setMinimumHeight(stripHeight_);
  resize(width(), stripHeight_);
  updateGeometry();
  // Emitted on every Arrange, even when the height stays the same.
  emit StripHeightChanged(stripHeight_);
}

void TGaugeStrip::PlaceRows() {
  const int width = ClientWidth();
  // Stops at the shorter list, so a gauge without a planned top is not placed.
  for (size_t i = 0; i < gauges_.size() && i < tops_.size(); ++i) {
    const std::string& n = gauges_[i].name;
    QWidget* min = Child(n, kGaugeMinSuffix);
    QWidget* max = Child(n, kGaugeMaxSuffix);
    const TGaugeRowBoxes b =
        GaugeRowBoxes(buildWidth_, width, tops_[i], gaugeHeight_, min ? min->sizeHint().width() : 0,
                      max ? max->sizeHint().width() : 0);
    auto place = [&](const char* suffix, const TGaugeRect& r) {
      // A missing control is skipped.
      if (QWidget* w = Child(n, suffix)) w->setGeometry(r.left, r.top, r.width, r.height);
    };
    place(kGaugeTextSuffix, b.text);
    place(kGaugeSuffix, b.gauge);
    place(kGaugeLabelSuffix, b.label);
    place(kGaugeMinSuffix, b.min);
    place(kGaugeMaxSuffix, b.max);
  }
}

QWidget* TGaugeStrip::Child(const std::string& name, const char* suffix) const {
  return content_->findChild<QWidget*>(Q(name + suffix), Qt::FindDirectChildrenOnly);
}

TGauge* TGaugeStrip::Gauge(const std::string& name) const {
  return qobject_cast<TGauge*>(Child(name, kGaugeSuffix));
}

QLabel* TGaugeStrip::Label(const std::string& name, const char* suffix) const {
  return qobject_cast<QLabel*>(Child(name, suffix));
}

bool TGaugeStrip::GaugeProgress(const std::string& name, int32_t& progress, int32_t& minimum) const {
  const TGauge* gauge = Gauge(name);
  if (!gauge) return false;
  progress = gauge->Progress();
  minimum = gauge->MinValue();
  return true;
}

void TGaugeStrip::SetGaugeProgress(const std::string& name, int32_t progress) {
  if (TGauge* gauge = Gauge(name)) {
    gauge->SetProgress(progress);
    ++writes_;
  }
}

bool TGaugeStrip::GaugeLabel(const std::string& name, std::string& caption) const {
  const QLabel* label = Label(name);
  if (!label) return false;
  caption = label->text().toStdString();
  return true;
}

void TGaugeStrip::SetGaugeLabel(const std::string& name, const std::string& caption) {
  if (QLabel* label = Label(name)) {
    label->setText(Q(caption));
    ++writes_;
  }
}

bool TGaugeStrip::ShowValue(const std::string& name, double value) {
  const TGaugeSpec* entry = nullptr;
  // With duplicate names, the last matching entry wins.
  for (const TGaugeSpec& g : gauges_)
    if (g.name == name) entry = &g;
  int32_t progress = 0, minimum = 0;
  std::string caption;
  // Nothing is written unless the entry, its gauge and its read-out are all found.
  if (!entry || !GaugeProgress(name, progress, minimum) || !GaugeLabel(name, caption)) return false;
  // Each of the two comes back only when it must be written, so an unchanged value costs no write
  // and no count in writes_.
  const TGaugeUpdate u = PlanGaugeUpdate(progress, minimum, caption, value, entry->unit, sep_);
  if (u.progress) SetGaugeProgress(name, *u.progress);
  if (u.caption) SetGaugeLabel(name, *u.caption);
  return true;
}

QSize TGaugeStrip::sizeHint() const { return {QScrollArea::sizeHint().width(), stripHeight_}; }

bool TGaugeStrip::event(QEvent* event) {
  if (event->type() == kSetRequest) {
    emit SetRequested();
    return true;
  }
  if (event->type() == kPrune) {
    // Cleared first so a later DisplayItemGone may queue another prune.
    pruneQueued_ = false;
    // Entries may have come back meanwhile (a new description on the strip).
    if (AttachedCount() == 0 && GaugeCount() > 0) Build({}, gaugeHeight_);
    return true;
  }
  return QScrollArea::event(event);
}

bool TGaugeStrip::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed, so the control never handles it, and reposted to the strip.
  if (event->type() == QEvent::MouseButtonDblClick) {
    QCoreApplication::postEvent(this, new QEvent(kSetRequest));
    return true;
  }
  // The content follows the viewport's size, so its resize re-places the rows at the new width.
  if (watched == content_ && event->type() == QEvent::Resize) PlaceRows();
  return QScrollArea::eventFilter(watched, event);
}

void TGaugeStrip::mouseDoubleClickEvent(QMouseEvent* event) {
  (void)event;
  // Double clicks on the strip itself, outside the watched controls, take the same posted path.
  QCoreApplication::postEvent(this, new QEvent(kSetRequest));
}

void TGaugeStrip::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  PlaceRows();
}

}  // namespace qdm::ui
