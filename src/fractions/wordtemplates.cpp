// The sentence templates of the fraction word problems.  Each template is a list of pieces: a
// literal text or a number place.  甲, 乙, 丙 are three road-building teams.
#include "fractions/wordtemplates.h"

#include "core/numbers.h"

#include <initializer_list>
#include <vector>

namespace kv {
namespace {

// A number place: argument 1..8, argument 1 times 100, or X / Y, the smaller and the larger of
// arguments 4 and 6 (the joint time of the work problems is the shorter one).
enum Place { Arg1 = 1, Arg3 = 3, Arg4 = 4, Arg5 = 5, Arg6 = 6, Arg8 = 8, Hundred = 100, Smaller = 101, Larger = 102 };

struct Piece {
  const char16_t* text = nullptr;  // a literal, or
  int place = 0;                   // a number place
  Piece(const char16_t* t) : text(t) {}
  Piece(Place p) : place(p) {}
};

struct Template {
  std::vector<Piece> pieces;
  // Kinds 36, 37 and 42 word the sentence differently when argument 4 is not the larger one.
  std::vector<Piece> otherwise;
};

const std::vector<Template>& templates() {
  static const std::vector<Template> t{
      {},  // no kind 0
      // 1..6: one team's road as a fraction of the other's
      {{u"甲工程队修路", Arg1, u"千米，甲工程队是乙工程队的", Arg3, u"/", Arg4, u"，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队是甲工程队的", Arg3, u"/", Arg4, u"，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队修路", Arg3, u"千米，甲工程队是乙工程队的几分之几？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队修路", Arg3, u"千米，乙工程队是甲工程队的几分之几？ "}, {}},
      {{u"乙工程队修路", Arg1, u"千米，甲工程队是乙工程队的", Arg3, u"/", Arg4, u"，甲工程队修路多少千米？ "}, {}},
      {{u"乙工程队修路", Arg1, u"千米，乙工程队是甲工程队的", Arg3, u"/", Arg4, u"，甲工程队修路多少千米？ "}, {}},
      // 7, 8: discounts in tenths
      {{u"一种商品原价", Arg1, u"元，", Arg3, u"折后卖多少元？"}, {}},
      {{u"一种商品，", Arg3, u"折后卖", Arg1, u"元,原价多少元？"}, {}},
      // 9..14: a fraction of a price or a wire
      {{u"一种商品，降低", Arg3, u"/", Arg4, u"，降低了", Arg1, u"元，原价多少元？"}, {}},
      {{u"一种商品原价", Arg1, u"元，降低", Arg3, u"/", Arg4, u"，降低了多少元？"}, {}},
      {{u"一种商品，增加", Arg3, u"/", Arg4, u"，增加了", Arg1, u"元，原价多少元？"}, {}},
      {{u"一种商品原价", Arg1, u"元，增加", Arg3, u"/", Arg4, u"，增加了多少元？"}, {}},
      {{u"一根铁丝，剪下", Arg3, u"/", Arg4, u"，剪下了", Arg1, u"米，这根铁丝长多少米？"}, {}},
      {{u"一根铁丝长", Arg1, u"米，剪下", Arg3, u"/", Arg4, u"，剪下了多少米？"}, {}},
      // 15..18: chains of two relations
      {{u"甲工程队修路", Arg1, u"千米，甲工程队是乙工程队的", Arg3, u"/", Arg4, u"，乙工程队修路是丙工程队的", Arg5, u"/",
        Arg6, u"，丙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队是甲工程队的", Arg3, u"/", Arg4, u"，丙工程队修路是乙工程队的", Arg5, u"/",
        Arg6, u"，丙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队是甲工程队的", Arg3, u"/", Arg4, u"，乙工程队修路是丙工程队的", Arg5, u"/",
        Arg6, u"，丙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，甲工程队是乙工程队的", Arg3, u"/", Arg4, u"，丙工程队修路是乙工程队的", Arg5, u"/",
        Arg6, u"，丙工程队修路多少千米？ "}, {}},
      // 19, 20: what is left of a wire
      {{u"一根铁丝长", Arg1, u"米，剪下", Arg5, u"/", Arg6, u"，还剩多少米？"}, {}},
      {{u"一根铁丝，剪下它的", Arg5, u"/", Arg6, u"，还剩", Arg1, u"米，这根铁丝长多少米？"}, {}},
      // 21..24: more or less by a fraction
      {{u"甲工程队修路", Arg1, u"千米，甲工程队比乙工程队少", Arg5, u"/", Arg6, u"，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队比甲工程队少", Arg5, u"/", Arg6, u"，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，乙工程队比甲工程队多", Arg5, u"/", Arg6, u"，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，甲工程队比乙工程队多", Arg5, u"/", Arg6, u"，乙工程队修路多少千米？ "}, {}},
      // 25..28: a fraction of the other team plus or minus an amount
      {{u"甲工程队修路", Arg1, u"千米，乙工程队比甲工程队的", Arg3, u"/", Arg4, u"多", Arg5, u"千米，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Hundred, u"千米，甲工程队比乙工程队的", Arg5, u"/", Arg6, u"多", Arg3, u"千米，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Hundred, u"千米，乙工程队比甲工程队的", Arg3, u"/", Arg4, u"少", Arg5, u"千米，乙工程队修路多少千米？ "}, {}},
      {{u"甲工程队修路", Arg1, u"千米，甲工程队比乙工程队的", Arg5, u"/", Arg6, u"少", Arg3, u"千米，乙工程队修路多少千米？ "}, {}},
      // 29, 30: a lowered price
      {{u"一种商品原价", Arg1, u"元，降低了", Arg5, u"/", Arg6, u"，现价多少元？"}, {}},
      {{u"一种商品，降低了", Arg5, u"/", Arg6, u"是", Arg1, u"元，原价多少元？"}, {}},
      // 31, 32: ratios
      {{u"甲工程队修路", Arg1, u"千米，甲工程队与乙工程队的比是", Arg3, u"：", Arg4, u"，甲、乙工程队共修路多少千米？ "}, {}},
      {{u"甲、乙工程队共修路", Arg1, u"千米，乙工程队与甲工程队的比是", Arg3, u"：", Arg4, u"，乙工程队修路多少千米？ "}, {}},
      // 33..42: joint work in days
      {{u"一项工程，甲工程队单独完成要", Arg4, u"天，乙工程队单独完成要", Arg6, u"天，甲、乙两队一起完成需要多少天？"}, {}},
      {{u"一项工程，甲、乙两队一起完成需要", Smaller, u"天，乙工程队单独完成要", Larger, u"天，甲单独完成要多少天？"}, {}},
      {{u"一项工程，甲工程队单独完成要", Arg4, u"天，乙工程队单独完成要", Arg6, u"天，丙工程队单独完成要", Arg8,
        u"天，甲、乙、丙三队一起完成需要多少天？"}, {}},
      {{u"一项工程，甲、乙两队一起完成需要", Smaller, u"天，甲工程队单独完成要", Larger, u"天，乙单独完成要多少天？"},
       {u"一项工程，甲、乙两队一起完成需", Smaller, u"天，甲工程队单独完成要", Larger, u"天，乙单独完成要多少天？"}},
      {{u"一项工程，甲、乙、丙三队一起完成需", Smaller, u"天，甲、乙两队一起完成需要", Larger, u"天，丙队单独完成要多少天？"},
       {u"一项工程，甲、乙、丙三队一起完成需要", Smaller, u"天，甲、乙两队一起完成需", Larger, u"天，丙队单独完成要多少天？"}},
      {{u"一项工程，甲、乙、丙三队一起完成需要", Smaller, u"天，甲、丙两队一起完成需要", Larger, u"天，乙队单独完成要多少天？"}, {}},
      {{u"一项工程，甲、乙、丙三队一起完成需要", Smaller, u"天，乙、丙队一起完成需要", Larger, u"天，甲队单独完成要多少天？"}, {}},
      {{u"一项工程，甲、乙、丙三队一起完成需要", Smaller, u"天，甲工程队单独完成要", Larger, u"天，乙、丙两队一起完成需要多少天？"}, {}},
      {{u"一项工程，甲、乙、丙三队一起完成需要", Smaller, u"天，乙工程队单独完成要", Larger, u"天，甲、丙两队一起完成需要多少天？"}, {}},
      {{u"一项工程，甲、乙、丙三队一起完成需要", Smaller, u"天，丙工程队单独完成要", Larger, u"天，甲、乙两队一起完成需要多少天？"},
       {u"一项工程，甲、乙、丙三队一起完成需", Smaller, u"天，丙工程队单独完成要", Larger, u"天，甲、乙两队一起完成需要多少天？"}},
  };
  return t;
}

}  // namespace

QString quuj(const TemplateArgs& args, double kind) {
  const auto& all = templates();
  int k = 0;
  for (int n = 1; n <= 42; ++n)
    if (kind == n) k = n;
  if (k == 0) return {};
  const long long a4 = args[3], a6 = args[5];
  const bool fourLarger = a4 > a6;
  const Template& t = all[static_cast<size_t>(k)];
  const std::vector<Piece>& pieces = !fourLarger && !t.otherwise.empty() ? t.otherwise : t.pieces;
  QString s;
  for (const Piece& p : pieces) {
    if (p.text) {
      s += QString::fromUtf16(p.text);
      continue;
    }
    switch (p.place) {
      case Hundred: s += intText(args[0] * 100); break;
      case Smaller: s += intText(fourLarger ? a6 : a4); break;
      case Larger: s += intText(fourLarger ? a4 : a6); break;
      default: s += intText(args[static_cast<size_t>(p.place - 1)]); break;
    }
  }
  return s;
}

}  // namespace kv
