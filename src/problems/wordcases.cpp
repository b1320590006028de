#include "problems/wordproblems.h"

#include "platform/evaluator.h"
#include "platform/numbers.h"
#include "platform/resulttext.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace kv {

int WordArgs::kind() const {
  const float k = w[11];
  return (k == std::floor(k) && k >= 1 && k <= 1000) ? static_cast<int>(k) : 0;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Slot expressions: wK, whole literals, + - * /, parentheses; double inside, single outside.

class SlotParser {
public:
  SlotParser(const QString& s, const WordArgs& a) : s_(s), a_(a) {}
  double parse() {
    const double v = sum();
    skip();
    if (pos_ != s_.size()) throw std::logic_error("bad slot expression");
    return v;
  }

private:
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == u' ') ++pos_;
  }
  double sum() {
    double v = product();
    for (;;) {
      skip();
      if (pos_ < s_.size() && s_[pos_] == u'+') { ++pos_; v += product(); }
      else if (pos_ < s_.size() && s_[pos_] == u'-') { ++pos_; v -= product(); }
      else return v;
    }
  }
  double product() {
    double v = factor();
    for (;;) {
      skip();
      if (pos_ < s_.size() && s_[pos_] == u'*') { ++pos_; v *= factor(); }
      else if (pos_ < s_.size() && s_[pos_] == u'/') { ++pos_; v /= factor(); }
      else return v;
    }
  }
  double factor() {
    skip();
    if (pos_ >= s_.size()) throw std::logic_error("bad slot expression");
    if (s_[pos_] == u'(') {
      ++pos_;
      const double v = sum();
      skip();
      if (pos_ >= s_.size() || s_[pos_] != u')') throw std::logic_error("bad slot expression");
      ++pos_;
      return v;
    }
    const bool slot = s_[pos_] == u'w';
    if (slot) ++pos_;
    int n = 0;
    const qsizetype from = pos_;
    while (pos_ < s_.size() && s_[pos_].isDigit()) n = n * 10 + (s_[pos_++].unicode() - u'0');
    if (pos_ == from) throw std::logic_error("bad slot expression");
    if (slot) {
      if (n < 1 || n > 16) throw std::logic_error("bad slot");
      return static_cast<double>(a_[n]);
    }
    return n;
  }

  const QString& s_;
  const WordArgs& a_;
  qsizetype pos_ = 0;
};

QString st(float v) { return singleText(v); }

// A whole number in the sense of the runtime's integer division: halves to the even neighbour.
long long whole(double u) { return roundHalfEven(u); }
bool isWhole(float v) { return v == std::floor(v); }

// ---------------------------------------------------------------------------------------------
// Sentence templates.

