#pragma once
// A pasted page's HTML read once, before Qt's parser reads it, by the rules that parser reads it by
// (Qt 6.4's: pageelements.h names it, and the page tests hold the two together): where a tag starts
// and ends, what a word and an entity are, which element a tag opens and where the parser puts it,
// what a comment hides.  That one reading decides what is a picture (an <img> tag the parser would
// make a picture of) and takes each out of the HTML with a mark in its place, so that the page's
// pictures are counted, and refused past a document's number, before anything of it is parsed, and
// each is read as 插入对象 reads a picture rather than by the parser (which lays a run of pictures in
// one paragraph out again at each one).  What the parser would read otherwise than a browser (the
// text of <textarea>, <title>, <script> and <style>, a CDATA section) is handed to it as text, so that
// it never sees a tag there.  What the parse costs and keeps is not modelled here: the parse runs in
// the page worker under its own bounds (pageworker.h), and the window reads what it made as 打开文件
// reads a file, by the reader's bounds.
#include "page/pagemarks.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace kv {

// What a page's reading found.
struct PageScan {
  // The HTML as the parser is handed it: each picture a mark, the page's own characters of the marks'
  // kind escaped, what a browser reads as text made text.
  QString html;
  std::vector<MarkedImage> images;
  bool text = false;  // whether the page shows anything but its pictures
  // A data: address that turns out to be text is longer than a document's text may be: the reading
  // stopped there.
  bool tooMuchText = false;
  // Elements nested and closed so that reading it would take the window more than a moment (see
  // kMostStackSteps), or more elements and places of tables than the page worker parses within its
  // bound whatever the machine (kMostElements): the reading stopped there.
  bool tooComplex = false;
  // The tables the parse will make at most, and the places of their cells (pagetables.h), as far as
  // the reading went.
  long long tables = 0;
  long long tablePlaces = 0;
};

// The text a page wrote where its HTML holds "kvpagedata:N" in place of a data: address taken out of it
// before it was read, for the places where the address turns out to be text; null where it is longer
// than a document holds.
using PageDataText = std::function<QString(qsizetype)>;
// Reads `html` once, its pictures taken out.  `dataAt` holds, in order, where the data: addresses taken
// out stand (address N at dataAt[N]): only there is "kvpagedata:N" an address, wherever else the page
// writes it, it is the page's own text.
PageScan scanPage(QStringView html, const PageDataText& dataText = {}, const std::vector<qsizetype>& dataAt = {});

}  // namespace kv
