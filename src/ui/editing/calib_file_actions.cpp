/*
 * Runs the calibration file buttons around a file dialog reached through ICalibFileChoice. The
 * core functions check, transfer and ask the questions. This class keeps a copy of the scratch
 * image as it was loaded or last saved, and FileEdited compares against that copy.
 * ReleaseEditedFile uses FileEdited to ask about unsaved edits before a load, a close or any
 * caller that leaves file mode.
 */
#include "ui/editing/calib_file_actions.h"

#include <QFileDialog>

#include "app/context.h"
#include "calib/calib_transfer.h"
#include "unit/file_mode.h"
#include "unit/param_loader.h"
#include "util/errors.h"

namespace qdm::ui {

// The filter is split at every '|' into name and pattern pairs. For example, "Name (*.a)|*.a|Other
// (*.b;*.c)|*.b;*.c" gives "Name (*.a);;Other (*.b *.c)". A trailing name without patterns is
// dropped, and an empty filter gives an empty string.
std::string QtFileFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    const size_t bar = filter.find('|', from);
    parts.push_back(filter.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
    if (bar == std::string::npos) break;
    from = bar + 1;
  }
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string name = parts[i];
    // The name's own " (...)" suffix is removed because the patterns are appended again in Qt's
    // form. An empty name never reaches back(), because rfind fails first.
    if (const size_t open = name.rfind(" ("); open != std::string::npos && name.back() == ')')
      name.erase(open);
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    if (!out.empty()) out += ";;";
    out += name + " (" + patterns + ")";
  }
  return out;
}

std::string TQtFileChoice::Choose(const FileRequest& r) {
  QFileDialog dialog(parent_, QString::fromStdString(r.title), QString::fromStdString(r.dir),
                     QString::fromStdString(QtFileFilter(r.filter)));
  dialog.setObjectName(r.save ? "SaveDialog1" : "OpenDialog1");
  dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the program asks itself
  std::string ext = r.defaultExt;
  // "*.qdm" becomes "qdm", the form setDefaultSuffix expects.
  if (ext.rfind("*.", 0) == 0) ext.erase(0, 2);
  if (!ext.empty()) dialog.setDefaultSuffix(QString::fromStdString(ext));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front().toStdString();
}

TCalibFileActions::TCalibFileActions(Context& ctx, ICalibFileChoice& choice)
    : ctx_(ctx), choice_(&choice) {}

void TCalibFileActions::SaveBtnClick() {
  CheckCanSave(ctx_);
  SaveWithDialog();
}

bool TCalibFileActions::SaveWithDialog() {
  FileRequest r;
  r.save = true;
  r.title = kSaveDialogTitle;
  // The choice of save filter depends on whether Ctrl is held at the moment of saving.
  r.filter = SaveFilter(ctx_, ctx_.shell.keyboard->Current().ctrl);
  r.dir = CalibDialogDir(ctx_);
  r.defaultExt = kSaveDefaultExt;
  const std::string path = choice_->Choose(r);
  if (path.empty()) return false;
  RememberCalibDir(ctx_, path);
  ConfirmReplace(ctx_, path);
  SaveCalibrationFile(ctx_, path);
  // After a successful save the kept image is the saved one, so FileEdited is false until the next
  // edit.
  if (ctx_.file.open) RememberImage();
  return true;
}

void TCalibFileActions::LoadBtnClick() {
  FileRequest r;
  r.title = kLoadDialogTitle;
  r.filter = LoadFilter(ctx_);
  // The filter is built first; the question about an edited file comes before the dialog, so
  // answering Cancel shows no dialog.
  if (!ReleaseEditedFile()) return;
  r.dir = CalibDialogDir(ctx_);
  const std::string path = choice_->Choose(r);
  if (path.empty()) return;
  RememberCalibDir(ctx_, path);
  imageKept_ = false;
  // Runs even when loading throws, so a file left open by a failed load still gets its image kept
  // and its caption shown before the error propagates.
  auto opened = [&] {
    if (!ctx_.file.open) return;
    RememberImage();
    ShowFileCaption(path);
  };
  try {
    LoadCalibrationFile(ctx_, path);
  } catch (...) {
    opened();
    throw;
  }
  opened();
}

void TCalibFileActions::CloseBtnClick() {
  if (!ctx_.file.open) return;
  if (!ReleaseEditedFile()) return;
  imageKept_ = false;
  SetFileOpen(ctx_, false);
  ClearParams(ctx_, true);
  // The caption drops the file name and goes back to prefix and version only.
  ctx_.shell.state.caption = std::string(kCaptionPrefix) + kProgramVersion;
  ctx_.shell.state.versionText.clear();
  ctx_.shell.state.versionHint.clear();
  ctx_.shell.Notify();
}

bool TCalibFileActions::FileEdited() const {
  return imageKept_ && ctx_.file.open && ctx_.file.scratch &&
         ctx_.file.scratch->ToBytes() != savedImage_;
}

bool TCalibFileActions::ReleaseEditedFile() {
  // Yes returns the result of the save dialog, so cancelling that dialog also keeps the file open;
  // Cancel and any other answer keep it open.
  if (!FileEdited()) return true;
  switch (ctx_.shell.prompt->Ask(kFileEditedQuestion, Buttons::YesNoCancel, MessageKind::Warning)) {
    case Answer::Yes:
      return SaveWithDialog();
    case Answer::No:
      return true;
    default:
      return false;
  }
}

void TCalibFileActions::RememberImage() {
  if (!ctx_.file.scratch) return;
  savedImage_ = ctx_.file.scratch->ToBytes();
  imageKept_ = true;
}

void TCalibFileActions::ShowFileCaption(const std::string& path) {
  ctx_.shell.state.caption = std::string(kCaptionPrefix) + kProgramVersion + " [" + path + "]";
  ctx_.shell.Notify();
}

}  // namespace qdm::ui