// Sentence templates of the word-problem kinds 1..88 (kind 62 is built from its distances).
const std::array<const char16_t*, 89> kWordSentences = {
    u"",
    /*  1 */ u"A、B两地相距{w5}千米， 一辆车从A地开往B地，每小时行{w1}千米，几小时到达B地？ ",
    /*  2 */ u"A、B两地相距{w5}千米， 一辆车从A地开往B地，{w3}小时到达B地，这辆车每小时行驶多少千米？ ",
    /*  3 */ u"A、B两地相距{w5}千米， 一辆车从A地开往B地，每小时行{w1}千米，{w4}小时能到达B地吗？ ",
    /*  4 */ u" 一辆车从A地开往B地，每小时行{w1}千米，{w3}小时到达B地，A、B两地相距 多少千米？ ",
    /*  5 */ u"A、B两地相距{w9}千米， 甲、乙两车同时分别从A、B两地相对开出，甲车每小时行{w1}千米，乙车每小时行{w2}千米，几小时两车相遇？ ",
    /*  6 */ u" 甲、乙两车同时分别从A、B两地相对开出，甲车每小时行{w1}千米，乙车每小时行{w2}千米，{w3}小时两车相遇，A、B两地相距多少千米？ ",
    /*  7 */ u" 甲、乙两车同时从A地背向开出，甲车每小时行{w1}千米，乙车每小时行{w2}千米，{w3}小时后，两车相距多少千米？ ",
    /*  8 */ u"A、B两地相距{w9}千米， 甲、乙两车同时分别从A、B两地相对开出，甲车每小时行{w1}千米，乙车每小时行{w2}千米，{w4}小时以前，两车相没相遇？ ",
    /*  9 */ u"A、B两地相距{w9}千米， 甲、乙两车同时分别从A、B两地相对开出，甲车每小时行{w1}千米，{w3}小时两车相遇，乙车每小时行多少千米 ？",
    /* 10 */ u"A、B两地相距{w9}千米， 甲、乙两车同时分别从A、B两地相对开出，乙车每小时行{w2}千米，{w3}小时两车相遇，甲车每小时行多少千米 ？",
    /* 11 */ u" 甲、乙两车同时从A地向B地开出，乙车每小时行{w2}千米， 甲车每小时行{w1}千米，经过{w3}小时，两车相距多少千米 ？",
    /* 12 */ u"甲车从A地开往B地，每小时行{w1}千米，甲车开出{w3}小时后，乙车才从B地开往A地，每小时行{w2}千米，乙车开出{w4}小时后，两车相遇，A、B两地相距多少千米？ ",
    /* 13 */ u"A、B两地相距{w9}千米， 甲、乙两车同时分别从A、B两地相对开出，甲车每小时行{w1}千米，乙车每小时行{w2}千米，相遇时两车各行了多少千米？ ",
    /* 14 */ u"A、B两地相距{w9}千米， 甲、乙两车同时分别从A、B两地相对开出，甲车每小时行{w1}千米，乙车每小时行{w2}千米，相遇时谁行得多？，多多少千米？ ",
    /* 15 */ u"师傅要做{w5}个机器零件， 每天做{w1}个，几天可以做完？ ",
    /* 16 */ u"师傅要做{w5}个机器零件，{w3}天做完，师傅每天做多少个机器零件？ ",
    /* 17 */ u"师傅要做{w5}个机器零件， 每天做{w1}个，{w4}天可以做完吗？ ",
    /* 18 */ u"师傅每天做{w1}个机器零件，{w3}天可以做完，师傅一共做多少个机器零件？ ",
    /* 19 */ u"师、徒二人共同生产{w9}个机器零件， 师傅每天生产{w1}个，徒弟每天生产{w2}个，几天才能完成？ ",
    /* 20 */ u"师、徒二人共同生产一批机器零件，师傅每天生产{w1}个，徒弟每天生产{w2}个，工作{w3}天才完成，这批零件一共有多少个？",
    /* 21 */ u"师、徒二人共同生产一批机器零件，徒弟每天生产{w1}个，师傅每天生产{w2}个，工作{w3}天才完成，这批零件一共有多少个？",
    /* 22 */ u"师、徒二人共同生产{w9}个机器零件，师傅每天生产{w1}个，徒弟每天生产{w2}个，{w4}天能完成任务吗？ ",
    /* 23 */ u"师、徒二人共同生产{w9}个机器零件， 师傅每天生产{w1}个，{w3}天可以完成，徒弟每天生产多少个？",
    /* 24 */ u"师、徒二人共同生产{w9}个机器零件，徒弟每天生产{w2}个，{w3}天可以完成，师傅每天生产多少个 ？",
    /* 25 */ u"师、徒二人共同生产一批机器零件，徒弟每天生产{w2}个， 师傅每天生产{w1}个，工作{w3}天，谁生产得多？多多少个？",
    /* 26 */ u"师傅每天生产{w1}个机器零件，师傅生产了{w3}天后，徒弟才加入生产，徒弟每天生产{w2}个，师、徒二人又生产了{w4}天才完成，这批零件一共有多少个？",
    /* 27 */ u"师、徒二人共同生产{w9}个机器零件， 师傅每天生产{w1}个，徒弟每天生产{w2}个，完成时，师、徒二人各生产了多少个？ ",
    /* 28 */ u"师、徒二人共同生产{w9}个机器零件， 师傅每天生产{w1}个，徒弟每天生产{w2}个，完成时，师、徒二人谁生产得多？多多少个？",
    /* 29 */ u"学校准备用{w5}元现金购买课桌椅， 每套{w1}元，能买几套？ ",
    /* 30 */ u"学校准备用{w5}元现金购买课桌椅，买了{w3}套，每套桌椅多少元？ ",
    /* 31 */ u"学校准备用{w5}元现金购买课桌椅， 每套{w1}元，买{w4}套，钱够吗？ ",
    /* 32 */ u"学校准备购买课桌椅，每套桌椅{w1}元，买了{w3}套，一共用去现金多少元？ ",
    /* 33 */ u"学校准备用{w9}元现金购买课桌椅， 一张桌子一把椅子为一套，每张桌子{w1}元，每把椅子{w2}元，可以买几套？ ",
    /* 34 */ u"学校准备购买课桌椅若干套，每张桌子{w1}元，每把椅子{w2}元，买了{w3}套，一共用去多少元？",
    /* 35 */ u"商场卖出西装若干套、每件上装{w1}元，每件下装{w2}元，买了{w3}套，一共卖了多少元？",
    /* 36 */ u"学校准备用{w9}元现金购买课桌椅，每张桌子{w1}元，每张椅子{w2}元，买{w4}套，钱够吗？ ",
    /* 37 */ u"学校准备用{w9}元现金购买课桌椅，每张桌子{w1}元，买了{w3}套，每张椅子多少元？",
    /* 38 */ u"学校准备用{w9}元现金购买课桌椅，每张椅子{w2}元，买了{w3}套，每张桌子多少元？",
    /* 39 */ u"学校购买课桌椅，每张桌子{w1}元，每张椅子{w2}元，买{w3}套，谁的钱多？多多少元？",
    /* 40 */ u"学校购买课桌椅，每张桌子{w1}元，每张椅子{w2}元，买了{w4}整套，还买了{w3}桌子，一共用去多少元？",
    /* 41 */ u"张阿姨用{w9}元钱到批发市场进若干套服装， 衣服{w1}元/件，裤子{w2}元/件，衣服裤子各用了多少元？ ",
    /* 42 */ u"张阿姨用{w9}元钱到批发市场进若干套服装， 衣服{w1}元/件，裤子{w2}元/件，谁的钱多？多多少元？",
    /* 43 */ u"一辆汽车从A地开往B地，{w3}h行了{w5}km，照这样计算，{w4}h，行多少km？ ",
    /* 44 */ u"A、B两相距{w5}km，一辆汽车从A地开往B地，{w3}h行完了全程，照这样计算，行{w12}km，需要几时？ ",
    /* 45 */ u"一辆汽车从A地开往B地，{w3}h行了{w5}km，照这样计算，再行{w4}h，一共行了多少km？ ",
    /* 46 */ u"一辆汽车从A地开往B地，{w3}h行了{w5}km，照这样计算，再行{w12}km，一共行了多少h？ ",
    /* 47 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，{w15}辆载重汽车{w16}h运货多少T？ ",
    /* 48 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，{w15}辆载重汽车运{w14}T吨货，需要多少h？ ",
    /* 49 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，{w16}h运完{w14}T货，需要多少辆载重汽车？ ",
    /* 50 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，1辆载重汽车{w16}h运货多少T？ ",
    /* 51 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，1辆载重汽车运{w14}T吨货，需要多少h？ ",
    /* 52 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，1h运完{w14}T货，需要多少辆载重汽车？ ",
    /* 53 */ u"{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，1h{w15}辆载重汽车，运货多少T？ ",
    /* 54 */ u"{w3}辆载重汽车{w4}h运货{w13}T，每辆载重汽车每h运货多少T？ ",
    /* 55 */ u"一列火车要达到平均速度为{w1}千米/时。后{w4}小时，速度为{w2}千米/时。前{w3}小时，平均每小时应该行多少千米？",
    /* 56 */ u"一列火车要达到平均速度为{w1}千米/时。后{w3}小时，共行{w2*w3}千米。前{w4}小时，平均每小时应该行多少千米？",
    /* 57 */ u"一列火车要行{w1*w2}千米。前{w3}小时，共行{w2*w3}千米。以后平均每小时行{w1}千米，还要几小时？",
    /* 58 */ u"一列火车要行{w1*w2}千米。前{w3}小时，平均每时行{w2}千米。以后平均每小时行{w1}千米，还要几小时？",
    /* 59 */ u"一列火车{w3}小时行了{w5}千米。平均每时行多少千米？",
    /* 60 */ u"一列火车要行{w5}千米，平均每时行{w1}千米，需要多少小时？",
    /* 61 */ u"一列火车平均每时行{w1}千米，行了{w3}小时，一共行了多少千米？",
    /* 62 */ u"",
    /* 63 */ u"一列火车前{w3}小时，每小时行{w1}千米。后{w4}小时，每小时行{w2}千米。平均每小时行多少千米？",
    /* 64 */ u"一列火车前{w3}小时，共行{w1*w3}千米。后{w4}小时，每小时行{w2}千米。平均每小时行多少千米？",
    /* 65 */ u"一列火车前{w3}小时，共行{w1*w3}千米。后{w4}小时，共行{w2*w4}千米。平均每小时行多少千米？",
    /* 66 */ u"一列火车要达到平均速度为{w1}千米/时。前{w3}小时，共行{w2*w3}千米。后{w4}小时，平均每小时应该行多少千米？",
    /* 67 */ u"一列火车要达到平均速度为{w1}千米/时。前{w4}小时，速度为{w2}千米/时。后{w3}小时，平均每小时应该行多少千米？",
    /* 68 */ u"甲店有大米{w1}千克。乙店是甲店的{w3}倍，乙店有大米多少千克？",
    /* 69 */ u"甲店有大米{w5}千克。甲店是乙店的{w3}倍，乙店有大米多少千克？",
    /* 70 */ u"甲店有大米{w5}千克。乙店有大米{w1}千克。甲店是乙店的几倍？",
    /* 71 */ u"甲店有大米{w1}千克。乙店比甲店的{w3}倍多{w3-2}千克，乙店有大米多少千克？",
    /* 72 */ u"甲店有大米{w3+w5-2}千克。甲店比乙店的{w3}倍多{w3-2}千克，乙店有大米多少千克？",
    /* 73 */ u"甲店有大米{w1}千克。乙店比甲店的{w3}倍少{w3-2}千克，乙店有大米多少千克？",
    /* 74 */ u"甲店有大米{w5-w3+2}千克。甲店比乙店的{w3}倍少{w3-2}千克，乙店有大米多少千克？",
    /* 75 */ u"甲、乙两店共有大米{w5}千克。甲店是乙店的{w3-1}倍，甲、乙两店各有大米多少千克？",
    /* 76 */ u"甲店比乙店多{w5}千克大米。甲店是乙店的{w3+1}倍，甲、乙两店各有大米多少千克？",
    /* 77 */ u"甲、乙两店共有大米{w3+w5-2}千克。甲店比乙店的{w3-1}倍多{w3-2}千克，甲、乙两店各有大米多少千克？",
    /* 78 */ u"甲、乙两店共有大米{w5-w3+2}千克。甲店比乙店的{w3-1}倍少{w3-2}千克，甲、乙两店各有大米多少千克？",
    /* 79 */ u"甲店比乙店多{w5-w1+w3-2}千克大米。甲店比乙店的{w3}倍多{w3-2}千克，甲、乙两店各有大米多少千克？",
    /* 80 */ u"甲店比乙店多{w5-w3+2}千克大米。甲店比乙店的{w3+1}倍少{w3-2}千克，甲、乙两店各有大米多少千克？",
    /* 81 */ u"兰兰和亮亮要完成{w9+w12}张图片的设计任务， 兰兰每时能设计{w1}张图片，亮亮每时能设计{w2}张图片，兰兰先设计了一些以后，亮亮才开始做，他们俩人共同工作了{w3}时才完成任务。两人共同工作中，一共设计了多少张图片？兰兰一人先工作了多少时间？",
    /* 82 */ u"小剧院共有甲票座位{w1}个，{w3}元/人，乙票座位{w2}个，{w4}元/人。本场票房收入为{w15}元，本场观众最少有多少人？",
    /* 83 */ u"一种牛奶有甲、乙两种包装，甲包装{w1}元/件，乙包装{w2}元/件，一天，这种牛奶共卖了{w15}元。这种牛奶最多卖了多少件？",
    /* 84 */ u"如果清除1吨垃圾可得现金{w3}元，甲乙两组共清除垃圾{w5}吨，甲组每天清除垃圾{48-w3}吨，乙组在甲组工作的第{w4-8}天加入，与甲组一齐工作了{w4}天，甲乙两组各分得现金多少元？",
    /* 85 */ u"师、徒二人共同生产{w9}个机器零件， 师傅每天生产{w1}个，徒弟每天生产{w2}个，师、徒二人共同生产{w4}天，剩下的由徒弟生产，大约还要几天才能完成？",
    /* 86 */ u"某车间要生产{w9}个零件，计划用{w3}天完成。由于改进了生产技术，实际每天多生产了{w2}个零件，完成这项生产任务，实际大约用了多少天？",
    /* 87 */ u"一列火车长{w5}米，以每分行{w6}米的速度通过一座大桥。{w4}时车头上桥，{w4}时{w3}分，车尾离桥，这座桥有多长？",
    /* 88 */ u"一根铁丝剪了{w3-1}下，每段刚好{w1}米,这根铁丝一共多少米？",
};

