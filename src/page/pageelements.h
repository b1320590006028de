#pragma once
// What Qt's HTML parser (QTextHtmlParser, as Qt 6.4 has it: kPageParserQt) makes of the elements it
// knows, as a page's reading before the parse (pagescan.cpp) needs it: which ones it places by rules
// of their own, how each is shown, and the elements a browser reads as text.  The page tests hold
// this table against the linked Qt's own parse, element by element.
#include <QStringView>

#include <algorithm>
#include <iterator>

namespace kv::pageelements {

// The Qt whose parser these rules, and the scan's reading of words, entities and comments, mirror.
inline constexpr int kPageParserQt = 0x060400;

// What the parser makes of the elements it knows: the ones whose place it decides by rules of their
// own, and how each is shown (a block, in the line, a table's frame, not at all).
enum class Id : unsigned char { Other, Body, Head, P, Li, List, Img, Br, Hr, Meta, Table, Tr, Td, Th, Section, Caption, Dd, Dt, Dl };
enum class Display : unsigned char { Inline, Block, Table, None };
struct Kind {
  const char16_t* name;
  Id id;
  Display display;
};
inline constexpr Kind kKinds[] = {
    {u"a", Id::Other, Display::Inline},         {u"address", Id::Other, Display::Inline},
    {u"b", Id::Other, Display::Inline},         {u"big", Id::Other, Display::Inline},
    {u"blockquote", Id::Other, Display::Block}, {u"body", Id::Body, Display::Block},
    {u"br", Id::Br, Display::Inline},           {u"caption", Id::Caption, Display::Block},
    {u"center", Id::Other, Display::Block},     {u"cite", Id::Other, Display::Inline},
    {u"code", Id::Other, Display::Inline},      {u"dd", Id::Dd, Display::Block},
    {u"dfn", Id::Other, Display::Inline},       {u"div", Id::Other, Display::Block},
    {u"dl", Id::Dl, Display::Block},            {u"dt", Id::Dt, Display::Block},
    {u"em", Id::Other, Display::Inline},        {u"font", Id::Other, Display::Inline},
    {u"h1", Id::Other, Display::Block},         {u"h2", Id::Other, Display::Block},
    {u"h3", Id::Other, Display::Block},         {u"h4", Id::Other, Display::Block},
    {u"h5", Id::Other, Display::Block},         {u"h6", Id::Other, Display::Block},
    {u"head", Id::Head, Display::None},         {u"hr", Id::Hr, Display::Block},
    {u"html", Id::Other, Display::Inline},      {u"i", Id::Other, Display::Inline},
    {u"img", Id::Img, Display::Inline},         {u"kbd", Id::Other, Display::Inline},
    {u"li", Id::Li, Display::Block},            {u"link", Id::Other, Display::None},
    {u"meta", Id::Meta, Display::None},         {u"nobr", Id::Other, Display::Inline},
    {u"ol", Id::List, Display::Block},         {u"p", Id::P, Display::Block},
    {u"pre", Id::Other, Display::Block},        {u"qt", Id::Body, Display::Block},
    {u"s", Id::Other, Display::Inline},         {u"samp", Id::Other, Display::Inline},
    {u"script", Id::Other, Display::None},      {u"small", Id::Other, Display::Inline},
    {u"span", Id::Other, Display::Inline},      {u"strong", Id::Other, Display::Inline},
    {u"style", Id::Other, Display::None},       {u"sub", Id::Other, Display::Inline},
    {u"sup", Id::Other, Display::Inline},       {u"table", Id::Table, Display::Table},
    {u"tbody", Id::Section, Display::Table},    {u"td", Id::Td, Display::Block},
    {u"tfoot", Id::Section, Display::Table},    {u"th", Id::Th, Display::Block},
    {u"thead", Id::Section, Display::Table},    {u"title", Id::Other, Display::None},
    {u"tr", Id::Tr, Display::Table},            {u"tt", Id::Other, Display::Inline},
    {u"u", Id::Other, Display::Inline},         {u"ul", Id::List, Display::Block},
    {u"var", Id::Other, Display::Inline},
};
inline constexpr Kind kUnknownKind{u"", Id::Other, Display::Inline};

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
