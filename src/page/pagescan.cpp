// A pasted page's HTML read once by the rules Qt's parser reads it by (see pagescan.h): its pictures
// taken out.
#include "page/pagescan.h"
#include "page/pagetables.h"

#include "page/pageelements.h"
#include "page/pageentities.h"
#include "page/pagemarks.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace kv {

namespace {

using namespace pageelements;
using namespace pagemarks;

// An element open where the parser stands, as it holds it: its name, what it is, whether it (or an
// element around it) is not shown, and whether text directly in it may be dropped or moved (inside a
// table but outside its cells).
struct Open {
  QString tag;
  Id id = Id::Other;
  Display display = Display::Inline;
  bool none = false;
  bool uncertain = false;
  bool maybeNone = false;
  int notInline = 0;  // how many of the elements open up to this one are shown otherwise than in the line
};

// The most steps the reading takes through the elements open, looking for the one a tag closes or
// stays in: some 0.2 s of the window's time.  A page of ordinary depth takes a few million; one that
// takes more (tens of thousands of elements open, each closed or placed past all of them) is too
// complex to paste, and said so before it is parsed.
constexpr long long kMostStackSteps = 20'000'000;

// The most elements (pictures aside: they are taken out of the parse) a page may hold, with the places
// of its tables where it wrote no cell (pagetables.h).  Qt's parser and the document it builds cost the
// page worker some 15 to 30 µs of its processor time an element (200,000 links took it 4.3 to 5.9 s,
// near its bound of kPageParseSeconds, idle or beside a busy machine alike), and 11 to 13 µs such a
// place, its share of the worker's answer included (an empty table of 500 rows of 200 columns, and
// tables of 250 to 500 rows each a cell spanning the rows below, beside 30 other busy processes); the
// parse merges the places a cell spans one at a time, each shifting the table's later cells (a
// further 0.06 ns a place so shifted: 0.55 s at most within this bound).  Past this many the verdict
// would depend on how busy or how quick the machine is (the table of 500 rows spanning took the
// worker 2.9 to 4.0 s), so the page is said too complex before it is parsed, whatever the machine, and
// in a moment.
constexpr long long kMostElements = 100'000;

// A length in pixels as a page writes one ("120", "120px"); -1 for any other.
double pixelLength(QString v) {
  v = v.trimmed();
  if (v.endsWith(QStringLiteral("px"), Qt::CaseInsensitive)) v.chop(2);
  bool ok = false;
  const double d = v.toDouble(&ok);
  return ok && d > 0 ? d : -1;
}

class Scanner {
public:
  Scanner(QStringView in, const PageDataText& dataText, const std::vector<qsizetype>& dataAt, PageScan& scan)
      : in_(in), n_(in.size()), dataText_(dataText), dataAt_(dataAt), scan_(scan) {
    out_.reserve(n_ + n_ / 16);
  }

  void run() {
    while (pos_ < n_ && !scan_.tooMuchText && !scan_.tooComplex) {
      if (steps_ > kMostStackSteps) {
        scan_.tooComplex = true;
        break;
      }
      const QChar c = in_[pos_];
      if (c == u'<') {
        tag();
      } else if (c == u'&') {
        ampersand();
      } else {
        if (dataStartsAt(pos_)) {
          restoreData();
          continue;
        }
        textCharacter(c.unicode(), pos_, pos_ + 1);
        ++pos_;
      }
    }
    flush(n_);
    scan_.html = std::move(out_);
    scan_.tables = tables_.tables();
    scan_.tablePlaces = tables_.places();
  }

private:
  // --- the output: the page as it came, with the edits made in order --------------------------------
  void flush(qsizetype to) {
    if (to > copied_) out_.append(in_.sliced(copied_, to - copied_));
    copied_ = std::max(copied_, to);
  }
  void replace(qsizetype from, qsizetype to, QStringView with) {
    flush(from);
    out_ += with;
    copied_ = to;
  }