const std::array<const char16_t*, 17> kVerbalSentences = {
    u"",
    /*  1 */ u"{w1}与{w2}的和，乘 {w3}与{w4}的差，积是多少？",
    /*  2 */ u"{w1}与{w2}的和，除以 {w3}与{w4}的差，商是多少？",
    /*  3 */ u"{w3}与{w4}的差，除 {w1}与{w2}的和，商是多少？",
    /*  4 */ u"{w1}与{w2}的和，除以它们的差，商是多少？",
    /*  5 */ u"{w1}与{w2}的差，除它们的和，商是多少？",
    /*  6 */ u"{w1}与{w2}的积，减去 {w3}与{w4}的差，结果是多少？",
    /*  7 */ u"{w5}除以{w1}与{w2}的和，与{w4}的差，结果是多少？",
    /*  8 */ u"{w4}加上{w1}与{w2}的差乘{w3}的积，和是多少？",
    /*  9 */ u"一个数的{w7}倍是{w5}，这个数乘{w4}，结果是多少？",
    /* 10 */ u"{w7}与{w13}的积，除以{w1}与{w2}的和，商是多少？",
    /* 11 */ u"一个三角形的一个角是{w2}度， 另一个角是{w1}度，第三个角是多少度？",
    /* 12 */ u"一个直角三角形的一个锐角是{w2}度， 另一个锐角是多少度？",
    /* 13 */ u"一个等腰三角形的顶角是{w1}度，它的一个底角是多少度？ ",
    /* 14 */ u"一个等腰三角形的一个底角是{w1}度，它的顶角是多少度？ ",
    /* 15 */ u"下面3个数：{w1}、{w2}、{w3}。可以围成一个三角形吗？ ",
    /* 16 */ u"下面4个数：{w1}、{w2}、{w3}、{180-w1-w2}。哪3个数可以组成三角形的三个内角？ ",
};

