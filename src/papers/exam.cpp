#include "papers/exam.h"

#include "fractions/bank.h"
#include "papers/fractionpaper.h"
#include "papers/testpaper.h"
#include "core/itemvalue.h"

#include <QRegularExpression>
#include <QStringList>

namespace kv {

namespace {

const QString kCountdownPrefix = QStringLiteral("剩余时间：");

// What the pupil sees of item k: the expression in sections 一 to 三, the equation or sentence
// after them.  The screen shows it and the key decides from it whether a decimal may answer.
const QString& examQuestion(const ItemSlots& items, int k) {
  const auto at = static_cast<std::size_t>(k);
  return k <= paperSection(3).lastItem() ? items.expr[at] : items.shown[at];
}

}  // namespace

QString examSectionHeading(int section) {
  return section >= 1 && section <= 6 ? sectionHeading(section, HeadingBrackets::FullWidth) : QString();
}

QString examSectionColumn(int section) {
  static const QString columns[] = {QString(),
                                    QStringLiteral("一题"),
                                    QStringLiteral("二题"),
                                    QStringLiteral("三题"),
                                    QStringLiteral("四题"),
                                    QStringLiteral("五题"),
                                    QStringLiteral("六题")};
  return section >= 1 && section <= 6 ? columns[section] : QString();
}

std::optional<int> parseExamDuration(const QString& text) {
  static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
  const QRegularExpressionMatch m = time.match(text.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
  const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
  if (h > 23 || min > 59 || s > 59) return std::nullopt;
  const int total = h * 3600 + min * 60 + s;
  if (total <= 0) return std::nullopt;
  return total;
}

QString examClockText(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

六年级数学分数试卷::六年级数学分数试卷() { reset(); }

六年级数学分数试卷& 六年级数学分数试卷::defaultWindow() {
  static 六年级数学分数试卷 w;
  return w;
}

void 六年级数学分数试卷::reset() {
  screen.duration = kExamDefaultDuration;
  clearForNextPupil();
}

void 六年级数学分数试卷::next() {
  // The exam length stays as the teacher set it for the pupils still to come.
  clearForNextPupil();
}

void 六年级数学分数试卷::clearForNextPupil() {
  screen.heading.clear();
  // An empty name box: a name left standing would be registered again for the next pupil.
  screen.name.clear();
  screen.nameEditable = true;
  screen.entryVisible = true;
  screen.buttonsVisible = true;
  screen.enabled.fill(false);
  screen.question.fill(QString());
  screen.answer.fill(QString());
  screen.boxVisible.fill(true);
  screen.leftCaptionsVisible = true;
  screen.rightCaptionsVisible = true;
  screen.wide = false;
  screen.resultsVisible = false;
  screen.nextVisible = false;
  screen.registerVisible = true;
  // The countdown of an exam that was left (closed mid-exam) must not stand frozen over the new
  // one: it is gone until the next exam's first tick.
  screen.countdown.clear();
  screen.countdownVisible = false;
  // What was said of results stored meanwhile has been read by now; results the table has not
  // taken yet stay in sight for the next pupil's whole exam, so that the teacher always sees that
  // they are waiting and what they are.
  notes_.clear();
  showUnsaved();
  session_ = ExamSession::NameEntry;
  section_ = 0;
  current_ = {};
  running_ = false;
  examTotal = 0;
  sectionCount = 0;
  storeFaultShown_ = false;
}

void 六年级数学分数试卷::register_(ExamPorts& p) {
  if (session_ != ExamSession::NameEntry) return;
  if (screen.name.trimmed().isEmpty()) {
    p.dlg.message(kExamNameMissing, kExamCaption);
    return;
  }
  storeFaultShown_ = false;
  current_ = {};
  current_.name = screen.name;
  // From here on the marks belong to this name: the box cannot be changed until 下一个.
  screen.nameEditable = false;
  if (DbResult<qint64> r = p.results.appendRow(screen.name)) {
    current_.row = *r;
    // The file takes writes again: the results of earlier pupils that it refused go in now.
    storeUnsaved(p);
  } else {
    storeFailed(p, r.error());
  }
  showUnsaved();
  screen.enabled[1] = true;
  screen.registerVisible = false;
  session_ = ExamSession::Registered;
}

void 六年级数学分数试卷::press(int index, ExamPorts& p) {
  if (index < 1 || index > 7 || !screen.enabled[static_cast<std::size_t>(index)]) return;
  if (index == 1) {
    if (session_ == ExamSession::Registered) openExam(p);
  } else if (session_ == ExamSession::SectionShown && section_ == index - 1) {
    if (index == 7)
      handIn(p);
    else
      moveOn(index, p);
  }
}

void 六年级数学分数试卷::openExam(ExamPorts& p) {
  const std::optional<int> duration = parseExamDuration(screen.duration);
  if (!duration) {
    p.dlg.message(kExamDurationInvalid, kExamCaption);
    return;
  }
  // A new exam counts from nothing: an abandoned one leaves no total and no answers behind.
  examTotal = 0;
  sectionCount = 0;
  ItemSlots& items = itemState.items;
  items.value.fill(ItemValue());
  key = {};
  SectionBuilder builder(items, nullptr, examLayout(), p.rnd);
  const PaperResult built = builder.sectionsOneToFive(
      [&](int k) { return fractionItem(k, itemState, p.rnd, FractionItemWindow::Exam); });
  if (!built) {
    p.dlg.message(paperFaultText(built.error()), kExamCaption);
    return;
  }
  for (std::size_t e = 0; e <= static_cast<std::size_t>(kItemCount); ++e) {
    const int v = items.order[e];
    if (v < 1 || v > kItemCount) continue;
    const auto k = static_cast<std::size_t>(v);
    const auto answer = itemKeyValue(items, v);
    // An item that cannot be worked out keeps no expected answer, so nothing typed matches it.
    if (answer) key.items[k] = *answer;
    key.decimalCounts[k] = takesDecimalAnswer(examQuestion(items, v));
  }
  screen.countdownVisible = true;
  deadlineMs_ = p.clock.nowMs() + static_cast<qint64>(*duration) * 1000;
  running_ = true;
  session_ = ExamSession::SectionShown;
  section_ = 1;
  showSection(1);
  screen.enabled[1] = false;
  screen.enabled[2] = true;
}

void 六年级数学分数试卷::showSection(int section) {
  screen.heading = examSectionHeading(section);
  const ItemSlots& items = itemState.items;
  for (int i = 0; i < kExamBoxes; ++i)
    screen.question[static_cast<std::size_t>(i)] = examQuestion(items, paperSection(section).firstItem + i);
  if (section == 5) {
    // Section 五 has ten items to answer.
    screen.rightCaptionsVisible = false;
    for (int i = 10; i < kExamBoxes; ++i) screen.boxVisible[static_cast<std::size_t>(i)] = false;
  }
}

int 六年级数学分数试卷::markSection(int section) {
  sectionCount = countRightAnswers(key, section, screen.answer);
  examTotal += sectionCount;
  return sectionCount;
}

void 六年级数学分数试卷::moveOn(int k, ExamPorts& p) {
  const int count = markSection(k - 1);
  screen.enabled[static_cast<std::size_t>(k)] = false;
  screen.answer.fill(QString());
  section_ = k;
  if (k < 6) {
    showSection(k);
    screen.enabled[static_cast<std::size_t>(k + 1)] = true;
  } else {
    screen.heading = examSectionHeading(6);
    screen.wide = true;
    p.rnd.reseed();
    const std::vector<int> drawn = drawDistinctProblems(p.rnd, kExamWordProblems, kBankSize);
    for (std::size_t i = 0; i < drawn.size() && i < static_cast<std::size_t>(kExamWordProblems); ++i) {
      drawnProblems[i] = drawn[i];
      screen.question[i] = QString::number(i + 1) + bankProblemText(drawn[i]);
      key.wordProblems[i] = bankAnswerText(drawn[i]);
      key.wordQuestions[i] = bankProblemText(drawn[i]);
    }
    screen.enabled[7] = true;
  }
  if (DbResult<void> r = store(p, k - 1, count); !r) storeFailed(p, r.error());
  sectionCount = 0;
}

void 六年级数学分数试卷::handIn(ExamPorts& p) {
  // Whatever section is shown is marked by its own rule; the sections never opened get no count.
  const int shown = section_;
  const int count = markSection(shown);
  screen.enabled.fill(false);
  running_ = false;
  screen.boxVisible.fill(false);
  screen.leftCaptionsVisible = false;
  screen.rightCaptionsVisible = false;
  // Committed before the grid reads the table, so the grid always shows this pupil's row.  A
  // result the table cannot take now stays in memory and on screen, and is stored later.
  current_.total = examTotal;
  if (DbResult<void> r = store(p, shown, count); !r) {
    unsaved_.push_back(current_);
    autoRetriesLeft_ = kExamAutoRetries;
    storeFaultShown_ = true;
    p.dlg.message(r.error().message + kExamStoreFailedAtHandIn, kExamCaption);
  } else {
    storeUnsaved(p);
  }
  showUnsaved();
  sectionCount = 0;
  examTotal = 0;
  screen.wide = false;
  screen.heading = kExamResultsTitle;
  screen.resultsVisible = true;
  screen.countdownVisible = false;
  screen.entryVisible = false;
  screen.buttonsVisible = false;
  screen.nextVisible = true;
  session_ = ExamSession::HandedIn;
  section_ = 0;
  current_ = {};
  ++handIns_;
  ++tableChanges_;
}

void 六年级数学分数试卷::tick(ExamPorts& p) {
  if (!running_) return;
  const qint64 leftMs = deadlineMs_ - p.clock.nowMs();
  // Whole seconds rounded up: the label reaches 00:00:00 exactly when the time is out.
  const qint64 left = leftMs <= 0 ? 0 : (leftMs + 999) / 1000;
  screen.countdown = kCountdownPrefix + examClockText(left);
  if (leftMs <= 0) handIn(p);
}

bool 六年级数学分数试卷::mayClose(DialogPort& dlg) const {
  if (session_ != ExamSession::SectionShown) return true;
  return dlg.askOkCancel(kExamCloseQuestion);
}

void 六年级数学分数试卷::close() {
  running_ = false;
  if (current_.pending) {
    unsaved_.push_back(current_);
    autoRetriesLeft_ = kExamAutoRetries;
  }
  showUnsaved();
  current_ = {};
  session_ = ExamSession::NameEntry;
  section_ = 0;
  examTotal = 0;
  sectionCount = 0;
}

QString examStoredInNewRow(const QString& name) {
  return name + QStringLiteral("：原来的成绩记录已不在数据库中，成绩已经保存为新的一行。");
}

namespace {

// "一题 18，二题 20，合计 38": the sections that were marked, and the total once handed in.
QString recordText(const ExamRecord& r) {
  QStringList parts;
  for (int s = 1; s <= 6; ++s)
    if (const auto c = r.counts[static_cast<std::size_t>(s)]) parts << examSectionColumn(s) + QStringLiteral(" %1").arg(*c);
  if (r.total) parts << QStringLiteral("合计 %1").arg(*r.total);
  return r.name + QStringLiteral("：") + parts.join(QStringLiteral("，"));
}

}  // namespace

// Stores what `r` holds in memory only.  Every count marked so far goes with the total in one
// write, so the file never holds a part of what was stored at once (a 合计 without the sections it
// sums, or sections without their row); each store sets values, so trying one again after it did
// reach the file writes nothing twice.  A result whose row has gone from the file goes into a new
// one, and the teacher is told.
DbResult<void> 六年级数学分数试卷::storeKept(ExamRecord& r, ExamResultsPort& table) {
  if (!r.pending) return {};
  DbResult<qint64> id = table.storeResult(r.row, r.name, r.counts, r.total);
  if (!id) return std::unexpected(id.error());
  if (r.row && *r.row != *id) {
    notes_.removeAll(examStoredInNewRow(r.name));
    notes_ << examStoredInNewRow(r.name);
  }
  r.row = *id;
  r.pending = false;
  return {};
}

DbResult<void> 六年级数学分数试卷::store(ExamPorts& p, int section, int count) {
  current_.counts[static_cast<std::size_t>(section)] = count;
  current_.pending = true;
  // Without a row of its own the exam never stores into another row: it adds its own first.
  DbResult<void> done = storeKept(current_, p.results);
  showUnsaved();
  return done;
}

bool 六年级数学分数试卷::storeUnsaved(ExamPorts& p) {
  bool stored = false;
  while (!unsaved_.empty()) {
    if (!storeKept(unsaved_.front(), p.results)) break;
    unsaved_.erase(unsaved_.begin());
    stored = true;
  }
  if (stored) {
    ++tableChanges_;
    if (unsaved_.empty() && !notes_.contains(kExamSavedLater)) notes_.prepend(kExamSavedLater);
  }
  return stored;
}

void 六年级数学分数试卷::retryUnsaved(ExamPorts& p) {
  if (unsaved_.empty()) return;
  if (autoRetriesLeft_ > 0) --autoRetriesLeft_;
  storeUnsaved(p);
  showUnsaved();
}

bool 六年级数学分数试卷::mayEndProgram(ExamPorts& p) {
  if (session_ == ExamSession::SectionShown && !p.dlg.askOkCancel(kExamCloseQuestion)) return false;
  // One more try before anything is given up: the file may take writes again by now.
  storeUnsaved(p);
  std::vector<ExamRecord> left = unsaved_;
  if (current_.pending && !storeKept(current_, p.results)) left.push_back(current_);
  if (left.empty()) return true;
  QStringList lines{kExamQuitUnsaved};
  for (const ExamRecord& r : left) lines << recordText(r);
  if (p.dlg.askOkCancel(lines.join(QStringLiteral("\n")))) return true;
  showUnsaved();
  return false;
}

void 六年级数学分数试卷::showUnsaved() {
  // Rebuilt after every store, so that a result stored meanwhile never stands as unsaved.
  QStringList lines;
  if (!unsaved_.empty()) {
    lines << (autoRetriesLeft_ > 0 ? kExamUnsavedRetrying : kExamUnsavedGivenUp);
    for (const ExamRecord& r : unsaved_) lines << recordText(r);
  }
  lines << notes_;
  screen.unsaved = lines.join(QStringLiteral("\n"));
}

void 六年级数学分数试卷::storeFailed(ExamPorts& p, const DbError& e) {
  if (storeFaultShown_) return;
  storeFaultShown_ = true;
  p.dlg.message(e.message + kExamStoreFailedDuring, kExamCaption);
}

}  // namespace kv

#include <QElapsedTimer>

namespace kv {

namespace {
class SteadyClock final : public ExamClock {
public:
  SteadyClock() { timer_.start(); }
  qint64 nowMs() override { return timer_.elapsed(); }

private:
  QElapsedTimer timer_;
};
}  // namespace

ExamClock& steadyExamClock() {
  static SteadyClock clock;
  return clock;
}

}  // namespace kv
