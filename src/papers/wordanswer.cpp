// The rule of one section-六 answer: a word answer read as numbers with their labels and units,
// compared with the bank's answer as the question asks it.
#include "papers/wordanswer.h"

#include "papers/exammarking.h"
#include "papers/wordreading.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace kv {

namespace {

using namespace wordanswer;

bool unitFits(const QString& unit, const QString& expected, const QString& question);

// "60人40人" as typed: the unit written on the first, and the rest the label of the second.  The
// unit is the longest start of the text that is the expected unit, a spelling that the question
// lets stand for it ("60千米/时 8小时" where it asks a speed) or any other unit: a unit on the first
// number stays its own and is compared, so "6平方厘米 15平方厘米" is wrong for "6厘米，15平方厘米。".
void partSplicedRuns(WordReading& t, const WordReading& e, const QString& question) {
  for (std::size_t i = 1; i < t.numbers.size(); ++i) {
    if (!t.spliced[i]) continue;
    const QString& run = *t.spliced[i];
    const QString& unit = e.numbers[i - 1].unit;
    qsizetype written = run.size();
    while (written > 0 && (unit.isEmpty() || !unitFits(run.left(written), unit, question))) --written;
    written = std::max(written, unitWordAt(run));
    t.numbers[i - 1].unit = run.left(written);
    t.numbers[i].label = run.mid(written);
  }
}

// ---- Conclusions ------------------------------------------------------------------------------

// The conclusion an expected answer states: the word that states it ("能", "不够", "亏", "乙店") and
// the texts that a stated conclusion may be a piece of.
struct Conclusion {
  QString word;
  QStringList forms;
};

const QRegularExpression& conclusionWord() {
  static const QRegularExpression word(QStringLiteral("不能|能|不够|够|赚|亏|[甲乙丙丁]店"));
  return word;
}

// The choices of "商店是赚了还是亏了" as the question's sentence states each: "亏了", and with the
// subject that stands before the first of them, "商店是亏了" and "商店亏了".
QStringList statedChoices(const QString& clause, const QString& word) {
  const QStringList choices = clause.split(QStringLiteral("还是"));
  QString subject = choices.front().left(std::max<qsizetype>(0, conclusionWord().match(choices.front()).capturedStart()));
  QStringList forms;
  for (const QString& choice : choices) {
    if (!choice.contains(word)) continue;
    forms << choice;
    if (subject.isEmpty() || choice.startsWith(subject)) continue;
    forms << subject + choice;
    if (subject.endsWith(u'是')) forms << subject.chopped(1) + choice;
  }
  return forms;
}

// The conclusion in the question's own words, the expected one in place of what is asked:
// "能按时完成吗" gives "能按时完成", "油箱里的油够行完全程吗" with 不够 expected gives
// "油箱里的油不够行完全程", "商店是赚了还是亏了" gives "亏了" and "商店亏了", "到哪店购买合算" gives
// "到乙店购买合算".
QStringList askedForms(const QString& question, const QString& word) {
  static const QRegularExpression whichShop(QStringLiteral("哪[个家]?店"));
  const QString base = word.startsWith(u'不') ? word.mid(1) : word;
  QStringList forms;
  for (QString clause : questionClauses(question)) {
    if (const qsizetype ask = clause.indexOf(u'吗'); ask >= 0) {
      clause.truncate(ask);
      if (const qsizetype at = clause.indexOf(base); at >= 0) forms << clause.replace(at, base.size(), word);
    } else if (clause.contains(QStringLiteral("还是"))) {
      forms << statedChoices(clause, word);
    } else if (word.endsWith(u'店') && clause.contains(whichShop)) {
      forms << clause.replace(whichShop, word);
    }
  }
  return forms;
}

// Takes the conclusion out of the expected answer (a piece standing apart, or a label such as
// "亏了"), so that the rest is compared as any answer; nothing when it states none.
std::optional<Conclusion> takeExpectedConclusion(WordReading& e, const QString& question) {
  auto found = [&](const QString& piece) -> std::optional<Conclusion> {
    const QRegularExpressionMatch m = conclusionWord().match(piece);
    if (!m.hasMatch()) return std::nullopt;
    return Conclusion{m.captured(), QStringList{piece} + askedForms(question, m.captured())};
  };
  for (QStringList& words : e.words)
    for (qsizetype j = 0; j < words.size(); ++j)
      if (auto c = found(words[j])) {
        words.removeAt(j);
        return c;
      }
  for (Stated& s : e.numbers)
    if (auto c = found(s.label)) {
      s.label.clear();
      return c;
    }
  return std::nullopt;
}

// A piece that states the expected conclusion: it holds its word ("能", not "不能" where 能 is
// expected) and is a piece of the expected answer's or the question's way of saying it.
bool statesConclusion(const QString& piece, const Conclusion& c) {
  if (!piece.contains(c.word)) return false;
  return std::any_of(c.forms.begin(), c.forms.end(), [&](const QString& f) { return f.contains(piece); });
}

// The length of the longest start of `piece` that states the conclusion, 0 for none.
qsizetype statedAtStart(const QString& piece, const Conclusion& c) {
  for (qsizetype len = piece.size(); len > 0; --len)
    if (statesConclusion(piece.left(len), c)) return len;
  return 0;
}

// Takes the conclusions the pupil stated out of the typed answer: a piece standing apart
// ("400个，能完成"), the start of a label ("亏10元", "不够还差20升") or the end of a unit, where
// nothing but a blank parted them ("8550元 能").  Whether any was there.
bool takeStatedConclusions(WordReading& t, const Conclusion& c) {
  bool found = false;
  for (QStringList& words : t.words) {
    QStringList kept;
    for (QString w : words) {
      if (const qsizetype len = statedAtStart(w, c); len > 0) {
        found = true;
        w.remove(0, len);
      }
      if (!w.isEmpty()) kept << w;
    }
    words = kept;
  }
  for (Stated& s : t.numbers) {
    if (const qsizetype len = statedAtStart(s.label, c); len > 0) {
      found = true;
      s.label.remove(0, len);
      // "亏了：10元": the colon went with the conclusion.
      if (s.label == u"：") s.label.clear();
    }
    for (qsizetype at = 0; at < s.unit.size(); ++at)
      if (statesConclusion(s.unit.mid(at), c)) {
        found = true;
        s.unit.truncate(at);
        break;
      }
  }
  return found;
}

// ---- Labels -------------------------------------------------------------------------------------

// How the question names the quantities of an answer that writes no labels, number by number.
// Marks: what tells each quantity from the others ("男" "女" of "男、女生各有多少人", "甲" "乙" "丙",
// "第一" "第二"); a label names the quantity whose mark it holds.  Asks: the question's clause that
// asks for each ("高是多少厘米", "面积增加多少平方厘米"); a label names the quantity whose clause holds it.
struct QuantityNames {
  enum class Kind { None, Marks, Asks } kind = Kind::None;
  QStringList of;
};

// The marks of an enumeration "甲、乙、丙…" (or "书和钢笔") of n items in a clause, before its 各:
// the first item's last character once the ending it shares with the second is gone ("男工、女工"),
// and every other item's first.
std::optional<QStringList> enumerationMarks(QString clause, qsizetype n, bool joinedToo) {
  static const QRegularExpression each(QStringLiteral("各|分别"));
  static const QRegularExpression joined(QStringLiteral("(?<!的)[和与]"));
  if (const QRegularExpressionMatch m = each.match(clause); m.hasMatch()) clause.truncate(m.capturedStart());
  QStringList items = clause.split(u'、');
  if (items.size() < 2 && joinedToo) items = clause.split(joined);
  if (n < 2 || items.size() != n) return std::nullopt;
  QString first = items[0];
  const QString& second = items[1];
  qsizetype common = 0;
  while (common + 1 < first.size() && common < second.size() &&
         first[first.size() - 1 - common] == second[second.size() - 1 - common])
    ++common;
  first.chop(common);
  if (first.isEmpty()) return std::nullopt;
  QStringList marks{QString(first.back())};
  for (qsizetype k = 1; k < n; ++k) {
    if (items[k].isEmpty()) return std::nullopt;
    marks << QString(items[k].front());
  }
  for (qsizetype k = 0; k < n; ++k)
    if (!marks[k][0].isLetter() || marks.indexOf(marks[k]) != k) return std::nullopt;
  return marks;
}

QuantityNames questionNames(const QString& question, std::size_t count) {
  const auto n = static_cast<qsizetype>(count);
  if (n < 1) return {};
  static const QRegularExpression each(QStringLiteral("各|分别"));
  const QStringList clauses = questionClauses(question);
  bool eachAsked = false;
  for (const QString& c : n > 1 ? clauses : QStringList{}) {
    if (!c.contains(each) || !asksQuantity(c)) continue;
    eachAsked = true;
    if (auto marks = enumerationMarks(c, n, true)) return {QuantityNames::Kind::Marks, *marks};
  }
  if (eachAsked) {
    // "三个队各修了多少米": the question has named them before ("甲、乙、丙三个工程队"), or by
    // their order ("第一车间…第二车间").
    for (const QString& c : clauses)
      if (auto marks = enumerationMarks(c, n, false)) return {QuantityNames::Kind::Marks, *marks};
    for (const QStringList& series : {QStringList{"第一", "第二", "第三", "第四"}, QStringList{"甲", "乙", "丙", "丁"}}) {
      if (n > series.size()) continue;
      const QStringList marks = series.mid(0, n);
      if (std::all_of(marks.begin(), marks.end(), [&](const QString& m) { return question.contains(m); }))
        return {QuantityNames::Kind::Marks, marks};
    }
    return {};
  }
  QStringList asked;
  for (const QString& c : clauses)
    if (asksQuantity(c)) asked << c;
  if (asked.size() == n) return {QuantityNames::Kind::Asks, asked};
  return {};
}

// The words of an asking clause before what it asks: "这本书共有" of "这本书共有多少页", "现价是原价的"
// of "现价是原价的百分之几".
QString askedSubject(const QString& clause) {
  static const QRegularExpression asked(QStringLiteral("百分之几|几分之几|多少|几"));
  const QRegularExpressionMatch m = asked.match(clause);
  return m.hasMatch() ? clause.left(m.capturedStart()) : clause;
}

// A name without the words that join it to its number: "现价" of "现价是", "这个班" of "这个班有".
QString nameStem(QString name) {
  while (!name.isEmpty() && QStringLiteral("是有为的共：").contains(name.back())) name.chop(1);
  return name;
}

// A name without the word that points at it: "班" of "全班" and of "这个班", "书" of "这本书".
QString withoutPointer(const QString& name) {
  static const QRegularExpression pointer(QStringLiteral("^(?:这|那|该|全|整)[个些本件条根批位辆台块]?"));
  return QString(name).remove(pointer);
}

// Whether a label names the quantity that a clause asks for: it ends the clause's words before
// what is asked ("这本书共有" and "共有" of 这本书共有多少页, "现价" of 现价是多少元, "差" of
// 还差多少升), or names the same thing with another pointer ("全班" for 这个班有多少人, "全书" for
// 这本书).  Where the answer states several numbers, also any piece of those words ("起步价" of
// 这些车费中起步价占几分之几).  Where those words compare ("乙队比甲队多修了"), the label holds the
// comparison: "甲队多修了" says another thing.
bool labelAsks(const QString& label, const QString& clause, bool several) {
  QString subject = askedSubject(clause);
  // "甲乙两地相距" for 甲、乙两地相距多少千米: the question's words without their "、".
  if (!label.contains(u'、')) subject.remove(u'、');
  if (subject.contains(u'比') && !label.contains(u'比')) return false;
  const QString stem = nameStem(label), subjectStem = nameStem(subject);
  if (subject.endsWith(label) || (!stem.isEmpty() && subjectStem.endsWith(stem))) return true;
  const QString thing = withoutPointer(stem);
  if (!thing.isEmpty() && thing != stem && thing == withoutPointer(subjectStem)) return true;
  return several && subject.contains(label);
}

// The quantities that one clause asks at once (各, 分别): that clause (an index into
// `askingClauses`), the place of the first of them and the place after the last.
struct SeveralAsked {
  std::size_t clause;
  std::size_t first;
  std::size_t end;
};

std::optional<SeveralAsked> severalAsked(const std::optional<std::vector<std::size_t>>& clauseOf) {
  if (!clauseOf) return std::nullopt;
  const std::vector<std::size_t>& of = *clauseOf;
  for (std::size_t i = 0; i + 1 < of.size(); ++i) {
    if (of[i] != of[i + 1]) continue;
    std::size_t end = i + 1;
    while (end < of.size() && of[end] == of[i]) ++end;
    return SeveralAsked{of[i], i, end};
  }
  return std::nullopt;
}

// Whether a label is the words that ask m quantities at once, `subject` being those before what
// their clause asks, written once before the list of them in the question's order ("男、女生各有"
// of 男、女生各有多少人, "三个班各分得" before "60本、80本、100本"): it ends those words, with or
// without their "、" ("男女生各有"), and holds every quantity's mark, or where the clause lists none,
// the numeral that counts them ("三个队"), so that "女生各有" and "队各修了" name no list.
bool asksEvery(const QString& label, const QString& subject, std::size_t m) {
  static const QRegularExpression each(QStringLiteral("各|分别"));
  static const QRegularExpression numeral(QStringLiteral("[两二三四五六七八九十]"));
  if (m < 2 || !label.contains(each)) return false;
  if (!subject.endsWith(label) && (label.contains(u'、') || !QString(subject).remove(u'、').endsWith(label)))
    return false;
  if (const auto marks = enumerationMarks(subject, static_cast<qsizetype>(m), true))
    return std::all_of(marks->begin(), marks->end(), [&](const QString& mark) { return label.contains(mark); });
  return label.left(label.indexOf(each)).contains(numeral);
}

bool hasLabels(const WordReading& e) {
  return std::any_of(e.numbers.begin(), e.numbers.end(), [](const Stated& s) { return !s.label.isEmpty(); });
}

// The label as the expected answer writes it at place k, or the words that stand before that
// number alone or joined ("只要", "到乙店买合算只要").
bool expectedLabelAt(const QString& label, const WordReading& e, std::size_t k) {
  return label == e.numbers[k].label || e.words[k].contains(label) ||
         label == e.words[k].join(QString()) + e.numbers[k].label;
}

// The places of the expected numbers that a typed label names: where the expected answer writes
// it; else where the expected label begins it ("甲" for "甲仓") or, as the question writes it, holds
// it ("甲仓库" for "甲仓"); or, where the expected answer writes no labels, the quantity the question
// names so: a label that begins with its mark in the question's characters ("男生" for the 男 of
// "男、女生"), that holds it as the question writes it ("水泥" for "需要水泥、沙子、石子"); or, where
// the question asks each quantity in a clause of its own (and for a single number), the quantity
// whose clause the label names (`labelAsks`), failing that the one whose clause alone holds it.
// Named by its mark or the expected label, it must name one quantity alone: "泥沙" with the marks
// of 水泥 and 沙子 names none, and "元" of two questions that both ask 多少元 names neither.  Named
// by the words before what the clauses ask, it may name several ("车费" of 应付车费多少元 and
// 这些车费中起步价占几分之几), and which one it is the other labels, the units and the order decide.
std::vector<std::size_t> placesNamed(QString label, const WordReading& e, const QuantityNames& names,
                                     const QString& question, bool spliced) {
  // A colon after it names the number as the label alone does ("甲：4天").
  if (label.size() > 1 && label.endsWith(u'：')) label.chop(1);
  const std::size_t n = e.numbers.size();
  std::vector<std::size_t> places;
  for (std::size_t k = 0; k < n; ++k)
    if (expectedLabelAt(label, e, k)) places.push_back(k);
  if (!places.empty()) return places;
  const bool questionWord = question.contains(label);
  const bool questionChars = std::all_of(label.begin(), label.end(), [&](QChar c) { return question.contains(c); });
  const bool labelled = hasLabels(e);
  const auto marksHeld = std::count_if(names.of.begin(), names.of.end(), [&](const QString& m) { return label.contains(m); });
  for (std::size_t k = 0; k < n; ++k) {
    const auto q = static_cast<qsizetype>(k);
    bool named = false;
    if (labelled) {
      const QString& own = e.numbers[k].label;
      named = !own.isEmpty() && (own.startsWith(label) || (questionWord && label.contains(own)));
    } else if (names.kind == QuantityNames::Kind::Marks) {
      const QString& mark = names.of[q];
      named = marksHeld == 1 && ((questionChars && label.startsWith(mark)) || (questionWord && label.contains(mark)));
    }
    if (!named && names.kind == QuantityNames::Kind::Asks) named = labelAsks(label, names.of[q], n > 1);
    if (named) places.push_back(k);
  }
  // One character that both clauses hold ("米" of 还剩这批大米的几分之几 and 再吃这批大米的几分之几)
  // is no name for either; nor is what stands between two numbers with nothing parting them
  // ("千克" of "80千克32元"), which may be the unit of the first.
  if (places.size() > 1 && (nameStem(label).size() < 2 || spliced)) places.clear();
  if (places.empty() && names.kind == QuantityNames::Kind::Asks && n > 1) {
    // Any other piece of an asking clause ("米" of 高多少米 and 水深多少米) names the quantity
    // whose clause alone holds it.
    for (std::size_t k = 0; k < n; ++k)
      if (names.of[static_cast<qsizetype>(k)].contains(label)) places.push_back(k);
    if (places.size() > 1) places.clear();
  }
  if (places.size() > 1 && names.kind != QuantityNames::Kind::Asks) places.clear();
  return places;
}

// The places that a pupil's sentence for one of the quantities a clause asks at once names, among
// them, with the clause's words around the name left out: "甲车间" or "甲" of "甲车间做了" for
// 甲、乙两个车间各做了多少个零件, "课桌" of "课桌的单价是" for 课桌和椅子的单价各是多少元, "男生" of
// "参加植树的男生有" for 参加植树的男、女生各有多少人.  The words after 各 ("做了", "是") may end the
// label; before them, words that end the clause's words before 各 ("车间", "的单价", "原来") but
// hold no quantity's mark and end no name of the answer's ("乙两数" of 甲、乙两数 names both, "笔" is
// 钢笔's), and at its start the clause's words before its first mark ("参加植树的", "需要"; not "课" of
// 课桌和椅子的单价, which begins 课桌).  What is
// left must name the quantity as any label does (`placesNamed`), be the question's own words and
// begin with that quantity's label or mark, or begin its label ("是女生" names none).  A label with 各
// names none of them alone.
std::vector<std::size_t> placesNamedInSentence(const QString& label, const WordReading& e, const QuantityNames& names,
                                               const QString& question, const QString& subject,
                                               const SeveralAsked& several) {
  static const QRegularExpression each(QStringLiteral("各|分别"));
  const QRegularExpressionMatch m = each.match(subject);
  if (!m.hasMatch() || label.contains(each)) return {};
  const QString before = subject.left(m.capturedStart()), verb = subject.mid(m.capturedEnd());
  const QStringList marks =
      enumerationMarks(before, static_cast<qsizetype>(several.end - several.first), true).value_or(QStringList{});
  const QString opening = marks.isEmpty() ? QString() : before.left(before.indexOf(marks.front()));
  auto closing = [&](const QString& words) {
    return words.isEmpty() ||
           (before.endsWith(words) && std::ranges::none_of(marks, [&](const QString& k) { return words.contains(k); }) &&
            std::ranges::none_of(e.numbers, [&](const Stated& s) { return s.label.endsWith(words); }));
  };
  QString name = label;
  if (!verb.isEmpty() && name.endsWith(verb)) name.chop(verb.size());
  for (const qsizetype head : {qsizetype{0}, opening.size()}) {
    if (head > 0 && (head >= name.size() || !name.startsWith(opening) ||
                     std::ranges::any_of(e.numbers, [&](const Stated& s) { return s.label.startsWith(opening); })))
      continue;
    for (qsizetype tail = 0; head + tail < name.size() && closing(name.right(tail)); ++tail) {
      const QString left = name.mid(head, name.size() - head - tail);
      std::vector<std::size_t> places = placesNamed(left, e, names, question, false);
      std::erase_if(places, [&](std::size_t k) {
        const QString& own = e.numbers[k].label.isEmpty() && names.kind == QuantityNames::Kind::Marks
                                 ? names.of[static_cast<qsizetype>(k)]
                                 : e.numbers[k].label;
        return k < several.first || k >= several.end || !question.contains(left) || own.isEmpty() ||
               !(left.startsWith(own) || own.startsWith(left));
      });
      if (!places.empty()) return places;
    }
  }
  return {};
}

// The places the labels tell: each label that names one quantity takes it, and one that names
// several takes the first of them left whose unit its number's unit fits ("起步价占1/2，车费20元").
// A number without a label takes the quantity whose unit its own unit alone fits ("8小时" beside
// "每小时行60千米" for 60千米，8小时), so a bare number, or one whose unit two quantities share,
// is told by nothing here.  Nothing when a label names none or two take the same place.
std::optional<std::vector<std::size_t>> placesByLabels(const WordReading& t, const WordReading& e,
                                                       const std::vector<std::vector<std::size_t>>& named,
                                                       const QString& question) {
  const std::size_t n = named.size();
  std::vector<std::size_t> places(n);
  std::vector<bool> taken(n, false), placed(n, false);
  auto take = [&](std::size_t i, std::size_t k) {
    places[i] = k;
    taken[k] = placed[i] = true;
  };
  for (std::size_t i = 0; i < n; ++i) {
    if (t.numbers[i].label.isEmpty()) continue;
    if (named[i].empty() || (named[i].size() == 1 && taken[named[i][0]])) return std::nullopt;
    if (named[i].size() == 1) take(i, named[i][0]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!t.numbers[i].label.isEmpty()) continue;
    const QString& unit = t.numbers[i].unit;
    std::vector<std::size_t> fits;
    for (std::size_t k = 0; k < n && !unit.isEmpty(); ++k)
      if (unitFits(unit, e.numbers[k].unit, question)) fits.push_back(k);
    if (fits.size() != 1 || taken[fits[0]]) return std::nullopt;
    take(i, fits[0]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (placed[i]) continue;
    const auto free = std::find_if(named[i].begin(), named[i].end(), [&](std::size_t k) {
      return !taken[k] && unitFits(t.numbers[i].unit, e.numbers[k].unit, question);
    });
    if (free == named[i].end()) return std::nullopt;
    places[i] = *free;
    taken[*free] = true;
  }
  return places;
}

// Which expected number each typed number answers: where every typed number bears a label that
// names a quantity (or the pupil's sentence names one the question asks at once), the labels tell
// (in any order, `placesByLabels`); otherwise the numbers stand in
// the expected order and each label there must name its own number (among others, where the
// question's words name several), or, out of that order, the labels tell their numbers' places and
// the units the others' ("8小时 每小时行60千米").
std::optional<std::vector<std::size_t>> answeredPlaces(const WordReading& t, const WordReading& e,
                                                       const QString& question, const std::vector<AskingClause>& asking,
                                                       const std::optional<SeveralAsked>& several) {
  const std::size_t n = e.numbers.size();
  const QuantityNames names = hasLabels(e) && n > 1 ? QuantityNames{} : questionNames(question, n);
  std::vector<std::vector<std::size_t>> named(n);
  bool allLabelled = true;
  for (std::size_t i = 0; i < n; ++i) {
    if (t.numbers[i].label.isEmpty()) allLabelled = false;
    // Words that ask several quantities at once ("乙两个车间各做了") name none of them alone.
    else if (!t.numbers[i].label.contains(u'各'))
      named[i] = placesNamed(t.numbers[i].label, e, names, question, t.spliced[i].has_value());
    if (named[i].empty() && several && !t.numbers[i].label.isEmpty())
      named[i] = placesNamedInSentence(t.numbers[i].label, e, names, question, asking[several->clause].before, *several);
  }
  if (allLabelled)
    if (auto byLabel = placesByLabels(t, e, named, question)) return byLabel;
  std::vector<std::size_t> inOrder(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!t.numbers[i].label.isEmpty() && std::find(named[i].begin(), named[i].end(), i) == named[i].end())
      return allLabelled ? std::nullopt : placesByLabels(t, e, named, question);
    inOrder[i] = i;
  }
  return inOrder;
}

// ---- Units and words ----------------------------------------------------------------------------

// The asking clauses whose words after what they ask a number's unit is: "小时完成" of "还要5小时完成"
// is the unit 小时 and the words of 还要几小时完成 after it, so the number keeps 小时 alone.  None, and
// the unit as it was, when it is no clause's words or only the unit a clause asks in ("5小时").
std::vector<std::size_t> takeAskedWords(Stated& s, const std::vector<AskingClause>& asking) {
  std::vector<std::size_t> clauses;
  for (std::size_t k = 0; k < asking.size(); ++k)
    if (s.unit == asking[k].after) clauses.push_back(k);
  if (clauses.empty()) return clauses;
  const qsizetype unit = unitWordAt(s.unit);
  if (unit == s.unit.size()) return {};
  s.unit.truncate(unit);
  return clauses;
}

// A speed's unit in its spellings, the question that asks for a speed in the distance unit, and
// the other names of that distance unit in such a question.
struct SpeedUnit {
  QString distance;
  QRegularExpression asked;
  QStringList spellings;
  QStringList distanceNames;
};

// "千米/时" in the ways it is written: 千米 or 公里, then /时, /小时, 每小时 or /h; and km/h.
QStringList kilometresPerHour() {
  QStringList spellings{QStringLiteral("km/h")};
  for (const char16_t* distance : {u"千米", u"公里"})
    for (const char16_t* perHour : {u"/时", u"/小时", u"每小时", u"/h"})
      spellings << QString::fromUtf16(distance) + QString::fromUtf16(perHour);
  return spellings;
}

bool speedUnitFits(const QString& unit, const QString& expected, const QString& question) {
  static const std::vector<SpeedUnit> speeds = {
      {QStringLiteral("千米"), QRegularExpression(QStringLiteral("每小时[^，,。？?]*多少千米")), kilometresPerHour(),
       {QStringLiteral("公里")}},
      {QStringLiteral("米"), QRegularExpression(QStringLiteral("每秒钟?[^，,。？?]*多少米")),
       {QStringLiteral("米/秒"), QStringLiteral("米每秒")}, {}},
      {QStringLiteral("米"), QRegularExpression(QStringLiteral("每分钟?[^，,。？?]*多少米")),
       {QStringLiteral("米/分"), QStringLiteral("米/分钟"), QStringLiteral("米每分"), QStringLiteral("米每分钟")}, {}},
  };
  for (const SpeedUnit& s : speeds) {
    const bool speed = s.spellings.contains(unit);
    if (!speed && !s.distanceNames.contains(unit)) continue;
    // The expected answer's own speed in another spelling ("18米每秒" for "18米/秒").
    if (speed && s.spellings.contains(expected)) return true;
    if (expected == s.distance && s.asked.match(question).hasMatch()) return true;
  }
  return false;
}

bool unitFits(const QString& unit, const QString& expected, const QString& question) {
  return unit.isEmpty() || unit == expected || speedUnitFits(unit, expected, question);
}

// Words the pupil wrote apart before number i (or after the last): each one the expected answer
// has there, or the label written apart from its number ("还差，20升").
bool wordsFit(const QStringList& words, const WordReading& e, std::size_t i) {
  for (const QString& w : words)
    if (!e.words[i].contains(w) && !(i < e.numbers.size() && w == e.numbers[i].label)) return false;
  return true;
}

// The answer without the "答：" that pupils are taught to begin it with ("答：390页", "答:390页",
// "答 390页", and the colons that look like "：", "答︰" and "答∶"); a "答" not followed by a colon or
// a blank stays, and reads as a word.
QString withoutAnswerWord(const QString& text) {
  static const QRegularExpression answerWord(
      QStringLiteral("^答(?:[\\s\\x{3000}]*[：:︰∶]|[\\s\\x{3000}]+)[\\s\\x{3000}]*"));
  const QRegularExpressionMatch m = answerWord.match(text);
  return m.hasMatch() ? text.mid(m.capturedLength()) : text;
}

}  // namespace