// The formula cases that build their formula from one template and their value from one
// expression of slots.  Kinds of other families that share a case list it too.
enum class Ending { Plain, Signed };
struct FormulaCase {
  std::vector<int> kinds;
  const char16_t* formula;
  const char16_t* value;
  Ending ending;
};

const std::vector<FormulaCase>& formulaCases() {
  static const std::vector<FormulaCase> cases = {
      {{1, 15, 29, 70}, u"{w5} ÷{w1}", u"w5/w1", Ending::Plain},
      {{3, 17, 31}, u"{w5} ÷{w1}", u"w5/w1", Ending::Plain},
      {{2, 16, 30, 69}, u"{w5} ÷{w3}", u"w5/w3", Ending::Plain},
      {{4, 18, 32, 68}, u"{w1}×{w3}", u"w1*w3", Ending::Plain},
      {{5, 8, 19, 22, 33, 36}, u"{w9} ÷({w1}+{w2})", u"w9/w7", Ending::Plain},
      {{6, 20, 34}, u"({w1}+{w2})×{w3}", u"w3*w7", Ending::Plain},
      {{7, 21, 35}, u"({w1}+{w2})×{w3}", u"w3*w7", Ending::Plain},
      {{9, 23, 37}, u"{w9}÷{w3}-{w1}", u"w9/w3-w1", Ending::Plain},
      {{10, 24, 38}, u"{w9}÷{w3}-{w2}", u"w9/w3-w2", Ending::Plain},
      {{12, 26, 40}, u"{w1}×{w3}+({w1}+{w2})×{w4}", u"w1*w3+(w1+w2)*w4", Ending::Plain},
      {{43}, u"{w5}÷{w3}×{w4}", u"w5/w3*w4", Ending::Plain},
      {{44}, u"{w12}÷({w5}÷{w3})", u"w12/(w5/w3)", Ending::Plain},
      {{45}, u"({w5} ÷{w3})×({w3}+{w4})", u"w5/w3*(w3+w4)", Ending::Plain},
      {{46}, u"{w12}÷({w5}÷{w3})+{w3}", u"w12/(w5/w3)+w3", Ending::Plain},
      {{47}, u"{w13}÷{w3}÷{w4}×{w15}×{w16}", u"w13/w3/w4*w15*w16", Ending::Plain},
      {{48}, u"{w14}÷({w13}÷{w3}÷{w4}×{w15})", u"w14/(w13/w3/w4*w15)", Ending::Plain},
      {{49}, u"{w14}÷({w13}÷{w3}÷{w4}×{w16})", u"w14/(w13/w3/w4*w16)", Ending::Plain},
      {{50}, u"{w13}÷{w3}÷{w4}×{w16}", u"w13/w3/w4*w16", Ending::Plain},
      {{51}, u"{w14}÷({w13}÷{w3}÷{w4})", u"w14/(w13/w3/w4)", Ending::Plain},
      {{52}, u"{w14}÷({w13}÷{w3}÷{w4})", u"w14/(w13/w3/w4)", Ending::Plain},
      {{53}, u"{w13}÷{w3}÷{w4}×{w15}", u"w13/w3/w4*w15", Ending::Plain},
      {{54}, u"{w13}÷{w3}÷{w4}", u"w13/w3/w4", Ending::Plain},
      {{55, 67}, u"[{w1}×({w3}+{w4})-{w2}×{w4}]÷{w3}", u"(w1*(w3+w4)-w2*w4)/w3", Ending::Signed},
      {{56, 66}, u"[{w1}×({w3}+{w4})-{w2*w3}]÷{w4}", u"(w1*(w3+w4)-w2*w3)/w4", Ending::Signed},
      {{57}, u"({w1*w2}-{w2*w3})÷{w1}", u"(w1-w3)*w2/w1", Ending::Signed},
      {{58}, u"({w1*w2}-{w3}×{w2})÷{w1}", u"(w1-w3)*w2/w1", Ending::Signed},
      {{59}, u"{w5}÷{w3}", u"w5/w3", Ending::Plain},
      {{60}, u"{w5}÷{w1}", u"w5/w1", Ending::Plain},
      {{61}, u"{w1}×{w3}", u"w1*w3", Ending::Plain},
      {{63}, u"({w1}×{w3}+{w2}×{w4})÷({w3}+{w4})", u"(w1*w3+w2*w4)/(w3+w4)", Ending::Plain},
      {{64}, u"({w1*w3}+{w2}×{w4})÷({w3}+{w4})", u"(w1*w3+w2*w4)/(w3+w4)", Ending::Plain},
      {{65}, u"({w1*w3}+{w2*w4})÷({w3}+{w4})", u"(w1*w3+w2*w4)/(w3+w4)", Ending::Plain},
      {{71}, u"{w1} ×{w3}+{w3-2}", u"w1*w3+w3-2", Ending::Plain},
      {{72}, u"({w3+w5-2}-{w3-2})÷{w3}", u"w5/w3", Ending::Plain},
      {{73}, u"{w1} ×{w3}-{w3-2}", u"w1*w3-(w3-2)", Ending::Plain},
      {{74}, u"({w5-w3+2}+{w3-2})÷{w3}", u"w5/w3", Ending::Plain},
      {{88}, u"{w1}×（{w3-1}+1）", u"w1*w3", Ending::Plain},
  };
  return cases;
}

