#pragma once
// The timed on-screen fraction exam 六年级数学分数试卷: one pupil after another types a name,
// opens six sections one after the other under a countdown, and each section is marked when the
// next one opens (section 六 at the hand-in).  Every pupil gets one row of 学生考试表.
//
// Headless: the state holds what the window shows (texts, which boxes and buttons are there), the
// commands change it, and the Qt view only copies it to its widgets.  The clock, the random
// source, the dialogs and the results table come in through ports, so a whole exam runs in a test.
#include "fractions/items.h"
#include "papers/exammarking.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "core/random.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace kv {

inline const QString kExamCaption = QStringLiteral("考试无纸化——六年级数学分数试卷");
inline const QString kExamDefaultDuration = QStringLiteral("01:40:00");
inline const QString kExamResultsTitle = QStringLiteral("                   学生考试成绩表");
inline const QString kExamNameMissing = QStringLiteral("请输入姓名！");
inline const QString kExamCloseQuestion = QStringLiteral("考试还没有交卷，确定退出吗？");
inline const QString kExamDurationInvalid =
    QStringLiteral("考试时间不对，请按“时:分:秒”输入大于零、小于24小时的时间，例如 01:40:00！");
inline const QString kExamStoreFailedDuring = QStringLiteral("\n考试继续进行，但成绩可能没有保存。");
inline const QString kExamStoreFailedAtHandIn =
    QStringLiteral("\n考试已经结束，但成绩还没有保存到数据库。成绩显示在窗口中，请先记下；程序会自动再试。");
inline const QString kExamUnsavedRetrying = QStringLiteral("下面的成绩还没有保存到数据库，程序正在再试，请先记下：");
inline const QString kExamUnsavedGivenUp =
    QStringLiteral("下面的成绩没能保存到数据库，请记下；下一位考生登记时程序会再试：");
inline const QString kExamSavedLater = QStringLiteral("成绩已经保存到数据库。");
// Said when a result went into a new row because its own row is no longer in the file.
QString examStoredInNewRow(const QString& name);
inline const QString kExamQuitUnsaved =
    QStringLiteral("下面的成绩还没有保存到数据库，退出后就会丢失，请先记下。确定退出吗？");
// How often the window tries again on its own to store a handed-in result, one try every
// kExamRetryIntervalMs.  A try runs away from the window's thread (a slow disk or a lock holds only
// that try) and waits at most kExamRetryWaitMs for a lock, so that closing the window, which waits
// for a try under way, is not held long.
inline constexpr int kExamAutoRetries = 30;
inline constexpr int kExamRetryIntervalMs = 2000;
inline constexpr int kExamRetryWaitMs = 100;

// A monotonic clock in milliseconds: never set back, never wrapping at midnight.
class ExamClock {
public:
  virtual ~ExamClock() = default;
  virtual qint64 nowMs() = 0;
};

// The counts of one pupil's exam as far as it went: element s (1 .. 6) for section s, nothing for
// a section not marked.
using ExamCounts = std::array<std::optional<int>, 7>;

// The results table 学生考试表 as the exam uses it: one row per registered pupil, reached by the
// row id that adding it gave.
class ExamResultsPort {
public:
  virtual ~ExamResultsPort() = default;
  // Adds the pupil's row (name only) and gives its id.
  virtual DbResult<qint64> appendRow(const QString& name) = 0;
  // Writes the pupil's result as far as it went, all of it or nothing (one transaction): every
  // count given and the total when given.  They go into `row` while it still holds the pupil's
  // name; a file put in place of the one the row was added to may hold another pupil under the
  // same id, so a row that is gone or holds another name is left alone and the result goes into a
  // new row, as it does without a row.  Gives the id of the row written.
  virtual DbResult<qint64> storeResult(std::optional<qint64> row, const QString& name, const ExamCounts& counts,
                                       std::optional<int> total) = 0;
};

// One pupil's result as the exam holds it in memory until the results table has taken all of it.
struct ExamRecord {
  QString name;
  std::optional<qint64> row;  // nothing while adding the row has not succeeded
  ExamCounts counts{};        // counts[1..6]: the marked sections 一 .. 六
  std::optional<int> total;   // 合计, from the hand-in on
  bool pending = false;       // something marked that the table has not taken yet
};

// The course of one pupil's exam.
enum class ExamSession { NameEntry, Registered, SectionShown, HandedIn };

// The section headings shown above the items, 1 .. 6.
QString examSectionHeading(int section);
// The column of 学生考试表 that holds the count of section 1 .. 6: "一题" .. "六题".
QString examSectionColumn(int section);

// A duration typed as h:mm:ss (or h:mm), in seconds; nothing when it is not a time of day or is 0.
std::optional<int> parseExamDuration(const QString& text);
// Seconds as hh:mm:ss (6000 is "01:40:00"); a negative count shows as 00:00:00.
QString examClockText(qint64 seconds);