  // --- the parser's own reading of words and entities ------------------------------------------------
  bool eatable(qsizetype i) const { return i < n_ && in_[i].isSpace() && in_[i] != QChar::ParagraphSeparator; }
  qsizetype eatSpace(qsizetype i) const {
    while (eatable(i)) ++i;
    return i;
  }
  // An entity after the '&' before `at`: its text and where the reading goes on (the '&' alone, and
  // the place after it, where the parser reads none).
  std::pair<QString, qsizetype> entity(qsizetype at) const {
    const qsizetype recover = at;
    qsizetype length = 0;
    while (at < n_) {
      const QChar c = in_[at++];
      if (c.isSpace() || at - recover > 9) return {QStringLiteral("&"), recover};
      if (c == u';') break;
      ++length;
    }
    if (length > 0)
      if (QString text = pageEntityText(in_.sliced(recover, length)); !text.isNull()) return {text, at};
    return {QStringLiteral("&"), recover};
  }
  // A word as the parser reads a tag's name, an attribute's name or its value (quoted or not), from
  // `at`, which it leaves after the word.
  QString word(qsizetype& at) const {
    QString w;
    // A character of the word, or the entity it begins, read as the parser reads it.
    const auto take = [this, &w, &at](QChar c) {
      if (c != u'&') {
        w += c;
        return;
      }
      auto [text, next] = entity(at);
      w += text;
      at = next;
    };
    if (at < n_ && in_[at] == u'"') {
      ++at;
      while (at < n_) {
        const QChar c = in_[at++];
        if (c == u'"') break;
        take(c);
      }
    } else if (at < n_ && in_[at] == u'\'') {
      ++at;
      while (at < n_) {
        const QChar c = in_[at++];
        if (c == u'\'' && n_ > 1 && in_[at - 2] != u'\\') break;
        w += c;
      }
    } else {
      while (at < n_) {
        const QChar c = in_[at++];
        if (c == u'>' || (c == u'/' && at < n_ && in_[at] == u'>') || c == u'<' || c == u'=' || c.isSpace()) {
          --at;
          break;
        }
        take(c);
      }
    }
    return w;
  }

  // --- text --------------------------------------------------------------------------------------------
  const Open* top() const { return stack_.empty() ? nullptr : &stack_.back(); }
  // Text goes to the last node the parser made, shown or not as that node is.
  bool hidden() const { return last_.maybeNone; }

  // The parser makes the next node in place of the last when that is a text node (or an element of no
  // name) holding nothing yet, or one space where the node before it is no inline one, and the node
  // keeps whether it is shown: a node made inside a hidden element stays hidden wherever it is used
  // again.  Whether it holds a space at all can depend on a style sheet: as far as can be told, any
  // node of nothing but spaces may be taken.
  bool reused() const { return last_.textNode && (last_.empty || (last_.oneSpace && last_.reuseIfOneSpace)); }
  bool maybeReused() const { return last_.textNode && last_.allSpace; }
  bool topNone() const { return top() && top()->none; }
  bool topMaybeNone() const { return top() && top()->maybeNone; }
  // A text node made where the elements of the stack are open; `reuseIfOneSpace` as the parser will
  // judge it by the node made before it.
  void newTextNode(bool reuseIfOneSpace) {
    LastNode n;
    n.textNode = true;
    n.none = (reused() && last_.none) || topNone();
    n.maybeNone = (maybeReused() && last_.maybeNone) || topMaybeNone();
    n.display = n.none ? Display::None : Display::Inline;
    n.reuseIfOneSpace = reuseIfOneSpace;
    last_ = n;
  }
  // Whether any of the elements from the stack's top down to `k` (with the last node before them,
  // where that is a text node) is shown otherwise than in the line: the parser's judgement of a node
  // of one space made after them.
  bool notInlineDownTo(qsizetype k) const {
    if (last_.textNode && last_.display != Display::Inline) return true;
    k = std::max<qsizetype>(k, 0);
    if (k >= std::ssize(stack_)) return false;
    const int below = k > 0 ? stack_[static_cast<std::size_t>(k - 1)].notInline : 0;
    return stack_.back().notInline > below;
  }
  void push(Open open) {
    open.notInline = (stack_.empty() ? 0 : stack_.back().notInline) + (open.display != Display::Inline ? 1 : 0);
    if (open.id == Id::Table) tables_.open();
    if (open.id == Id::Tr) tables_.row();
    stack_.push_back(std::move(open));
  }

