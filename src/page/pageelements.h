#pragma once
// What Qt's HTML parser makes of the elements it knows, as a page's reading before the parse
// (pagescan.cpp) needs it: which ones it places by rules of their own, how each is shown, which start
// or end a paragraph in every case, and the elements a browser reads as text.
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace kv::pageelements {

// What the parser makes of the elements it knows: the ones whose place it decides by rules of their
// own, and how each is shown (a block, in the line, a table's frame, not at all).
enum class Id : unsigned char { Other, Body, Head, P, Li, List, Img, Br, Hr, Meta, Table, Tr, Td, Th, Section, Caption, Dd, Dt, Dl };
enum class Display : unsigned char { Inline, Block, Table, None };
// Whether opening (closing) the element starts a new paragraph for the text after it, in every case.
enum Breaks : unsigned char { kNone = 0, kOpens = 1, kCloses = 2, kBoth = 3 };
struct Kind {
  const char16_t* name;
  Id id;
  Display display;
  unsigned char breaks;
};
inline constexpr Kind kKinds[] = {
    {u"a", Id::Other, Display::Inline, kNone},         {u"address", Id::Other, Display::Inline, kNone},
    {u"b", Id::Other, Display::Inline, kNone},         {u"big", Id::Other, Display::Inline, kNone},
    {u"blockquote", Id::Other, Display::Block, kBoth}, {u"body", Id::Body, Display::Block, kNone},
    {u"br", Id::Br, Display::Inline, kNone},           {u"caption", Id::Caption, Display::Block, kNone},
    {u"center", Id::Other, Display::Block, kBoth},     {u"cite", Id::Other, Display::Inline, kNone},
    {u"code", Id::Other, Display::Inline, kNone},      {u"dd", Id::Dd, Display::Block, kBoth},
    {u"dfn", Id::Other, Display::Inline, kNone},       {u"div", Id::Other, Display::Block, kOpens},
    {u"dl", Id::Dl, Display::Block, kNone},            {u"dt", Id::Dt, Display::Block, kBoth},
    {u"em", Id::Other, Display::Inline, kNone},        {u"font", Id::Other, Display::Inline, kNone},
    {u"h1", Id::Other, Display::Block, kBoth},         {u"h2", Id::Other, Display::Block, kBoth},
    {u"h3", Id::Other, Display::Block, kBoth},         {u"h4", Id::Other, Display::Block, kBoth},
    {u"h5", Id::Other, Display::Block, kBoth},         {u"h6", Id::Other, Display::Block, kBoth},
    {u"head", Id::Head, Display::None, kNone},         {u"hr", Id::Hr, Display::Block, kOpens},
    {u"html", Id::Other, Display::Inline, kNone},      {u"i", Id::Other, Display::Inline, kNone},
    {u"img", Id::Img, Display::Inline, kNone},         {u"kbd", Id::Other, Display::Inline, kNone},
    {u"li", Id::Li, Display::Block, kBoth},            {u"link", Id::Other, Display::None, kNone},
    {u"meta", Id::Meta, Display::None, kNone},         {u"nobr", Id::Other, Display::Inline, kNone},
    {u"ol", Id::List, Display::Block, kNone},         {u"p", Id::P, Display::Block, kBoth},
    {u"pre", Id::Other, Display::Block, kBoth},        {u"qt", Id::Body, Display::Block, kNone},
    {u"s", Id::Other, Display::Inline, kNone},         {u"samp", Id::Other, Display::Inline, kNone},
    {u"script", Id::Other, Display::None, kNone},      {u"small", Id::Other, Display::Inline, kNone},
    {u"span", Id::Other, Display::Inline, kNone},      {u"strong", Id::Other, Display::Inline, kNone},
    {u"style", Id::Other, Display::None, kNone},       {u"sub", Id::Other, Display::Inline, kNone},
    {u"sup", Id::Other, Display::Inline, kNone},       {u"table", Id::Table, Display::Table, kNone},
    {u"tbody", Id::Section, Display::Table, kNone},    {u"td", Id::Td, Display::Block, kBoth},
    {u"tfoot", Id::Section, Display::Table, kNone},    {u"th", Id::Th, Display::Block, kBoth},
    {u"thead", Id::Section, Display::Table, kNone},    {u"title", Id::Other, Display::None, kNone},
    {u"tr", Id::Tr, Display::Table, kNone},            {u"tt", Id::Other, Display::Inline, kNone},
    {u"u", Id::Other, Display::Inline, kNone},         {u"ul", Id::List, Display::Block, kNone},
    {u"var", Id::Other, Display::Inline, kNone},
};
inline constexpr Kind kUnknownKind{u"", Id::Other, Display::Inline, kNone};

inline const Kind& kindOf(QStringView name) {
  const auto at = std::lower_bound(std::begin(kKinds), std::end(kKinds), name,
                                   [](const Kind& k, QStringView n) { return QStringView(k.name).compare(n) < 0; });
  return at != std::end(kKinds) && QStringView(at->name) == name ? *at : kUnknownKind;
}

inline bool isVoid(Id id) { return id == Id::Img || id == Id::Br || id == Id::Hr || id == Id::Meta; }

// Whether the parser lets an element `id` stand inside one `parent`; where not, it climbs out.
inline bool allowedIn(Id id, Id parent) {
  switch (id) {
    case Id::Dd:
    case Id::Dt: return parent == Id::Dl;
    case Id::Tr: return parent == Id::Table || parent == Id::Section;
    case Id::Td:
    case Id::Th: return parent == Id::Tr;
    case Id::Section:
    case Id::Caption: return parent == Id::Table;
    case Id::Body: return parent != Id::Head;
    default: return true;
  }
}

// The elements whose text a browser reads as text: a <script> or <style>'s as it stands, a
// <textarea> or <title>'s with its entities.
enum class RawText { None, Plain, WithEntities };
inline RawText rawTextOf(QStringView name) {
  if (name == u"script" || name == u"style") return RawText::Plain;
  if (name == u"textarea" || name == u"title") return RawText::WithEntities;
  return RawText::None;
}

}  // namespace kv::pageelements