bool WordAnswerMatch(const QString& typed, const QString& expected, const QString& question) {
  // An answer that could not be looked up earns nothing, not even for an empty box.
  if (expected.isEmpty()) return false;
  // Read as the other sections read a typed answer: "４０米 " is 40米.
  WordReading t = readWordAnswer(withoutAnswerWord(markedAnswer(typed, 6)), question);
  WordReading e = readExpectedAnswer(expected);
  const std::size_t n = e.numbers.size();
  // A unit or a full stop alone states nothing.
  if (n == 0) return false;
  if (const auto conclusion = takeExpectedConclusion(e, question)) {
    // The question asks for it: without it the answer is half an answer, whatever its numbers.
    if (!takeStatedConclusions(t, *conclusion)) return false;
    // "到哪店购买合算？" asks for nothing else: "乙店" is the whole answer.
    const bool askedAlone = !question.isEmpty() && !asksQuantity(question);
    if (askedAlone && t.numbers.empty()) return t.words[0].isEmpty();
  }
  // A number missing or too many is another answer.
  if (t.numbers.size() != n) return false;
  const std::vector<AskingClause> asking = askingClauses(question);
  const auto clauseOf = askedClauseOfPlaces(question, n);
  const auto several = severalAsked(clauseOf);
  // "男、女生各有42人、63人", "这批图书共有240本，三个班各分得60本、80本、100本": the quantities that
  // one clause asks at once in the question's order, none named alone.
  if (several && asksEvery(t.numbers[several->first].label, asking[several->clause].before, several->end - several->first))
    t.numbers[several->first].label.clear();
  partSplicedRuns(t, e, question);
  // The pupil's asking sentence ("还要5小时完成", "甲车间做了155个零件"): the clause's words after its
  // unit belong to a quantity that clause asks.
  std::vector<std::vector<std::size_t>> sentenceOf(n);
  for (std::size_t i = 0; i < n; ++i) sentenceOf[i] = takeAskedWords(t.numbers[i], asking);
  giveClosingUnits(t);
  const auto places = answeredPlaces(t, e, question, asking, several);
  if (!places) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const std::vector<std::size_t>& clauses = sentenceOf[i];
    if (!clauses.empty() && (!clauseOf || std::ranges::find(clauses, (*clauseOf)[(*places)[i]]) == clauses.end()))
      return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Stated& want = e.numbers[(*places)[i]];
    if (t.numbers[i].number != want.number || !unitFits(t.numbers[i].unit, want.unit, question)) return false;
  }
  for (std::size_t i = 0; i <= n; ++i)
    if (!wordsFit(t.words[i], e, i)) return false;
  return true;
}

}  // namespace kv
