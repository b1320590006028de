// A word answer read as numbers with the labels before them and the units after them, and the
// question's own words kept whole as a label.
#include "papers/wordreading.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace kv::wordanswer {

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\u3000' || c == u'\t'; }

bool continuesNumber(QChar c) { return c.isDigit() || c == u'.' || c == u'/'; }

bool partsList(QChar c) { return QStringLiteral("，,、；;。或和").contains(c); }

// Whether a digit comes, going from `at` by `step`, before anything that parts a list; going
// forward, over a "、" that a label holds ("甲、乙两地相距60千米").
bool digitBeforeSeparator(const QString& text, qsizetype at, qsizetype step) {
  for (; at >= 0 && at < text.size() && (!partsList(text[at]) || (step > 0 && text[at] == u'、')); at += step)
    if (text[at].isDigit()) return true;
  return false;
}

// A sign in the one form the reading knows: the colon of a ratio, the per cent sign and the comma
// in one width.
QChar oneForm(QChar c) {
  if (c == u':' || c == u'∶') return u'：';
  if (c == u'％') return u'%';
  if (c == u',') return u'，';
  return c;
}

// The text in one form of its signs and blanks (`oneForm`); a blank between two characters of
// numbers parts two numbers ("4 0" is two), and so does a blank between one quantity's unit and
// the next one's label ("262.5千米 耗油28升", "4.5小时 甲、乙两地相距60千米"); any other blank is
// none ("男生 60 人", "8550元 能").
QString wordAnswerText(const QString& text) {
  QString t;
  t.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = oneForm(text[i]);
    if (isBlank(c)) {
      qsizetype end = i;
      while (end < text.size() && isBlank(text[end])) ++end;
      if (!t.isEmpty() && end < text.size() && continuesNumber(t.back()) == continuesNumber(text[end]) &&
          (continuesNumber(t.back()) || (digitBeforeSeparator(t, t.size() - 1, -1) && digitBeforeSeparator(text, end, 1))))
        t += u'，';
      i = end - 1;
      continue;
    }
    t += c;
  }
  return t;
}

// The pieces of a text between its separators, empty ones kept: what parts the numbers of a list
// is a comma or enumeration comma in either width, a semicolon, a full stop, the "或" between two
// solutions, and between two numbers a "和" ("72人和60人").
QStringList splitAtSeparators(const QString& run, bool betweenNumbers) {
  static const QRegularExpression separator(QStringLiteral("[，、；;。或]"));
  static const QRegularExpression orAnd(QStringLiteral("[，、；;。或和]"));
  return run.split(betweenNumbers ? orAnd : separator);
}

QStringList nonEmpty(const QStringList& parts) {
  QStringList out;
  for (const QString& p : parts)
    if (!p.isEmpty()) out << p;
  return out;
}

// A ratio ("6：5") and a per cent ("20%") are one number each; a fraction's bar and a decimal
// point belong to the number they stand in.
const QRegularExpression& numberPattern() {
  static const QRegularExpression number(QStringLiteral("\\d+：\\d+|\\d+(?:\\.\\d+)?(?:/\\d+)?%?"));
  return number;
}

// ---- The question's own words ---------------------------------------------------------------

// Whether `at` stands inside a number of the question, in digits ("2/3") or in numerals ("二十三").
bool insideQuestionNumber(const QString& question, qsizetype at) {
  static const QString numerals = QStringLiteral("一二三四五六七八九十百千万零两");
  if (at <= 0 || at >= question.size()) return false;
  const QChar before = question[at - 1], here = question[at];
  return (continuesNumber(before) && continuesNumber(here)) || (numerals.contains(before) && numerals.contains(here));
}

// Whether typed character `at` is the question's character `q`: the same sign in either width, or,
// after "第" in both, a digit typed for the numeral the question writes ("第2天" for 第二天).
bool sameAsQuestion(const QString& t, qsizetype at, const QString& question, qsizetype q) {
  static const QString numerals = QStringLiteral("一二三四五六七八九");
  const QChar typed = t[at];
  if (typed == oneForm(question[q])) return true;
  return at > 0 && q > 0 && t[at - 1] == u'第' && question[q - 1] == u'第' && typed >= u'1' && typed <= u'9' &&
         question[q] == numerals[typed.unicode() - u'1'];
}

