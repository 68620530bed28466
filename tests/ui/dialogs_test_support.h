// Small helpers of the dialog tests: typing any text into a widget, and the
// lines of a list box.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QStringList>
#include <QString>
#include <QWidget>

namespace qdm::ui::test {

// Typing any text, Cyrillic included: one key press and release per
// character, carrying the character as the event's text (QTest's own key
// clicks know only the ASCII keys).
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

inline QStringList Lines(const QListWidget* box) {
  QStringList lines;
  for (int i = 0; i < box->count(); ++i) lines << box->item(i)->text();
  return lines;
}

}  // namespace qdm::ui::test
