// The main window's calibration file buttons: SaveBtn (F2), LoadBtn (F3) and
// CloseBtn, with their file dialogs and questions.
//
// The core does the work and asks its questions (calib/calib_transfer.h):
// the checks before a dialog, the filters, the start folder SAVEDIR, replacing
// an existing file, the transfers and their messages. This class runs the
// steps in order around the file dialog, which it reaches through
// ICalibFileChoice so tests can script it; questions and messages go through
// the session's prompt.
//
// File mode: loading a ".qdm" file without a unit opens it; the settings pages
// then read and write the scratch image. The window caption names the open
// file. The image as loaded (or as last saved) is kept, so that closing the
// file, loading another over it or connecting asks first when it was edited
// since:
// "Файл калибровок изменен!\r\nСохранить изменения?" (Yes saves through the
// save dialog, No drops the edits, Cancel keeps the file open).
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace qdm {
class Context;
}

namespace qdm::ui {

inline constexpr const char* kFileEditedQuestion = "Файл калибровок изменен!\r\nСохранить изменения?";

// One file dialog. Filters are given as "Name (*.a)|*.a|Other (*.b;*.c)|*.b;*.c".
struct FileRequest {
  bool save = false;
  std::string title;
  std::string filter;
  std::string dir;         // start folder
  std::string defaultExt;  // "*.qdm": added to a name typed without one (save)
};

class ICalibFileChoice {
 public:
  virtual ~ICalibFileChoice() = default;
  // The chosen file's full path; empty when cancelled. A save dialog does not
  // ask about replacing (the core asks).
  virtual std::string Choose(const FileRequest& request) = 0;
};

// The filter in Qt's form: "Name (*.a);;Other (*.b *.c)".
std::string QtFileFilter(const std::string& filter);

// The Qt file dialogs over `parent`.
class TQtFileChoice : public ICalibFileChoice {
 public:
  explicit TQtFileChoice(QWidget* parent) : parent_(parent) {}
  std::string Choose(const FileRequest& request) override;

 private:
  QWidget* parent_;
};

class TCalibFileActions {
 public:
  // `choice`: the file dialogs (not owned).
  TCalibFileActions(Context& ctx, ICalibFileChoice& choice);

  void SetFileChoice(ICalibFileChoice& choice) { choice_ = &choice; }

  // Each raises the errors of its steps (the window shows them; a cancelled
  // dialog or a "No" is a silent abort or nothing at all).
  void SaveBtnClick();
  void LoadBtnClick();
  // Only while a file is open; asks first when it was edited.
  void CloseBtnClick();

  // The open file's image differs from what was loaded or last saved.
  bool FileEdited() const;
  // Before anything that leaves file mode (closing, loading, connecting):
  // asks about an edited open file; false when the user keeps it open.
  bool ReleaseEditedFile();

 private:
  // Saves with the dialog; false when the dialog was cancelled.
  bool SaveWithDialog();
  void RememberImage();
  void ShowFileCaption(const std::string& path);

  Context& ctx_;
  ICalibFileChoice* choice_;
  std::string savedImage_;  // the scratch document as loaded or last saved
  bool imageKept_ = false;
};

}  // namespace qdm::ui