  // One character of text the parser reads at [from, to) of the page (an entity's, or one of its own).
  void textCharacter(char16_t c, qsizetype from, qsizetype to) {
    if (isMarkCharacter(c) && raw_ != RawText::Plain) {
      const char16_t escaped[2] = {kMarkEscape, c};
      replace(from, to, QStringView(escaped, 2));
    }
    count(c);
  }
  // What a character of text tells of the node it goes to, and whether the page shows anything but its
  // pictures.
  void count(char16_t c) {
    const QChar ch(c);
    if (last_.textNode) {
      last_.oneSpace = last_.empty && ch.isSpace();
      last_.allSpace = last_.allSpace && ch.isSpace();
      last_.empty = false;
    }
    if (!last_.none && !ch.isSpace() && c != QChar::ObjectReplacementCharacter) scan_.text = true;
  }

  void ampersand() {
    const qsizetype at = pos_;
    if (raw_ == RawText::Plain) {
      // A script's or style sheet's own '&' is no entity.
      replace(at, at + 1, u"&amp;");
      count(u'&');
      ++pos_;
      return;
    }
    auto [text, next] = entity(at + 1);
    if (next == at + 1) {
      textCharacter(u'&', at, at + 1);
      ++pos_;
      return;
    }
    // An entity the parser reads as one of the marks' characters is escaped as the character is.
    if (text.size() == 1 && isMarkCharacter(text[0].unicode())) {
      const char16_t escaped[2] = {kMarkEscape, text[0].unicode()};
      replace(at, next, QStringView(escaped, 2));
    }
    for (const QChar c : text) count(c.unicode());
    pos_ = next;
  }

  // The text the page wrote where a data: address was taken out of it, found to be text (the address
  // never reached a tag's attribute): shown where the text is shown, as the page wrote it.
  void restoreData() {
    const qsizetype at = pos_;
    pos_ += QStringLiteral("kvpagedata:%1").arg(dataIndex_).size();
    if (hidden()) return;
    const QString text = dataText_ ? dataText_(dataIndex_) : QString();
    if (text.isNull()) {
      // Text too long for a document to hold.
      scan_.tooMuchText = true;
      return;
    }
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
      if (c == u'<') {
        escaped += u"&lt;";
      } else if (c == u'&') {
        escaped += u"&amp;";
      } else if (isMarkCharacter(c.unicode())) {
        escaped += QChar(kMarkEscape);
        escaped += c;
      } else {
        escaped += c;
      }
      count(c.unicode());
    }
    replace(at, pos_, escaped);
  }
  // Whether a data: address taken out of the page stands at `at` (which only moves on), its number
  // then in dataIndex_.
  bool dataStartsAt(qsizetype at) {
    while (nextData_ < dataAt_.size() && dataAt_[nextData_] < at) ++nextData_;
    if (nextData_ >= dataAt_.size() || dataAt_[nextData_] != at) return false;
    dataIndex_ = static_cast<qsizetype>(nextData_);
    return true;
  }

  // --- tags ------------------------------------------------------------------------------------------
  void tag() {
    const qsizetype lt = pos_;
    const qsizetype at = eatSpace(lt + 1);
    if (raw_ != RawText::None) {
      if (!endsRawText(at)) {
        // Inside a script, a style sheet, a title or a text area the '<' is text.
        replace(lt, lt + 1, u"&lt;");
        count(u'<');
        ++pos_;
        return;
      }
      raw_ = RawText::None;
    }
    if (at < n_ && in_[at] == u'!') return exclamation(lt, at);
    if (at < n_ && in_[at] == u'/') return closeTag(lt, at);
    openTag(lt, at);
  }

  // Whether the '<' before `at` starts the end tag of the script, style sheet, title or text area open.
  bool endsRawText(qsizetype at) const {
    if (at >= n_ || in_[at] != u'/') return false;
    ++at;
    return word(at).toLower().trimmed() == stack_.back().tag;
  }

