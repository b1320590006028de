#pragma once
// The rule of one answer of section 六 of the fraction exam: a word problem of the bank, answered
// in the pupil's words.
#include <QString>

namespace kv {

// The typed text earns the mark when it states what the expected answer states, as the question
// asks it.  Both are read as a list of numbers, each with the label before it ("男生", "甲仓") and
// the unit after it ("人", "平方厘米"), and any words that stand apart ("能完成").
//
// "答：" (or "答:", "答︰", "答∶", or "答" and a blank) before the answer, as pupils are taught to
// begin it, is no part of it: "答：390页。" is 390页.
//
// Numbers: every number of the expected answer, as written there ("6:5" for "6：5", "20％" for
// "20%", not "0.2"); none missing, none more.  Blanks between a label, a number and its unit make
// no difference; "，" "," "、" "和" or a blank between two numbers part them alike, as a blank between
// one quantity's unit and the next one's label does ("262.5千米 耗油28升"), and a final "。" or "."
// is no part of the answer.  So "60人" is half of "男生60人，女生40人。" and earns nothing, and
// "4 0米" is two numbers.
//
// Units: each number with its own unit, with none, or with the unit its list ends with ("42，63人"
// for "42,63人。"); a unit that closes a list stands for every bare number before it, so "6，15平方厘米"
// is wrong for "6厘米，15平方厘米。".  A unit written on a number is that number's and is compared,
// whatever parts it from the next: "6平方厘米 15平方厘米" and "6平方厘米15平方厘米" are wrong there.
// Where the question asks a speed (每小时…多少千米, 每秒…多少米, 每分…多少米) the speed's unit
// ("60千米/时", "60千米每小时", "60km/h", "60公里/小时") counts as well as the expected one, also where
// only a blank parts it from the next number ("60千米/时 8小时"), and 公里 there is 千米.
//
// Labels: each one written as expected, left out, or as the question names the quantity
// ("第一车间72人" for "72人，60人。" where the question speaks of 第一车间 and 第二车间; "这本书共有390页"
// where it asks 这本书共有多少页), always with its own number; labelled so, the numbers may come in
// either order ("女生32人，男生120人").  The question's words before what it asks read as one label
// even where they hold a "、" or a number ("甲、乙两地相距450千米", "行完180千米需要3小时", "第2天看了40页"
// for 第二天看了多少页, "现价是原价的99%" for 现价是原价的百分之几), also without its "、" ("甲乙两地相距
// 450千米"), so a number of the question's words is never taken for the answer.  Words that ask for
// several quantities at once ("男、女生各有", "三个队各修了") name none of them alone; written once
// before the first of those quantities, with or without their "、", after the sentences of the
// question's other clauses, they stand for the list in the question's order ("男、女生各有42人、63人",
// "男女生各有42人、63人", "这批图书共有240本，三个班各分得60本、80本、100本").  One sentence for each of
// those quantities names it in the question's words, those of the clause left out around the name
// ("甲车间做了155个零件，乙车间做了145个零件", "参加植树的男生有60人，女生有40人").
// The question's words after what a clause asks may follow the value and its unit, all of them
// ("还要5小时完成" for 还要几小时完成, "再修40米刚好修了这条水渠的3/5"): so written, the number answers
// one of the quantities that clause asks, one clause for each quantity or for several at once
// ("需要加水600毫升，能配成750毫升的饮料", "甲、乙两个车间各做了155个、145个零件").
// Out of the expected order, a number without a label is told by its unit, when that fits one
// quantity alone ("8小时 每小时行60千米" for 60千米，8小时。, not "32人，男生120人").  Where the
// question's words name more than one of the quantities ("车费" of 应付车费多少元 and
// 这些车费中起步价占几分之几), the other labels, the units and the order tell which one each number is.
//
// Conclusions: where the expected answer states one (能/不能, 够/不够, 赚/亏, which shop), the typed
// answer must state the same, in the expected answer's words, the question's, or a short form of
// them ("能", "能按时完成", "亏", "乙店"); where the conclusion is all the question asks, it alone is
// the answer.  Any other word that the expected answer does not have makes the answer wrong.
//
// An empty expected answer matches nothing.  Without the question, only the expected answer's
// own words count.
bool WordAnswerMatch(const QString& typed, const QString& expected, const QString& question = QString());

}  // namespace kv