// Where the question asks for a quantity: the start and end of each "多少", "几", "几分之几" and
// "百分之几".
std::vector<std::pair<qsizetype, qsizetype>> askedPlaces(const QString& question) {
  static const QRegularExpression asked(QStringLiteral("百分之几|几分之几|多少|几"));
  std::vector<std::pair<qsizetype, qsizetype>> places;
  for (auto it = asked.globalMatch(question); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    places.emplace_back(m.capturedStart(), m.capturedEnd());
  }
  return places;
}

bool endsQuestionClause(QChar c) { return QStringLiteral("，,。？?！!；;").contains(c); }

// Stand-ins for the question's words that a pupil copies as a label: one character each, from the
// private use area, which no answer holds.
constexpr char16_t kFirstStandIn = 0xE000;
constexpr char16_t kLastStandIn = 0xF8FF;

bool isStandIn(QChar c) { return c.unicode() >= kFirstStandIn && c.unicode() <= kLastStandIn; }

// A run of the pupil's text that is the question's own words, and those words as the question
// writes them.
struct KeptRun {
  qsizetype from;
  qsizetype to;
  QString kept;
};

// The question's words where they hold a number or a "、", around a number written in place of
// 多少 or 几: each run of them is put in as one stand-in, so that it reads as the words it is, not
// as numbers or a list; `words` gets them as the question writes them.
//
// After a number, the question's words from what one of its clauses asks to that clause's end
// ("再修40米刚好修了这条水渠的3/5" for 再修多少米刚好修了这条水渠的3/5): all of them or none.
//
// Before a number, the question's words before what one of its clauses asks, where they hold a
// number or a "、" ("行完180千米需要3小时", "甲、乙两地相距450千米", "第2天看了40页" for
// 第二天看了多少页).  A run goes back from the number as far as it is the question's words before
// what one of its clauses asks, within the pupil's clause; it begins neither inside a number (the
// pupil's or the question's) nor with "、", and ends in a word: a number of the question's words
// never becomes the answer, and the answer's number never a piece of a label.  Words that ask for
// several quantities at once ("男、女生各有") name none of them alone: they are kept only before the
// answer's first number, where they stand for the whole list ("男、女生各有42人、63人").
QString keepQuestionWords(const QString& t, const QString& question, QStringList& words) {
  if (question.isEmpty() || std::any_of(t.begin(), t.end(), isStandIn)) return t;
  const auto asked = askedPlaces(question);
  std::vector<std::pair<qsizetype, qsizetype>> numbers;
  std::vector<bool> inNumber(static_cast<std::size_t>(t.size()), false);
  std::vector<bool> kept(static_cast<std::size_t>(t.size()), false);
  for (auto it = numberPattern().globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    numbers.emplace_back(m.capturedStart(), m.capturedEnd());
    for (qsizetype at = m.capturedStart() + 1; at < m.capturedEnd(); ++at) inNumber[static_cast<std::size_t>(at)] = true;
  }
  auto holdsNumberOrList = [](QStringView run) {
    return std::any_of(run.begin(), run.end(), [](QChar c) { return c.isDigit() || c == u'、'; });
  };
  std::vector<KeptRun> runs;
  for (const auto& [start, end] : numbers) {
    if (kept[static_cast<std::size_t>(start)]) continue;  // a number of words already kept
    qsizetype to = end, keptFrom = -1;
    for (const auto& ask : asked) {
      qsizetype at = end, q = ask.second;
      while (at < t.size() && q < question.size() && !endsQuestionClause(question[q]) &&
             sameAsQuestion(t, at, question, q)) {
        ++at;
        ++q;
      }
      if ((q == question.size() || endsQuestionClause(question[q])) && at > to) {
        to = at;
        keptFrom = ask.second;
      }
    }
    if (keptFrom < 0 || !holdsNumberOrList(QStringView(t).mid(end, to - end))) continue;
    QString after = question.mid(keptFrom, to - end);
    for (QChar& c : after) c = oneForm(c);  // as `askingClauses` gives it
    runs.push_back({end, to, after});
    for (qsizetype at = end; at < to; ++at) kept[static_cast<std::size_t>(at)] = true;
  }
  // Right to left; a run reads only the text left of those after it.
  qsizetype limit = t.size();
  for (auto s = numbers.rbegin(); s != numbers.rend(); ++s) {
    const qsizetype to = s->first;
    if (to >= limit || kept[static_cast<std::size_t>(to)]) continue;
    // The longest run before the number that ends the question's words before one of its asks.
    qsizetype from = to, askedFrom = -1;
    for (const auto& ask : asked) {
      qsizetype at = to, q = ask.first;
      while (at > 0 && q > 0 && !kept[static_cast<std::size_t>(at - 1)] &&
             !QStringLiteral("，；;。或？?！!").contains(t[at - 1]) && sameAsQuestion(t, at - 1, question, q - 1)) {
        --at;
        --q;
      }
      while (at < to && (t[at] == u'、' || inNumber[static_cast<std::size_t>(at)] || insideQuestionNumber(question, q))) {
        ++at;
        ++q;
      }
      if (at < from) {
        from = at;
        askedFrom = q;
      }
    }
    if (to - from < 2) continue;
    const QStringView run = QStringView(t).mid(from, to - from);
    const QString asks = question.mid(askedFrom, to - from);
    const bool several = asks.contains(u'各') || asks.contains(QStringLiteral("分别"));
    if (!holdsNumberOrList(run) || continuesNumber(run.back()) || QStringLiteral("、：%").contains(run.back()) ||
        (several && to != numbers.front().first))
      continue;
    runs.push_back({from, to, asks});
    limit = from;
  }
  if (runs.empty()) return t;
  std::sort(runs.begin(), runs.end(), [](const KeptRun& a, const KeptRun& b) { return a.from < b.from; });
  runs.resize(std::min<std::size_t>(runs.size(), kLastStandIn - kFirstStandIn + 1));
  QString out;
  qsizetype at = 0;
  for (const KeptRun& run : runs) {
    out += QStringView(t).mid(at, run.from - at);
    out += QChar(static_cast<char16_t>(kFirstStandIn + words.size()));
    words << run.kept;
    at = run.to;
  }
  out += QStringView(t).mid(at);
  return out;
}