  void exclamation(qsizetype lt, qsizetype at) {
    if (in_.sliced(at).startsWith(u"!--")) {
      const qsizetype end = in_.indexOf(u"-->", at + 3);
      pos_ = end >= 0 ? end + 3 : n_;
    } else if (in_.sliced(at).startsWith(u"![CDATA[")) {
      // What a CDATA section holds is text, to its end.
      const qsizetype from = at + 8;
      const qsizetype end = in_.indexOf(u"]]>", from);
      const qsizetype to = end >= 0 ? end : n_;
      replace(lt, from, u"");
      for (pos_ = from; pos_ < to;) {
        if (dataStartsAt(pos_)) {
          restoreData();
          continue;
        }
        const char16_t c = in_[pos_].unicode();
        if (c == u'<') replace(pos_, pos_ + 1, u"&lt;");
        else if (c == u'&') replace(pos_, pos_ + 1, u"&amp;");
        textCharacter(c, pos_, pos_ + 1);
        ++pos_;
      }
      pos_ = end >= 0 ? end + 3 : n_;
      replace(to, pos_, u"");
      return;
    } else {
      const qsizetype end = in_.indexOf(u'>', at);
      pos_ = end >= 0 ? end + 1 : n_;
    }
    // The parser keeps only what stands between its fragment's marks: none of the page's own stays.
    if (in_.sliced(lt, pos_ - lt).contains(u"Fragment-->")) replace(lt, pos_, u"<!---->");
    // And passes the spaces after it, where it keeps no spaces of its own.
    if (!textEditMode_ && pres_ == 0) pos_ = eatSpace(pos_);
  }

  void closeTag(qsizetype lt, qsizetype at) {
    qsizetype i = at + 1;
    const QString name = word(i).toLower().trimmed();
    const qsizetype end = in_.indexOf(u'>', i);
    pos_ = end >= 0 ? end + 1 : n_;
    qsizetype k = std::ssize(stack_) - 1;
    while (k >= 0 && stack_[static_cast<std::size_t>(k)].tag != name) --k;
    steps_ += std::ssize(stack_) - k;
    neutralizeFragmentMarks(lt);
    if (k < 0) return;
    const bool reuseIfOneSpace = notInlineDownTo(k);
    popTo(k);
    newTextNode(reuseIfOneSpace);
  }

  // The parser cuts a page at its fragment's marks wherever they stand, in a tag too: one there is
  // written with an entity, which the parser reads as the character.
  void neutralizeFragmentMarks(qsizetype lt) {
    const QStringView span = in_.sliced(lt, pos_ - lt);
    for (QStringView mark : {QStringView(u"<!--StartFragment-->"), QStringView(u"<!--EndFragment-->")})
      for (qsizetype at = span.indexOf(mark); at >= 0; at = span.indexOf(mark, at + 1)) {
        const qsizetype f = lt + at + mark.indexOf(u'F');
        replace(f, f + 1, u"&#70;");
      }
  }

  struct Attribute {
    QString name, value;
    qsizetype valueAt = -1;  // where the value's text starts in the page
  };
  // The attributes the parser reads after a tag's name, from `at`, which it leaves after them.
  std::vector<Attribute> attributes(qsizetype& at) {
    std::vector<Attribute> out;
    while (at < n_) {
      at = eatSpace(at);
      if (at < n_ && (in_[at] == u'>' || in_[at] == u'/')) break;
      Attribute a;
      a.name = word(at).toLower();
      a.value = QStringLiteral("1");
      if (a.name.isEmpty()) break;
      at = eatSpace(at);
      if (at < n_ && in_[at] == u'=') {
        at = eatSpace(at + 1);
        a.valueAt = at < n_ && (in_[at] == u'"' || in_[at] == u'\'') ? at + 1 : at;
        a.value = word(at);
      }
      if (a.value.isEmpty()) continue;
      out.push_back(std::move(a));
    }
    return out;
  }

  // Closes the elements open from `k` on.
  void popTo(qsizetype k) {
    for (auto e = stack_.begin() + k; e != stack_.end(); ++e) {
      if (e->tag == u"pre") --pres_;
      if (e->id == Id::Table) tables_.close();
    }
    stack_.resize(static_cast<std::size_t>(k));
  }