const FormulaCase* formulaCaseOf(int kind) {
  static const std::array<const FormulaCase*, 89> byKind = [] {
    std::array<const FormulaCase*, 89> t{};
    for (const FormulaCase& c : formulaCases())
      for (int k : c.kinds) t[static_cast<std::size_t>(k)] = &c;
    return t;
  }();
  return kind >= 1 && kind <= 88 ? byKind[static_cast<std::size_t>(kind)] : nullptr;
}

QString expand(const char16_t* tpl, const WordArgs& a) { return expandTemplate(QString::fromUtf16(tpl), a); }

// Kind 62: two to seven hourly distances, chosen by w3.
struct HourlyDistances {
  int hours = 0;
  std::vector<float> d;
};
HourlyDistances hourlyDistances(const WordArgs& a) {
  HourlyDistances h;
  const float w3 = a[3];
  h.hours = w3 >= 7 ? 7 : (w3 >= 2 && isWhole(w3) ? static_cast<int>(w3) : 7);
  const std::array<float, 7> all = {a[1], a[2], a[7], a[8], static_cast<float>(double(a[1]) + 10),
                                    static_cast<float>(double(a[2]) + 5), static_cast<float>(double(a[7]) + 8)};
  h.d.assign(all.begin(), all.begin() + h.hours);
  return h;
}

// The first answer of the two-part formulas, written by the case itself.
QString firstAnswerText(float v, const BuilderMode& mode) { return mode.decimalExact ? fixedTextSingle(v, 2) : st(v); }

CaseOutcome plain(QString f, ResultNumber v) { return CaseOutcome{false, std::move(f), v, false}; }
CaseOutcome emptyCase() { return CaseOutcome{true, {}, std::nullopt, false}; }