// What the window shows.  The view copies it to its widgets after every command and copies the
// typed texts (name, duration, answers) back before each one.
struct ExamScreen {
  QString heading;                        // Text1
  QString duration = kExamDefaultDuration;  // Text4
  QString name;                           // Text2
  bool nameEditable = true;               // until "确定 " registers the name, then locked until 下一个
  QString countdown;                      // Label1(4)
  bool countdownVisible = false;
  bool entryVisible = true;               // Text4, Text5, L1, Text2
  bool registerVisible = true;            // "确定 "
  bool buttonsVisible = true;             // 一题 .. 交卷
  std::array<bool, 8> enabled{};          // enabled[1..7]: 一题 .. 六题, 交卷
  bool nextVisible = false;               // "下一个"
  bool resultsVisible = false;            // the grid of 学生考试表
  std::array<QString, kExamBoxes> question{};
  std::array<QString, kExamBoxes> answer{};
  std::array<bool, kExamBoxes> boxVisible{};
  bool leftCaptionsVisible = true;        // "试题" and "输入答案" over boxes 0..9
  bool rightCaptionsVisible = true;       // the same over boxes 10..19
  bool wide = false;                      // section 六: boxes 0..9 twice as wide
  QString unsaved;                        // beside the results: handed-in results not stored yet
};

struct ExamPorts {
  RandomSource& rnd;
  DialogPort& dlg;
  ExamClock& clock;
  ExamResultsPort& results;
};

class 六年级数学分数试卷 {
public:
  六年级数学分数试卷();

  ExamScreen screen;

  // The item slots of sections 一 to 五 as drawn.
  FractionItemState itemState;
  // The expected answers that the marking compares with: of every item once the exam is open, of
  // section 六 once it is shown.
  ExamAnswerKey key;
  // The bank numbers of section 六, position i + 1 in element i.
  std::array<int, 11> drawnProblems{};
  // Correct answers of the exam so far, and of the section being marked.
  int examTotal = 0;
  int sectionCount = 0;

  ExamSession session() const { return session_; }
  // The section shown (1 .. 6) in SectionShown, else 0.
  int section() const { return section_; }
  // The pupil's row in 学生考试表; nothing before registration or when adding it failed.
  std::optional<qint64> row() const { return current_.row; }
  bool countdownRunning() const { return running_; }
  // How many hand-ins have finished since the start.
  int handIns() const { return handIns_; }
  // How often the results table changed through this window (each hand-in, each result stored
  // later): the view reads its grid anew on a change.
  int tableChanges() const { return tableChanges_; }
  // Whether this exam has already told the pupil that the results table failed.
  bool storeFaultShown() const { return storeFaultShown_; }
  // Handed-in results that the results table has not taken yet, oldest first.
  const std::vector<ExamRecord>& unsaved() const { return unsaved_; }
  // Whether the window should try again on its own (retryUnsaved) after a while.
  bool retryDue() const { return !unsaved_.empty() && autoRetriesLeft_ > 0; }

  // The reset as the window loads: a new window starts with the default exam length.
  void reset();
  // "下一个": the reset for the next pupil, who sits the exam for as long as the teacher set.
  void next();
  // "确定 ": registers the pupil; an empty name is refused with a message.
  void register_(ExamPorts& p);
  // Com(1) .. Com(7): "一题" opens the exam, "二题" .. "六题" mark the shown section and open the
  // next one, "交卷" hands in.  A button that is not enabled does nothing.
  void press(int index, ExamPorts& p);
  // The countdown tick, once a second: shows the time left and hands in when none is left.
  void tick(ExamPorts& p);
  // Whether the window may close: mid-exam (a section shown, not yet handed in) only when the
  // user confirms that the pupil's exam ends here.
  bool mayClose(DialogPort& dlg) const;
  // The window is closed: the countdown stops and the exam writes nothing more of its own.  What
  // it had marked but the results table refused joins the unsaved results, as it would have been
  // stored had the table taken it at once.
  void close();
  // Before the program ends: mid-exam the same question as at closing; then, when handed-in
  // results are still unsaved after one more try, whether they may be lost.
  bool mayEndProgram(ExamPorts& p);
  // Tries again to store the handed-in results still held in memory.
  void retryUnsaved(ExamPorts& p);

  static 六年级数学分数试卷& defaultWindow();

private:
  void openExam(ExamPorts& p);
  void moveOn(int k, ExamPorts& p);
  void handIn(ExamPorts& p);
  int markSection(int section);
  DbResult<void> store(ExamPorts& p, int section, int count);
  void storeFailed(ExamPorts& p, const DbError& e);
  void clearForNextPupil();
  DbResult<void> storeKept(ExamRecord& r, ExamResultsPort& table);
  bool storeUnsaved(ExamPorts& p);
  void showUnsaved();
  void showSection(int section);

  ExamSession session_ = ExamSession::NameEntry;
  int section_ = 0;
  ExamRecord current_;
  std::vector<ExamRecord> unsaved_;
  // What the teacher is told beside the unsaved results: results stored later, or into a new row.
  QStringList notes_;
  int autoRetriesLeft_ = 0;
  bool running_ = false;
  qint64 deadlineMs_ = 0;
  bool storeFaultShown_ = false;
  int handIns_ = 0;
  int tableChanges_ = 0;
};

}  // namespace kv

namespace kv {
// The program's clock: milliseconds since the start, from the system's monotonic clock.
ExamClock& steadyExamClock();
}  // namespace kv
