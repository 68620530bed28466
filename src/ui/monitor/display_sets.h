// The chosen sets of the live displays on screen: building a gauge strip from
// the loaded description, and the set dialogs a double click on the meters
// grid or on a gauge strip opens.
//
// A set dialog is the parameter choice dialog (ui/dialogs/graph_dialog.h) on
// one target control: the meters grid ("Настройка измерителей", with the
// "Расчеты" button for the calculated parameters) or a gauge strip
// ("Настройка индикаторов"), default colour blue, live and calculated
// parameters. It opens only with a unit connected, or with a calibration file
// open where file mode counts (the main window's displays). Confirmed, the
// display is built again from its entries and, for the main window's sets,
// the sets are marked changed so that they are written back with the
// description; an extra window's gauges are never stored. Not confirmed, the
// dialog has put everything back and nothing more happens.
#pragma once

class QWidget;

namespace qdm {
class IPrompt;
class MonitorSession;
}  // namespace qdm

namespace qdm::ui {

class TGaugeStrip;
class TMeterGrid;

// BuildGauges: the strip from the entries pointing at it, with the limits of
// the loaded description, the gauge height "GAUGEHEIGHT" and the locale's
// decimal separator.
void BuildGauges(TGaugeStrip& strip, MonitorSession& ctx);
// ArrangeGauges at the current "GAUGEHEIGHT" (the option changed).
void ArrangeGauges(TGaugeStrip& strip, const MonitorSession& ctx);

// Where a set belongs: the main window's (stored, file mode counts) or an
// extra window's (never stored, a unit is needed).
enum class SetOwner { MainWindow, ExtraWindow };

// GaugeBoxDblClick (handled once the strip's queued request arrives): true
// when the dialog was confirmed.
bool ChooseGauges(QWidget* parent, MonitorSession& ctx, TGaugeStrip& strip, SetOwner owner);
// MetGridDblClick; "Расчеты" opens the calculated parameters through `prompt`.
bool ChooseMeters(QWidget* parent, MonitorSession& ctx, TMeterGrid& grid, IPrompt& prompt);

}  // namespace qdm::ui