// Kinds 75..80: the stock of 乙店, then that of 甲店.
CaseOutcome bothShops(const WordArgs& a, int kind, const BuilderMode& mode) {
  static const std::map<int, const char16_t*> firstParts = {
      {75, u"{w5}÷({w3-1}+1)="},
      {76, u"{w5}÷({w3+1}- 1)="},
      {77, u"({w3+w5-2}-{w3-2})÷({w3-1}+1)="},
      {78, u"({w5-w3+2}+{w3-2})÷({w3-1}+1)="},
      {79, u"({w5-w1+w3-2}-{w3-2})÷({w3}-1)="},
      {80, u"({w5-w3+2}+{w3-2})÷({w3+1}-1)="},
  };
  const float first = slotExpression(QStringLiteral("w5/w3"), a);
  QString A;
  double firstValue;
  if (mode.decimalExact) {
    A = fixedTextSingle(first, 2);
    firstValue = readBack(A);
  } else {
    A = st(first);
    firstValue = first;
  }
  const float multiplier = kind == 79 ? a[3] : (kind == 76 || kind == 80) ? a[3] + 1.0f : a[3] - 1.0f;
  const float rest = a[3] - 2.0f;
  QString f = expand(firstParts.at(kind), a) + A + QStringLiteral("    ") + A + QStringLiteral("×") + st(multiplier);
  int sign = 0;
  if (kind == 77 || kind == 79) sign = 1;
  if (kind == 78 || kind == 80) sign = -1;
  if (sign > 0) f += QStringLiteral("+") + st(rest);
  if (sign < 0) f += QStringLiteral("-") + st(rest);
  if (mode.decimalExact) {
    double v = firstValue * multiplier;
    if (sign > 0) v = v + a[3] - 2;
    if (sign < 0) v = v - a[3] + 2;
    return plain(f, v);
  }
  double v = firstValue * static_cast<double>(multiplier);
  if (sign > 0) v = v + a[3] - 2;
  if (sign < 0) v = v - a[3] + 2;
  return plain(f, static_cast<float>(v));
}

// Kind 82: the fewest spectators, as many of the dearer ticket 甲 as fit.
CaseOutcome fewestSpectators(const WordArgs& a) {
  const float takings = a[15], seatsA = a[1], priceA = a[3], priceB = a[4];
  // Searching the most 甲 tickets gives the fewest people only when 甲 is not the cheaper ticket.
  if (priceA < priceB) return emptyCase();
  // Counts and remainders are whole-number arithmetic; a price or sum with a fraction has none.
  if (!isWhole(takings) || !isWhole(priceA) || !isWhole(priceB) || priceA < 1 || priceB < 1 || takings < 0)
    return emptyCase();
  const long long t = whole(takings), pa = whole(priceA), pb = whole(priceB);
  long long x = t / pa;
  if (x > seatsA) {
    if (!isWhole(seatsA)) return emptyCase();
    x = whole(seatsA);
  }
  if (t % pa == 0 && t / pa <= seatsA)
    return plain(expandTemplate(QStringLiteral("{w15}÷{w3}"), a), x);
  for (long long n = x; n >= 0; --n) {
    if ((t - n * pa) % pb != 0) continue;
    const QString f = QStringLiteral("[") + st(takings) + QStringLiteral("-") + st(static_cast<float>(n)) +
                      QStringLiteral("×") + st(priceA) + QStringLiteral("]÷") + st(priceB) + QStringLiteral("+") +
                      st(static_cast<float>(n));
    return plain(f, (static_cast<double>(takings) - static_cast<double>(n) * priceA) / priceB + static_cast<double>(n));
  }
  return emptyCase();
}

// Kind 83: the most packages, as many of the cheaper package 乙 as fit.
CaseOutcome mostPackages(const WordArgs& a) {
  const float takings = a[15], priceA = a[1], priceB = a[2];
  if (priceB > priceA) return emptyCase();
  if (!isWhole(takings) || !isWhole(priceA) || !isWhole(priceB) || priceA < 1 || priceB < 1 || takings < 0)
    return emptyCase();
  const long long t = whole(takings), pa = whole(priceA), pb = whole(priceB);
  const long long x = t / pb;
  if (t % pb == 0) return plain(expandTemplate(QStringLiteral("{w15}÷{w2}"), a), x);
  const long long m = t % pb;
  for (long long n = x; n >= 0; --n) {
    if ((m + (x - n) * pb) % pa != 0) continue;
    const QString f = QStringLiteral("[") + st(takings) + QStringLiteral("-") + st(static_cast<float>(n)) +
                      QStringLiteral("×") + st(priceB) + QStringLiteral("]÷") + st(priceA) + QStringLiteral("+") +
                      st(static_cast<float>(n));
    return plain(f, static_cast<double>(m + (x - n) * priceB) / priceA + static_cast<double>(n));
  }
  return emptyCase();
}

}  // namespace

QString expandTemplate(const QString& tpl, const WordArgs& a, const std::map<QString, QString>* names) {
  QString out;
  out.reserve(tpl.size() + 16);
  qsizetype i = 0;
  while (i < tpl.size()) {
    const qsizetype open = tpl.indexOf(u'{', i);
    if (open < 0) {
      out += tpl.mid(i);
      break;
    }
    const qsizetype close = tpl.indexOf(u'}', open);
    if (close < 0) throw std::logic_error("unclosed template placeholder");
    out += tpl.mid(i, open - i);
    const QString expr = tpl.mid(open + 1, close - open - 1);
    if (names) {
      auto it = names->find(expr);
      if (it != names->end()) {
        out += it->second;
        i = close + 1;
        continue;
      }
    }
    out += st(slotExpression(expr, a));
    i = close + 1;
  }
  return out;
}

float slotExpression(const QString& expr, const WordArgs& a) {
  return static_cast<float>(SlotParser(expr, a).parse());
}