QString withQuestionWords(const QString& text, const QStringList& words) {
  if (!std::any_of(text.begin(), text.end(), isStandIn)) return text;
  QString out;
  for (QChar c : text) {
    const qsizetype k = c.unicode() - kFirstStandIn;
    if (isStandIn(c) && k < words.size()) out += words[k];
    else out += c;
  }
  return out;
}

// The answer read with the question's words in place of their stand-ins.
void putBackQuestionWords(WordReading& r, const QStringList& words) {
  if (words.isEmpty()) return;
  for (Stated& s : r.numbers) {
    s.label = withQuestionWords(s.label, words);
    s.unit = withQuestionWords(s.unit, words);
  }
  for (QStringList& ws : r.words)
    for (QString& w : ws) w = withQuestionWords(w, words);
  for (std::optional<QString>& run : r.spliced)
    if (run) *run = withQuestionWords(*run, words);
}

}  // namespace

// A word answer as read; with the question, its own words may stand as a label.
WordReading readWordAnswer(const QString& text, const QString& question) {
  const QRegularExpression& number = numberPattern();
  QStringList questionWords;
  const QString t = keepQuestionWords(wordAnswerText(text), question, questionWords);
  WordReading r;
  QStringList runs;
  qsizetype at = 0;
  for (auto it = number.globalMatch(t); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    runs << t.mid(at, m.capturedStart() - at);
    r.numbers.push_back({QString(), m.captured(), QString()});
    at = m.capturedEnd();
  }
  runs << t.mid(at);
  const std::size_t n = r.numbers.size();
  r.words.resize(n + 1);
  r.spliced.resize(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    const bool between = i > 0 && i < n;
    const QStringList parts = splitAtSeparators(runs[static_cast<qsizetype>(i)], between);
    if (between && parts.size() == 1) {
      r.spliced[i] = parts.front();
      continue;
    }
    qsizetype first = 0, last = parts.size();
    if (i > 0) r.numbers[i - 1].unit = parts[first++];
    if (i < n) r.numbers[i].label = parts[--last];
    r.words[i] = nonEmpty(parts.mid(first, last - first));
  }
  putBackQuestionWords(r, questionWords);
  return r;
}

