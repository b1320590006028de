/*
 * Decides when a bound's words show and go, and shows them in a bar at the foot of a window.
 * BoundNotice keeps whether the words are up, which words they are and the character count at the
 * last refusal, and tells its NoticePort only on a change. NoticeBar is such a port, and its close
 * button emits closeClicked.
 */
#include "frame/boundnotice.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QStyle>
#include <QToolButton>

namespace kv {

void BoundNotice::refused(const QString& words, long long characters) {
  saidAt_ = characters;
  // The count is kept even for a repeated refusal, so counted() compares with the latest one;
  // words already up are not shown again.
  if (shown_ && words_ == words) return;
  shown_ = true;
  words_ = words;
  port_.showWords(words);
}

void BoundNotice::counted(long long characters) {
  // An edit that leaves the count where the refusal found it keeps the words up.
  if (shown_ && characters != saidAt_) close();
}

void BoundNotice::close() {
  if (!shown_) return;
  shown_ = false;
  words_.clear();
  port_.hideWords();
}

NoticeBar::NoticeBar(QMainWindow& window, const QString& name) : QToolBar(&window) {
  setObjectName(name);
  setMovable(false);
  setFloatable(false);
  setFocusPolicy(Qt::NoFocus);
  // Not one of the window's bars she may hide or show from its menu.
  toggleViewAction()->setVisible(false);
  words_ = new QLabel(this);
  words_->setWordWrap(true);
  words_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  words_->setFocusPolicy(Qt::NoFocus);
  addWidget(words_);
  QAction* close = addAction(style()->standardIcon(QStyle::SP_TitleBarCloseButton), QStringLiteral("关闭"));
  connect(close, &QAction::triggered, this, &NoticeBar::closeClicked);
  // The close button takes no focus either, so clicking it leaves her typing in the box.
  if (auto* button = qobject_cast<QToolButton*>(widgetForAction(close))) button->setFocusPolicy(Qt::NoFocus);
  window.addToolBar(Qt::BottomToolBarArea, this);
  QToolBar::hide();
}

void NoticeBar::showWords(const QString& words) {
  words_->setStyleSheet(QString());
  words_->setText(words);
  QToolBar::show();
}

void NoticeBar::showFailure(const QString& words) {
  words_->setStyleSheet(QStringLiteral("QLabel { color: #8b0000; background: #fde8e8; font-weight: bold; padding: 4px; }"));
  words_->setText(words);
  QToolBar::show();
}

void NoticeBar::hideWords() {
  QToolBar::hide();
  words_->clear();
  words_->setStyleSheet(QString());
}

QString NoticeBar::words() const { return isHidden() ? QString() : words_->text(); }

}  // namespace kv