QString wordSentence(const WordArgs& a, bool paperCopy) {
  const int kind = a.kind();
  if (kind < 1 || kind > 88) return {};
  if (kind == 62) {
    const HourlyDistances h = hourlyDistances(a);
    QString s = QStringLiteral("一列火车行了") + QString::number(h.hours) + QStringLiteral("小时，每小时行的路程分别是：");
    for (std::size_t i = 0; i < h.d.size(); ++i) s += (i ? QStringLiteral("、") : QString()) + st(h.d[i]) + QStringLiteral("千米");
    return s + QStringLiteral("。平均每小时行多少千米？");
  }
  if (kind == 51 && paperCopy)
    return expandTemplate(QStringLiteral("{w3}辆载重汽车{w4}h运货{w13}T，照这样计算，1辆载重汽车运{w14}T货，需要多少h？ "), a);
  return expand(kWordSentences[static_cast<std::size_t>(kind)], a);
}

CaseOutcome wordCase(const WordArgs& a, const BuilderMode& mode) {
  const int kind = a.kind();
  switch (kind) {
    case 11: case 25: case 39: {  // who is ahead, and by how much
      const QString f = a[1] > a[2] ? expandTemplate(QStringLiteral("({w1}-{w2})×{w3}"), a)
                                    : expandTemplate(QStringLiteral("({w2}-{w1})×{w3}"), a);
      CaseOutcome c = plain(f, slotExpression(QStringLiteral("w3*w8"), a));
      c.formulaInScratch = true;
      return c;
    }
    case 13: case 27: case 41: {  // each share at the meeting
      const float firstShare = slotExpression(QStringLiteral("w9/w7*w1"), a);
      const QString f = expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w1}="), a) + firstAnswerText(firstShare, mode) +
                        QStringLiteral("    ") + expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w2}"), a);
      return plain(f, slotExpression(QStringLiteral("w9/w7*w2"), a));
    }
    case 14: case 28: case 42: {  // the larger share minus the smaller
      const float v = slotExpression(QStringLiteral("w9/w7*w1-w9/w7*w2"), a);
      const QString f = v > 0 ? expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w1}-[{w9} ÷({w1}+{w2})×{w2}]"), a)
                              : expandTemplate(QStringLiteral("{w9} ÷({w1}+{w2})×{w2}-[{w9} ÷({w1}+{w2})×{w1}]"), a);
      return plain(f, v);
    }
    case 62: {
      const HourlyDistances h = hourlyDistances(a);
      QString f = QStringLiteral("(");
      double sum = 0;
      for (std::size_t i = 0; i < h.d.size(); ++i) {
        f += (i ? QStringLiteral("+") : QString()) + st(h.d[i]);
        sum += h.d[i];
      }
      f += QStringLiteral(")÷") + QString::number(h.hours);
      return plain(f, static_cast<float>(sum / h.hours));
    }
    case 75: case 76: case 77: case 78: case 79: case 80:
      return bothShops(a, kind, mode);
    case 81: {
      const float s = static_cast<float>((double(a[1]) + a[2]) * a[3]);
      const QString sText = firstAnswerText(s, mode);
      const QString f = expandTemplate(QStringLiteral("{w3}×({w1}+{w2})="), a) + sText + QStringLiteral("    (") +
                        st(slotExpression(QStringLiteral("w9+w12"), a)) + QStringLiteral("-") + sText +
                        QStringLiteral(")÷") + st(a[1]);
      return plain(f, slotExpression(QStringLiteral("((w9+w12)-(w1+w2)*w3)/w1"), a));
    }
    case 82:
      return fewestSpectators(a);
    case 83:
      return mostPackages(a);
    case 84: {
      // A joining day or a pay of zero or below describes no real sharing of the work.
      if (!(a[4] - 8.0f > 0)) return emptyCase();
      const float s = static_cast<float>((2.0 * a[4] - 9) * (48.0 - a[3]) * a[3]);
      const float v = static_cast<float>(double(a[3]) * a[5] - s);
      if (!(s > 0) || !(v > 0)) return emptyCase();
      const QString sText = firstAnswerText(s, mode);
      const QString f = expandTemplate(QStringLiteral("{48-w3}×({w4-8}-1+{w4})×{w3}="), a) + sText +
                        QStringLiteral("    ") + expandTemplate(QStringLiteral("{w5}×{w3}-"), a) + sText;
      return plain(f, v);
    }
    case 85: {
      const long long v = whole(double(a[9]) - (double(a[1]) + a[2]) * a[4]) / whole(a[2]);
      if (v < 0) return emptyCase();
      return plain(expandTemplate(QStringLiteral("[{w9}-({w1}+{w2})×{w4}]÷{w2}"), a), v);
    }
    case 86: {
      const long long v = whole(a[9]) / whole(double(a[9]) / a[3] + a[2]);
      return plain(expandTemplate(QStringLiteral("{w9}÷({w9}÷{w3}+{w2})"), a), v);
    }
    case 87: {
      const float v = slotExpression(QStringLiteral("w3*w6-w5"), a);
      if (!(v > 0)) return emptyCase();  // a train longer than its whole run leaves no bridge
      return plain(expandTemplate(QStringLiteral("{w3}×{w6}-{w5}"), a), v);
    }
    default:
      break;
  }
  const FormulaCase* c = formulaCaseOf(kind);
  if (!c) return emptyCase();
  const float v = slotExpression(QString::fromUtf16(c->value), a);
  if (c->ending == Ending::Signed && v < 0) return emptyCase();
  return plain(expand(c->formula, a), v);
}