  // Where the parser puts an element of `kind` opened now: the elements it stays inside, to which the
  // stack is cut (with the table and the row the parser puts around a cell or a row standing alone).
  void place(const Kind& kind) {
    qsizetype p = std::ssize(stack_) - 1;
    const auto id = [this](qsizetype i) { return stack_[static_cast<std::size_t>(i)].id; };
    const auto cutTo = [this](qsizetype i) { popTo(i + 1); };
    if (kind.id == Id::Td || kind.id == Id::Tr) {
      const Id around = kind.id == Id::Td ? Id::Tr : Id::Table;
      qsizetype q = p;
      while (q >= 0 && id(q) != around) --q;
      steps_ += p - q;
      if (q < 0) {
        cutTo(p);
        // The parser's own additions are shown in the line whatever stands around them.
        push({QStringLiteral("table"), Id::Table, Display::Inline, false, true});
        if (kind.id == Id::Td) push({QStringLiteral("tr"), Id::Tr, Display::Inline, false, true});
        p = std::ssize(stack_) - 1;
      }
    }
    if (kind.id == Id::P) {
      qsizetype q = p;
      while (q >= 0 && stack_[static_cast<std::size_t>(q)].display != Display::Block) --q;
      steps_ += p - q;
      if (q >= 0 && id(q) == Id::P) p = q;
    }
    if (p >= 0 && kind.id == id(p) && (kind.id == Id::P || kind.id == Id::Li)) --p;
    const qsizetype from = p;
    while (p >= 0 && !allowedIn(kind.id, id(p))) --p;
    steps_ += from - p;
    cutTo(p);
  }

  void openTag(qsizetype lt, qsizetype at) {
    qsizetype i = at;
    const QString name = word(i).toLower();
    std::vector<Attribute> attrs;
    if (i < n_ && in_[i].isSpace()) attrs = attributes(i);
    bool closedHere = false;
    while (i < n_ && in_[i] != u'>') {
      if (in_[i] == u'/') closedHere = true;
      ++i;
    }
    pos_ = std::min(i + 1, n_);
    const Kind& kind = kindOf(name);
    if (kind.id != Id::Img) ++elements_;
    if (pastWorkersBound()) {
      scan_.tooComplex = true;
      return;
    }
    // A known element is shown as its kind is; one the parser does not know keeps what the node it
    // took the place of was.
    const bool keptNone = reused() && last_.none, keptMaybeNone = maybeReused() && last_.maybeNone;
    const bool reuseIfOneSpace = last_.textNode ? last_.display != Display::Inline : notInlineDownTo(0);
    place(kind);
    const bool unknown = &kind == &kUnknownKind;
    Open open{name, kind.id, kind.display};
    open.none = (unknown ? keptNone : kind.display == Display::None) || topNone();
    open.maybeNone = (unknown ? keptMaybeNone : kind.display == Display::None) || topMaybeNone();
    if (open.none) open.display = Display::None;
    const Open* parent = top();
    open.uncertain = kind.id == Id::Table || kind.id == Id::Tr || kind.id == Id::Section || kind.id == Id::Caption ||
                     (parent && parent->uncertain && kind.id != Id::Td && kind.id != Id::Th);
    if (kind.id == Id::Meta) {
      // Qt's own rich text says so in a <meta>: the parser then keeps every space.
      bool qt = false;
      for (const Attribute& a : attrs) {
        if (a.name == u"name" && a.value == u"qrichtext") qt = true;
        if (a.name == u"content" && a.value == u"1" && qt) textEditMode_ = true;
      }
    }
    // The element is the parser's last node now; one of no name takes text as a text node does, and
    // is no element the next ones stand in.
    last_ = {};
    last_.textNode = name.isEmpty();
    last_.reuseIfOneSpace = reuseIfOneSpace;
    last_.none = open.none;
    last_.maybeNone = open.maybeNone;
    last_.display = open.display;
    last_.id = kind.id;
    if (kind.id == Id::Img) image(lt, attrs, open.none);
    else neutralizeFragmentMarks(lt);
    tableTag(kind.id, attrs, name.isEmpty() || isVoid(kind.id) || closedHere);
    if (name.isEmpty() || isVoid(kind.id) || closedHere) {
      // What follows stands beside the element, in a node judged by it.
      if (!name.isEmpty() || closedHere) newTextNode(open.display != Display::Inline);
      return;
    }
    if (name == u"pre") ++pres_;
    push(std::move(open));
    if (const RawText raw = rawTextOf(name); raw != RawText::None) raw_ = raw;
  }

