// Helpers for the offscreen widget tests: answering modal dialogs from inside
// their own event loop, waiting on a condition with a deadline (a fresh
// temporary folder per test comes from temp_dir.h).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "temp_dir.h"

namespace qdm::ui::test {

using qdm::test::TempDir;

// Runs `action` on the next modal widget of type T as soon as it is up. If none
// appears within the deadline, the test fails and any modal dialog is closed,
// so a test never hangs in exec().
template <class T>
void OnModal(std::function<void(T*)> action, int deadlineMs = 5000) {
  auto* timer = new QTimer;
  const QDeadlineTimer deadline(deadlineMs);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* w = qobject_cast<T*>(modal); w && w->isVisible()) {
      timer->stop();
      timer->deleteLater();
      action(w);
    } else if (deadline.hasExpired()) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no modal dialog of the expected type appeared";
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    }
  });
  timer->start();
}

// Processes events until `done` holds or the deadline passes.
inline bool WaitFor(const std::function<bool()>& done, int deadlineMs = 5000) {
  const QDeadlineTimer deadline(deadlineMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Lets the event loop run for `ms` (pictures: until painting has settled).
inline void Settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// The part of the screen `window` and what it opened cover, saved as a picture.
inline void SaveScreen(const QWidget& window, const QString& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = window.frameGeometry();
  const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  ASSERT_TRUE(shot.save(path)) << path.toStdString();
}

}  // namespace qdm::ui::test