// A bare number before the next number's unit, with no label between them, is in that unit: the
// unit closes the list and stands for every number of it ("42,63人。": both are people).
void giveClosingUnits(WordReading& r) {
  for (std::size_t i = r.numbers.size(); i-- > 1;) {
    Stated& bare = r.numbers[i - 1];
    const Stated& next = r.numbers[i];
    if (bare.unit.isEmpty() && next.label.isEmpty() && r.words[i].isEmpty() && !r.spliced[i]) bare.unit = next.unit;
  }
}

// The expected answer as read, each number with the unit it stands in: a text between two numbers
// that nothing parts is the unit of the first, and a list's closing unit is every bare number's.
WordReading readExpectedAnswer(const QString& expected) {
  WordReading e = readWordAnswer(expected);
  for (std::size_t i = 1; i < e.numbers.size(); ++i)
    if (e.spliced[i]) e.numbers[i - 1].unit = *e.spliced[i];
  giveClosingUnits(e);
  return e;
}

QStringList questionClauses(const QString& question) {
  static const QRegularExpression end(QStringLiteral("[，,。？?！!；;]"));
  return question.split(end, Qt::SkipEmptyParts);
}

bool asksQuantity(const QString& clause) {
  return clause.contains(QStringLiteral("多少")) || clause.contains(u'几');
}

std::vector<AskingClause> askingClauses(const QString& question) {
  static const QRegularExpression asked(QStringLiteral("百分之几|几分之几|多少|几"));
  std::vector<AskingClause> clauses;
  for (const QString& c : questionClauses(question)) {
    const QRegularExpressionMatch m = asked.match(c);
    if (!m.hasMatch()) continue;
    QString after = c.mid(m.capturedEnd());
    for (QChar& ch : after) ch = oneForm(ch);
    clauses.push_back({c.left(m.capturedStart()), after});
  }
  return clauses;
}

bool asksSeveral(const QString& before) {
  return before.contains(u'各') || before.contains(QStringLiteral("分别"));
}

std::optional<std::vector<std::size_t>> askedClauseOfPlaces(const QString& question, std::size_t n) {
  const std::vector<AskingClause> asking = askingClauses(question);
  if (asking.empty() || n < asking.size()) return std::nullopt;
  const auto several = std::ranges::count_if(asking, [](const AskingClause& c) { return asksSeveral(c.before); });
  if (n > asking.size() && several != 1) return std::nullopt;
  std::vector<std::size_t> of;
  for (std::size_t k = 0; k < asking.size(); ++k)
    of.insert(of.end(), n > asking.size() && asksSeveral(asking[k].before) ? n - asking.size() + 1 : 1, k);
  return of;
}

// The units of primary-school problems and their speeds in the spellings pupils use.  Words that
// often begin a label ("周长", "行完", "部分") are left out, so that a bare number before such a
// label is not taken to be in a unit.
qsizetype unitWordAt(const QString& text) {
  static const QSet<QString> units = [] {
    QSet<QString> u;
    for (const char* length : {"毫米", "厘米", "分米", "米", "千米", "公里"}) {
      const QString l = QString::fromUtf8(length);
      u << l << QStringLiteral("平方") + l << QStringLiteral("立方") + l;
    }
    for (const char* other : {"公顷", "亩", "升", "毫升", "克", "千克", "公斤", "斤", "吨", "元", "角", "分", "万元",
                              "亿元", "秒", "秒钟", "分钟", "小时", "时", "天", "月", "年", "岁", "度", "倍",
                              "千瓦时", "人", "个", "本", "页", "棵", "张", "台", "盆", "杯", "只", "套", "辆", "件",
                              "块", "条", "根", "名", "头", "箱", "袋", "瓶", "支", "把", "份", "篇", "朵", "枝", "盒",
                              "桶", "筐", "艘", "架", "粒", "颗", "株", "匹", "km", "m", "km/h", "m/s"})
      u << QString::fromUtf8(other);
    for (const char* distance : {"米", "千米", "公里"})
      for (const char* per : {"/", "每"})
        for (const char* time : {"秒", "秒钟", "分", "分钟", "时", "小时", "h"})
          u << QString::fromUtf8(distance) + QString::fromUtf8(per) + QString::fromUtf8(time);
    return u;
  }();
  for (qsizetype len = std::min<qsizetype>(text.size(), 6); len > 0; --len)
    if (units.contains(text.left(len))) return len;
  return 0;
}

}  // namespace kv::wordanswer