QString differenceText(float x, float y) {
  return x >= y ? st(x) + QStringLiteral(" -") + st(y) : st(y) + QStringLiteral(" -") + st(x);
}

namespace {

// The angle kinds that speak of a triangle have no such triangle when these hold.
bool verbalHasNoTriangle(const WordArgs& a, int kind) {
  switch (kind) {
    case 11: return static_cast<float>(double(a[1]) + a[2]) >= 180.0f;
    case 12: return a[2] >= 90.0f;
    case 14: return static_cast<float>(2.0 * a[1]) >= 180.0f;
    case 16: return !(slotExpression(QStringLiteral("180-w1-w2"), a) > 0);
    default: return false;
  }
}

}  // namespace

QString verbalSentence(const WordArgs& a, int kind) {
  if (kind < 1 || kind > 16 || verbalHasNoTriangle(a, kind)) return {};
  return expand(kVerbalSentences[static_cast<std::size_t>(kind)], a);
}

CaseOutcome verbalCase(const WordArgs& a, int kind, const QString& diffText34, const QString& diffText12,
                       const BuilderMode&) {
  if (kind < 1 || kind > 16 || verbalHasNoTriangle(a, kind)) return emptyCase();
  const std::map<QString, QString> names = {{QStringLiteral("diffText34"), diffText34},
                                            {QStringLiteral("diffText12"), diffText12}};
  auto f = [&](const char16_t* t) { return expandTemplate(QString::fromUtf16(t), a, &names); };
  auto v = [&](const char* e) { return slotExpression(QString::fromLatin1(e), a); };
  switch (kind) {
    case 1: return plain(f(u"({w1}+{w2})× ({diffText34})"), std::fabs(v("(w1+w2)*(w3-w4)")));
    case 2: case 3: return plain(f(u"({w1}+{w2})÷ ({diffText34})"), std::fabs(v("(w1+w2)/(w3-w4)")));
    case 4: case 5: return plain(f(u"({w1}+{w2})÷ ({diffText12})"), std::fabs(v("(w1+w2)/(w1-w2)")));
    case 6: return plain(f(u"({w1}×{w2}) -({diffText34})"),
                         static_cast<float>(double(a[1]) * a[2] - std::fabs(double(a[3]) - a[4])));
    case 7: {
      const float t = v("w5/w7-w4");
      if (t > 0) return plain(f(u"{w5} ÷({w1}+{w2})-{w4}"), t);
      return plain(f(u"{w4}-{w5} ÷({w1}+{w2})"), v("w4-w5/w7"));
    }
    case 8: return plain(f(u"{w4}+{w3}×({diffText12}) "), v("w3*w8+w4"));
    case 9: return plain(f(u"{w5} ÷{w7}×{w4}"), v("w5/w7*w4"));
    case 10: return plain(f(u"{w7}×{w13}÷({w1}+{w2}) "), v("w7*w13/(w1+w2)"));
    case 11: return plain(f(u"180-{w2}-{w1}"), v("180-w2-w1"));
    case 12: return plain(f(u"90-{w2}"), v("90-w2"));
    case 13: return plain(f(u"（180-{w1}） ÷2  "), v("(180-w1)/2"));
    case 14: return plain(f(u"180-{w1}×2 "), v("180-2*w1"));
    case 15: {
      auto sum = [](float x, float y) { return static_cast<float>(double(x) + y); };
      const bool no = sum(a[1], a[2]) <= a[3] || sum(a[1], a[3]) <= a[2] || sum(a[2], a[3]) <= a[1];
      return CaseOutcome{false, no ? QStringLiteral("不可以围成一个三角形") : QStringLiteral("可以围成一个三角形"),
                         std::nullopt, false};
    }
    case 16:
      return CaseOutcome{false, f(u"{w1}、{w2}、{180-w1-w2}可以组成三角形的内角 "), std::nullopt, false};
    default:
      return emptyCase();
  }
}

TailResult solutionTail(const QString& formula, const std::optional<ResultNumber>& v, bool takeAbsolute,
                        const BuilderMode& mode) {
  TailResult t;
  if (!v) {
    // An empty value still goes to the evaluator, which gives nothing; the answer is the formula.
    t.line = formula;
    return t;
  }
  ResultNumber value = *v;
  if (takeAbsolute)
    std::visit([](auto& x) { x = x < 0 ? -x : x; }, value);
  struct Writer {
    QString operator()(float x) const { return singleText(x); }
    QString operator()(double x) const { return doubleText(x); }
    QString operator()(long long x) const { return intText(x); }
  };
  struct Fixed2 {
    QString operator()(float x) const { return fixedTextSingle(x, 2); }
    QString operator()(double x) const { return fixedText(x, 2); }
    QString operator()(long long x) const { return fixedText(static_cast<double>(x), 2); }
  };
  const QString text = std::visit(Writer{}, value);
  const double r = evaluate(text).value;
  t.evaluated = r;
  t.evaluatedText = fixedText(r, 2);
  if (mode.whole) {
    const double asDouble = std::visit([](auto x) { return static_cast<double>(x); }, value);
    t.line = formula + QStringLiteral("=") + (asDouble < 1 ? std::visit(Fixed2{}, value) : text);
  } else {
    t.line = formula + roundedResultText(r);
  }
  return t;
}

}  // namespace kv