  bool pastWorkersBound() const { return elements_ + tables_.placesBeyondCells() > kMostElements; }

  // The places of the tables: a cell of the row open (the parser's own table and row put around one
  // standing alone), a row or a table that closes where it opens (as the parser reads "<tr/>").  A
  // page whose tables would have more places than the worker fills within its bound is too complex.
  void tableTag(Id id, const std::vector<Attribute>& attrs, bool closed) {
    if ((id == Id::Td || id == Id::Th) && top() && top()->id == Id::Tr) {
      long long columns = 1, rows = 1;
      for (const Attribute& a : attrs) {
        bool ok = false;
        const int v = a.value.toInt(&ok);
        if (ok && a.name == u"colspan") columns = v;
        if (ok && a.name == u"rowspan") rows = v;
      }
      tables_.cell(columns, rows);
    } else if (closed && id == Id::Tr) {
      tables_.row();
    }
    if (pastWorkersBound()) scan_.tooComplex = true;
  }

  // An <img> tag the parser would make a picture of: taken out, a mark in its place, in an element of
  // its own that the parser places, shows and closes as it would the picture (so that what follows
  // stands where it would); one the parser would not show is taken out for an <img> that names
  // nothing, which the parser places, and a page's own end tags close, as the tag it stands for (the
  // page worker keeps no picture of one shown after all, and reads no file for it).
  void image(qsizetype lt, const std::vector<Attribute>& attrs, bool none) {
    if (none) return replace(lt, pos_, u"<img>");
    MarkedImage image;
    for (const Attribute& a : attrs) {
      if (a.name == u"src" || a.name == u"source") {
        image.src = a.value.trimmed();
        // A data: address taken out of the page stands by its number; the page's own text of that
        // form names no file.
        const bool data = a.valueAt >= 0 && dataStartsAt(a.valueAt) && a.value == QStringLiteral("kvpagedata:%1").arg(dataIndex_);
        if (!data && image.src.startsWith(u"kvpagedata:")) image.src.prepend(u"./");
      } else if (a.name == u"width") {
        image.width = pixelLength(a.value);
      } else if (a.name == u"height") {
        image.height = pixelLength(a.value);
      } else if (a.name == u"style") {
        for (const QString& d : a.value.split(u';')) {
          const QString property = d.section(u':', 0, 0).trimmed().toLower();
          if (property == u"width") image.width = pixelLength(d.section(u':', 1));
          else if (property == u"height") image.height = pixelLength(d.section(u':', 1));
        }
      }
    }
    const QString mark = QStringLiteral("<span>") + markOf(scan_.images.size()) + QStringLiteral("</span>");
    scan_.images.push_back(std::move(image));
    replace(lt, pos_, mark);
  }

  QStringView in_;
  qsizetype n_;
  qsizetype pos_ = 0;
  const PageDataText& dataText_;
  const std::vector<qsizetype>& dataAt_;
  std::size_t nextData_ = 0;
  qsizetype dataIndex_ = 0;
  PageScan& scan_;
  QString out_;
  qsizetype copied_ = 0;
  std::vector<Open> stack_;
  RawText raw_ = RawText::None;
  struct LastNode {
    bool textNode = false;  // a node of no tag: text, or an element of no name
    bool empty = true;
    bool oneSpace = false;
    bool allSpace = true;
    bool reuseIfOneSpace = false;
    bool none = false;       // hidden, as the parser holds it
    bool maybeNone = false;  // hidden as far as can be told
    Display display = Display::Inline;
    Id id = Id::Other;  // the element's, where the last node is one
  } last_;
  bool textEditMode_ = false;
  int pres_ = 0;
  long long steps_ = 0;
  long long elements_ = 0;
  TablePlaces tables_{kMostElements};
};

}  // namespace

PageScan scanPage(QStringView html, const PageDataText& dataText, const std::vector<qsizetype>& dataAt) {
  PageScan scan;
  Scanner(html, dataText, dataAt, scan).run();
  return scan;
}

}  // namespace kv
