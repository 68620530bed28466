// TXYGraph: the chart control over the core graph model (graph/graph_model.h).
//
// The model holds curves, axes, colours, fonts and positions and does every
// data and view operation; this widget feeds it the control's size, paints it
// into an off-screen image (xy_graph_paint.cpp), turns the mouse into glide,
// pan, zoom and point edits (xy_graph_mouse.cpp), keeps the bound outside
// controls in step (TGraphControls) and offers the chart's context menu:
// "Сохранить изображение…" (PNG or SVG by extension) and "Экспорт данных в
// CSV…" (xy_graph_export.cpp). The context menu opens on Ctrl+right click or
// the keyboard's menu key; a plain right click glides, as the mouse rules want.
//
// Painting: axes, grids, labels and titles change rarely and are kept in a
// cached background image, redrawn only when something they show changed;
// every paint copies it and draws the curves on top. Neither image is
// reallocated unless the control's size changed.
#pragma once

#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph_geometry.h"
#include "graph/graph_model.h"
#include "graph/graph_stream.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QLabel;
class QPainter;
class QRadioButton;

namespace qdm::ui {

// Outside controls bound to the graph by role; any of them may be missing.
struct TGraphControls {
  QPointer<QWidget> XOut, YOut;  // any text-showing control: the values under the mouse
  QPointer<QWidget> Mode, Curve, Item, Color, Angle, XIn, YIn;
  QPointer<QAbstractButton> Clear, OpenView, OpenPan, Reset;
  QPointer<QRadioButton> ModeNone, ModeMove, ModeInsert, ModeDelete, ModeCursor;
  QPointer<QCheckBox> AspectRatio, MainGrid, SubGrid, HintPanel;
  QPointer<QListWidget> ViewListBox;  // checked = visible
  QPointer<QListWidget> PanListBox;   // checked = pans with "Pan: Curves"
};

enum class TEditMode { None = 0, Move = 1, Insert = 2, Delete = 3, Cursor = 4, View = 5 };

class TXYGraph : public QWidget {
  Q_OBJECT

 public:
  explicit TXYGraph(QWidget* parent = nullptr);
  ~TXYGraph() override;

  graph::TXYGraphModel& Model() { return model_; }
  const graph::TXYGraphModel& Model() const { return model_; }

  // Binds the outside controls and fills the curve lists.
  void SetControls(const TGraphControls& controls);
  const TGraphControls& Controls() const { return controls_; }

  void SetEditMode(TEditMode mode);  // modes None..Cursor check their radio button
  TEditMode EditMode() const { return mode_; }
  void SetAspect(bool on);  // zoom both axes together
  bool Aspect() const { return aspect_; }
  void SetPanCurves(bool on);  // a drag moves the curves checked in PanListBox
  bool PanCurves() const { return panCurves_; }
  void SetHintVisible(bool on);
  QString HintText() const;
  QLabel* HintPanel() const { return hint_; }
  char DecimalSeparator = '.';

  // Writes the two values into XOut and YOut.
  void ShowCoordinates(double x, double y);

  // The point under the mouse.
  bool Hit() const { return hit_; }
  int HitCurve() const { return hitCurve_; }
  int HitPoint() const { return hitPoint_; }

  // Paints the whole chart into the off-screen image and returns it.
  const QImage& RenderFrame();
  const QImage& Image() const { return image_; }
  // Paints the chart with any painter (SVG export); no caching.
  void RenderTo(QPainter& p);

  // The chart stream; loading reports unreadable curves in the result.
  void SaveToStream(std::string& out) const { graph::SaveToStream(model_, out); }
  graph::TStreamLoad LoadFromStream(std::string_view bytes, size_t& pos);

  // The context menu's commands without their file dialogs. False with a
  // readable reason in *error; a failed write leaves no partial file.
  bool SaveImage(const QString& path, QString* error = nullptr);
  bool ExportCsv(const QString& path, QString* error = nullptr);
  QAction* SaveImageAction() const { return saveImageAction_; }
  QAction* ExportCsvAction() const { return exportCsvAction_; }

  // Events, as the chart's users hook them.
  std::function<void()> onChange;  // after the visible range changed by glide, pan or zoom
  std::function<void(TXYGraph*, int curve, Qt::KeyboardModifiers, int point)> onPointMouseDown;
  std::function<void(TXYGraph*, int curve, bool& allow, double& x, double& y, int point)>
      onMovePoint;
  std::function<void(TXYGraph*, int curve, bool& allow, double& x, double& y, int point)>
      onMovedPoint;
  std::function<void(TXYGraph*, QMouseEvent*)> onMouseUp;

  // Glides the view centre to the values under (x, y) in 10 painted steps.
  void GlideTo(int x, int y);

  QSize sizeHint() const override { return {400, 300}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void contextMenuEvent(QContextMenuEvent*) override;

 private:
  // Painting (xy_graph_paint.cpp).
  struct BackgroundKey {
    graph::TAxis::Record x, y;
    graph::TColors colors;
    graph::TPositions positions;
    graph::TFonts fonts;
    std::string title;
    int width = 0, height = 0;
    bool operator==(const BackgroundKey&) const = default;
  };
  BackgroundKey CurrentKey() const;
  void PaintBackground(QPainter& p);
  void PaintAxis(QPainter& p, bool xAxis);
  void PaintCurves(QPainter& p);
  void PaintCurve(QPainter& p, const graph::TCurve& c);
  void PaintMarker(QPainter& p, int x, int y, int style, int size, uint32_t color);
  void PaintCursor(QPainter& p);

  // Mouse (xy_graph_mouse.cpp).
  void LookForPoint(const QPoint& pos);
  void DragPoint(int dx, int dy);
  void ShowValuesAt(const QPoint& pos);
  void SetHint(const QString& text);
  void RaiseChange();
  std::vector<int> CheckedPanCurves() const;

  // Bound controls.
  void CurvesChanged(int addedIndex);
  void RebuildCurveLists();

  void OpenContextMenu(const QPoint& globalPos);
  void SaveImageAsked();
  void ExportCsvAsked();

  graph::TXYGraphModel model_;
  TGraphControls controls_;
  TEditMode mode_ = TEditMode::None;
  bool aspect_ = true;
  bool panCurves_ = false;
  QLabel* hint_ = nullptr;

  bool hit_ = false;
  int hitCurve_ = -1, hitPoint_ = -1;
  QPoint lastPos_;
  bool panning_ = false, draggingPoint_ = false;
  bool cursorShown_ = false;
  QPoint cursor_;

  QImage image_, background_;
  BackgroundKey backgroundKey_;
  bool backgroundValid_ = false;
  std::vector<graph::TCurveRun> runs_;
  std::vector<graph::TPixel> pixels_;
  std::vector<QPoint> qpoints_;
  std::vector<std::pair<uint32_t, std::vector<QLine>>> shortRuns_;

  QAction* saveImageAction_ = nullptr;
  QAction* exportCsvAction_ = nullptr;
};

// A colour of the graph (red in the low byte) for Qt.
inline QColor GraphColor(uint32_t c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace qdm::ui
